/*
 * Seeds the generator from two clocks, folding the upper bits of their mix into 32.
 */
#include "shared/Random.h"

#include <chrono>

void Random::SeedFromClock() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count() ^
                     std::chrono::system_clock::now().time_since_epoch().count();
    engine_.seed(static_cast<uint32_t>(now ^ (now >> 32)));
}
