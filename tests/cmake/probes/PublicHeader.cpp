// A public header of a platform module, as game code includes it.
#include "platform/physics/Physics.h"

int main() {}
