#include "content/pickups/CoinsAddingController.h"

#include "content/pickups/CoinFly.h"
#include "content/pickups/PickupEffects.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace bw {

void CoinsAddingController::onEnable() {
    if (published_) return;
    published_ = true;
    Instance = self<CoinsAddingController>();
}

void CoinsAddingController::onTriggerEnter(Collider& other) {
    if (Object* o = other.gameObject()) startRoutine(OnTriggerEnter(ObjectRef(o)));
}

void CoinsAddingController::playBurstAt(const Object& coin) {
    Object* burst = CoinParticle.get();
    if (Object* flight = CoinFlight.get())
        if (auto* fly = flight->getComponent<CoinFly>()) fly->play();
    if (!burst) return;
    // At the coin's model where it has one (it stands above the road), else at the coin.
    const Object* model = coin.child(0);
    burst->transform().setPosition((model ? *model : coin).transform().position());
    if (!burst->activeSelf()) burst->setActive(true);
    for (auto* p : burst->getComponentsInChildren<ParticleSystem>(true))
        p->play();
}

// The coin's own renderer; a coin whose model sits on a child (so that it spins and stands
// at height while the pickup stays on the road) has its renderers below it instead.
void CoinsAddingController::hideCoinMesh(Object& coin) {
    if (auto* mesh = coin.getComponent<MeshRenderer>()) {
        mesh->setEnabled(false);
        return;
    }
    for (auto* mesh : coin.getComponentsInChildren<MeshRenderer>(true))
        mesh->setEnabled(false);
}

Routine CoinsAddingController::OnTriggerEnter(ObjectRef coinRef) {
    Object* coin = coinRef.get();
    if (!coin || !coin->compareTag("AddCoins")) co_return;
    playPickupSound(*coin);
    disablePickupCollider(*coin);
    playBurstAt(*coin);
    co_await WaitForSeconds(0.5);
    if ((coin = coinRef.get())) hideCoinMesh(*coin);
    ++CoinValue;
    if (Text* t = Coins.get()) t->setText(std::to_string(CoinValue));
    logDebug("Coin Workied");
    co_await WaitForSeconds(1.0);
    if ((coin = coinRef.get())) coin->setActive(false);
}

void CoinsAddingController::reflect(ClassBuilder<CoinsAddingController>& c) {
    c.field("Coins", &CoinsAddingController::Coins)
        .field("CoinParticle", &CoinsAddingController::CoinParticle)
        .field("CoinFlight", &CoinsAddingController::CoinFlight)
        .field("CoinValue", &CoinsAddingController::CoinValue);
}

}  // namespace bw
