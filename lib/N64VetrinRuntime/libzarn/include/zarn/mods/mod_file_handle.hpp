#pragma once

// The one reader through which everything of a mod is read: a zip package file,
// a zip held in memory (a built-in mod) or a plain folder, addressed by names
// relative to the mod's root with "/" between folders. A file that is there but
// cannot be read whole (a damaged archive entry, an impossible size, a failed
// decode) reads as damaged, not as absent, so callers can say which it is;
// construction reports a ModOpenError and never throws. Calls on one handle
// must not overlap.

#include "zarn/mods/mod_errors.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct zip;

namespace zarn::mods {

// What reading one file of a mod found.
enum class ModFileRead {
    Absent,
    Read,     // the whole file
    Damaged,  // there, but its bytes could not be read whole
    TooLarge, // it says it holds more than the caller's bound: nothing was read
};

// How messages name a file that read as damaged: "<name> is damaged or unreadable".
std::string damaged_file_text(const std::string& name);

// What a text file of a mod that is read whole ("mod.json") may hold. assumed:
// far above any real manifest (one with a large option schema holds some tens
// of kilobytes), and small enough that reading and parsing one costs a few
// megabytes at most.
inline constexpr std::uint64_t mod_text_file_size_limit = 1u << 20;

// How messages name a text file past the bound: "<name> holds <size> bytes,
// more than the <limit> a mod's text file may".
std::string too_large_file_text(const std::string& name, std::uint64_t size);

class ModFileHandle {
public:
    virtual ~ModFileHandle() = default;
    // The whole file when status is Read, else an empty result. A file that
    // says it holds more than size_limit bytes (its directory entry, or its
    // length on disk) is TooLarge, with that size in `size` and nothing
    // allocated for it.
    virtual std::vector<std::uint8_t> read_file(const std::string& name, ModFileRead& status, std::uint64_t size_limit,
                                                std::uint64_t& size) = 0;
    // Without a bound.
    std::vector<std::uint8_t> read_file(const std::string& name, ModFileRead& status);
    // The same, for callers to whom a damaged file is as good as none: exists
    // is true only when it was read whole.
    std::vector<std::uint8_t> read_file(const std::string& name, bool& exists);
    // A text file read whole, bounded by mod_text_file_size_limit.
    std::vector<std::uint8_t> read_text_file(const std::string& name, ModFileRead& status, std::uint64_t& size);
    virtual bool file_exists(const std::string& name) = 0;
    // The same with ASCII letters of any case.
    virtual bool file_exists_any_case(const std::string& name) = 0;
};

// Names are looked up exactly as stored: case counts, "\\" is no separator.
// Not in a build without the zip library (the Windows cross build).
class ZipModFileHandle final : public ModFileHandle {
public:
    // A package file: 3 when it cannot be opened as a file, 4 when it is no zip.
    ZipModFileHandle(const std::filesystem::path& path, ModOpenError& error);
    // A zip in memory, not copied: the bytes must outlive the handle. 4 when it is no zip.
    ZipModFileHandle(const std::uint8_t* data, std::size_t size, ModOpenError& error);
    ~ZipModFileHandle() override;
    ZipModFileHandle(const ZipModFileHandle&) = delete;
    ZipModFileHandle& operator=(const ZipModFileHandle&) = delete;

    using ModFileHandle::read_file;
    std::vector<std::uint8_t> read_file(const std::string& name, ModFileRead& status, std::uint64_t size_limit,
                                        std::uint64_t& size) override;
    bool file_exists(const std::string& name) override;
    bool file_exists_any_case(const std::string& name) override;

    // What the installer reads of a container: its entries by index in archive
    // order, names as stored, and an entry's bytes streamed to a writer that
    // takes (offset, data, size) and answers whether it kept them.
    std::size_t entry_count();
    bool entry_name(std::size_t index, std::string& name);
    // The size the directory gives the entry's bytes; false when it cannot be read.
    bool entry_size(std::size_t index, std::uint64_t& size);
    bool extract_entry(std::size_t index,
                       const std::function<bool(std::uint64_t, const std::uint8_t*, std::size_t)>& writer);

private:
    // Owns the package file's stream, when there is one.
    struct zip* archive = nullptr;
    // An entry's compressed bytes lie inside the package, so a size no
    // package of this length can hold is refused before anything is read.
    std::uint64_t package_bytes = 0;
};

// A folder. A name that would leave the folder (zarn::is_contained_path) names
// no file of the mod.
class LooseModFileHandle final : public ModFileHandle {
public:
    // 3 when the path's status cannot be read, 2 when it is no folder.
    LooseModFileHandle(const std::filesystem::path& path, ModOpenError& error);

    using ModFileHandle::read_file;
    std::vector<std::uint8_t> read_file(const std::string& name, ModFileRead& status, std::uint64_t size_limit,
                                        std::uint64_t& size) override;
    bool file_exists(const std::string& name) override;
    // Only names of the mod's own root are matched without regard to case.
    bool file_exists_any_case(const std::string& name) override;

private:
    std::filesystem::path root;
};

} // namespace zarn::mods
