/*
 * Draws share one generator, made at first use, so the order of calls decides which number each
 * caller gets.
 */
#include "runtime/Random.h"

namespace runtime {

std::mt19937_64& random() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

void seedRandom(std::uint64_t seed) {
    random().seed(seed);
}

double randomUnit() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(random());
}

long long randomInt(long long low, long long high) {
    // Reversed bounds are accepted: (6, 1) draws from 1 to 6.
    if (high < low) std::swap(low, high);
    return std::uniform_int_distribution<long long>(low, high)(random());
}

}  // namespace runtime
