#include "platform/window/AppFocus.h"

#include "platform/device/Device.h"

namespace bw {

// The device keeps the one list of focus listeners (the store's flush, the ads' app state);
// the window only reports changes to it, once each.
namespace {
bool& foregroundNow() {
    static bool foreground = true;
    return foreground;
}
}  // namespace

int onAppFocus(std::function<void(bool)> listener) {
    return Device::addAppFocusListener(std::move(listener));
}

void removeAppFocusListener(int id) {
    Device::removeAppFocusListener(id);
}

void notifyAppFocus(bool foreground) {
    if (foregroundNow() == foreground) return;
    foregroundNow() = foreground;
    Device::notifyAppFocus(foreground);
}

bool appInForeground() {
    return foregroundNow();
}

}  // namespace bw
