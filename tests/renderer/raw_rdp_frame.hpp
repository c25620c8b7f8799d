#pragma once

// The renderer application on lavapipe under the validation layer, fed raw RDP
// command lists the way the host hands a raw stream over, with a 320 x 240
// 16-bit colour image at 0x100000 shown by the VI. What the frame holds is
// read from guest memory (render to RAM) and from the colour image's render
// target, both as the console's 16-bit pixels.

#include "lanth/application.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Lanth::test {

// A 16-bit framebuffer pixel: three 5-bit channels and the alpha bit.
struct Pixel16 {
    std::uint32_t r = 0, g = 0, b = 0, a = 1;

    static Pixel16 fromWord(std::uint16_t word) {
        return {static_cast<std::uint32_t>(word >> 11) & 31u, static_cast<std::uint32_t>(word >> 6) & 31u,
                static_cast<std::uint32_t>(word >> 1) & 31u, word & 1u};
    }
    std::uint16_t word() const { return static_cast<std::uint16_t>(r << 11 | g << 6 | b << 1 | a); }
    // A channel as the console widens it to 8 bits.
    static std::uint32_t widen(std::uint32_t c) { return (c << 3) | (c >> 2); }
    bool operator==(const Pixel16& other) const { return word() == other.word(); }
};

std::string describe(const Pixel16& pixel);

class RawRDPApplication {
public:
    static constexpr std::uint32_t GuestSize = 0x200000;
    static constexpr std::uint32_t ColorImage = 0x100000;
    static constexpr std::uint32_t ListAddress = 0x40000;
    static constexpr int Width = 320;
    static constexpr int Height = 240;

    // Set up with the given settings changed from their defaults; ready() tells whether it worked.
    explicit RawRDPApplication(const UserConfiguration& settings);
    ~RawRDPApplication();
    RawRDPApplication(const RawRDPApplication&) = delete;
    RawRDPApplication& operator=(const RawRDPApplication&) = delete;

    bool ready() const { return application != nullptr; }
    const std::string& setupLog() const { return log; }

    // A 16-bit texel or pixel in guest memory, big-endian as the console keeps it.
    void half(std::uint32_t address, std::uint16_t value);
    std::uint16_t half(std::uint32_t address) const;

    // The words as one raw stream, a screen update, and a wait until the
    // workload and the present it made are through.
    void run(const std::vector<std::uint32_t>& words);

    // The colour image in guest memory, and the render target's pixels
    // encoded as 16-bit pixels (each channel's top five bits, alpha bit set
    // from alpha of one half or more); empty when there is no target.
    std::vector<Pixel16> guestPicture() const;
    std::vector<Pixel16> targetPicture();

    std::unique_ptr<Application> application;

private:
    std::vector<std::uint8_t> rdram;
    std::uint32_t miInterrupt = 0;
    std::uint32_t registers[14] = {};
    std::string log;
};

// A parameterised suite sharing one application at the original resolution:
// set-up on lavapipe is the slow part.
template <typename Param>
class RawRDPSuite : public ::testing::TestWithParam<Param> {
public:
    static void SetUpTestSuite() {
        UserConfiguration settings;
        settings.resolution = UserConfiguration::Resolution::Original;
        shared() = std::make_unique<RawRDPApplication>(settings);
    }
    static void TearDownTestSuite() { shared().reset(); }
    static std::unique_ptr<RawRDPApplication>& shared() {
        static std::unique_ptr<RawRDPApplication> application;
        return application;
    }
};

// Raw RDP commands, as the words the console takes.
namespace rdp {

using Words = std::vector<std::uint32_t>;

void append(Words& list, const Words& more);

// The prefix every list starts with: scissor over the image, fill mode, the
// colour image, a fill of the whole image, pipe sync.
Words blackImage(std::uint32_t fillWord = 0x00010001u);
inline Words fullSync() { return {0x29000000u, 0}; }
inline Words pipeSync() { return {0x27000000u, 0}; }
inline Words otherMode(std::uint32_t high, std::uint32_t low) { return {0x2F000000u | (high & 0xFFFFFFu), low}; }
inline Words combine(std::uint32_t w0, std::uint32_t w1) { return {0x3C000000u | (w0 & 0xFFFFFFu), w1}; }
inline Words fillColor(std::uint32_t word) { return {0x37000000u, word}; }
inline Words primColor(std::uint32_t rgba) { return {0x3A000000u, rgba}; }
inline Words envColor(std::uint32_t rgba) { return {0x3B000000u, rgba}; }
// Corners in 10.2.
Words fillRect(std::uint32_t ulx, std::uint32_t uly, std::uint32_t lrx, std::uint32_t lry);
// Corners in 10.2, s and t in s10.5, steps in s5.10, tile 0.
Words textureRect(std::uint32_t ulx, std::uint32_t uly, std::uint32_t lrx, std::uint32_t lry, std::int32_t s,
                  std::int32_t t, std::int32_t dsdx, std::int32_t dtdy);
// A texture image of 16-bit RGBA texels, `width` texels per row, loaded into
// TMEM 0 through tile 7 from (0, 0) to (width - 1, height - 1) with `line`
// 64-bit words per row.
Words loadTexture16(std::uint32_t address, std::uint32_t width, std::uint32_t height, std::uint32_t line);
// Tile 0 as RGBA16 from TMEM 0 with `line` words per row and the second word
// of the set-tile command (clamp, mirror, masks, shifts), and its size.
Words renderTile(std::uint32_t line, std::uint32_t modes, std::uint32_t width, std::uint32_t height);

} // namespace rdp

} // namespace Lanth::test
