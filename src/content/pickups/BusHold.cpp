#include "content/pickups/BusHold.h"

#if __has_include("level/PlayerScript.h")
#include "level/PlayerScript.h"
#define BUSWAY_PICKUPS_HAVE_PLAYER 1
#endif

namespace bw {

void hidePlayerGates() {
#ifdef BUSWAY_PICKUPS_HAVE_PLAYER
    if (auto& p = PlayerScript::Instance) {
        if (Object* o = p->GateOpen.get()) o->setActive(false);
        if (Object* o = p->GateOff.get()) o->setActive(false);
    }
#endif
}

void setDrivingControlsShown([[maybe_unused]] bool shown) {
#ifdef BUSWAY_PICKUPS_HAVE_PLAYER
    if (auto& p = PlayerScript::Instance)
        if (Object* o = p->RccControls.get()) o->setActive(shown);
#endif
}

}  // namespace bw
