/*
 * Each lifecycle override hands its name to note, which appends "label.name" to the journal, so
 * "p.update" tells both who was called and when relative to the others. Tests compare the whole
 * vector and clear it themselves.
 */
#pragma once
// A component that writes every lifecycle call into a shared journal, for order tests.
#include <string>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace bw::test {

// Being inline, the function shares one vector among all source files that include it, and entries
// last until cleared.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public Component {
  public:
    std::string label = "r";
    int value = 0;
    ObjectRef other;
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void Bump(int by) { value += by; }
    void note(const std::string& what) { journal().push_back(label + "." + what); }
    static void reflect(ClassBuilder<Recorder>& c) {
        c.field("label", &Recorder::label)
            .field("value", &Recorder::value)
            .field("other", &Recorder::other)
            .op("Bump", &Recorder::Bump);
    }
};

}  // namespace bw::test
