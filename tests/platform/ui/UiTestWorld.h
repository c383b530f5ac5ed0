/*
 * A test loads a scene from JSON text, queues mouse, key or text input, and reads the components
 * afterwards. load() has to come first, because it creates the world that step(), world() and
 * get() dereference. Each input helper queues its events and then runs a step, so the outcome can
 * be checked as soon as it returns. Input and the screen size are set through static calls, not
 * held by the object.
 */
#pragma once
// A world with the core and interface components, loading scenes written by the test into a
// temporary assets folder, and a frame step that runs input like a front end does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiSystem.h"

namespace bw::test {

class UiWorld {
  public:
    UiWorld() {
        static int counter = 0;
        // The process id and the counter give each instance its own folder, so test processes
        // running side by side do not overwrite each other's test.json.
        dir_ = std::filesystem::temp_directory_path() /
               ("busway-ui-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(dir_ / "scenes");
        registerCoreComponents(registry_);
        registerUiComponents(registry_);
        Screen::setSize(1280, 720);
    }
    ~UiWorld() {
        // The world goes while its folder and registry still exist. The error code keeps a failed
        // removal from throwing out of the destructor.
        world_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    World& load(const std::string& json) {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the world reads it.
        std::ofstream(dir_ / "scenes" / "test.json") << json;
        // On a second load() the old world is destroyed here, and pointers got from it dangle.
        world_ = std::make_unique<World>(registry_, dir_);
        auto loaded = world_->loadSceneNow("test");
        EXPECT_TRUE(loaded) << loaded.error();
        step();
        return *world_;
    }

    void step(double dt = 1.0 / 60) {
        runInputStep(*world_, dt);
        world_->frameSeconds(dt);
    }

    // Mouse actions, each followed by a frame.
    void moveTo(Vec2 p) {
        Input::queueMouseMove(p);
        step();
    }
    void press(Vec2 p) {
        Input::queueMouseMove(p);
        Input::queueMouseButton(0, true);
        step();
    }
    void release(Vec2 p) {
        Input::queueMouseMove(p);
        Input::queueMouseButton(0, false);
        step();
    }
    void click(Vec2 p) {
        press(p);
        release(p);
    }
    void key(KeyCode k, bool shift = false, bool control = false) {
        if (shift) Input::queueKey(KeyCode::LeftShift, true);
        if (control) Input::queueKey(KeyCode::LeftControl, true);
        // Down and up land in the same frame, with the modifiers queued round them so that they
        // are held when the key arrives.
        Input::queueKey(k, true);
        Input::queueKey(k, false);
        if (shift) Input::queueKey(KeyCode::LeftShift, false);
        if (control) Input::queueKey(KeyCode::LeftControl, false);
        step();
    }
    void type(const std::string& text) {
        Input::queueText(text);
        step();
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
