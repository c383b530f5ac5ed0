#pragma once
// The bus described as data (BusShape.h), on a bus prefab's `Body`: on creation it makes the
// meshes of its description, under "<name>/body", "<name>/glass", "<name>/masks" and
// "<name>/mirrors", for the renderers of the prefab that name them. Buses of one description
// share their meshes.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/render/BusShape.h"

namespace bw {

class BusModel : public Component {
  public:
    BusShape shape;

    void awake() override;
    static void reflect(ClassBuilder<BusModel>& c);
};

// Makes the meshes of a description in world unless they are made there already.
void defineBusMeshes(World& world, const BusShape& shape);

}  // namespace bw
