#pragma once
// Coin pickups on the bus: each coin tagged "AddCoins" plays its sound and the coin burst
// where it stands, vanishes half a second later and adds one to the on-screen counter. The
// count is only shown; nothing stores it.
#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Widgets.h"

namespace bw {

class CoinsAddingController : public Component {
  public:
    static inline std::shared_ptr<CoinsAddingController> Instance;

    Ref<Text> Coins;         // the counter
    ObjectRef CoinParticle;  // the burst, moved to each coin it plays for
    ObjectRef CoinFlight;    // optional: coin icons flying into the counter (CoinFly)
    int32_t CoinValue = 0;

    void onEnable() override;
    void onTriggerEnter(Collider& other) override;
    static void reflect(ClassBuilder<CoinsAddingController>& c);

  private:
    Routine OnTriggerEnter(ObjectRef pickup);
    void playBurstAt(const Object& coin);
    static void hideCoinMesh(Object& coin);
    bool published_ = false;
};

}  // namespace bw
