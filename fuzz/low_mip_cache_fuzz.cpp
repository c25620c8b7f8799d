// "lanth-low-mip-cache.bin" files: any bytes either are refused with no record
// kept or give records whose path and mip data lie inside the file.
#include "fuzz_seeds.hpp"

#include "pack_image_files.hpp"

#include "lanth/textures/low_mip_cache.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace Lanth::test;

// Two well-formed files, one with two records and one with a longer path. The backslash in the
// first path exercises the separator rule checked below.
zarn::fuzz::Seeds seeds() {
    std::vector<std::uint8_t> two;
    appendLowMipRecord(two, 1, 4, 4, 28, "tex\\a.png", {{64, 16, 1}, {16, 8, 2}, {4, 4, 3}});
    appendLowMipRecord(two, 3, 8, 8, 71, "b.dds", {{32, 16, 4}, {8, 8, 5}});
    std::vector<std::uint8_t> one;
    appendLowMipRecord(one, 0, 2, 1, 61, std::string(40, 'p'), {{2, 2, 6}, {1, 1, 7}});
    return {std::string(two.begin(), two.end()), std::string(one.begin(), one.end())};
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<Lanth::LowMipCacheRecord> records;
    if (!Lanth::LowMipCache::parse(data, size, records)) {
        // A file whose second record is bad must not leave the first one behind.
        if (!records.empty()) {
            std::abort();
        }
        return 0;
    }
    std::uint64_t touched = 0;
    for (const Lanth::LowMipCacheRecord& record : records) {
        if (record.path.find('\\') != std::string::npos || record.mips.empty() || record.mips.size() > 15 ||
            record.format == kestra::RenderFormat::UNKNOWN) {
            std::abort();
        }
        std::uint64_t bytes = 0;
        for (const Lanth::LowMipCacheMip& mip : record.mips) {
            // Must come before the reads below, which index the file by these values. In a file of
            // 1024 bytes, offset 512 allows 512 bytes and no more.
            if (mip.offset % 512 != 0 || mip.offset + mip.size > size) {
                std::abort();
            }
            // Read as the GPU copy would.
            for (std::uint64_t i = 0; i < mip.size; i += 61) {
                // One byte in 61 keeps large mips cheap: 512 bytes take 9 reads.
                touched += data[mip.offset + i];
            }
            bytes += mip.size;
        }
        // Counts mip bytes alone, without the gaps that aligned offsets leave.
        if (bytes != record.memorySize) {
            std::abort();
        }
    }
    // Always 0, yet it still uses the sum of the reads.
    return static_cast<int>(touched & 0);
}
