#pragma once
// SDL events into the input model, window state and app focus. Internal to the window.
#include <SDL.h>

namespace bw {

struct WindowState {
    int windowWidth = 0, windowHeight = 0;      // in SDL's window coordinates
    int drawableWidth = 0, drawableHeight = 0;  // in pixels
    bool focused = true, minimized = false, hidden = false;
    bool quit = false;
    bool toggleStats = false;
    bool screenshotKey = false;
    SDL_GameController* controller = nullptr;
};

// Applies one event: input goes to Input::queue*, minimise and hide (and their ends) to
// notifyAppFocus, a loss of focus lets go of held keys, close and Alt+F4 to quit.
void handleSdlEvent(const SDL_Event& e, WindowState& state);
// The input model's key code of an SDL key; KeyCode::None when the game has no use for it.
int keyCodeOfSdlKey(SDL_Keycode key);

}  // namespace bw
