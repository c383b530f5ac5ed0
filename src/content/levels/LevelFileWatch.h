#pragma once
// A level maker's loop (`busway --level-file PATH --watch`): looks at the played level file a
// few times a second and, once it has been saved, builds the level again from it with the
// bus back at the start. A file saved with a fault keeps the level as it was and logs the
// message (file and place), so the maker can mend it and save again.
#include <filesystem>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class LevelFileWatch : public Component {
  public:
    float every = 0.2f;  // seconds of real time between looks at the file

    void start() override;
    void update() override;
    // Looks now; true when the file had changed and the level was built again.
    bool check();
    int rebuilds() const { return rebuilds_; }
    const std::string& lastError() const { return error_; }

    static void reflect(ClassBuilder<LevelFileWatch>& c);

  private:
    std::string stamp() const;
    bool findFile();
    std::filesystem::path file_;
    std::string seen_;
    double sinceLook_ = 0;
    int rebuilds_ = 0;
    std::string error_;
};

}  // namespace bw
