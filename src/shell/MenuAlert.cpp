/*
 * Holds at most one alert, which the first take removes.
 */
#include "shell/MenuAlert.h"

namespace bw {

namespace {
std::optional<MenuAlert>& pending() {
    static std::optional<MenuAlert> alert;
    return alert;
}
}  // namespace

void postMenuAlert(MenuAlert alert) {
    pending() = std::move(alert);
}

std::optional<MenuAlert> takeMenuAlert() {
    auto a = std::move(pending());
    // A moved-from optional still counts as filled, so the slot must be emptied explicitly.
    pending().reset();
    return a;
}

}  // namespace bw
