#pragma once

// The console's video interface registers as a screen update hands them over,
// what the renderer derives from them, and the last three of them.

#include "lanth/math.hpp"

#include <cstdint>

namespace Lanth {

struct VI {
    std::uint32_t status = 0;
    std::uint32_t origin = 0;
    std::uint32_t width = 0;
    std::uint32_t intr = 0;
    std::uint32_t currentLine = 0;
    std::uint32_t burst = 0;
    std::uint32_t vSync = 0;
    std::uint32_t hSync = 0;
    std::uint32_t leap = 0;
    std::uint32_t hStart = 0;
    std::uint32_t vStart = 0;
    std::uint32_t vBurst = 0;
    std::uint32_t xScale = 0;
    std::uint32_t yScale = 0;

    // Status bits.
    static constexpr std::uint32_t PixelTypeMask = 0x3;
    static constexpr std::uint32_t PixelType16 = 2;
    static constexpr std::uint32_t PixelType32 = 3;
    static constexpr std::uint32_t GammaBit = 1u << 3;
    static constexpr std::uint32_t SerrateBit = 1u << 6;

    std::uint32_t pixelType() const { return status & PixelTypeMask; }
    std::uint32_t pixelSize() const;
    bool isVisible() const;
    std::uint32_t fbAddress() const;
    // (width, height, 0, 0) of the image the game means to show; all 0 when none.
    void viewRectangle(std::int32_t rectangle[4]) const;
    float gamma() const;
    float horizontalScale() const;
    float verticalScale() const;
    float horizontalOffset() const;
    float verticalOffset() const;
    // (x, y, width, height) as fractions of the frame.
    static float4 defaultCropRect();
    // The margins of the crop switch, read once per process, as (x, y, width, height) fractions.
    static float4 cropRect();

    bool operator==(const VI& other) const = default;
};

class VIHistory {
public:
    struct Entry {
        VI vi;
        std::uint32_t frame = 0;
    };

    void pushVI(const VI& vi, std::uint32_t frame);
    void pushFrameRate(std::uint32_t interval);
    // 60 / n when the last three intervals are all n ≠ 0, else 0 (unknown).
    std::uint32_t getFrameRate() const;
    const Entry& current() const { return entries[newestEntry]; }
    static bool sameOutput(const Entry& entry, const VI& vi);
    static bool differs(const Entry& entry, const VI& vi);

    Entry entries[3] = {};
    std::uint32_t intervals[3] = {};
    std::uint32_t newestEntry = 0;
    std::uint32_t newestInterval = 0;
};

} // namespace Lanth
