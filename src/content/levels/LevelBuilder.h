#pragma once
// Builds one level's content under its own object (Levels/LevelN) from its level file
// (assets/levels/<file>.json) when the object is created: Start, Route/Leg1.., Zones (the
// zone prefabs), Arrows, Pickups, Props and Look (its sun, sky and fog), as ordinary scene
// objects. The heavy part (Road, Ground, Scenery, Lamps: meshes and colliders) follows at
// once, or, with deferGeometry, when the level set-up first shows the level, so that a
// scene of ten levels holds the geometry of the one being played. A file with an error builds
// nothing: error() names the file and the place, the line is logged once, and the level set-up
// takes the game back to the menu.
#include <filesystem>
#include <memory>
#include <string>

#include "content/levels/LevelFile.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class LevelBuilder : public Component {
  public:
    std::string file;            // the level file's name under assets/levels, without ".json"
    bool deferGeometry = false;  // build Road, Ground, Scenery when the set-up shows the level
    // Set by code only (the catalogue, a --level-file): the file to read instead of `file`
    // under assets/levels. Not a scene field, so a scene cannot point a builder anywhere.
    std::filesystem::path path;

    void awake() override;
    void onEnable() override;
    // Builds now if not built yet; false (and error()) when the file is refused.
    bool build();
    bool built() const { return built_; }
    // Builds the road, ground and scenery if not built yet (after a successful build()).
    void buildGeometry();
    bool geometryBuilt() const { return geometryBuilt_; }
    const std::string& error() const { return error_; }
    const levels::LevelSpec* spec() const { return spec_.get(); }
    size_t objectCount() const { return objects_; }

    static void reflect(ClassBuilder<LevelBuilder>& c);

  private:
    std::string meshName() const;
    bool built_ = false;
    bool geometryBuilt_ = false;
    bool tried_ = false;
    std::string error_;
    std::shared_ptr<levels::LevelSpec> spec_;
    size_t objects_ = 0;
};

}  // namespace bw
