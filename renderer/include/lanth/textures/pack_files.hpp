#pragma once

// Whole files read out of a texture pack, which comes from outside. Before
// anything is allocated for a file its size is checked against the cap of its
// kind and against what the pack's storage could hold (an archive's directory
// may lie); a file that then cannot be read whole reads as damaged. A file that
// was not read is reported on standard error, naming the pack and the file,
// and is not applied.

#include "lanth/textures/file_system.hpp"

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Lanth {

// The largest file of each kind a pack may hold, far above what any real pack
// holds, so that a lying size is refused before it is allocated.
struct PackFileLimits {
    // assumed: no real "lanth.json" comes near 256 MiB (a million entries take about 200 MB).
    static constexpr std::uint64_t Database = 256ull << 20;
    // assumed: no real "lanth-low-mip-cache.bin" comes near 1 GiB.
    static constexpr std::uint64_t LowMipCache = 1ull << 30;
    // assumed: no real replacement image comes near 1 GiB (a 16384 x 16384 RGBA
    // PNG decodes to exactly that; DDS files of that size are block-compressed
    // far below it).
    static constexpr std::uint64_t Image = 1ull << 30;
};

enum class PackFileStatus {
    Read,
    Absent,   // no such file, or an empty one
    TooLarge, // larger than its cap
    Damaged,  // a size its storage cannot hold, or truncated or corrupt data
};

struct PackFileResult {
    PackFileStatus status = PackFileStatus::Absent;
    std::uint64_t size = 0;  // the size the pack gives for the file
    std::uint64_t limit = 0; // the cap it was read under
};

// The whole file into bytes for Read (bytes keeps its capacity between reads,
// unless a damaged file left it large); otherwise bytes is empty. Never throws.
PackFileResult readPackFile(FileSystem& fileSystem, const std::string& path, std::uint64_t limit,
                            std::vector<std::uint8_t>& bytes);

// The line for a file that was too large or damaged:
// "Texture pack <pack>: <path> is ...; it is not applied.\n". Nothing for the others.
void reportPackFile(const std::string& pack, const std::string& path, const PackFileResult& result);

// The pack files reported while the packs stay loaded, so that an image read
// again (each time a texture asks for it) is reported once.
class PackFileReports {
public:
    // Forgets what was reported; names are the loaded packs, by pack index.
    void reset(std::vector<std::string> packNames);
    // Reports a file not read, unless it was reported since the last reset.
    void report(std::uint32_t packIndex, const std::string& path, const PackFileResult& result);

private:
    std::mutex mutex;
    std::vector<std::string> names;
    std::set<std::pair<std::uint32_t, std::string>> reported;
};

} // namespace Lanth
