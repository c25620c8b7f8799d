#pragma once

// One texture pack's database, "lanth.json": which image replaces which texture
// hash, how it is loaded (operation) and whether it is sampled shifted (shift),
// with pack-wide defaults and wildcard filters over image paths.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Lanth {

// A texture pack's database; the renderer's settings file has the same name
// (RendererSettingsFilename), in the renderer's user folder.
inline constexpr std::string_view ReplacementDatabaseFilename = "lanth.json";
inline constexpr std::string_view LowMipCacheFilename = "lanth-low-mip-cache.bin";
inline constexpr std::string_view DDSExtension = ".dds";
inline constexpr std::string_view PNGExtension = ".png";

// Which hash text names the image of an entry without a path.
enum class ReplacementAutoPath : std::int32_t { Lanth = 0, Rice = 1 };

enum class ReplacementOperation : std::int32_t { Preload = 0, Stream = 1, Stall = 2, Auto = 3 };

enum class ReplacementShift : std::int32_t { None = 0, Half = 1, Auto = 2 };

// Enumerations travel as strings; anything that is not one of the names reads as value 0.
nlohmann::json toJson(ReplacementAutoPath value);
nlohmann::json toJson(ReplacementOperation value);
nlohmann::json toJson(ReplacementShift value);
ReplacementAutoPath autoPathFromJson(const nlohmann::json& value);
ReplacementOperation operationFromJson(const nlohmann::json& value);
ReplacementShift shiftFromJson(const nlohmann::json& value);

struct ReplacementConfiguration {
    ReplacementAutoPath autoPath = ReplacementAutoPath::Lanth;
    ReplacementOperation defaultOperation = ReplacementOperation::Stream;
    ReplacementShift defaultShift = ReplacementShift::Half;
    std::uint32_t configurationVersion = 3;
    std::uint32_t hashVersion = 5;

    nlohmann::json toJson() const;
    static ReplacementConfiguration fromJson(const nlohmann::json& object);
};

struct ReplacementHashes {
    std::string lanth;
    std::string rice;

    nlohmann::json toJson() const;
    static ReplacementHashes fromJson(const nlohmann::json& object);
};

struct ReplacementTexture {
    std::string path;
    ReplacementHashes hashes;
    ReplacementOperation operation = ReplacementOperation::Auto;
    ReplacementShift shift = ReplacementShift::Auto;

    nlohmann::json toJson() const;
    static ReplacementTexture fromJson(const nlohmann::json& object);
};

struct ReplacementOperationFilter {
    std::string wildcard;
    ReplacementOperation operation = ReplacementOperation::Stream;

    nlohmann::json toJson() const;
    static ReplacementOperationFilter fromJson(const nlohmann::json& object);
};

struct ReplacementShiftFilter {
    std::string wildcard;
    ReplacementShift shift = ReplacementShift::Half;

    nlohmann::json toJson() const;
    static ReplacementShiftFilter fromJson(const nlohmann::json& object);
};

struct ResolvedReplacement;
using ReplacementResolvedMap = std::unordered_map<std::uint64_t, ResolvedReplacement>;

struct ReplacementDatabase {
    ReplacementConfiguration configuration;
    std::vector<ReplacementTexture> textures;
    std::vector<ReplacementOperationFilter> operationFilters;
    std::vector<ReplacementShiftFilter> shiftFilters;
    std::vector<std::string> extraFiles;
    // Hash of an entry's lanth text to its index in textures; not stored in the file.
    std::unordered_map<std::uint64_t, std::uint32_t> textureIndexByHash;

    std::unordered_map<std::uint64_t, std::uint32_t>& hashIndex() { return textureIndexByHash; }
    const std::unordered_map<std::uint64_t, std::uint32_t>& hashIndex() const { return textureIndexByHash; }

    nlohmann::json toJson() const;
    // Throws nlohmann's exceptions on a value of the wrong type.
    static ReplacementDatabase fromJson(const nlohmann::json& document);
    // Four-space indentation and a final newline; false when the stream failed or
    // the text could not be produced (reported on standard error).
    bool writeJson(std::ostream& stream) const;

    // Overwrites the entry of the same hash in place, or appends; returns its index.
    std::uint32_t addReplacement(const ReplacementTexture& texture);
    // A default entry (empty lanth text) for an unknown hash.
    ReplacementTexture getReplacement(std::uint64_t hash) const;
    void buildHashIndex();
    void buildHashMaps() { buildHashIndex(); }

    ReplacementOperation resolveOperation(const std::string& path, ReplacementOperation operation) const;
    ReplacementShift resolveShift(const std::string& path, ReplacementShift shift) const;
    // Every entry of a pack's map again, after a default or filter changed.
    void resolveOperations(ReplacementResolvedMap& resolvedMap) const;
    void resolveShifts(ReplacementResolvedMap& resolvedMap) const;

    static std::uint64_t stringToHash(const std::string& text);
};

// "*" any run of bytes, "?" one byte, the rest itself; the whole path, case-sensitive.
bool wildcardMatches(std::string_view pattern, std::string_view path);

} // namespace Lanth
