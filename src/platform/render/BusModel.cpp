/*
 * Makes the meshes of a bus description in the world as the component awakes, and the cab's shared
 * ones along with them.
 */
#include "platform/render/BusModel.h"

#include "platform/render/BusMesh.h"

namespace bw {

void defineBusMeshes(World& world, const BusShape& shape) {
    // The body mesh stands for all four, which are made together, so a second bus of the same name
    // builds nothing.
    if (shape.name.empty() || proceduralMesh(world, shape.name + "/body")) return;
    defineMesh(world, shape.name + "/body", buildBusBody(shape));
    defineMesh(world, shape.name + "/glass", buildBusGlass(shape));
    defineMesh(world, shape.name + "/masks", buildBusMasks(shape));
    defineMesh(world, shape.name + "/mirrors", buildBusMirrors(shape));
}

void BusModel::awake() {
    defineBusMeshes(gameObject()->world(), shape);
    defineCabMeshes(gameObject()->world());
}

void BusModel::reflect(ClassBuilder<BusModel>& c) {
    c.field("shape", &BusModel::shape);
}

}  // namespace bw
