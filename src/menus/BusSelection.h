#pragma once
// The bus garage. The level scene reads the bus on display through `instance` after the menu
// scene is gone, so `instance` is never cleared.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class BusSelection : public Component {
  public:
    static inline std::shared_ptr<BusSelection> instance;

    int currentCar = 0;

    void awake() override;

    static void reflect(ClassBuilder<BusSelection>& c);
};

}  // namespace bw
