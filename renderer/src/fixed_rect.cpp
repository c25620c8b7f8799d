/*
 * Does rectangle arithmetic on 10.2 fixed-point edges, where 4 units make one pixel. The edge
 * getters, width and height turn edges into whole pixels through wholePixels, with the caller
 * choosing the rounding for each edge. scaled goes to pixels the same way, multiplies, and returns
 * to fixed point through toFixed.
 */
#include "lanth/fixed_rect.hpp"

#include <algorithm>
#include <cmath>

namespace Lanth {

namespace {

// In 64 bits, so the empty rectangle's extremes round without overflowing.
std::int32_t wholePixels(std::int32_t value, std::int32_t ceil) {
    // A ceil of 0 rounds down and 1 rounds up: 9, which is 2.25 pixels, gives 2 or 3, and -1 gives
    // -1 or 0.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(value) + 3 * static_cast<std::int64_t>(ceil)) >> 2);
}

// A scaled pixel back in 10.2; out-of-range results saturate instead of overflowing.
std::int32_t toFixed(double pixels) {
    // NaN would pass through clamp unchanged, and converting it to an integer is undefined.
    if (std::isnan(pixels)) {
        return 0;
    }
    const double clamped = std::clamp(pixels, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    const auto whole = static_cast<std::int64_t>(clamped);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(whole) << 2);
}

} // namespace

FixedRect::FixedRect(std::int32_t ulx_, std::int32_t uly_, std::int32_t lrx_, std::int32_t lry_)
    : ulx(ulx_), uly(uly_), lrx(lrx_), lry(lry_) {}

void FixedRect::reset() {
    *this = FixedRect();
}

// Also true for a rectangle of zero width or height, which isNull does not count: edges 8, 8, 8,
// 20 are empty but not null.
bool FixedRect::isEmpty() const {
    return ulx >= lrx || uly >= lry;
}

bool FixedRect::isNull() const {
    return ulx > lrx || uly > lry;
}

void FixedRect::merge(const FixedRect& other) {
    ulx = std::min(ulx, other.ulx);
    uly = std::min(uly, other.uly);
    lrx = std::max(lrx, other.lrx);
    lry = std::max(lry, other.lry);
}

FixedRect FixedRect::intersection(const FixedRect& other) const {
    if (isNull() || other.isNull()) {
        return FixedRect();
    }
    // Rectangles that lie apart give inverted edges, which isNull reports: x ranges 0 to 40 and 80
    // to 120 yield ulx 80 and lrx 40.
    return {std::max(ulx, other.ulx), std::max(uly, other.uly), std::min(lrx, other.lrx), std::min(lry, other.lry)};
}

bool FixedRect::containsPoint(std::int32_t x, std::int32_t y) const {
    if (isNull()) {
        return false;
    }
    // All four edges are inclusive, so a point exactly on lrx or lry is inside.
    return ulx <= x && x <= lrx && uly <= y && y <= lry;
}

bool FixedRect::contains(const FixedRect& other) const {
    return other.ulx >= ulx && other.uly >= uly && other.lrx <= lrx && other.lry <= lry;
}

std::int32_t FixedRect::left(std::int32_t ceil) const {
    return wholePixels(ulx, ceil);
}

std::int32_t FixedRect::top(std::int32_t ceil) const {
    return wholePixels(uly, ceil);
}

std::int32_t FixedRect::right(std::int32_t ceil) const {
    return wholePixels(lrx, ceil);
}

std::int32_t FixedRect::bottom(std::int32_t ceil) const {
    return wholePixels(lry, ceil);
}

// Each edge is rounded before subtracting: for ulx 2 and lrx 9, width(0, 1) is 3 - 0 = 3 and
// width(1, 0) is 2 - 1 = 1.
std::int32_t FixedRect::width(std::int32_t ceilLeft, std::int32_t ceilRight) const {
    return right(ceilRight) - left(ceilLeft);
}

std::int32_t FixedRect::height(std::int32_t ceilTop, std::int32_t ceilBottom) const {
    return bottom(ceilBottom) - top(ceilTop);
}

// Rounds outward both before and after scaling, so with positive factors partly covered pixels
// stay included. For ulx 6, lrx 10 and sx 1.5, the pixels 1 and 3 become 1.5 and 4.5, then 1 and
// 5, stored as 4 and 20.
FixedRect FixedRect::scaled(float sx, float sy) const {
    return {toFixed(std::floor(static_cast<float>(wholePixels(ulx, 0)) * sx)),
            toFixed(std::floor(static_cast<float>(wholePixels(uly, 0)) * sy)),
            toFixed(std::ceil(static_cast<float>(wholePixels(lrx, 1)) * sx)),
            toFixed(std::ceil(static_cast<float>(wholePixels(lry, 1)) * sy))};
}

} // namespace Lanth
