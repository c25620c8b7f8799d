#pragma once

// The region of a framebuffer that one TMEM load covers, and the framebuffer
// operations that travel with framebuffer pairs and presents.

#include <cstdint>

namespace Lanth {

// Hashed as its 32 packed bytes; the two bytes after fmt stay zero.
struct TileDescriptor {
    std::uint32_t address = 0;
    std::uint8_t siz = 0;
    std::uint8_t fmt = 0;
    std::uint8_t zero[2] = {};
    std::uint32_t left = 0;
    std::uint32_t top = 0;
    std::uint32_t right = 0;
    std::uint32_t bottom = 0;
    std::uint32_t loadWidth = 0;
    std::uint32_t ditherPattern = 0;

    bool valid() const { return left < right && top < bottom; }
    static std::uint64_t hash(const TileDescriptor& descriptor);

    bool operator==(const TileDescriptor& other) const = default;
};
static_assert(sizeof(TileDescriptor) == 32);

struct FramebufferOperation {
    enum class Type : std::uint32_t { None = 0, WriteChanges = 1, CreateTileCopy = 2, ReinterpretTile = 3 };

    Type type = Type::None;
    // WriteChanges and CreateTileCopy.
    std::uint32_t address = 0;
    std::uint64_t scratchTextureId = 0;
    std::uint64_t tileCopyId = 0;
    TileDescriptor descriptor;
    // ReinterpretTile.
    std::uint64_t sourceId = 0;
    std::uint8_t sourceSiz = 0;
    std::uint8_t sourceFmt = 0;
    std::uint64_t destinationId = 0;
    std::uint8_t destinationSiz = 0;
    std::uint8_t destinationFmt = 0;
    std::uint8_t scaleXEnabled = 1;
    std::uint8_t scaleYEnabled = 1;
    std::uint64_t texelOffset = 0;
    std::uint64_t texelMask = ~0ull;
    std::uint64_t tlutHash = 0;
    std::uint32_t tlutFormat = 0;
    // The tile's palette number, which 4-bit indices read.
    std::uint8_t palette = 0;
};

} // namespace Lanth
