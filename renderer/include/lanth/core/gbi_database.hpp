#pragma once

// The known microcode builds and the rows that recognise them: the XXH3-64 hash
// (seed 0) of a segment's first size bytes, as they lie in RDRAM, and the
// builds that share that prefix.

#include "lanth/core/gbi.hpp"

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace Lanth {

struct GBIDescriptor {
    const char* name;
    GBIUCode ucode;
    std::uint8_t noN;
    std::uint8_t special1MatrixUpdate;
    std::uint8_t pointLighting;
};

struct GBIDatabaseEntry {
    // A hash that matches nothing; such a row prints the digest of its size.
    static constexpr std::uint64_t ProbeHash = 0xFFFFFFFFFFFFFFFFull;

    std::uint32_t size = 0;
    std::uint64_t hash = 0;
    std::vector<const GBIDescriptor*> candidates;
};

struct GBIDatabase {
    std::vector<GBIDatabaseEntry> textEntries;
    std::vector<GBIDatabaseEntry> dataEntries;
    bool sorted = false;

    // Both tables by size, ascending; once.
    void sortBySize();

    // Every known build, by family.
    static const std::vector<GBIDescriptor>& descriptors();
    static const GBIDescriptor* findDescriptor(std::string_view name);
    // The rows this program ships with.
    static GBIDatabase& shipped();
    static GBIDatabaseEntry row(std::uint32_t size, std::uint64_t hash, std::initializer_list<std::string_view> names);
};

} // namespace Lanth
