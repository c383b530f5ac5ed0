#include "content/levels/LevelBuilder.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "content/levels/ContentTree.h"
#include "content/levels/LevelsEnableManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneBuilder.h"
#include "platform/core/World.h"
#include "platform/render/ProceduralMesh.h"

namespace bw {

void LevelBuilder::awake() {
    if (build() && !deferGeometry) buildGeometry();
}

void LevelBuilder::onEnable() {
    // Shown by the set-up (or again later): the level is about to be played.
    auto setup = LevelsEnableManager::Instance;
    if (deferGeometry && built_ && setup && setup->selectedLevel() != 0) buildGeometry();
}

void LevelBuilder::buildGeometry() {
    Object* root = gameObject();
    if (!built_ || geometryBuilt_ || !root) return;
    geometryBuilt_ = true;
    levels::ContentTree tree;
    levels::buildGeometry(root->world(), *spec_, meshName(), tree);
    objects_ += tree.objectCount;
    meshes_ = std::move(tree.meshes);
    for (auto& part : tree.parts)
        root->world().attachDetached(std::move(part), root);
}

void LevelBuilder::onDestroy() {
    for (const auto& mesh : meshes_)
        releaseMesh(gameObject()->world(), mesh);
    meshes_.clear();
}

// The meshes' names start with the level's own name; a file from elsewhere is named by its
// path, so two files of the same name in different folders never share a mesh.
std::string LevelBuilder::meshName() const {
    return path.empty() ? file : path.string();
}

Status LevelBuilder::build() {
    if (!tried_) {
        tried_ = true;
        if (auto built = buildOnce(); !built) {
            error_ = built.error();
            if (gameObject()) logError(error_);
        } else {
            built_ = true;
        }
    }
    if (!built_) return Error{error_};
    return {};
}

Status LevelBuilder::buildOnce() {
    Object* root = gameObject();
    if (!root) return Error{"LevelBuilder: its object is gone"};
    World& world = root->world();
    if (file.empty() && path.empty())
        return Error{"LevelBuilder on '" + root->path() + "': no level file named"};
    // The name comes from a scene: it may not reach outside assets/levels.
    if (path.empty() && !SceneBuilder::isPlainAssetName(file)) {
        return Error{"LevelBuilder on '" + root->path() + "': \"" + file +
                     "\" does not name a file of assets/levels"};
    }
    const std::filesystem::path levelFile =
        path.empty() ? world.assetsDir() / "levels" / (file + ".json") : path;
    auto spec = levels::readLevelFile(levelFile, world.assetsDir() / "prefabs");
    if (!spec) return spec.failure();
    spec_ = std::make_shared<levels::LevelSpec>(std::move(*spec));
    auto tree = levels::buildContent(world, *spec_);
    if (!tree) return tree.failure();
    objects_ = tree->objectCount;
    for (auto& part : tree->parts)
        world.attachDetached(std::move(part), root);
    return {};
}

void LevelBuilder::reflect(ClassBuilder<LevelBuilder>& c) {
    c.field("file", &LevelBuilder::file).field("deferGeometry", &LevelBuilder::deferGeometry);
}

}  // namespace bw
