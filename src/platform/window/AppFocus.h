#pragma once
// App background and foreground notifications: the window losing or regaining focus, or being
// minimised and restored. The ads SDK pauses and the store flushes on them. Headless runs and
// tests can raise them with notifyAppFocus. Listeners run on the main thread, in the order
// they were added.
#include <functional>

namespace bw {

// Adds a listener called with true when the app comes to the foreground and false when it goes
// to the background; returns an id for removeAppFocusListener.
int onAppFocus(std::function<void(bool foreground)> listener);
void removeAppFocusListener(int id);
// Tells the listeners, once per change (repeating the current state does nothing).
void notifyAppFocus(bool foreground);
bool appInForeground();

}  // namespace bw
