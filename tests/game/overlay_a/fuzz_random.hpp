#pragma once

// The input generator of the fuzz targets' tests.

#include <cstdint>

namespace overlay_a_test {

// A small deterministic generator, so every run tries the same sequences.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed | 1) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return static_cast<std::uint32_t>(state_ >> 16);
    }

private:
    std::uint64_t state_;
};

} // namespace overlay_a_test
