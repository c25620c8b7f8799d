#pragma once

// Resolving a pack's database entries to image files that exist in the pack.

#include "lanth/file_system.hpp"
#include "lanth/replacement_database.hpp"

#include <cstdint>
#include <string>
#include <unordered_set>

namespace Lanth {

// One texture hash resolved to an image file of one pack.
struct ResolvedReplacement {
    std::uint32_t fsIndex = 0;
    std::uint64_t hash = 0;
    // Inside the pack, '/' separated, with its extension.
    std::string relativePath;
    ReplacementOperation operation = ReplacementOperation::Auto;
    // As the database entry states it.
    ReplacementOperation entryOperation = ReplacementOperation::Auto;
    ReplacementShift shift = ReplacementShift::Auto;
    ReplacementShift entryShift = ReplacementShift::Auto;

    std::uint32_t packIndex() const { return fsIndex; }
    ReplacementOperation databaseOperation() const { return entryOperation; }
    ReplacementShift databaseShift() const { return entryShift; }
};

using ReplacementResolvedPath = ResolvedReplacement;
using ReplacementPreloadSet = std::unordered_set<std::string>;

struct ReplacementMap {
    // Adds the pack's entries to resolvedMap; entries already there win. Paths of
    // entries that resolve to preload join preloadSet when one is given.
    static void build(const ReplacementDatabase& database, FileSystem& fileSystem, std::uint32_t packIndex,
                      ReplacementResolvedMap& resolvedMap, ReplacementPreloadSet* preloadSet = nullptr);
    static std::string removeKnownExtension(const std::string& path);
    static void addResolvedPath(const ReplacementDatabase& database, std::uint32_t packIndex,
                                ReplacementResolvedMap& resolvedMap, ReplacementPreloadSet* preloadSet,
                                std::uint64_t hash, const std::string& relativePath, ReplacementOperation operation,
                                ReplacementShift shift);
};

// 16 lowercase hexadecimal digits.
std::string hashToString(std::uint64_t hash);

} // namespace Lanth
