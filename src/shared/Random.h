#pragma once

#include <cstdint>
#include <random>

// Uniform random numbers in [0, 1), seeded from the clock, or from a fixed seed in tests.
class Random {
  public:
    Random() { SeedFromClock(); }
    explicit Random(uint32_t seed) : engine_(seed) {}

    void SeedFromClock();
    void Seed(uint32_t seed) { engine_.seed(seed); }

    // The next value, uniform in [0, 1).
    double Next() { return engine_() / 4294967296.0; }

    // The whole part of Next() * n: uniform over 0 to n - 1.
    int32_t Below(int32_t n) { return static_cast<int32_t>(Next() * n); }

  private:
    std::mt19937 engine_;
};
