#pragma once
// The door and indicator buttons of the level interface.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class DoorController : public Component {
  public:
    static inline std::shared_ptr<DoorController> Instance;

    ObjectRef DoorCloseBtn;  // hidden at the end of a boarding

    void TabToOpenDoor();
    void TabToCloseDoor();
    void OnPressedRight();
    void OnPressedLeft();
    void OnNotPressedRightandLeft();

    void onEnable() override;
    static void reflect(ClassBuilder<DoorController>& c);
};

// Bus numbers 0 to 3 name a bus; the door buttons do nothing for any other.
bool isKnownBus(int bus);

}  // namespace bw
