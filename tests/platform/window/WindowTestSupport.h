#pragma once
// Window tests: a world over the game's assets with every front-end module registered, a
// skip when there is no display, and reading back the PNGs the window writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioModule.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/Window.h"

namespace bw::test {

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    bool load(const std::string& path);
    // Pixel at x, y with y from the top.
    const unsigned char* at(int x, int y) const {
        return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
    // Mean colour and the spread of brightness over a rect (x, y from the top).
    struct Stats {
        float r = 0, g = 0, b = 0;
        float spread = 0;  // standard deviation of brightness
    };
    Stats stats(int x, int y, int w, int h) const;
};

std::filesystem::path screenshotDir();
std::filesystem::path gameAssets();

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    World& load(const std::string& scene);
    // A scene written by the test, in a temporary assets folder of its own.
    World& loadJson(const std::string& json);
    // Runs the window until afterFrame returns false or `frames` frames; fails the test when
    // the window does not run.
    void run(int frames, std::function<bool(int frame)> afterFrame,
             const std::string& screenshot = "");
    ComponentRegistry registry;
    std::unique_ptr<World> world;
    std::filesystem::path tempAssets;
};

// Where an object's rect is in SDL window coordinates (origin top-left): its centre, or the
// point at fractions fx, fy of its width and height from its bottom-left corner.
struct WindowPoint {
    int x = 0, y = 0;
};
WindowPoint windowPointOf(const World& world, const Object* o, float fx = 0.5f, float fy = 0.5f);
// The rect of an object in screenshot pixels (top-left origin): x, y, width, height.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
};
PixelRect pixelRectOf(const World& world, const Object* o);

// Pushes SDL events at window coordinates (origin top-left), as a user's mouse and keyboard.
void pushMouseMove(int x, int y);
void pushMouseButton(int x, int y, bool down);
void pushKey(int sdlKey, bool down, int mods = 0);
void pushText(const std::string& utf8);

}  // namespace bw::test
