#pragma once
// Builds one level's content under its own object (Levels/LevelN) from its level file
// (assets/levels/<file>.json) when the object is created: Start, Route/Leg1.., Zones (the
// zone prefabs), Arrows, Pickups, Props and Look (its sun, sky and fog), as ordinary scene
// objects. The heavy part (Road, Ground, Scenery, Lamps: meshes and colliders) follows at
// once, or, with deferGeometry, when the level set-up first shows the level, so that a
// scene of ten levels holds the geometry of the one being played; its meshes go with the
// scene, so that a run holds the meshes of that one level only. A file with an error builds
// nothing: error() names the file and the place, the line is logged once, and the level
// set-up takes the game back to the menu.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
    void onDestroy() override;
    // Builds now if not built yet; a failure (kept in error()) when the file is refused.
    [[nodiscard]] Status build();
    bool built() const { return built_; }
    // Builds the road, ground and scenery if not built yet (after a successful build()).
    void buildGeometry();
    bool geometryBuilt() const { return geometryBuilt_; }
    const std::string& error() const { return error_; }
    const levels::LevelSpec* spec() const { return spec_.get(); }
    size_t objectCount() const { return objects_; }

    static void reflect(ClassBuilder<LevelBuilder>& c);

  private:
    Status buildOnce();
    std::string meshName() const;
    bool built_ = false;
    bool geometryBuilt_ = false;
    bool tried_ = false;
    std::string error_;
    std::shared_ptr<levels::LevelSpec> spec_;
    size_t objects_ = 0;
    // The level's own meshes (road, scenery), released when the level goes with its scene: a
    // closed level's meshes would otherwise stay for the rest of the run.
    std::vector<std::string> meshes_;
};

}  // namespace bw
