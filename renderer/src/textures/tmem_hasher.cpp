/*
 * Computes a versioned XXH3 hash over the TMEM bytes a tile covers, its palette and its shape.
 * hash sets up a Running and passes texel ranges to hashPaletteMask, which wraps them inside the
 * permitted part of TMEM and forwards them to feed. From version 5, feed also notes the palette
 * indices it meets, so the texels must be fed before the palette. The order and extent of the
 * bytes fed decide the digest, so changing either changes the hashes of that version.
 */
#include "lanth/textures/tmem_hasher.hpp"

#define XXH_STATIC_LINKING_ONLY
#include <xxhash.h>

#include <algorithm>

namespace Lanth {

// State of one hash call. limit is the size of the region in which texel addresses wrap, 2048 or
// 4096; paletteMask has one bit for each of 256 palette indices.
struct TMEMHasher::Running {
    XXH3_state_t state;
    const std::uint8_t* tmem = nullptr;
    std::uint32_t limit = 0;
    std::uint32_t version = 0;
    std::uint32_t tlut = 0;
    std::uint8_t siz = 0;
    std::uint64_t paletteMask[4] = {};

    bool recordsPalette() const { return version >= 5 && tlut != 0; }

    // Feeds n TMEM bytes from an offset. A range that would run past the end
    // of TMEM continues at its start, so nothing outside TMEM is read (a
    // palette number above 15 would otherwise point past it).
    void feed(std::uint32_t offset, std::uint32_t n, bool recordIndices = true) {
        // The mask works because TMEMBytes is a power of two.
        offset &= TMEMBytes - 1;
        while (n > 0) {
            const std::uint32_t chunk = std::min(n, TMEMBytes - offset);
            XXH3_64bits_update(&state, tmem + offset, chunk);
            if (recordIndices && recordsPalette()) {
                record(tmem + offset, chunk);
            }
            n -= chunk;
            offset = 0;
        }
    }

    void record(const std::uint8_t* bytes, std::uint32_t n) {
        if (siz == 0) {
            for (std::uint32_t i = 0; i < n; i++) {
                // Two 4-bit indices per byte: 0x3A sets bits 10 and 3.
                paletteMask[0] |= (1ull << (bytes[i] & 0xFu)) | (1ull << (bytes[i] >> 4));
            }
        } else {
            for (std::uint32_t i = 0; i < n; i++) {
                // The top two bits pick the word: index 0xC5 sets bit 5 of word 3.
                paletteMask[bytes[i] >> 6] |= 1ull << (bytes[i] & 63u);
            }
        }
    }

    // Palette bytes are hashed, never recorded.
    void feedPalette(std::uint32_t offset, std::uint32_t n) { feed(offset, n, false); }
};

// Hashes one range within a half of TMEM. address must be below limit, and half is 0 or limit, so
// the OR acts as an addition.
void TMEMHasher::hashPaletteMask(Running& running, std::uint32_t address, std::uint32_t half, std::uint32_t length,
                                 bool oddRow) {
    const std::uint32_t limit = running.limit;
    if (address + length > limit || address + length < address) {
        const std::uint32_t head = limit - address;
        running.feed(half | address, head);
        // Capping at address ends the wrapped part where the first part began, so no byte is
        // hashed twice: limit 2048, address 2000 and length 5000 give 48 + 2000 bytes.
        length = std::min(address, length - head);
        address = 0;
    }
    // Odd rows hold the two 4-byte halves of each 8-byte word swapped, so a partial last word has
    // its first texels at offset 4. Of 22 bytes, 16 go in whole, then 2 from offset 16 and 4 from
    // offset 20.
    if (oddRow && running.version >= 4) {
        const std::uint32_t whole = length - (length % 8);
        running.feed(half | address, whole);
        address += whole;
        length %= 8;
        if (length > 4) {
            running.feed(half | address, length - 4);
            running.feed(half | (address + 4), 4);
        } else if (length >= 1) {
            running.feed(half | (address + 4), length);
        }
    } else {
        running.feed(half | address, length);
    }
}

std::uint64_t TMEMHasher::hash(const std::uint8_t* tmem, const LoadTile& tile, std::uint16_t width,
                               std::uint16_t height, std::uint32_t tlut, std::uint32_t version) {
    Running running;
    XXH3_64bits_reset(&running.state);
    running.tmem = tmem;
    running.version = version;
    running.tlut = tlut;
    running.siz = tile.siz;

    // 32-bit RGBA texels are split between the two halves of TMEM, 2 bytes in each, hence the
    // limit of 2048 and the second pass over the upper half.
    const bool rgba32 = tile.fmt == 0 && tile.siz == 3;
    running.limit = ((tlut != 0 && version >= 3) || rgba32) ? 2048u : 4096u;
    const std::uint32_t addressMask = running.limit - 1;
    const std::uint32_t shift = rgba32 ? 2u : tile.siz;
    std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) << shift) >> 1;
    rowBytes = std::max(rowBytes, 1u);
    const std::uint32_t stride = static_cast<std::uint32_t>(tile.line) * 8u;
    const std::uint32_t start = (static_cast<std::uint32_t>(tile.tmem) * 8u) & addressMask;

    // Rows without gaps are hashed as one range. From version 2, rows with gaps are fed one by
    // one, so the bytes between them do not affect the hash.
    if (version < 2 || stride <= rowBytes) {
        // Unsigned arithmetic: a height of 0 gives rowBytes - stride, which the wrap bounds.
        const std::uint32_t length = stride * (static_cast<std::uint32_t>(height) - 1u) + rowBytes;
        hashPaletteMask(running, start, 0, length, false);
        if (rgba32) {
            hashPaletteMask(running, start, running.limit, length, false);
        }
    } else {
        const std::uint32_t halves = rgba32 ? 2u : 1u;
        for (std::uint32_t h = 0; h < halves; h++) {
            const std::uint32_t half = h == 0 ? 0u : running.limit;
            for (std::uint32_t i = 0; i < height; i++) {
                hashPaletteMask(running, (start + i * stride) & addressMask, half, rowBytes, (i & 1u) != 0);
            }
        }
    }

    if (tlut != 0) {
        const std::uint32_t paletteStart = tile.siz == 0 ? 0x800u + tile.palette * 128u : 0x800u;
        if (version < 5) {
            running.feedPalette(paletteStart, tile.siz == 0 ? 128u : 2048u);
        } else if (tile.siz == 0 && running.paletteMask[0] == 0xFFFFu) {
            running.feedPalette(paletteStart, 128u);
        } else {
            const std::uint32_t words = tile.siz == 0 ? 1u : 4u;
            for (std::uint32_t w = 0; w < words; w++) {
                const std::uint64_t mask = running.paletteMask[w];
                // Feeds the same bytes in the same order as 64 single entries would, so the digest
                // is equal.
                if (mask == ~0ull) {
                    running.feedPalette(paletteStart + 512u * w, 512u);
                    continue;
                }
                for (std::uint32_t k = 0; k < 64; k++) {
                    if ((mask >> k) & 1u) {
                        // An entry takes 8 bytes: index 197 is word 3, bit 5, at 0x800 + 1536 +
                        // 40.
                        running.feedPalette(paletteStart + 512u * w + 8u * k, 8u);
                    }
                }
            }
        }
    }

    // Separates textures whose bytes match but whose shape or format differs. tile.tmem and
    // tile.palette are left out, so the same data at another address can share a hash.
    const std::uint8_t tail[12] = {
        static_cast<std::uint8_t>(width),
        static_cast<std::uint8_t>(width >> 8),
        static_cast<std::uint8_t>(height),
        static_cast<std::uint8_t>(height >> 8),
        static_cast<std::uint8_t>(tlut),
        static_cast<std::uint8_t>(tlut >> 8),
        static_cast<std::uint8_t>(tlut >> 16),
        static_cast<std::uint8_t>(tlut >> 24),
        static_cast<std::uint8_t>(tile.line),
        static_cast<std::uint8_t>(tile.line >> 8),
        tile.siz,
        tile.fmt,
    };
    XXH3_64bits_update(&running.state, tail, sizeof tail);
    return XXH3_64bits_digest(&running.state);
}

} // namespace Lanth
