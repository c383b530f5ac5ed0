#pragma once
// Shows the message of a level file the level set-up refused in the main menu's alert
// dialog, once the game is back there. The set-up keeps the message (it cannot reach the
// menu's dialog itself, which is built before it); this relay lives outside the scenes.
#include "platform/core/Component.h"

namespace bw {

class World;

class LevelErrorRelay : public Component {
  public:
    // Makes sure one relay runs in this world (kept alive across scene loads).
    static void ensure(World& world);

    void update() override;
};

}  // namespace bw
