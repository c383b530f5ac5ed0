#pragma once
// Uniform draws for the pickups' random figures. Integers are drawn from `low` up to, but not
// including, `high`. Tests seed the generator to make a run repeatable.
#include <cstdint>

namespace bw {

int drawInt(int low, int high);  // low when the range is empty
void seedPickupRandom(uint32_t seed);

}  // namespace bw
