#pragma once
// The coin burst on the interface: a handful of coin icons spring out from where the coin
// was taken on screen and fly into the counter. CoinsAddingController plays it (with the
// burst in the world) for each coin; the icons are made under this object when first needed.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace bw {

class CoinFly : public Component {
  public:
    int count = 8;
    Vec2 from{0, -40};     // canvas units from the centre: in front of the bus
    Vec2 to{-582, 304};    // the counter's icon
    float seconds = 0.8f;  // the flight of one icon
    float spreadRadius = 120;
    float iconSize = 44;

    void play();
    bool playing() const { return age_ < seconds + stagger() * float(count); }

    void update() override;
    static void reflect(ClassBuilder<CoinFly>& c);

  private:
    float stagger() const { return 0.04f; }
    void makeIcons();
    std::vector<ObjectRef> icons_;
    std::vector<Vec2> burstAt_;
    float age_ = 1e9f;
};

}  // namespace bw
