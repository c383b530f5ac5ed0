#pragma once
// Settings a player or tester sets, from settings.toml (docs/settings.md). Every key has a
// default, so the game plays with no file at all; a bad file is reported by line and key and
// the defaults stand for what could not be read.
#include <map>
#include <string>
#include <vector>

#include "menus/MenuLinks.h"

namespace bw {

struct Settings {
    // [window]
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    bool vsync = true;
    int maxFps = 0;  // the frame cap: 0 the display's rate, N frames a second, -1 none
    // [render]
    double renderScale = 1.0;  // the 3-D scene's resolution against the window's, 0.5 .. 1
    int shadowMapSize = 1024;  // texels a side, a power of two from 256 to 4096
    int msaa = 0;              // multisampling of the 3-D scene: 0 (off), 2, 4 or 8 samples
    // A full-screen pass that smooths the scene's stair-stepped edges: auto (on a graphics card,
    // not on a software rasterizer) | on | off
    std::string edgeSmoothing = "auto";
    // [camera]
    double chaseZoom = 1.0;  // the chase view's distance and height, times the scene's: 0.6 .. 1.6
    // [network]
    std::string networkMode = "auto";  // auto | on | off
    // [device]
    int memoryMB = 0;  // 0: the machine's own
    // [backend]
    std::string remoteConfigAddress = "remote_config.json";  // relative: under the assets folder
    std::string analyticsCollector;                          // empty: events stay on disk
    std::string analyticsFormat = "jsonl";  // jsonl | posthog | measurement-protocol
    std::string analyticsKey;               // PostHog project key / Measurement Protocol secret
    std::string dependencyStatus = "available";
    // [ads]
    std::string adServer;            // empty: live units fail with no fill
    std::string adViewer = "watch";  // headless ad viewer: watch | close-early | fail
    std::map<std::string, std::string> adsOverrides;  // switches a tester sets ([ads] others)
    // [links] the pages the main menu opens
    MenuLinks links;

    // [controls]
    // auto (on-screen controls follow the last device used) | keyboard | gamepad (never shown) |
    // touch_buttons | tilt | steering_wheel (that on-screen scheme)
    std::string controlScheme = "auto";
    double steeringSensitivity = 1.0;                // 0.25 .. 2
    std::map<std::string, std::string> keyBindings;  // action -> "up, w" (only those set)

    // [traffic]
    std::string trafficDensity = "normal";  // off | light | normal | busy

    // Every key read from the file, as text, for modules that look up their own.
    std::map<std::string, std::string> raw;
};

// Reads the file at path. A missing file is no error (defaults). Messages name file:line: key.
Settings loadSettings(const std::string& path, std::vector<std::string>& errors);
std::string describeSettingsKeys();  // for docs and --help

}  // namespace bw
