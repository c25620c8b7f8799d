#pragma once

// The RDP's image, tile, load and alignment records, shared by the RDP state,
// the draw calls and the workload's load list.

#include <climits>
#include <cstdint>

namespace Lanth {

struct RDPImage {
    std::uint32_t address = 0;
    std::uint8_t fmt = 0;
    // 0 4-bit, 1 8-bit, 2 16-bit, 3 32-bit.
    std::uint8_t siz = 0;
    std::uint16_t width = 0;

    bool operator==(const RDPImage& other) const = default;
};

struct RDPTile {
    std::uint8_t fmt = 0;
    std::uint8_t siz = 0;
    // Row length and start in 64-bit TMEM words.
    std::uint16_t line = 0;
    std::uint16_t tmem = 0;
    std::uint8_t palette = 0;
    std::uint8_t cms = 0;
    std::uint8_t cmt = 0;
    std::uint8_t masks = 0;
    std::uint8_t maskt = 0;
    std::uint8_t shifts = 0;
    std::uint8_t shiftt = 0;
    // 10.2 fixed point, or texel indices for a block load (lrt then holds dxt).
    std::uint16_t uls = 0;
    std::uint16_t ult = 0;
    std::uint16_t lrs = 0;
    std::uint16_t lrt = 0;

    bool operator==(const RDPTile& other) const = default;
};

struct LoadOperation {
    enum class Type : std::uint32_t { Tile = 0, Block = 1, TLUT = 2 };

    Type type = Type::Tile;
    RDPTile tile;
    RDPImage texture;
    std::uint8_t tileNumber = 0;
    std::uint16_t uls = 0;
    std::uint16_t ult = 0;
    std::uint16_t lrs = 0;
    // dxt for a block load.
    std::uint16_t lrt = 0;
};

// The names the texture cache, its hasher and the texture dumps use.
using LoadTile = RDPTile;
using LoadTexture = RDPImage;

// Moves rectangle edges: an origin below 2048 anchors an x edge at origin / 1024
// of the colour image's width; offsets (10.2) are added and the scissor clamps
// to the bounds.
struct RectAlignment {
    static constexpr std::uint16_t NoOrigin = 2048;

    std::uint16_t leftOrigin = NoOrigin;
    std::uint16_t rightOrigin = NoOrigin;
    std::int32_t ulxOffset = 0;
    std::int32_t ulyOffset = 0;
    std::int32_t lrxOffset = 0;
    std::int32_t lryOffset = 0;
    std::int32_t minX = INT_MIN;
    std::int32_t minY = INT_MIN;
    std::int32_t maxX = INT_MAX;
    std::int32_t maxY = INT_MAX;

    bool operator==(const RectAlignment& other) const = default;
};

} // namespace Lanth
