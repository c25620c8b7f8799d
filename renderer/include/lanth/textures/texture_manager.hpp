#pragma once

// Between the renderer state and the texture cache: hashes the textures a
// workload samples, queues each new hash to the cache once, and while the
// state has a dump folder writes every new texture's raw data and
// descriptions there, named by hash, for texture-pack authors.

#include "lanth/records/rdp_records.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <vector>

namespace Lanth {

class TextureCache;

// What the texture manager reads of the renderer state: guest memory, TMEM with
// the load that last filled each of its 512 words, and the dump folder (empty:
// no dumps).
struct TextureSources {
    std::span<const std::uint8_t> rdram;
    std::span<const std::uint8_t> tmem;
    std::span<const LoadOperation> tmemLoads;
    const std::filesystem::path& dumpFolder;
};

enum class TextureDumpTLUT : std::uint32_t { None = 0, RGBA16 = 1, IA16 = 2 };

// Without a cache (a renderer state with no GPU) the hashes are computed and nothing is
// queued or remembered.
class TextureManager {
public:
    // A texture whose hash is already known; never dumps.
    void uploadTexture(TextureCache* cache, std::uint64_t creationFrame, std::uint16_t width, std::uint16_t height,
                       std::uint64_t hash);
    // XXH3-64 of TMEM[tmemStart, tmemStart + tmemSize) followed by the start
    // and the size (two bytes each, little-endian); bytes past the end of TMEM
    // are not read.
    std::uint64_t hashRegionAndUpload(const TextureSources& sources, const LoadTile& tile, TextureCache* cache,
                                      std::uint64_t creationFrame, std::uint16_t tmemStart, std::uint16_t tmemSize,
                                      std::uint16_t width, std::uint16_t height, std::uint32_t tlut);
    // The version-5 TMEM hash of a texture load.
    std::uint64_t hashTextureAndUpload(const TextureSources& sources, const LoadTile& tile, TextureCache* cache,
                                       std::uint64_t creationFrame, std::uint16_t width, std::uint16_t height,
                                       std::uint32_t tlut);
    // Forgotten hashes are queued again when next used.
    void removeHashes(const std::vector<std::uint64_t>& hashes);
    void dumpTexture(std::uint64_t hash, const TextureSources& sources, const LoadTile& tile, std::uint16_t width,
                     std::uint16_t height, std::uint32_t tlut);

    std::set<std::uint64_t> uploadedHashes;
    std::set<std::uint64_t> dumpedHashes;

private:
    // True for a hash not queued before, which the caller queues; a known
    // one is marked used in `frame` in the cache.
    bool isNew(TextureCache* cache, std::uint64_t frame, std::uint64_t hash);
};

// The JSON forms of the dump files.
void to_json(nlohmann::json& json, const LoadTile& tile);
void to_json(nlohmann::json& json, const LoadTexture& texture);
void to_json(nlohmann::json& json, LoadOperation::Type type);
void to_json(nlohmann::json& json, TextureDumpTLUT tlut);
// The tlut of a draw (other-mode bits) as the dump names it.
TextureDumpTLUT textureDumpTLUT(std::uint32_t tlut);

} // namespace Lanth
