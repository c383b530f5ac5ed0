#include "platform/window/Window.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include "platform/audio/AudioOutput.h"
#include "platform/core/FrameLog.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/KeyBindings.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SceneTarget.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/IconCache.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiRenderer.h"
#include "platform/ui/UiSystem.h"
#include "platform/window/FramePacer.h"
#include "platform/window/FrameProfile.h"
#include "platform/window/SdlEvents.h"

namespace bw {

namespace {

constexpr double kMaxFrameSeconds = 0.1;  // a stall (loading, a debugger) is not a time jump

// False when the variable is unset; otherwise the whole text must match, so "true" does not count
// as "1".
bool envIs(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::string_view(v) == value;
}

// Owns SDL, the window and the GL context for the length of runWindow.
class SdlWindow {
  public:
    // The context goes before the window it was made for. Either may be null, since open can fail
    // half way.
    ~SdlWindow() {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    }

    // Stops at the first failure and leaves whatever was already made to the destructor.
    Status open(const WindowOptions& o) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return Error{std::string("cannot start SDL video: ") + SDL_GetError()};
        // The attributes have to be set before SDL_CreateWindow, which picks the window's pixel
        // format from them.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        // With high DPI allowed, the drawable can have more pixels than the window has
        // coordinates, so the two sizes are kept apart.
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(64, o.width), std::max(64, o.height), flags);
        if (!window_) return Error{std::string("cannot open a window: ") + SDL_GetError()};
        context_ = SDL_GL_CreateContext(window_);
        if (!context_)
            return Error{std::string("cannot make an OpenGL 3.3 core context: ") + SDL_GetError()};
        // A fixed step does not follow the clock, so such a run is not held to the display.
        // Interval -1 is adaptive vsync, where a late frame is shown at once; drivers without it
        // return an error and get plain vsync.
        if (o.vsync && o.fixedStep <= 0) {
            if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
        } else {
            SDL_GL_SetSwapInterval(0);
        }
        return {};
    }

    void sizes(WindowState& s) const {
        SDL_GetWindowSize(window_, &s.windowWidth, &s.windowHeight);
        SDL_GL_GetDrawableSize(window_, &s.drawableWidth, &s.drawableHeight);
    }
    void swap() const { SDL_GL_SwapWindow(window_); }
    // A settings screen's display change: full screen on the desktop's mode, or a window of
    // the size asked for, centred; vsync on or off.
    void apply(const Screen::Mode& m, bool fixedStep) {
        // Full screen is left first, so that the size and position below apply to an ordinary
        // window.
        SDL_SetWindowFullscreen(window_, m.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!m.fullscreen) {
            SDL_SetWindowSize(window_, m.width, m.height);
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        if (m.vsync && !fixedStep) {
            if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
        } else {
            SDL_GL_SetSwapInterval(0);
        }
        logInfo("window: " +
                (m.fullscreen ? std::string("full screen")
                              : std::to_string(m.width) + "x" + std::to_string(m.height)) +
                (m.vsync ? ", vsync" : ", no vsync"));
    }
    // The display's refresh rate, 60 where it does not say (Xvfb, say).
    int refreshRate() const {
        SDL_DisplayMode mode;
        // SDL gives 0 for an unknown rate. Passed on, that 0 would mean "no limit" to the pacing
        // in runWindow.
        if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
            return mode.refresh_rate;
        return 60;
    }
    SDL_Window* window() const { return window_; }

  private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

// Must run after the frame is drawn and before the swap, which leaves the back buffer's contents
// undefined. A size of zero ends as writePng's error.
Status saveFramebuffer(const std::string& path, int w, int h) {
    std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom-up; PNG's top-down.
    std::vector<unsigned char> flipped(pixels.size());
    // For a 2 by 3 picture a row is 8 bytes, and the top row of the PNG is copied from byte 16,
    // GL's last row.
    size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        std::copy_n(pixels.begin() + long(size_t(h - 1 - y) * row), row,
                    flipped.begin() + long(size_t(y) * row));
    }
    // The alpha left by drawing means nothing on screen but would make parts of the PNG
    // transparent, so every pixel is made opaque.
    for (size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255;
    return writePng(path, w, h, flipped.data());
}

// F3: the last frame's whole interval, present to present (what the frame log's interval
// column holds), its parts, and what the scene drew. Bottom left, clear of the interface's
// top-left buttons.
void drawStats(const SceneRenderer& scene, const UiRenderer& ui, const FrameRecord& f, int height) {
    const RenderStats& s = scene.stats();
    char line[2][256];
    // An interval of 20 ms shows as 50 fps; an interval of 0 shows 0 instead of dividing by zero.
    std::snprintf(line[0], sizeof line[0],
                  "%.2f ms (%.0f fps)  update %.2f  physics %.2f  render %.2f  present %.2f  "
                  "wait %.2f",
                  f.intervalMs, f.intervalMs > 0 ? 1000.0 / f.intervalMs : 0.0, f.updateMs,
                  f.physicsMs, f.renderMs, f.presentMs, f.waitMs);
    std::snprintf(line[1], sizeof line[1],
                  "%d draws  %d instances  %d tris  %d shadow (%s)  %d particles  ui %d vtx",
                  s.drawCalls, s.instances, s.triangles, s.shadowCasters,
                  s.shadowReused ? "kept" : "drawn", s.particles, ui.lastVertexCount());
    ImDrawList* fg = ImGui::GetForegroundDrawList();
    float lineH = ImGui::GetTextLineHeight() + 2;
    float w = std::max(ImGui::CalcTextSize(line[0]).x, ImGui::CalcTextSize(line[1]).x);
    // With a height of 720 and 18-pixel lines, top is 668 and the box runs from 664 to 708.
    float top = float(height) - 16 - 2 * lineH;
    fg->AddRectFilled(ImVec2(8, top - 4), ImVec2(20 + w, top + 2 * lineH + 4),
                      IM_COL32(0, 0, 0, 160), 4);
    fg->AddText(ImVec2(14, top), IM_COL32(255, 255, 255, 255), line[0]);
    fg->AddText(ImVec2(14, top + lineH), IM_COL32(255, 255, 255, 255), line[1]);
}

// F1: the keys and gamepad controls, as bound now, in a panel over the middle of the screen.
void drawHelp(int width, int height) {
    // Asked for again on each draw, so a changed binding shows at once.
    auto rows = KeyBindings::helpRows();
    ImDrawList* fg = ImGui::GetForegroundDrawList();
    const float lineH = ImGui::GetTextLineHeight() + 6, colKeys = 230, colPad = 420, w = 620;
    // The two extra lines make room for the headings and the closing hint: ten rows of 20 pixels
    // give 264.
    float h = lineH * float(rows.size() + 2) + 24;
    // Centred, 330 from the left in a width of 1280. In a window smaller than the panel it stays 8
    // pixels from the corner and runs off the far side instead.
    ImVec2 at(std::max(8.0f, (float(width) - w) / 2), std::max(8.0f, (float(height) - h) / 2));
    fg->AddRectFilled(ImVec2(0, 0), ImVec2(float(width), float(height)), IM_COL32(0, 0, 0, 110));
    fg->AddRectFilled(at, ImVec2(at.x + w, at.y + h), IM_COL32(16, 24, 36, 250), 10);
    const ImU32 head = IM_COL32(255, 210, 63, 255), text = IM_COL32(255, 255, 255, 255);
    float y = at.y + 12;
    fg->AddText(ImVec2(at.x + 16, y), head, "Controls");
    fg->AddText(ImVec2(at.x + colKeys, y), head, "Keys");
    fg->AddText(ImVec2(at.x + colPad, y), head, "Gamepad");
    y += lineH * 1.5f;
    for (const auto& r : rows) {
        fg->AddText(ImVec2(at.x + 16, y), text, r.what.c_str());
        fg->AddText(ImVec2(at.x + colKeys, y), text, r.keys.c_str());
        fg->AddText(ImVec2(at.x + colPad, y), text, r.gamepad.c_str());
        y += lineH;
    }
    fg->AddText(ImVec2(at.x + 16, y + 4), IM_COL32(190, 200, 210, 255),
                "Keys are changed in Settings > Controls.  F1 closes this.");
}

}  // namespace

namespace {
// A picture still to be taken; done may be empty.
struct ScreenshotRequest {
    std::string path;
    std::function<void(bool)> done;
};
// F12's file: DIR/busway-2026-12-24_18-05-09.png, with -2, -3 ... for more in one second.
std::string screenshotFileName(const std::string& dir) {
    std::error_code ec;
    // With an error code this does not throw. If the directory cannot be made, writing the file
    // fails later and is logged there.
    std::filesystem::create_directories(dir, ec);
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    std::string base = dir + "/busway-" + stamp;
    std::string path = base + ".png";
    // The picture is written in the same loop turn that picks its name, so the next F12 in that
    // second already finds the file and moves on to the next number.
    for (int n = 2; std::filesystem::exists(path, ec); ++n)
        path = base + "-" + std::to_string(n) + ".png";
    return path;
}

// Made on first use, and not locked: requests have to come from the thread that runs the loop.
std::vector<ScreenshotRequest>& screenshotRequests() {
    static std::vector<ScreenshotRequest> requests;
    return requests;
}
}  // namespace

namespace {
bool g_windowRunning = false;
// Clears the flag on every way out of runWindow, the early returns included.
struct RunningFlag {
    RunningFlag() { g_windowRunning = true; }
    ~RunningFlag() { g_windowRunning = false; }
};
}  // namespace

bool windowRunning() {
    return g_windowRunning;
}

// Only queues the request. The loop takes it after the next world.frame, so a request made before
// the window runs waits for the first frame.
void requestScreenshot(std::string path, std::function<void(bool written)> done) {
    screenshotRequests().push_back({std::move(path), std::move(done)});
}

Status writePng(const std::string& path, int width, int height, const unsigned char* rgba) {
    if (width <= 0 || height <= 0 || !rgba) return Error{path + ": nothing to write"};
    // The row stride is width * 4, with no padding: 2560 bytes for 640 pixels. stb returns 0 on
    // failure.
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4))
        return Error{path + ": cannot write the PNG file"};
    return {};
}

Status displayAvailable() {
    // SDL's offscreen driver needs no display server, so the two variables are checked only for
    // the other drivers.
    bool offscreen = envIs("SDL_VIDEODRIVER", "offscreen");
    if (!offscreen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return Error{"neither DISPLAY nor WAYLAND_DISPLAY is set"};
    // Starting video here is not wasted: runWindow's own start only counts up SDL's user count.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return Error{std::string("the display cannot be opened: ") + SDL_GetError()};
    return {};
}

Status showMessageBox(const std::string& title, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) != 0)
        return Error{std::string("cannot show a message box: ") + SDL_GetError()};
    return {};
}

namespace {

// Mesa's CPU renderers: what costs a graphics card nothing costs them a large part of a frame.
bool softwareRasterizer() {
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string name = r ? r : "";
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "lavapipe"}) {
        if (name.find(soft) != std::string::npos) return true;
    }
    return false;
}

// Mesa's software rasterizer starts a thread per CPU of the machine, not per CPU this process
// may run on; held to fewer cores (taskset, a container), the extra threads only queue.
void fitSoftwareRasterizerToCpus() {
    // A value already set wins. This has to run before the GL context is made, because Mesa reads
    // the variable when its rasterizer starts.
    if (std::getenv("LP_NUM_THREADS")) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return;
    int n = CPU_COUNT(&set);
    // Where the machine reports 16 threads and the process may use 4, the variable becomes 4. An
    // unknown thread count is reported as 0 and changes nothing.
    if (n > 0 && n < int(std::thread::hardware_concurrency())) {
        setenv("LP_NUM_THREADS", std::to_string(n).c_str(), 0);
    }
}

}  // namespace

namespace {

// The start-up screen's colour with its empty loading bar, shown before the expensive set-up
// (shaders, glyphs, the scene's first draw): plain clears, which need no shader.
void paintFirstFrame(const SdlWindow& window, const WindowOptions& o) {
    WindowState s;
    window.sizes(s);
    glViewport(0, 0, s.drawableWidth, s.drawableHeight);
    const Color& c = o.firstFrameColor;
    glClearColor(c.r, c.g, c.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The loading bar's back: 60% of the width, a bit below the middle.
    int w = s.drawableWidth * 6 / 10, h = std::max(4, s.drawableHeight / 40);
    // glClear keeps to the scissor box, so the second clear colours only the bar. The test is
    // switched off afterwards, or later clears would be confined to it too.
    glEnable(GL_SCISSOR_TEST);
    // The origin is the bottom left: at 1280 by 720 the bar is 768 by 18, at x 256 and 216 above
    // the bottom edge.
    glScissor((s.drawableWidth - w) / 2, s.drawableHeight * 3 / 10, w, h);
    const Color& b = o.firstFrameBarColor;
    glClearColor(b.r, b.g, b.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void showFirstFrame(const SdlWindow& window, const WindowOptions& o) {
    paintFirstFrame(window, o);
    window.swap();
}

// Whether vsync really holds frames to the display: three swaps of the start-up screen take
// two refresh periods or more where it does, about nothing where it is set but ignored (a
// virtual display). The frame limiter paces only where it does not.
bool vsyncHolds(const SdlWindow& window, const WindowOptions& o) {
    if (SDL_GL_GetSwapInterval() == 0) return false;
    Uint64 from = SDL_GetPerformanceCounter();
    for (int i = 0; i < 3; ++i) {
        // Painted again for each swap, since the back buffer's contents are undefined after one.
        paintFirstFrame(window, o);
        window.swap();
    }
    double seconds =
        double(SDL_GetPerformanceCounter() - from) / double(SDL_GetPerformanceFrequency());
    // At 60 Hz the limit is 25 ms. Two held periods take about 33 ms and give 2.0; three swaps
    // that return within 3 ms give 0.18.
    bool holds = seconds * window.refreshRate() > 1.5;
    logInfo(std::string("window: vsync ") + (holds
                                                 ? "holds the frames to the display"
                                                 : "has no effect here; the frame limiter paces"));
    return holds;
}

}  // namespace

namespace {

// The renderers of a window's scene and interface, and how the scene is drawn into it.
struct WindowRenderers {
    SceneRenderer scene;
    SceneTarget sceneTarget;
    UiRenderer ui;
    float renderScale = 1;
    int msaa = 0;
    bool smoothEdges = false;

    Status init(const World& world, const WindowOptions& opts, const FrameProfile& profile) {
        scene.setShadowMapSize(opts.shadowMapSize);
        renderScale = std::clamp(opts.renderScale, 0.5f, 1.0f);
        msaa = SceneTarget::supportedSamples(opts.msaa);
        smoothEdges = opts.smoothEdges == WindowOptions::Smoothing::On ||
                      (opts.smoothEdges == WindowOptions::Smoothing::Auto && !softwareRasterizer());
        if (opts.msaa > 1 && msaa != opts.msaa)
            logInfo("render: multisampling at " + std::to_string(msaa) + " samples (" +
                    std::to_string(opts.msaa) + " asked)");
        if (auto ready = scene.init(); !ready) return ready;
        profile.milestone("scene renderer");
        if (auto ready = ui.init(world.assetsDir()); !ready) return ready;
        profile.milestone("interface renderer and glyphs");
        return {};
    }

    // The 3-D scene at w x h: straight into the window, or through a scaled or smoothed target.
    void drawScene(const World& world, int w, int h) {
        if ((renderScale < 1 || msaa > 0 || smoothEdges) && w > 0 && h > 0) {
            int sw = std::max(1, int(float(w) * renderScale + 0.5f));
            int sh = std::max(1, int(float(h) * renderScale + 0.5f));
            sceneTarget.begin(sw, sh, msaa, smoothEdges);
            scene.render(world, sw, sh);
            sceneTarget.present(w, h);
        } else {
            scene.render(world, w, h);
        }
    }

    void shutdown() {
        ui.shutdown();
        sceneTarget.shutdown();
        scene.shutdown();
    }
};

// The frames asked for by F12 and by requestScreenshot, and the one --screenshot asks for at
// the end; written from the back buffer before the swap.
void writeRequestedScreenshots(WindowState& state, const WindowOptions& opts) {
    if (state.screenshotKey) {
        state.screenshotKey = false;
        std::string path = screenshotFileName(opts.screenshotDir);
        requestScreenshot(path, [path](bool ok) {
            if (ok) logInfo("window: screenshot written to " + path);
        });
    }
    auto requests = std::move(screenshotRequests());
    screenshotRequests().clear();
    for (auto& r : requests) {
        Status saved = saveFramebuffer(r.path, state.drawableWidth, state.drawableHeight);
        if (!saved) logError("window: " + saved.error());
        if (r.done) r.done(saved.ok());
    }
}

// One run of the window: its frames from the first scene frame to the last.
class WindowRun {
  public:
    WindowRun(World& world, const WindowOptions& opts, SdlWindow& window,
              WindowRenderers& renderers, FrameProfile& profile, bool vsyncHeld)
        : world_(world),
          opts_(opts),
          window_(window),
          r_(renderers),
          profile_(profile),
          vsyncHeld_(vsyncHeld) {
        state_.toggleStats = false;
        stats_ = opts.stats;
        window_.sizes(state_);
        Screen::setSize(state_.drawableWidth, state_.drawableHeight);
        targetFrames_ = opts.screenshotPath.empty() ? opts.frames : std::max(1, opts.frames);
        freq_ = SDL_GetPerformanceFrequency();
        start_ = last_ = lastPresent_ = SDL_GetPerformanceCounter();
    }

    int run(const std::function<bool()>& afterFrame) {
        installHooks();
        if (opts_.audio) audio_.open();
        FrameLog::setActive(opts_.frameLog);
        profile_.beginFrames();
        while (!state_.quit) {
            if (!takeEvents()) break;
            update();
            bool last = targetFrames_ > 0 && frames_ >= targetFrames_;
            writeRequestedScreenshots(state_, opts_);
            if (last && !opts_.screenshotPath.empty()) writeFinalScreenshot();
            present();
            startControllers();
            if (afterFrame && !afterFrame()) break;
            if (last) break;
            if (opts_.seconds >= 0 && now_ >= opts_.seconds) break;
            waitedMs_ = pacer_.wait(paceRate(paceRequest()));
        }
        finish();
        return result_;
    }

  private:
    void installHooks() {
        world_.hooks().render = [this] {
            profile_.mark(FrameProfile::Rest);
            r_.drawScene(world_, state_.drawableWidth, state_.drawableHeight);
            profile_.mark(FrameProfile::Scene);
            r_.ui.render(world_, state_.drawableWidth, state_.drawableHeight, now_);
            profile_.mark(FrameProfile::Interface);
        };
        r_.ui.setOverlay([this] {
            if (stats_) drawStats(r_.scene, r_.ui, lastFrame_, state_.drawableHeight);
            if (help_) drawHelp(state_.drawableWidth, state_.drawableHeight);
        });
    }

    // The window's events, F3, a display change asked for and the size; false on quitting.
    bool takeEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            handleSdlEvent(e, state_);
        if (state_.quit) return false;
        if (state_.toggleStats) {
            stats_ = !stats_;
            state_.toggleStats = false;
        }
        if (auto mode = Screen::takeModeRequest()) {
            window_.apply(*mode, opts_.fixedStep > 0);
            vsyncHeld_ = mode->vsync && opts_.fixedStep <= 0 && vsyncHolds(window_, opts_);
        }
        window_.sizes(state_);
        Screen::setSize(state_.drawableWidth, state_.drawableHeight);
        return true;
    }

    // Input, the world's frame (which draws through the render hook) and the audio.
    void update() {
        Uint64 t = SDL_GetPerformanceCounter();
        double dt = opts_.fixedStep > 0
                        ? opts_.fixedStep
                        : std::min(kMaxFrameSeconds, double(t - last_) / double(freq_));
        last_ = t;
        now_ = double(t - start_) / double(freq_);
        runInputStep(world_, dt);
        if (Input::getKeyDown(KeyCode::F1)) help_ = !help_;  // scripts can open it too
        world_.frame(secondsToTicks(dt));
        audio_.update(world_);
        ++frames_;
    }

    void writeFinalScreenshot() {
        if (auto saved =
                saveFramebuffer(opts_.screenshotPath, state_.drawableWidth, state_.drawableHeight);
            !saved) {
            logError("window: " + saved.error());
            result_ = 1;
        }
    }

    // The swap, and the frame's record: the frame log, the first scene frame's note, the
    // profile.
    void present() {
        Uint64 beforeSwap = SDL_GetPerformanceCounter();
        window_.swap();
        profile_.mark(FrameProfile::Swap);
        Uint64 presented = SDL_GetPerformanceCounter();
        const FramePhases& phases = world_.lastPhases();
        lastFrame_ = {frames_,
                      ms(start_, presented) / 1000.0,
                      ms(lastPresent_, presented),
                      phases.update,
                      phases.physics,
                      phases.render,
                      ms(beforeSwap, presented),
                      waitedMs_};
        lastPresent_ = presented;
        if (opts_.frameLog) opts_.frameLog->record(lastFrame_);
        if (frames_ == 1) {
            profile_.milestone("first scene frame shown");
            if (opts_.frameLog)
                opts_.frameLog->note("first scene frame shown", profile_.sinceStartMs());
        }
        profile_.report(frames_, r_.scene.stats().drawCalls, r_.scene.stats().shadowReused,
                        r_.ui.lastCoveredPixels(), r_.ui.lastVertexCount());
    }

    // Gamepads are looked for after the first frame is up, not before it.
    void startControllers() {
        if (controllersStarted_) return;
        controllersStarted_ = true;
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    PaceRequest paceRequest() const {
        PaceRequest p;
        p.fixedStep = opts_.fixedStep;
        p.maxFps = opts_.maxFps;
        p.paced = opts_.paced;
        p.vsync = opts_.vsync;
        p.vsyncHolds = vsyncHeld_;
        p.sceneFrameRate = world_.clock().targetFrameRate;
        p.displayRate = window_.refreshRate();
        return p;
    }

    void finish() {
        world_.hooks().render = nullptr;
        FrameLog::setActive(nullptr);
        audio_.close();
        UiSystem::of(world_).setClipboard(nullptr, nullptr);
        if (state_.controller) SDL_GameControllerClose(state_.controller);
    }

    double ms(Uint64 a, Uint64 b) const { return double(b - a) * 1000.0 / double(freq_); }

    World& world_;
    const WindowOptions& opts_;
    SdlWindow& window_;
    WindowRenderers& r_;
    FrameProfile& profile_;
    bool vsyncHeld_;
    WindowState state_;
    bool stats_ = false, help_ = false, controllersStarted_ = false;
    FrameRecord lastFrame_;
    double now_ = 0, waitedMs_ = 0;
    long frames_ = 0;
    int targetFrames_ = 0, result_ = 0;
    Uint64 freq_ = 1, start_ = 0, last_ = 0, lastPresent_ = 0;
    AudioOutput audio_;
    FramePacer pacer_;
};

void shareClipboard(World& world) {
    UiSystem::of(world).setClipboard(
        [] {
            char* t = SDL_GetClipboardText();
            std::string s = t ? t : "";
            SDL_free(t);
            return s;
        },
        [](const std::string& s) { SDL_SetClipboardText(s.c_str()); });
}

}  // namespace

int runWindow(World& world, const WindowOptions& opts, std::function<bool()> afterFrame) {
    RunningFlag running;
    World::CurrentScope current(world);  // the window's events feed this world's input
    fitSoftwareRasterizerToCpus();
    FrameProfile profile;
    // Glyphs are made on workers while the window opens.
    GlyphAtlas::shared().startBuilding(world.assetsDir());
    SdlWindow window;
    if (auto opened = window.open(opts); !opened) {
        logError("window: " + opened.error());
        return 1;
    }
    profile.milestone("window and GL context");
    Input::setKeyboardFirst(true);
    showFirstFrame(window, opts);
    profile.milestone("first frame (start-up screen) shown");
    if (opts.frameLog) opts.frameLog->note("first frame shown", profile.sinceStartMs());
    if (opts.setUp) {
        if (std::optional<int> code = opts.setUp()) return *code;
        profile.milestone("set-up after the first frame");
    }
    // The interface's icons, those of the scene now loaded, are made on workers too.
    IconCache::shared().prefetch(spriteNamesIn(world));
    bool vsyncHeld = opts.vsync && opts.fixedStep <= 0 && vsyncHolds(window, opts);
    WindowRenderers renderers;
    if (auto ready = renderers.init(world, opts, profile); !ready) {
        logError("window: " + ready.error());
        return 1;
    }
    shareClipboard(world);
    int result = WindowRun(world, opts, window, renderers, profile, vsyncHeld).run(afterFrame);
    renderers.shutdown();
    return result;
}

}  // namespace bw
