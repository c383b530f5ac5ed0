/*
 * Both functions share one Mersenne Twister, created on first use, so a new seed governs the draws
 * that follow it.
 */
#include "content/pickups/RandomDraw.h"

#include <random>

namespace bw {

namespace {

std::mt19937& generator() {
    static std::mt19937 g{std::random_device{}()};
    return g;
}

}  // namespace

int drawInt(int low, int high) {
    if (high <= low + 1) return low;
    // The distribution includes both its ends, so drawInt(350, 499) gives 350 to 498.
    return std::uniform_int_distribution<int>(low, high - 1)(generator());
}

void seedPickupRandom(uint32_t seed) {
    generator().seed(seed);
}

}  // namespace bw
