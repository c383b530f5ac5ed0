#include "content/pickups/completeTextListner.h"

#include <algorithm>
#include <limits>

#include "content/pickups/RandomDraw.h"
#include "platform/anim/Tween.h"
#include "platform/store/Store.h"
#include "platform/vehicle/BusVehicle.h"
#include "shell/PrefKeys.h"

namespace bw {

void completeTextListner::onEnable() {
    if (paid_) return;
    paid_ = true;
    // The panel shows as the level ends: the time taken is what the engine has run until now.
    if (BusVehicle* bus = BusVehicle::active()) drivenSeconds = int(bus->engineSeconds());
    invoke("delaytoActive", 1.0, [this] { delaytoActive(); });
}

void completeTextListner::delaytoActive() {
    randomReward = drawInt(350, 499);
    if (Text* t = levelReward.get()) TextCountUp::countUp(*t, 0, randomReward, kCountSeconds);
    invoke("addUserMoney", 1.0, [this] { addUserMoney(); });
    if (Text* t = timeTakenMinute.get()) t->setText(std::to_string(drivenSeconds / 60));
    // Two digits ("1:05") by the seconds text's own count-up, in the panel's prefab.
    if (Text* t = timeTakenSecond.get())
        TextCountUp::countUp(*t, 0, drivenSeconds % 60, kCountSeconds);
}

void completeTextListner::addUserMoney() {
    int64_t before = store().getInt(PrefKeys::UserMoney);
    // A total near the top of the stored range stays at the top rather than wrapping negative.
    int64_t after = std::min<int64_t>(before + randomReward, std::numeric_limits<int32_t>::max());
    if (Text* t = totalReward.get())
        TextCountUp::countUp(*t, double(before), double(after), kCountSeconds);
    store().setInt(PrefKeys::UserMoney, int32_t(after));
}

void completeTextListner::reflect(ClassBuilder<completeTextListner>& c) {
    c.field("levelReward", &completeTextListner::levelReward)
        .field("totalReward", &completeTextListner::totalReward)
        .field("timeTakenMinute", &completeTextListner::timeTakenMinute)
        .field("timeTakenSecond", &completeTextListner::timeTakenSecond)
        .field("randomReward", &completeTextListner::randomReward)
        .field("drivenSeconds", &completeTextListner::drivenSeconds)
        .op("delaytoActive", &completeTextListner::delaytoActive)
        .op("addUserMoney", &completeTextListner::addUserMoney);
}

}  // namespace bw
