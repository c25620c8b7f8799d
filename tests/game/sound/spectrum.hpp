/*
 * Estimates the pitch of a rendered signal by windowing it, transforming it in place and scanning
 * the magnitudes.
 */
#pragma once

// The strongest frequency of a rendered signal.

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

namespace sound_test {

// The frequency of the largest bin of a Hann-windowed spectrum.
inline double peak_frequency(const std::vector<double>& signal, double rate) {
    // Must be a power of two, since the steps below halve and double it. With 1024 samples at
    // 32000 Hz the result moves in steps of 31.25 Hz.
    const std::size_t n = signal.size();
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < n; i++) {
        const double window =
            0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        x[i] = signal[i] * window;
    }
    // Puts the samples in bit-reversed order; for n = 8, j runs 0, 4, 2, 6, 1. The test i < j
    // swaps each pair once.
    for (std::size_t i = 1, j = 0; i < n; i++) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(x[i], x[j]);
        }
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(length));
        for (std::size_t i = 0; i < n; i += length) {
            std::complex<double> wk = 1;
            for (std::size_t k = 0; k < length / 2; k++) {
                const std::complex<double> a = x[i + k];
                const std::complex<double> b = x[i + k + length / 2] * wk;
                x[i + k] = a + b;
                x[i + k + length / 2] = a - b;
                wk *= w;
            }
        }
    }
    // Bin 0 is the constant offset, and bins above n / 2 mirror the lower ones.
    std::size_t best = 1;
    for (std::size_t k = 1; k < n / 2; k++) {
        if (std::abs(x[k]) > std::abs(x[best])) {
            best = k;
        }
    }
    return static_cast<double>(best) * rate / static_cast<double>(n);
}

} // namespace sound_test
