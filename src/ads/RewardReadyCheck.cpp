/*
 * Holds a reward button back until slot 0 of the rewarded ads can be shown. Enabling locks the
 * button, records its node tree, hides everything below the button's own node and starts a polling
 * routine. The routine undoes both steps at the first ready ad and ends, so readiness is not
 * checked again until the next enable.
 */
#include "ads/RewardReadyCheck.h"

#include "ads/AdsController.h"

namespace bw {

namespace {

// The node and everything below it, hidden ones included, in hierarchy order.
void collect(Object& node, std::vector<ObjectRef>& out) {
    // The node goes in before its children, so the root is at index 0; onEnable relies on that.
    out.emplace_back(&node);
    for (const auto& child : node.children())
        collect(*child, out);
}

}  // namespace

void RewardReadyCheck::awake() {
    if (!RewardedBtn) RewardedBtn = Ref<Button>(getComponent<Button>());
}

void RewardReadyCheck::onEnable() {
    Button* button = RewardedBtn.get();
    if (button) {
        button->interactable = false;
        Object* o = button->gameObject();
        if (o && o->childCount() > 0) {
            heirarchy.clear();
            collect(*o, heirarchy);
            // Starts at 1 because entry 0 is the button's own node, which has to stay visible
            // while locked.
            for (size_t i = 1; i < heirarchy.size(); ++i) {
                if (Object* node = heirarchy[i].get()) node->setActive(false);
            }
        }
    }
    check_ = startRoutine(CheckIfRewardReady());
}

void RewardReadyCheck::onDisable() {
    stopRoutine(check_);
}

bool RewardReadyCheck::rewardedReady() const {
    auto& facade = AdsController::Instance;
    if (!facade || facade->destroyed()) return false;
    AdmobManager* m = facade->_admobManager.get();
    return m && !m->_rewardedAd.empty() && m->_rewardedAd[0] && m->_rewardedAd[0]->canShowAd();
}

Routine RewardReadyCheck::CheckIfRewardReady() {
    while (true) {
        if (rewardedReady()) {
            if (Button* button = RewardedBtn.get()) {
                button->interactable = true;
                Object* o = button->gameObject();
                if (o && o->childCount() > 0) {
                    for (const auto& node : heirarchy) {
                        if (Object* n = node.get()) n->setActive(true);
                    }
                }
            }
            co_return;
        }
        co_await WaitForSecondsRealtime(RecheckTime);
    }
}

void RewardReadyCheck::reflect(ClassBuilder<RewardReadyCheck>& c) {
    c.field("RewardedBtn", &RewardReadyCheck::RewardedBtn)
        .field("RecheckTime", &RewardReadyCheck::RecheckTime);
}

}  // namespace bw
