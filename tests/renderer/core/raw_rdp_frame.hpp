#pragma once

// The renderer application on lavapipe under the validation layer, fed raw RDP
// command lists the way the host hands a raw stream over, with a 320 x 240
// colour image at 0x100000 (16-bit and shown by the VI, or 32-bit, or 8-bit).
// What the frame holds is read from guest memory (render to RAM) and from the
// colour image's render target, both as the console's pixels of that image;
// at a resolution scale the target holds scale x scale of its pixels for each
// of the console's.

#include "lanth/core/application.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Lanth::test {

// A pixel of the colour image in the image's own units: a 16-bit image's
// three 5-bit channels and alpha bit, a 32-bit image's four bytes, an 8-bit
// image's byte (in r, the rest 0).
struct Pixel {
    std::uint32_t r = 0, g = 0, b = 0, a = 1;

    static Pixel fromWord(std::uint16_t word) {
        return {static_cast<std::uint32_t>(word >> 11) & 31u, static_cast<std::uint32_t>(word >> 6) & 31u,
                static_cast<std::uint32_t>(word >> 1) & 31u, word & 1u};
    }
    static Pixel fromWord32(std::uint32_t word) {
        return {word >> 24, (word >> 16) & 0xFFu, (word >> 8) & 0xFFu, word & 0xFFu};
    }
    static Pixel fromByte(std::uint32_t byte) { return {byte & 0xFFu, 0, 0, 0}; }
    // A 16-bit image's channel as the blender reads it as memory: its five
    // bits shifted left by three, the low bits zero.
    static std::uint32_t asMemory(std::uint32_t c) { return c << 3; }
    bool operator==(const Pixel& other) const = default;
};

std::string describe(const Pixel& pixel);

class RawRDPApplication {
public:
    static constexpr std::uint32_t GuestSize = 0x200000;
    static constexpr std::uint32_t ColorImage = 0x100000;
    static constexpr std::uint32_t ListAddress = 0x40000;
    static constexpr int Width = 320;
    static constexpr int Height = 240;

    // Set up with the given settings changed from their defaults; ready() tells whether it worked.
    explicit RawRDPApplication(const UserConfiguration& settings);
    // The settings of the original resolution (scale 1), or of `scale` times it on each axis.
    static UserConfiguration settingsAt(std::uint32_t scale);
    ~RawRDPApplication();
    RawRDPApplication(const RawRDPApplication&) = delete;
    RawRDPApplication& operator=(const RawRDPApplication&) = delete;

    bool ready() const { return application != nullptr; }
    const std::string& setupLog() const { return log; }

    // A 16-bit texel or pixel in guest memory, big-endian as the console keeps it.
    void half(std::uint32_t address, std::uint16_t value);
    std::uint16_t half(std::uint32_t address) const;

    // The words as one raw stream, a screen update, and a wait until the
    // workload and the present it made are through. The VI shows the colour
    // image when it is 16-bit or 32-bit (siz 2 or 3).
    void run(const std::vector<std::uint32_t>& words, std::uint32_t siz = 2);

    // The colour image of pixel size siz in guest memory, and the render
    // target's pixels, Width x scale by Height x scale of them, as the image
    // keeps them (for a 16-bit image each channel's top five bits and the
    // alpha bit as the read-back sets it, bit 2 of the alpha byte's three low
    // bits; for an 8-bit image the red channel of the console's even columns
    // and the green of its odd ones); empty when there is no target of that size.
    std::vector<Pixel> guestPicture(std::uint32_t siz = 2) const;
    std::vector<Pixel> targetPicture(std::uint32_t siz = 2);

    std::unique_ptr<Application> application;
    // The whole resolution scale the settings give: 1 unless set by hand.
    std::uint32_t scale = 1;

private:
    std::vector<std::uint8_t> rdram;
    std::uint32_t miInterrupt = 0;
    std::uint32_t registers[14] = {};
    std::string log;
};

// A parameterised suite sharing one application for each resolution scale,
// the original resolution's from the start and the others from their first
// use: set-up on lavapipe is the slow part.
template <typename Param>
class RawRDPSuite : public ::testing::TestWithParam<Param> {
public:
    static void SetUpTestSuite() { shared(); }
    static void TearDownTestSuite() { applications().clear(); }
    static std::unique_ptr<RawRDPApplication>& shared(std::uint32_t scale = 1) {
        std::unique_ptr<RawRDPApplication>& application = applications()[scale];
        if (application == nullptr) {
            application = std::make_unique<RawRDPApplication>(RawRDPApplication::settingsAt(scale));
        }
        return application;
    }

private:
    static std::map<std::uint32_t, std::unique_ptr<RawRDPApplication>>& applications() {
        static std::map<std::uint32_t, std::unique_ptr<RawRDPApplication>> all;
        return all;
    }
};

// Raw RDP commands, as the words the console takes.
namespace rdp {

using Words = std::vector<std::uint32_t>;

void append(Words& list, const Words& more);
void append(Words& list, std::initializer_list<Words> parts);

// The prefix every list starts with: scissor over the image, fill mode, the
// colour image (fmt and siz), a fill of the whole image, pipe sync.
Words clearedImage(std::uint32_t fmt, std::uint32_t siz, std::uint32_t fillWord);
inline Words blackImage(std::uint32_t fillWord = 0x00010001u) {
    return clearedImage(0, 2, fillWord);
}
inline Words fullSync() {
    return {0x29000000u, 0};
}
inline Words pipeSync() {
    return {0x27000000u, 0};
}
// Other-mode H bits 10 and 11 (both bilinear stages filter), which a game's
// lists always set: a list with them clear goes through the texture convert
// on the console, which these pictures do not cover, so every list sets them.
inline constexpr std::uint32_t BilinearStages = 3u << 10;
inline Words otherMode(std::uint32_t high, std::uint32_t low) {
    return {0x2F000000u | ((high | BilinearStages) & 0xFFFFFFu), low};
}
inline Words combine(std::uint32_t w0, std::uint32_t w1) {
    return {0x3C000000u | (w0 & 0xFFFFFFu), w1};
}
inline Words fillColor(std::uint32_t word) {
    return {0x37000000u, word};
}
inline Words primColor(std::uint32_t rgba) {
    return {0x3A000000u, rgba};
}
inline Words envColor(std::uint32_t rgba) {
    return {0x3B000000u, rgba};
}
// Corners in 10.2.
Words fillRect(std::uint32_t ulx, std::uint32_t uly, std::uint32_t lrx, std::uint32_t lry);
// Corners in 10.2, s and t in s10.5, steps in s5.10, tile 0.
Words textureRect(std::uint32_t ulx, std::uint32_t uly, std::uint32_t lrx, std::uint32_t lry, std::int32_t s,
                  std::int32_t t, std::int32_t dsdx, std::int32_t dtdy);
// The format and pixel size of a texture image or tile, as the commands
// carry them (fmt << 21 | siz << 19).
inline constexpr std::uint32_t RGBA16 = 0u << 21 | 2u << 19;
inline constexpr std::uint32_t CI8 = 2u << 21 | 1u << 19;
inline constexpr std::uint32_t CI4 = 2u << 21 | 0u << 19;
// A texture image of `format`, `width` texels per row, loaded into TMEM 0
// through tile 7 from (0, 0) to (width - 1, height - 1) with `line` 64-bit
// words per row.
Words loadTexture(std::uint32_t address, std::uint32_t width, std::uint32_t height, std::uint32_t line,
                  std::uint32_t format);
// The same of 16-bit RGBA texels.
Words loadTexture16(std::uint32_t address, std::uint32_t width, std::uint32_t height, std::uint32_t line);
// Tile 0 of `format` from TMEM 0 with `line` words per row and the second
// word of the set-tile command (clamp, mirror, masks, shifts), and its size.
Words renderTile(std::uint32_t line, std::uint32_t modes, std::uint32_t width, std::uint32_t height,
                 std::uint32_t format = RGBA16);
// A raw textured triangle (0x0A) over the lower-left half of a square:
// (x0, y0), (x0, y0 + size), (x0 + size, y0 + size), with s and t starting at
// (s0, t0) texels at (x0, y0) and growing by `step` texels per pixel to the
// right and down. Coefficients in s15.16; S and T are s10.5, 32 units a texel.
Words texturedTriangle(int x0, int y0, int size, double s0, double t0, double step);
// The same triangle with a shade (0x0E) of one colour over it, RGBA in bytes.
Words shadedTexturedTriangle(int x0, int y0, int size, double s0, double t0, double step, std::uint32_t rgba);

} // namespace rdp

} // namespace Lanth::test
