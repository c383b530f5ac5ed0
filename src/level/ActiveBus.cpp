/*
 * Activates the entry of Players at the played bus number and keeps a reference to it in
 * ActivePlayer.
 */
#include "level/ActiveBus.h"

#include "level/LevelSelection.h"
#include "platform/core/Log.h"

namespace bw {

void ActiveBus::onEnable() {
    Instance = self<ActiveBus>();
    if (chosen_) return;
    // Set before the range check, so a failed choice is not retried when the component is enabled
    // again.
    chosen_ = true;
    ensureLevelSelection();
    const int bus = playedBus();
    if (bus < 0 || bus > 3 || size_t(bus) >= Players.size()) {
        logError("ActiveBus: no bus model for bus number " + std::to_string(bus));
        return;
    }
    static const char* const kNotes[] = {nullptr, "Itsssss", "Itsssss3", "Itsssss4"};
    if (Object* model = Players[size_t(bus)].get()) {
        model->setActive(true);
        ActivePlayer = ObjectRef(model);
    }
    if (kNotes[bus]) logDebug(kNotes[bus]);
}

void ActiveBus::reflect(ClassBuilder<ActiveBus>& c) {
    c.field("Players", &ActiveBus::Players).field("ActivePlayer", &ActiveBus::ActivePlayer);
}

}  // namespace bw
