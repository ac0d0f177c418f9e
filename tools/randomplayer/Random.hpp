#pragma once
// A small seeded generator with its own mapping to ranges, so that one seed plays
// the same game with every compiler and standard library (the std distributions
// differ between them).
#include <cstdint>

namespace randomplayer {

class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    // splitmix64: fast, and every seed (0 included) gives a good sequence.
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // 0 to n - 1; n must be positive.
    long below(long n) { return static_cast<long>(next() % static_cast<std::uint64_t>(n)); }
    // lo to hi, both included.
    long between(long lo, long hi) { return lo + below(hi - lo + 1); }
    // [0, 1)
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    float uniform(float lo, float hi) { return lo + static_cast<float>(unit()) * (hi - lo); }
    bool chance(double p) { return unit() < p; }

private:
    std::uint64_t m_state;
};

} // namespace randomplayer
