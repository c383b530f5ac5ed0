#pragma once
// The window front end: an SDL2 window with an OpenGL 3.3 context that runs a world frame by
// frame, drawing its scene and interface, playing its audio and feeding it input.
#include <functional>
#include <string>

#include "platform/core/Result.h"
#include "platform/core/WindowOptions.h"

namespace bw {

class World;
struct ModuleHooks;

// Whether a window can be opened here; why says what is missing when not.
[[nodiscard]] Status displayAvailable();

// Opens the window (resizable), installs world.hooks().render and loops: window and input
// events, interface input, world.frame with the real elapsed time (at most 0.1 s a frame; or
// the fixed step), audio, then afterFrame (false stops). Closing the window or Alt+F4 quits.
// Returns 0 on a normal end, 1 when the window or its GL context cannot be made (the reason is
// logged).
int runWindow(World& world, const WindowOptions& opts, std::function<bool()> afterFrame);

// A message box with one button, over no window; returns once the player has closed it.
// Fails (SDL's reason) where no box can be shown.
[[nodiscard]] Status showMessageBox(const std::string& title, const std::string& text);

// Also writes the next frame drawn to a PNG at path; done (if given) runs right after, in that
// frame, with whether it worked, so a caller can note what the frame showed. F12 in the window
// does the same into the current directory.
void requestScreenshot(std::string path, std::function<void(bool written)> done = nullptr);

// True while runWindow runs (so a script can tell a windowed run from a headless one).
bool windowRunning();

// The script command `screenshot FILE`: the next frame drawn goes to FILE (a PNG). In a
// headless run there is nothing drawn; the command says so in one line and goes on.
void registerWindowScriptCommands();

// The window module's part in the program: its script commands and the window front end.
void addWindowHooks(ModuleHooks& hooks);

// Writes tightly packed RGBA pixels, top row first, as a PNG.
[[nodiscard]] Status writePng(const std::string& path, int width, int height,
                              const unsigned char* rgba);

}  // namespace bw
