#pragma once
// Shows the level's bus model of the bus chosen in the garage: entry currentCar of DBuss1.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class texturex : public Component {
  public:
    static inline std::shared_ptr<texturex> Instancee;

    std::vector<ObjectRef> DBuss1;  // one model per garage bus index

    void awake() override;
    void onEnable() override;
    static void reflect(ClassBuilder<texturex>& c);

  private:
    bool published_ = false;
};

}  // namespace bw
