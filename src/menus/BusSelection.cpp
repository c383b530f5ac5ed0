#include "menus/BusSelection.h"

namespace bw {

void BusSelection::awake() {
    instance = self<BusSelection>();
}

void BusSelection::reflect(ClassBuilder<BusSelection>& c) {
    c.field("currentCar", &BusSelection::currentCar);
}

}  // namespace bw
