/*
 * Hashes texture data held in TMEM, queues a GPU upload the first time a hash is met, and can dump
 * the texture with its guest memory to disk. The hashing methods compute a hash, ask isNew whether
 * to queue it in the TextureCache, then call dumpTexture when the sources name a dump folder.
 * isNew goes by uploadedHashes, so a hash has to pass through removeHashes before it can be queued
 * again. dumpedHashes is kept apart from it, so dumps also work with a null cache. The to_json
 * overloads serve the JSON files written beside the raw dumps.
 */
#include "lanth/textures/texture_manager.hpp"

#include "lanth/textures/texture_cache.hpp"
#include "lanth/textures/tmem_hasher.hpp"

#include <nlohmann/json.hpp>
#include <xxhash.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <string>

namespace Lanth {

namespace {

// A file named base + suffix in the dump folder, created anew; false when it
// cannot be opened.
bool writeBytes(const std::filesystem::path& path, const std::uint8_t* bytes, std::uint64_t size) {
    std::ofstream file(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!file) {
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    return static_cast<bool>(file);
}

void writeJson(const std::filesystem::path& path, const nlohmann::json& json) {
    std::ofstream file(path, std::ios::out | std::ios::trunc);
    if (file) {
        file << json.dump(4) << '\n';
    }
}

// Guest memory from start, clipped to its end; nothing when start lies past it.
void writeGuestRegion(const std::filesystem::path& path, std::span<const std::uint8_t> rdram, std::uint32_t start,
                      std::uint32_t size) {
    // This test must come before the subtraction below, which would wrap for a start past the end.
    // With 0x800000 bytes of memory, a start of 0x7FFF00 and a size of 0x1000 write 0x100 bytes.
    if (start >= rdram.size()) {
        return;
    }
    const std::uint64_t available = rdram.size() - start;
    writeBytes(path, rdram.data() + start, std::min<std::uint64_t>(size, available));
}

nlohmann::json loadJson(const LoadOperation& load) {
    nlohmann::json json;
    json["tile"] = load.tile;
    json["type"] = load.type;
    json["texture"] = load.texture;
    return json;
}

} // namespace

// nlohmann/json finds these overloads by argument-dependent lookup, so they must stay in the
// namespace of the types they convert. loadJson and dumpTexture rely on that when they assign a
// struct to a key.
void to_json(nlohmann::json& json, const LoadTile& tile) {
    json = nlohmann::json{
        {"fmt", tile.fmt},         {"siz", tile.siz},       {"line", tile.line},     {"tmem", tile.tmem},
        {"palette", tile.palette}, {"cms", tile.cms},       {"cmt", tile.cmt},       {"masks", tile.masks},
        {"maskt", tile.maskt},     {"shifts", tile.shifts}, {"shiftt", tile.shiftt}, {"uls", tile.uls},
        {"ult", tile.ult},         {"lrs", tile.lrs},       {"lrt", tile.lrt},
    };
}

void to_json(nlohmann::json& json, const LoadTexture& texture) {
    json = nlohmann::json{
        {"address", texture.address}, {"fmt", texture.fmt}, {"siz", texture.siz}, {"width", texture.width}};
}

// Writes a name in place of the number the library gives an enum by default. The array order must
// follow the enumerator values; an index of 3 or more is written as the first name.
void to_json(nlohmann::json& json, LoadOperation::Type type) {
    static const char* const names[] = {"Tile", "Block", "TLUT"};
    const auto index = static_cast<std::uint32_t>(type);
    json = index < 3 ? names[index] : names[0];
}

void to_json(nlohmann::json& json, TextureDumpTLUT tlut) {
    static const char* const names[] = {"None", "RGBA16", "IA16"};
    const auto index = static_cast<std::uint32_t>(tlut);
    json = index < 3 ? names[index] : names[0];
}

// Values other than these two become None in the JSON, though dumpTexture still writes palette
// files for a non-zero tlut.
TextureDumpTLUT textureDumpTLUT(std::uint32_t tlut) {
    switch (tlut) {
    case 0x8000: return TextureDumpTLUT::RGBA16;
    case 0xC000: return TextureDumpTLUT::IA16;
    default: return TextureDumpTLUT::None;
    }
}

// True once per hash until removeHashes drops it. A null cache returns before the insert, so a
// hash met without a cache is still new to a later call that has one.
bool TextureManager::isNew(TextureCache* cache, std::uint64_t frame, std::uint64_t hash) {
    if (cache == nullptr) {
        return false;
    }
    if (uploadedHashes.insert(hash).second) {
        return true;
    }
    // Used in this frame: the eviction that ends the frame's texture set-up
    // must keep it for the draws the workload thread has still to make.
    std::uint32_t slot = 0;
    cache->useTextureIndex(hash, frame, slot);
    return false;
}

// Queues an upload without TMEM data: the caller supplies the hash, and the cache gets a null
// pointer with length 0.
void TextureManager::uploadTexture(TextureCache* cache, std::uint64_t creationFrame, std::uint16_t width,
                                   std::uint16_t height, std::uint64_t hash) {
    if (!isNew(cache, creationFrame, hash)) {
        return;
    }
    cache->queueGPUUpload(hash, creationFrame, nullptr, 0, width, height, 0, LoadTile(), false);
}

std::uint64_t TextureManager::hashRegionAndUpload(const TextureSources& sources, const LoadTile& tile,
                                                  TextureCache* cache, std::uint64_t creationFrame,
                                                  std::uint16_t tmemStart, std::uint16_t tmemSize, std::uint16_t width,
                                                  std::uint16_t height, std::uint32_t tlut) {
    const std::uint8_t* tmem = sources.tmem.data();
    const auto tmemBytes = static_cast<std::uint32_t>(sources.tmem.size());
    XXH3_state_t* stream = XXH3_createState();
    XXH3_64bits_reset(stream);
    // A range reaching past TMEM (palette 15's 256 bytes) hashes what TMEM
    // holds of it; ranges inside TMEM hash every byte.
    if (tmemStart < tmemBytes) {
        // With 4096 bytes of TMEM, a start of 3968 and a size of 256 hash 128 bytes.
        const std::uint32_t inside = std::min<std::uint32_t>(tmemSize, tmemBytes - tmemStart);
        XXH3_64bits_update(stream, tmem + tmemStart, inside);
    }
    // The start and the requested, unclipped size join the hash, so equal bytes from different
    // ranges are told apart. Writing the low byte first keeps the result independent of the host's
    // byte order.
    const std::uint8_t values[4] = {static_cast<std::uint8_t>(tmemStart), static_cast<std::uint8_t>(tmemStart >> 8),
                                    static_cast<std::uint8_t>(tmemSize), static_cast<std::uint8_t>(tmemSize >> 8)};
    XXH3_64bits_update(stream, values, sizeof values);
    const std::uint64_t hash = XXH3_64bits_digest(stream);
    XXH3_freeState(stream);

    if (isNew(cache, creationFrame, hash)) {
        cache->queueGPUUpload(hash, creationFrame, tmem, tmemBytes, width, height, 0, LoadTile(), false);
    }
    // Reached whether or not the hash was new, since dumpTexture keeps its own set. Sizes of zero
    // or above 4096 skip the dump but not the upload.
    if (!sources.dumpFolder.empty() && width != 0 && height != 0 && width <= 4096 && height <= 4096) {
        dumpTexture(hash, sources, tile, width, height, tlut);
    }
    return hash;
}

std::uint64_t TextureManager::hashTextureAndUpload(const TextureSources& sources, const LoadTile& tile,
                                                   TextureCache* cache, std::uint64_t creationFrame,
                                                   std::uint16_t width, std::uint16_t height, std::uint32_t tlut) {
    const std::uint8_t* tmem = sources.tmem.data();
    const auto tmemBytes = static_cast<std::uint32_t>(sources.tmem.size());
    const std::uint64_t hash = TMEMHasher::hash(tmem, tile, width, height, tlut, TMEMHasher::CurrentHashVersion);
    if (isNew(cache, creationFrame, hash)) {
        cache->queueGPUUpload(hash, creationFrame, tmem, tmemBytes, width, height, tlut, tile, true);
    }
    if (!sources.dumpFolder.empty()) {
        dumpTexture(hash, sources, tile, width, height, tlut);
    }
    return hash;
}

// While a hash stays in the set, isNew just marks it as used, and no new upload is queued for it.
void TextureManager::removeHashes(const std::vector<std::uint64_t>& hashes) {
    for (std::uint64_t hash : hashes) {
        uploadedHashes.erase(hash);
    }
}

void TextureManager::dumpTexture(std::uint64_t hash, const TextureSources& sources, const LoadTile& tile,
                                 std::uint16_t width, std::uint16_t height, std::uint32_t tlut) {
    // Recorded before the first write, so a hash is tried once even if its files cannot be opened.
    if (!dumpedHashes.insert(hash).second) {
        return;
    }
    // At most 16 hex digits, ".v", 10 decimal digits and the terminator: 29 of the 32 bytes.
    char baseName[32];
    std::snprintf(baseName, sizeof baseName, "%016" PRIx64 ".v%u", hash, TMEMHasher::CurrentHashVersion);
    const std::filesystem::path base = sources.dumpFolder / baseName;
    const auto file = [&base](const char* suffix) {
        std::filesystem::path path = base;
        // Appends to the name itself; the / operator would start a new path component.
        path += suffix;
        return path;
    };

    writeBytes(file(".tmem"), sources.tmem.data(), sources.tmem.size());

    // The load that filled the tile; byte counts wrap as 32-bit values.
    const LoadOperation& load = sources.tmemLoads[tile.tmem & 511u];
    const std::uint32_t iSiz = load.texture.siz & 3u;
    // Each step of siz doubles the texel from 4 bits, so shifting up by it and down by one gives
    // bytes: 64 texels take 32 bytes at siz 0 and 128 at siz 2.
    const std::uint32_t stride = (static_cast<std::uint32_t>(load.texture.width) << iSiz) >> 1;
    const std::uint32_t column = ((static_cast<std::uint32_t>(load.tile.uls >> 2)) << iSiz) >> 1;
    std::uint32_t start = load.texture.address;
    std::uint32_t loadSize = 0;
    std::uint32_t rowSize = stride;
    switch (load.type) {
    case LoadOperation::Type::Tile:
        start = load.texture.address + column + static_cast<std::uint32_t>(load.tile.ult >> 2) * stride;
        // Both edges are inclusive: ult 0 and lrt 124, with two fraction bits each, span 32 rows,
        // or 4096 bytes at a stride of 128.
        loadSize = (static_cast<std::uint32_t>(load.tile.lrt >> 2) - (load.tile.ult >> 2) + 1) * stride;
        break;
    case LoadOperation::Type::Block:
        start = load.texture.address + column + static_cast<std::uint32_t>(load.tile.ult) * stride;
        // lrs counts texels here, which are turned into 8-byte words: at siz 2, 0 to 1023 gives
        // 255 * 8 + 8 = 2048 bytes. The mask keeps the shift count below 32, since a larger one is
        // undefined.
        loadSize =
            ((static_cast<std::uint32_t>(load.tile.lrs) - load.tile.uls) >> ((4u - load.tile.siz) & 31u)) * 8u + 8u;
        rowSize = std::max(stride, static_cast<std::uint32_t>(tile.line) * 8u);
        break;
    default: break;
    }
    const std::uint32_t texelRow = (static_cast<std::uint32_t>(width) << (tile.siz & 3u)) >> 1;
    // Takes the larger of the rows drawn and the bytes loaded: rows of 128 bytes at height 32 give
    // 4096 bytes even if the load moved 2048.
    const std::uint32_t size = std::max(std::max(texelRow, rowSize) * height, loadSize);
    if (size != 0) {
        writeGuestRegion(file(".rice.rdram"), sources.rdram, start, size);
        writeJson(file(".rice.json"), loadJson(load));
    }

    if (tlut != 0) {
        // Word 256 is byte 0x800, where TMEMHasher reads palettes. A 4-bit palette takes 16 words,
        // so palette 3 is at word 304, byte 0x980.
        const std::uint32_t paletteIndex = tile.siz == 0 ? 256u + 16u * (tile.palette & 15u) : 256u;
        const LoadOperation& palette = sources.tmemLoads[paletteIndex];
        const std::uint32_t pSiz = palette.texture.siz & 3u;
        const std::uint32_t pStride = (static_cast<std::uint32_t>(palette.texture.width) << pSiz) >> 1;
        const std::uint32_t pSize =
            (static_cast<std::uint32_t>(palette.tile.lrt >> 2) - (palette.tile.ult >> 2)) * pStride +
            (static_cast<std::uint32_t>(palette.tile.lrs >> 2) - (palette.tile.uls >> 2)) * 8u + 8u;
        const std::uint32_t pStart = palette.texture.address +
                                     ((static_cast<std::uint32_t>(palette.tile.uls >> 2) << pSiz) >> 1) +
                                     static_cast<std::uint32_t>(palette.tile.ult >> 2) * pStride;
        if (pSize != 0) {
            writeGuestRegion(file(".rice.palette.rdram"), sources.rdram, pStart, pSize);
        }
        // Written even when pSize is 0, unlike the texture's JSON, which needs a non-empty region.
        writeJson(file(".rice.palette.json"), loadJson(palette));
    }

    nlohmann::json tileJson;
    tileJson["tile"] = tile;
    tileJson["width"] = width;
    tileJson["height"] = height;
    tileJson["tlut"] = textureDumpTLUT(tlut);
    writeJson(file(".tile.json"), tileJson);
}

} // namespace Lanth
