/*
 * Switches objects that the current PlayerScript refers to, skipping a missing instance or an
 * empty reference, so callers need no checks.
 */
#include "content/pickups/BusHold.h"

#include "level/PlayerScript.h"

namespace bw {

void hidePlayerGates() {
    if (auto& p = PlayerScript::Instance) {
        if (Object* o = p->GateOpen.get()) o->setActive(false);
        if (Object* o = p->GateOff.get()) o->setActive(false);
    }
}

void setDrivingControlsShown(bool shown) {
    if (auto& p = PlayerScript::Instance)
        if (Object* o = p->RccControls.get()) o->setActive(shown);
}

}  // namespace bw
