#pragma once

// A rectangle in the RDP's 10.2 fixed point (value × 4), upper-left corner
// inclusive of (ulx, uly) and lower-right (lrx, lry).

#include <climits>
#include <cstdint>

namespace Lanth {

struct FixedRect {
    // Empty: merging anything into it gives that other rectangle.
    std::int32_t ulx = INT_MAX;
    std::int32_t uly = INT_MAX;
    std::int32_t lrx = INT_MIN;
    std::int32_t lry = INT_MIN;

    FixedRect() = default;
    FixedRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry);

    void reset();
    bool isEmpty() const;
    // A zero-area rectangle is empty but not null.
    bool isNull() const;
    void merge(const FixedRect& other);
    FixedRect intersection(const FixedRect& other) const;
    bool containsPoint(std::int32_t x, std::int32_t y) const;
    bool contains(const FixedRect& other) const;

    // Whole pixels, rounded down, or up when ceil is 1.
    std::int32_t left(std::int32_t ceil) const;
    std::int32_t top(std::int32_t ceil) const;
    std::int32_t right(std::int32_t ceil) const;
    std::int32_t bottom(std::int32_t ceil) const;
    std::int32_t width(std::int32_t ceilLeft, std::int32_t ceilRight) const;
    std::int32_t height(std::int32_t ceilTop, std::int32_t ceilBottom) const;

    // Whole pixels scaled, upper-left rounded down and lower-right up, back in 10.2.
    FixedRect scaled(float sx, float sy) const;

    bool operator==(const FixedRect& other) const = default;
};

} // namespace Lanth
