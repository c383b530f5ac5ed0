#pragma once
// Paints the level's bus model in the paint of the bus chosen in the garage: the model's own
// renderer takes the paint, and so does the second material of its second child's renderer
// (the part of the model that carries the paint as a second material, such as a trim).
#include <memory>
#include <optional>

#include "content/pickups/OptionalMaterial.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace bw {

class ChangeTexture : public Component {
  public:
    static inline std::shared_ptr<ChangeTexture> Instance;

    std::optional<Material> Bus1, Bus2, Bus3, Bus4;  // garage buses 0, 1, 2 and 3

    void CallTexture();
    void paint(int bus);  // what CallTexture does for the garage's bus

    void onEnable() override;
    static void reflect(ClassBuilder<ChangeTexture>& c);

  private:
    bool published_ = false;
};

}  // namespace bw
