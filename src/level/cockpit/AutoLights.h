#pragma once
// Switches the bus's lights on by themselves when it gets dark: at the start of a night level,
// and whenever rain or a storm comes on. Only as the dark begins: a driver who then switches
// them off keeps them off until the weather changes again. The lights are the cockpit's
// headlight switch (its button shows it), or the bus's own where a scene has no cockpit; the
// tail lamps are part of the same lights.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class AutoLights : public Component {
  public:
    bool dark() const { return dark_; }  // as last seen: night, rain or storm

    void update() override;
    static void reflect(ClassBuilder<AutoLights>& c);

  private:
    bool nightLevel();
    int level_ = -1;
    bool night_ = false;
    bool dark_ = false;
};

}  // namespace bw
