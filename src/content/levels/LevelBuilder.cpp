#include "content/levels/LevelBuilder.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "content/levels/ContentTree.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bw {

void LevelBuilder::awake() {
    build();
}

bool LevelBuilder::build() {
    if (tried_) return built_;
    tried_ = true;
    Object* root = gameObject();
    if (!root) return false;
    World& world = root->world();
    if (file.empty()) {
        error_ = "LevelBuilder on '" + root->path() + "': no level file named";
        logError(error_);
        return false;
    }
    std::filesystem::path path = world.assetsDir() / "levels" / (file + ".json");
    std::string err;
    auto spec = levels::readLevelFile(path, world.assetsDir() / "prefabs", err);
    if (!spec) {
        error_ = err;
        logError(error_);
        return false;
    }
    spec_ = std::make_shared<levels::LevelSpec>(std::move(*spec));
    levels::ContentTree tree;
    if (!levels::buildContent(world, *spec_, file, tree, err)) {
        error_ = err;
        logError(error_);
        return false;
    }
    objects_ = tree.objectCount;
    for (auto& part : tree.parts)
        world.attachDetached(std::move(part), root);
    built_ = true;
    return true;
}

void LevelBuilder::reflect(ClassBuilder<LevelBuilder>& c) {
    c.field("file", &LevelBuilder::file);
}

}  // namespace bw
