/*
 * Decodes packed video interface registers into the picture's address, size, scale, gamma and
 * crop, and keeps short histories of them. Two 10-bit or 12-bit fields share a register, one in
 * the low half and one from bit 16, and the small field helpers extract them for the geometry
 * methods. VIHistory holds rings of three states and three frame intervals for comparing outputs
 * and estimating a steady rate.
 */
#include "lanth/framebuffers/vi.hpp"
#include "platform/debug_switches.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Lanth {

namespace {

// The margins of a 320 × 240 frame: left, top, right, bottom.
struct CropMargins {
    float left = 4.0f;
    float top = 4.0f;
    float right = 4.0f;
    float bottom = 8.0f;
};

// One number sets all four margins and four set them singly. Any other count, such as two numbers
// or unreadable text, keeps the defaults.
CropMargins readCropMargins() {
    CropMargins margins;
    const char* text = platform::debug_switches::text(platform::debug_switches::crop);
    if (text == nullptr) {
        return margins;
    }
    float values[4] = {};
    const int count = std::sscanf(text, "%f,%f,%f,%f", &values[0], &values[1], &values[2], &values[3]);
    if (count == 1) {
        margins = {values[0], values[0], values[0], values[0]};
    } else if (count == 4) {
        margins = {values[0], values[1], values[2], values[3]};
    }
    return margins;
}

std::uint32_t field10(std::uint32_t value, unsigned shift) {
    return (value >> shift) & 0x3FFu;
}

std::uint32_t field12(std::uint32_t value, unsigned shift) {
    return (value >> shift) & 0xFFFu;
}

} // namespace

std::uint32_t VI::pixelSize() const {
    switch (pixelType()) {
    case PixelType16: return 2;
    case PixelType32: return 3;
    default: return 0;
    }
}

bool VI::isVisible() const {
    return field10(hStart, 16) != 0 && pixelType() != 0;
}

std::uint32_t VI::fbAddress() const {
    if ((status & 0x2u) == 0) {
        return origin;
    }
    // The origin points one row past the first (two on an interlaced picture's odd field).
    const std::uint32_t rows = ((status & SerrateBit) != 0 && (currentLine & 1u) != 0) ? 2 : 1;
    // A pixel type of 2 makes a row width x 2 bytes and 3 makes it width x 4, so 320 pixels take
    // 640 or 1280 bytes.
    const std::uint32_t bytes = rows * (width << (pixelType() - 1));
    // An origin smaller than the step is returned as it is, since the unsigned subtraction would
    // wrap.
    return origin < bytes ? origin : origin - bytes;
}

// Writes the width to element 0 and the height to element 1; the other two stay 0. An empty
// picture leaves all four at 0.
void VI::viewRectangle(std::int32_t rectangle[4]) const {
    rectangle[0] = rectangle[1] = rectangle[2] = rectangle[3] = 0;
    std::uint32_t w = width;
    if ((status & SerrateBit) != 0) {
        const auto hRange = static_cast<float>(static_cast<std::int32_t>(field10(hStart, 0)) -
                                               static_cast<std::int32_t>(field10(hStart, 16)));
        // Detects an interlaced width that spans two lines. With width 640, a range of 640 and a
        // scale of 2, 341.3 exceeds 320 and the width is halved to 320; at scale 1 it stays 640.
        if (static_cast<float>(width) / 1.875f > hRange / horizontalScale()) {
            w = width >> 1;
        }
    }
    // Also keeps a zero width out of the division below.
    if (w == 0) {
        return;
    }
    const auto vRange = static_cast<float>(static_cast<std::int32_t>(field10(vStart, 0)) -
                                           static_cast<std::int32_t>(field10(vStart, 16)));
    // The vertical range counts half-lines, hence the factor 2. A range of 474 with a scale field
    // of 1024 gives 474 / 2 = 237 lines.
    const float lineScale =
        (2.0f * 1024.0f / static_cast<float>(field12(yScale, 0))) * (static_cast<float>(w) / static_cast<float>(width));
    const auto h = static_cast<std::int32_t>(std::round(vRange / lineScale));
    if (h == 0) {
        return;
    }
    rectangle[0] = static_cast<std::int32_t>(w);
    // Rounds to a multiple of 4 with a bias upwards: 237 becomes 4 x round(59.75) = 240.
    rectangle[1] = 4 * static_cast<std::int32_t>(std::round(static_cast<float>(h + 2) / 4.0f));
}

float VI::gamma() const {
    // The factor is 1 / 2.2. The renderer tests for exactly 1.0f to pick its programs without
    // gamma.
    return (status & GammaBit) != 0 ? 0.45454544f : 1.0f;
}

float VI::horizontalScale() const {
    // The field is fixed point with 1024 as one, so 512 means a magnification of 2.
    return 1024.0f / static_cast<float>(field12(xScale, 0));
}

float VI::verticalScale() const {
    return 1024.0f / static_cast<float>(field12(yScale, 0));
}

float VI::horizontalOffset() const {
    return static_cast<float>(field12(xScale, 16)) / 1024.0f;
}

float VI::verticalOffset() const {
    return static_cast<float>(field12(yScale, 16)) / 1024.0f;
}

float4 VI::defaultCropRect() {
    return {0.0f, 0.0f, 1.0f, 1.0f};
}

float4 VI::cropRect() {
    // Read once per process, so later changes to the switch have no effect.
    static const CropMargins margins = readCropMargins();
    // The result is x, y, width and height as fractions. The default margins give 0.0125, 0.0167,
    // 0.975 and 0.95.
    return {margins.left / 320.0f, margins.top / 240.0f, 1.0f - (margins.left + margins.right) / 320.0f,
            1.0f - (margins.top + margins.bottom) / 240.0f};
}

void VIHistory::pushVI(const VI& vi, std::uint32_t frame) {
    newestEntry = (newestEntry + 1) % 3;
    entries[newestEntry] = {vi, frame};
}

void VIHistory::pushFrameRate(std::uint32_t interval) {
    newestInterval = (newestInterval + 1) % 3;
    intervals[newestInterval] = interval;
}

// Returns a rate only when all three stored intervals agree, and 0 otherwise. Three intervals of 2
// give 30; the division drops any remainder.
std::uint32_t VIHistory::getFrameRate() const {
    const std::uint32_t n = intervals[0];
    if (n == 0 || intervals[1] != n || intervals[2] != n) {
        return 0;
    }
    return 60 / n;
}

// Compares geometry only, masking out bits outside the fields. Origin and status may differ,
// unlike in differs, which uses the whole state's equality.
bool VIHistory::sameOutput(const Entry& entry, const VI& vi) {
    const VI& a = entry.vi;
    const auto same = [](std::uint32_t x, std::uint32_t y, std::uint32_t mask) { return (x & mask) == (y & mask); };
    return a.width == vi.width && same(a.hStart, vi.hStart, 0x03FF03FFu) && same(a.vStart, vi.vStart, 0x03FF03FFu) &&
           same(a.xScale, vi.xScale, 0x0FFF0FFFu) && same(a.yScale, vi.yScale, 0x0FFF0FFFu);
}

bool VIHistory::differs(const Entry& entry, const VI& vi) {
    return !(entry.vi == vi);
}

} // namespace Lanth
