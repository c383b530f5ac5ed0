#pragma once
// Runs a parsed script against a running world, one frame at a time.
#include <string>

#include "app/Script.h"
#include "platform/core/ScriptCommands.h"

namespace bw {

class World;

class ScriptRunner {
  public:
    ScriptRunner(World& world, Script script);

    enum class Status { Running, Passed, Failed };
    // Called before each frame: starts commands until one needs frames to pass.
    Status beforeFrame();
    // Called after each frame: polls the command that waits.
    Status afterFrame();
    const std::string& failure() const { return failure_; }  // "FILE:LINE: ..."
    bool quitRequested() const { return quit_; }
    const std::string& section() const { return section_; }  // the last `section` line's text

    static void registerBuiltins();  // the built-in commands, once per process

  private:
    Status fail(const ScriptLine& line, const std::string& message);
    World& world_;
    Script script_;
    size_t next_ = 0;
    ScriptStep waiting_;
    const ScriptLine* waitingLine_ = nullptr;
    std::string failure_;
    bool quit_ = false;
    std::string section_;
    Status status_ = Status::Running;
};

}  // namespace bw
