/*
 * Builds test files as byte vectors. An image is a 16-byte header followed by palette and texels
 * from patterned(), which gives the same bytes for the same size and seed, so a test can rebuild
 * what it expects.
 */
#include "image_files.hpp"

namespace overlay_a_test {

std::vector<std::uint8_t> indexed_image(std::uint32_t width, std::uint32_t height, std::uint8_t bits,
                                        std::uint16_t colours) {
    using byte = std::uint8_t;
    // Width, height and colours are stored high byte first; the remaining bytes are non-zero
    // filler.
    std::vector<byte> file = {0xA1,
                              0xA2,
                              0xA3,
                              0xA4,
                              static_cast<byte>(width >> 8),
                              static_cast<byte>(width),
                              static_cast<byte>(height >> 8),
                              static_cast<byte>(height),
                              bits,
                              0xA9,
                              static_cast<byte>(colours >> 8),
                              static_cast<byte>(colours),
                              0xAC,
                              0xAD,
                              0xAE,
                              0xAF};
    // Rounded up to whole bytes: 3 x 3 texels of 4 bits are 36 bits, so 5 bytes.
    const std::size_t texel_bytes = (static_cast<std::size_t>(width) * height * (bits == 8 ? 8 : 4) + 7) / 8;
    const std::vector<byte> body = patterned(2u * colours + texel_bytes, bits);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<std::uint8_t> patterned(std::size_t size, std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(size);
    std::uint32_t state = 0x9E3779B9u ^ seed;
    for (std::uint8_t& b : bytes) {
        state = state * 1664525u + 1013904223u;
        // The top byte, because the low bits of such a generator repeat after short periods.
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

} // namespace overlay_a_test
