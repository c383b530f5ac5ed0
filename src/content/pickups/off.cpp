/*
 * The first enable starts a routine that waits and then deactivates Panel; started_ keeps later
 * enables from starting another.
 */
#include "content/pickups/off.h"

#include "platform/core/Log.h"

namespace bw {

void off::onEnable() {
    if (started_) return;
    started_ = true;
    startRoutine(HideLater());
}

Routine off::HideLater() {
    Object* panel = Panel.get();
    if (!panel) {
        logError("off on '" + gameObject()->path() + "': no Panel to hide");
        co_return;
    }
    auto* own = panel->getComponent<off>();
    if (own) own->setEnabled(false);
    co_await WaitForSeconds(kShowSeconds);
    // Fetched again after the wait, because the panel may have gone in the meantime and the old
    // pointer would dangle.
    if (!(panel = Panel.get())) co_return;
    panel->setActive(false);
    if ((own = panel->getComponent<off>())) own->setEnabled(true);
}

void off::reflect(ClassBuilder<off>& c) {
    c.field("Panel", &off::Panel);
}

}  // namespace bw
