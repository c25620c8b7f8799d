#include "lanth/framebuffers/hash_log.hpp"

#include "platform/debug_switches.hpp"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include <xxhash.h>

namespace Lanth::HashLog {

namespace {

// The value names the file; "1" or an empty value: "qzv_hash_log.txt" in the working folder.
std::FILE* file() {
    static std::FILE* opened = [] {
        const char* value = platform::debug_switches::text(platform::debug_switches::hash_log);
        if (value == nullptr) {
            return static_cast<std::FILE*>(nullptr);
        }
        const bool plain = value[0] == '\0' || std::strcmp(value, "1") == 0;
        return std::fopen(plain ? "qzv_hash_log.txt" : value, "a");
    }();
    return opened;
}

// The folder QZV_HASH_DUMP names, or null.
const char* dumpFolder() {
    static const char* folder = [] {
        const char* value = platform::debug_switches::text(platform::debug_switches::hash_dump);
        return value != nullptr && value[0] != '\0' ? value : nullptr;
    }();
    return folder;
}

// "<folder>/<kind>-<address>-<n>-<pixel bytes>.bin", n counting the kind and
// address's lines from 0: two runs' files of one name are the lines that
// --in-order matches. Only the hashed bytes, rows packed. Each is a link to
// "objects/<hash>-<size>.bin", written once: a still screen presented a
// thousand times takes the room of one.
void dump(const char* kind, std::uint32_t address, unsigned sequence, std::uint64_t hash, const std::uint8_t* bytes,
          std::size_t size, std::size_t rowBytes, std::size_t pitch, unsigned pixelBytes) {
    const std::filesystem::path folder(dumpFolder());
    char name[96];
    std::snprintf(name, sizeof name, "%016llX-%zu.bin", static_cast<unsigned long long>(hash), size);
    const std::filesystem::path object = folder / "objects" / name;
    std::error_code error;
    if (!std::filesystem::exists(object, error)) {
        std::filesystem::create_directories(object.parent_path(), error);
        std::FILE* out = std::fopen(object.string().c_str(), "wb");
        if (out == nullptr) {
            return;
        }
        if (rowBytes == 0 || pitch == 0) {
            std::fwrite(bytes, 1, size, out);
        } else {
            for (std::size_t at = 0; at + rowBytes <= size; at += pitch) {
                std::fwrite(bytes + at, 1, rowBytes, out);
            }
        }
        std::fclose(out);
    }
    std::snprintf(name, sizeof name, "%s-%08X-%06u-%u.bin", kind, address, sequence, pixelBytes);
    std::filesystem::create_hard_link(object, folder / name, error);
}

} // namespace

bool enabled() {
    return file() != nullptr;
}

void write(const char* kind, std::uint32_t address, const std::uint8_t* bytes, std::size_t size, std::size_t rowBytes,
           std::size_t pitch, unsigned pixelBytes) {
    std::FILE* out = file();
    if (out == nullptr) {
        return;
    }
    XXH64_hash_t hash;
    if (rowBytes == 0 || pitch == 0) {
        hash = XXH3_64bits(bytes, size);
    } else {
        XXH3_state_t* state = XXH3_createState();
        XXH3_64bits_reset(state);
        for (std::size_t at = 0; at + rowBytes <= size; at += pitch) {
            XXH3_64bits_update(state, bytes + at, rowBytes);
        }
        hash = XXH3_64bits_digest(state);
        XXH3_freeState(state);
    }
    // One write a line: processes that share the file do not split each other's lines.
    char line[128];
    const int length = std::snprintf(line, sizeof line, "%s 0x%X %zu %016llX\n", kind, address, size,
                                     static_cast<unsigned long long>(hash));
    static std::mutex writing;
    std::lock_guard lock(writing);
    std::fwrite(line, 1, static_cast<std::size_t>(length), out);
    std::fflush(out);
    if (dumpFolder() != nullptr) {
        static std::map<std::pair<std::string, std::uint32_t>, unsigned> counts;
        const unsigned sequence = counts[{kind, address}]++;
        dump(kind, address, sequence, hash, bytes, size, rowBytes, pitch, pixelBytes);
    }
}

} // namespace Lanth::HashLog
