#pragma once
// App-state notifications: the app going to the background and coming back, from the
// window's minimise and hide (Device app focus; an unfocused window is still in front). Raised on
// the main thread, on changes only.
#include <functional>

#include "platform/ads_sdk/AdTypes.h"

namespace bw::AppStateEventNotifier {

// Starts following the device's focus changes; the ads layer does so when it is configured,
// so no change is missed before the first subscriber.
void startListening();
int subscribe(std::function<void(AppState)> handler);  // returns an id for unsubscribe
void unsubscribe(int id);
AppState currentState();  // Foreground until the app first goes to the background

}  // namespace bw::AppStateEventNotifier
