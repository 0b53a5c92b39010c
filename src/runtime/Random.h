// The program's random numbers: one generator seeded by --seed N (reproducible runs) or from the machine.
#pragma once

#include <cstdint>
#include <random>

namespace runtime {

/// The generator. UI thread.
std::mt19937_64& random();
/// Re-seeds the generator.
void seedRandom(std::uint64_t seed);
/// A number in [0, 1).
double randomUnit();
/// An integer in [low, high] (high included).
long long randomInt(long long low, long long high);

}  // namespace runtime
