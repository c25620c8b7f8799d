/*
 * Builds binary image data in memory, growing a byte vector through little-endian 32-bit writes.
 * One path turns a header struct into a complete DDS file with a predictable payload; the other
 * appends cache records to a vector the caller keeps, so several records can follow one another.
 * Header values are written as given, with no check against the payload.
 */
#pragma once

// Pack image files built byte by byte for tests: DDS headers and low-mip
// cache records.

#include <cstdint>
#include <string>
#include <vector>

namespace Lanth::test {

// Grows the vector with zero bytes when the write runs past its end, and never shrinks it; inside
// the existing size it overwrites in place.
inline void put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    if (bytes.size() < offset + 4) {
        bytes.resize(offset + 4);
    }
    for (int i = 0; i < 4; i++) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

inline void append32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    put32(bytes, bytes.size(), value);
}

// The array reference admits only four characters plus the terminator. The first character lands
// in the low byte, so put32 writes the text in reading order.
constexpr std::uint32_t code4(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[0])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[3])) << 24;
}

struct DDSHeader {
    std::uint32_t width = 4;
    std::uint32_t height = 4;
    std::uint32_t depth = 0;
    std::uint32_t mipCount = 1;
    std::uint32_t headerFlags = 0x1007;
    std::uint32_t pixelFlags = 0x4;
    std::uint32_t fourCC = code4("DXT1");
    std::uint32_t bitCount = 0;
    std::uint32_t masks[4] = {};
    std::uint32_t caps2 = 0;
    // With a "DX10" FourCC.
    std::uint32_t dxgiFormat = 0;
    std::uint32_t dimension = 3;
    std::uint32_t misc = 0;
    std::uint32_t arraySize = 1;
};

// The header followed by payload bytes counting up from 1.
inline std::vector<std::uint8_t> ddsFile(const DDSHeader& header, std::size_t payload) {
    std::vector<std::uint8_t> bytes(128, 0);
    put32(bytes, 0, 0x20534444);
    put32(bytes, 4, 124);
    put32(bytes, 8, header.headerFlags);
    put32(bytes, 12, header.height);
    put32(bytes, 16, header.width);
    put32(bytes, 24, header.depth);
    put32(bytes, 28, header.mipCount);
    put32(bytes, 76, 32);
    put32(bytes, 80, header.pixelFlags);
    put32(bytes, 84, header.fourCC);
    put32(bytes, 88, header.bitCount);
    for (int i = 0; i < 4; i++) {
        put32(bytes, 92 + 4 * i, header.masks[i]);
    }
    put32(bytes, 108, 0x1000);
    put32(bytes, 112, header.caps2);
    // Both the flag and the code are needed. These writes grow the vector from 128 to 148 bytes,
    // so the payload then starts at 148.
    if ((header.pixelFlags & 0x4) != 0 && header.fourCC == code4("DX10")) {
        put32(bytes, 128, header.dxgiFormat);
        put32(bytes, 132, header.dimension);
        put32(bytes, 136, header.misc);
        put32(bytes, 140, header.arraySize);
        put32(bytes, 144, 0);
    }
    for (std::size_t i = 0; i < payload; i++) {
        // Wraps at a byte: index 254 gives 255, index 255 gives 0.
        bytes.push_back(static_cast<std::uint8_t>(i + 1));
    }
    return bytes;
}

// The size is both recorded in the table and used as the number of fill bytes; the row pitch is
// only recorded.
struct LowMipLevel {
    std::uint32_t size = 0;
    std::uint32_t rowPitch = 0;
    // Filled with this byte.
    std::uint8_t fill = 0;
};

// Appends one record; its mip data is placed at the file's 512-byte multiples.
inline void appendLowMipRecord(std::vector<std::uint8_t>& file, std::uint32_t version, std::uint32_t width,
                               std::uint32_t height, std::uint32_t dxgiFormat, const std::string& path,
                               const std::vector<LowMipLevel>& mips, std::uint32_t magic = 0x434D4F4C) {
    append32(file, magic);
    append32(file, version);
    append32(file, width);
    append32(file, height);
    append32(file, dxgiFormat);
    append32(file, static_cast<std::uint32_t>(mips.size()));
    append32(file, static_cast<std::uint32_t>(path.size()));
    for (const LowMipLevel& mip : mips) {
        append32(file, mip.size);
    }
    for (const LowMipLevel& mip : mips) {
        append32(file, mip.rowPitch);
    }
    file.insert(file.end(), path.begin(), path.end());
    for (const LowMipLevel& mip : mips) {
        // Rounds up from the start of the whole vector, not of this record: 600 becomes 1024,
        // while 1024 stays. Nothing pads after the last mip, so a following record starts right
        // there, possibly unaligned.
        file.resize((file.size() + 511) / 512 * 512, 0xEE);
        file.insert(file.end(), mip.size, mip.fill);
    }
}

} // namespace Lanth::test
