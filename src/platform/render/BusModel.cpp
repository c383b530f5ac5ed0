#include "platform/render/BusModel.h"

#include "platform/render/BusMesh.h"

namespace bw {

void defineBusMeshes(const BusShape& shape) {
    if (shape.name.empty() || proceduralMesh(shape.name + "/body")) return;
    defineMesh(shape.name + "/body", buildBusBody(shape));
    defineMesh(shape.name + "/glass", buildBusGlass(shape));
    defineMesh(shape.name + "/masks", buildBusMasks(shape));
    defineMesh(shape.name + "/mirrors", buildBusMirrors(shape));
}

void BusModel::awake() {
    defineBusMeshes(shape);
    defineCabMeshes();
}

void BusModel::reflect(ClassBuilder<BusModel>& c) {
    c.field("shape", &BusModel::shape);
}

}  // namespace bw
