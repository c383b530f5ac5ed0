// The physics module's records: internal, so game code must not reach them.
#include "platform/physics/PhysicsInternals.h"

int main() {}
