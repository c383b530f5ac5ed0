/*
 * Gives window tests what they need to run a scene in a real window and judge the picture: fixture
 * set-up, screenshot measuring, UI positions in window pixels and synthetic SDL input. A scene has
 * to be loaded before it is run, since the run uses the world that loading creates. The picture
 * written by the run is then read back and averaged over small areas. UI layout counts y upwards
 * while window pixels and mouse events count it downwards, so the position helpers flip y and
 * their results can go straight into the mouse helpers.
 */
#include "WindowTestSupport.h"

#include <SDL.h>
#include <stb_image.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/ui/UiTree.h"

namespace bw::test {

bool Png::load(const std::string& path) {
    int n = 0;
    // The last argument forces four channels whatever the file holds, so n is not needed and the
    // copy below can count 4 bytes a pixel.
    unsigned char* px = stbi_load(path.c_str(), &width, &height, &n, 4);
    if (!px) return false;
    rgba.assign(px, px + size_t(width) * size_t(height) * 4);
    stbi_image_free(px);
    return true;
}

// The area is clipped to the picture; one wholly outside it returns the default Stats. Spread is
// the standard deviation of brightness: half black and half white gives a mean of 127.5 and a
// spread of 127.5, one flat colour gives 0.
Png::Stats Png::stats(int x0, int y0, int w, int h) const {
    Stats s;
    double sum = 0, sum2 = 0;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y0 + h); ++y) {
        for (int x = std::max(0, x0); x < std::min(width, x0 + w); ++x) {
            const unsigned char* p = at(x, y);
            s.r += p[0];
            s.g += p[1];
            s.b += p[2];
            double l = 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
            sum += l;
            sum2 += l * l;
            ++n;
        }
    }
    if (n == 0) return s;
    s.r /= float(n);
    s.g /= float(n);
    s.b /= float(n);
    double mean = sum / n;
    // On a flat area rounding can leave the variance just below zero, and its root would be NaN.
    s.spread = float(std::sqrt(std::max(0.0, sum2 / n - mean * mean)));
    return s;
}

std::filesystem::path screenshotDir() {
    auto dir = std::filesystem::path(BUSWAY_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

std::filesystem::path gameAssets() {
    return std::filesystem::path(BUSWAY_SOURCE_DIR) / "assets";
}

void WindowTest::SetUp() {
    if (auto display = displayAvailable(); !display)
        GTEST_SKIP() << "no display: " << display.error() << " (run under xvfb-run)";
    registerCoreComponents(registry);
    registerRenderComponents(registry);
    registerUiComponents(registry);
    registerInputComponents(registry);
    registerAudioComponents(registry);
}

void WindowTest::TearDown() {
    // The world was built on the temporary folder, so it goes before the folder does.
    world.reset();
    if (!tempAssets.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempAssets, ec);
    }
}

World& WindowTest::load(const std::string& scene) {
    world = std::make_unique<World>(registry, gameAssets());
    auto loaded = world->loadSceneNow(scene);
    EXPECT_TRUE(loaded) << loaded.error();
    return *world;
}

// The process id keeps test processes running side by side out of each other's folder. A second
// call in one test overwrites the scene file and replaces the world, so Object pointers from the
// first are dead.
World& WindowTest::loadJson(const std::string& json) {
    tempAssets = std::filesystem::temp_directory_path() /
                 ("busway-window-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(tempAssets / "scenes");
    // The unnamed stream closes at the end of this statement, so the scene is on disk before it is
    // loaded.
    std::ofstream(tempAssets / "scenes" / "test.json") << json;
    world = std::make_unique<World>(registry, tempAssets);
    auto loaded = world->loadSceneNow("test");
    EXPECT_TRUE(loaded) << loaded.error();
    return *world;
}

// fx and fy are fractions of the object's rect, measured from its min corner. With a screen 720
// high, a point at y 700 comes out at 20. An object without a node in the UI frame gives -1, -1.
WindowPoint windowPointOf(const World& world, const Object* o, float fx, float fy) {
    UiFrame f = buildUiFrame(world, Vec2(Screen::width(), Screen::height()));
    int n = f.find(o);
    if (n < 0) return {-1, -1};
    const UiNode& node = f.nodes[size_t(n)];
    Vec2 p = node.toScreen.apply(node.rect.min + node.rect.size * Vec2(fx, fy));
    return {int(std::lround(p.x)), int(std::lround(float(Screen::height()) - p.y))};
}

PixelRect pixelRectOf(const World& world, const Object* o) {
    UiFrame f = buildUiFrame(world, Vec2(Screen::width(), Screen::height()));
    int n = f.find(o);
    if (n < 0) return {};
    const UiNode& node = f.nodes[size_t(n)];
    Vec2 a = node.toScreen.apply(node.rect.min), b = node.toScreen.apply(node.rect.max());
    // Edges are rounded first and the size taken from them: 10.4 to 20.6 becomes 10 to 21, a width
    // of 11.
    int x0 = int(std::lround(std::min(a.x, b.x))), x1 = int(std::lround(std::max(a.x, b.x)));
    int top = int(std::lround(float(Screen::height()) - std::max(a.y, b.y)));
    int bottom = int(std::lround(float(Screen::height()) - std::min(a.y, b.y)));
    return {x0, top, x1 - x0, bottom - top};
}

void WindowTest::run(int frames, std::function<bool(int)> afterFrame,
                     const std::string& screenshot) {
    WindowOptions o;
    o.vsync = false;
    o.audio = false;
    o.frames = frames;
    o.screenshotPath = screenshot;
    int frame = 0;
    // The callback's frame count starts at 1, and returning false from it ends the run early.
    int rc = runWindow(*world, o, [&] { return afterFrame ? afterFrame(++frame) : true; });
    ASSERT_EQ(rc, 0) << "the window did not run";
}

namespace {
// SDL copies the event into its queue, so the callers' local events may go out of scope.
void push(SDL_Event& e) {
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}
}  // namespace

void pushMouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
}

void pushMouseButton(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    push(e);
}

void pushKey(int sdlKey, bool down, int mods) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sdlKey;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sdlKey);
    e.key.keysym.mod = Uint16(mods);
    push(e);
}

void pushText(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The limit counts bytes, not characters; longer text is cut, so send it in several calls.
    std::strncpy(e.text.text, utf8.c_str(), sizeof e.text.text - 1);
    push(e);
}

}  // namespace bw::test
