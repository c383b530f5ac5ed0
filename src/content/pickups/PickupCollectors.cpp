/*
 * Finds the objects with a PlayerScript and adds whichever pickup controllers they lack, filling
 * the references by path from this object. The search runs once, on awake, so a bus made later has
 * to be passed to fit.
 */
#include "content/pickups/PickupCollectors.h"

#include <vector>

#include "content/pickups/CoinsAddingController.h"
#include "content/pickups/ParticlesController.h"
#include "level/PlayerScript.h"
#include "platform/core/World.h"

namespace bw {

void PickupCollectors::awake() {
    std::vector<Object*> buses;
    gameObject()->world().forEachComponent([&](Component& c) {
        if (auto* p = dynamic_cast<PlayerScript*>(&c); p && p->gameObject())
            buses.push_back(p->gameObject());
    });
    // Buses are fitted after the walk is over, because fit adds components to the world being
    // walked. An object listed twice counts once, since its second fit changes nothing.
    for (Object* bus : buses)
        if (fit(*bus)) ++fitted_;
}

bool PickupCollectors::fit(Object& bus) {
    Object& root = *gameObject();
    bool changed = false;
    if (!bus.getComponent<ParticlesController>()) {
        auto* letters = bus.addComponent<ParticlesController>();
        letters->StarsPanel = root.find("WordPanels/StarsPanel");
        letters->BusPanel = root.find("WordPanels/BusPanel");
        letters->MoonPanel = root.find("WordPanels/MoonPanel");
        letters->CarPanel = root.find("WordPanels/CarPanel");
        letters->CoachPanel = root.find("WordPanels/CoachPanel");
        letters->WordPanels = root.find("WordPanels");
        changed = true;
    }
    if (!bus.getComponent<CoinsAddingController>()) {
        auto* coins = bus.addComponent<CoinsAddingController>();
        // Without a counter object Coins stays unset, and the controller still counts but writes
        // no text.
        if (Object* count = root.find("CoinCounter/Count"))
            coins->Coins = Ref<Text>(count->getComponent<Text>());
        coins->CoinParticle = root.find("CoinBurst");
        coins->CoinFlight = root.find("CoinFlight");
        changed = true;
    }
    return changed;
}

}  // namespace bw
