/*
 * Writes a test's JSON as a scene file in a temporary directory of its own, loads it into a new
 * World and runs one frame, so tests see objects that have been through a frame. load() must come
 * before world() and get(), which dereference the World it makes.
 */
#pragma once
// A world with the core and render components and scenes written by the test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/RenderModule.h"

namespace bw::test {

class RenderWorld {
  public:
    RenderWorld() {
        static int counter = 0;
        dir_ =
            std::filesystem::temp_directory_path() /
            ("busway-render-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_ / "scenes");
        registerCoreComponents(registry_);
        registerRenderComponents(registry_);
        Screen::setSize(1280, 720);
    }
    ~RenderWorld() {
        // The World goes while its directory still exists; the error_code overload below keeps a
        // failed cleanup from throwing out of the destructor.
        world_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    World& load(const std::string& json) {
        std::ofstream(dir_ / "scenes" / "test.json") << json;
        // A second load() destroys the previous World, so references and component pointers taken
        // from it dangle.
        world_ = std::make_unique<World>(registry_, dir_);
        auto loaded = world_->loadSceneNow("test");
        EXPECT_TRUE(loaded) << loaded.error();
        world_->frameSeconds(1.0 / 60);
        return *world_;
    }
    World& world() { return *world_; }
    template <class T>
    T* get(const std::string& path) {
        Object* o = world_->findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->getComponent<T>() : nullptr;
    }

  private:
    std::filesystem::path dir_;
    ComponentRegistry registry_;
    std::unique_ptr<World> world_;
};

}  // namespace bw::test
