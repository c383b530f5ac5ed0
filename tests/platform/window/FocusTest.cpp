#include <SDL.h>

#include "WindowTestSupport.h"
#include "platform/device/Device.h"

namespace bw {
namespace {

struct FocusLog {
    std::vector<bool> seen;
    int id = 0;
    FocusLog() {
        // The listener captures this, so the log must stay where it is until its destructor
        // removes the listener.
        id = Device::addAppFocusListener([this](bool fg) { seen.push_back(fg); });
    }
    ~FocusLog() {
        // Removed before the reset to foreground, which the next test starts from, so the log does
        // not hear it.
        Device::removeAppFocusListener(id);
        Device::notifyAppFocus(true);
    }
};

TEST(AppFocusTest, ListenersHearEachChangeOnce) {
    FocusLog log;
    Device::notifyAppFocus(false);
    // Repeating the present state is no change and must not be reported.
    Device::notifyAppFocus(false);
    Device::notifyAppFocus(true);
    EXPECT_EQ(log.seen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(Device::appInForeground());
}

TEST(AppFocusTest, RemovedListenersHearNothing) {
    // Proves that the notification really went out, so silence from the removed listener means
    // something.
    FocusLog kept;
    int gone =
        Device::addAppFocusListener([](bool) { ADD_FAILURE() << "a removed listener was called"; });
    Device::removeAppFocusListener(gone);
    Device::notifyAppFocus(false);
    EXPECT_EQ(kept.seen, (std::vector<bool>{false}));
}

TEST(AppFocusTest, AListenerMayRemoveItselfWhileCalled) {
    int calls = 0;
    int id = 0;
    // id is captured by reference because its value is known only once the add has returned.
    id = Device::addAppFocusListener([&](bool) {
        ++calls;
        Device::removeAppFocusListener(id);
    });
    Device::notifyAppFocus(false);
    // A real change, so a listener still registered would bring calls to 2. It also leaves the app
    // in the foreground.
    Device::notifyAppFocus(true);
    EXPECT_EQ(calls, 1);
}

class WindowFocus : public test::WindowTest {};

void pushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
}

// A window that only loses the keyboard focus is still on screen: the app stays in the
// foreground (a demo whose window lost focus used to stop, its rewarded ad refused to a
// background app); minimised or hidden is the background.
TEST_F(WindowFocus, MinimiseAndHideAreTheBackgroundAndALossOfFocusIsNot) {
    loadJson(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}]}]})");
    // The X server may move focus on its own as windows come and go; what counts is the
    // state after each event the test sends, and that listeners heard it.
    struct Step {
        int frame;
        Uint8 event;
        bool foreground;
    };
    const Step steps[] = {
        {4, SDL_WINDOWEVENT_FOCUS_LOST, true}, {6, SDL_WINDOWEVENT_FOCUS_GAINED, true},
        {8, SDL_WINDOWEVENT_MINIMIZED, false}, {10, SDL_WINDOWEVENT_FOCUS_LOST, false},
        {12, SDL_WINDOWEVENT_RESTORED, true},  {14, SDL_WINDOWEVENT_HIDDEN, false},
        {16, SDL_WINDOWEVENT_SHOWN, true},     {18, SDL_WINDOWEVENT_FOCUS_LOST, true}};
    FocusLog log;
    std::vector<bool> after, expected;
    for (const Step& s : steps)
        expected.push_back(s.foreground);
    bool keyHeldBeforeLoss = false, keyHeldAfterLoss = true;
    run(60, [&](int frame) {
        if (frame == 2) test::pushKey(SDLK_w, true);
        for (const Step& s : steps) {
            if (frame == s.frame + 1) after.push_back(Device::appInForeground());
        }
        if (frame == 4) keyHeldBeforeLoss = Input::getKey(KeyCode::W);
        if (frame == 6) keyHeldAfterLoss = Input::getKey(KeyCode::W);
        for (const Step& s : steps) {
            if (frame == s.frame) pushWindowEvent(s.event);
        }
        return frame < 20;
    });
    EXPECT_EQ(after, expected);
    ASSERT_GE(log.seen.size(), 4u);
    EXPECT_EQ(std::vector<bool>(log.seen.end() - 4, log.seen.end()),
              (std::vector<bool>{false, true, false, true}))
        << "listeners hear the minimise, the restore, the hide and the show, nothing else";
    EXPECT_TRUE(keyHeldBeforeLoss);
    EXPECT_FALSE(keyHeldAfterLoss) << "keys held are let go when the focus goes elsewhere";
}

}  // namespace
}  // namespace bw
