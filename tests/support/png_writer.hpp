/*
 * Builds a whole PNG in memory: signature, IHDR, one IDAT and IEND, each chunk framed with its
 * length and CRC by a local helper. The bytes go back to the caller, who writes any file.
 */
#pragma once

// Writes small RGBA images as PNG files (stored deflate blocks, no compression),
// for tests that need encoded images without an encoder library.

#include <cstdint>
#include <string>
#include <vector>

namespace ui_test {

inline std::uint32_t png_crc(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; bit++) {
            // The subtraction gives all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// rgba must hold at least width * height * 4 bytes, top row first; its size is not checked.
inline std::vector<char> encode_png(int width, int height, const std::vector<std::uint8_t>& rgba) {
    const auto be32 = [](std::string& out, std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<char>((value >> shift) & 0xFF));
        }
    };
    std::string out("\x89PNG\r\n\x1a\n", 8);
    const auto chunk = [&](const char* type, const std::string& data) {
        be32(out, static_cast<std::uint32_t>(data.size()));
        // The CRC covers type and data but not the length, hence the joined body.
        const std::string body = std::string(type, 4) + data;
        out += body;
        be32(out, png_crc(body));
    };
    std::string header;
    be32(header, static_cast<std::uint32_t>(width));
    be32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA, no interlace
    chunk("IHDR", header);
    std::string raw;
    for (int y = 0; y < height; y++) {
        raw.push_back('\0'); // no filter
        raw.append(reinterpret_cast<const char*>(rgba.data()) + static_cast<std::ptrdiff_t>(y) * width * 4,
                   static_cast<std::size_t>(width) * 4);
    }
    std::string z("\x78\x01", 2);
    // A stored block's length has 16 bits: 70000 raw bytes become blocks of 65535 and 4465, the
    // second marked final. The at == 0 test gives empty input its one final block.
    for (std::size_t at = 0; at == 0 || at < raw.size(); at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? '\x01' : '\x00');
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, at, n);
    }
    // Adler-32 of the uncompressed bytes, which ends the zlib stream in big-endian order.
    std::uint32_t a = 1, b = 0;
    for (const unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    be32(z, (b << 16) | a);
    chunk("IDAT", z);
    chunk("IEND", "");
    return std::vector<char>(out.begin(), out.end());
}

} // namespace ui_test
