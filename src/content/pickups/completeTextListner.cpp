#include "content/pickups/completeTextListner.h"

#include <algorithm>
#include <limits>

#include "content/pickups/RandomDraw.h"
#include "platform/anim/Tween.h"
#include "platform/store/Store.h"
#include "shell/PrefKeys.h"

namespace bw {

void completeTextListner::onEnable() {
    if (paid_) return;
    paid_ = true;
    invoke("delaytoActive", 1.0, [this] { delaytoActive(); });
}

void completeTextListner::delaytoActive() {
    randomReward = drawInt(350, 499);
    if (Text* t = levelReward.get()) TextCountUp::countUp(*t, 0, randomReward, kCountSeconds);
    invoke("addUserMoney", 1.0, [this] { addUserMoney(); });
    if (Text* t = timeTakenMinute.get()) t->setText(std::to_string(drawInt(1, 4)));
    int seconds = drawInt(20, 59);
    if (Text* t = timeTakenSecond.get()) TextCountUp::countUp(*t, 0, seconds, kCountSeconds);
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
        .op("delaytoActive", &completeTextListner::delaytoActive)
        .op("addUserMoney", &completeTextListner::addUserMoney);
}

}  // namespace bw
