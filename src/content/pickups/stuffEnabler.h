#pragma once
// Holds the groups of direction arrows; entry 0 is level 1's group, which the passenger stops
// show in level 1.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class stuffEnabler : public Component {
  public:
    static inline std::shared_ptr<stuffEnabler> Instance;

    std::vector<ObjectRef> ArrowsLevels;

    void onEnable() override;
    static void reflect(ClassBuilder<stuffEnabler>& c);

  private:
    bool published_ = false;
};

}  // namespace bw
