/*
 * Reads whole files from a texture pack under a size limit and tells the user about those that
 * cannot be applied. Each read ends in one status, and only TooLarge and Damaged lead to a message
 * on stderr. PackFileReports guards its pack names and its set of reported files with one mutex,
 * so a file that is read repeatedly is reported once until the next reset.
 */
#include "lanth/textures/pack_files.hpp"

#include <cinttypes>
#include <cstdio>
#include <new>
#include <stdexcept>

namespace Lanth {

PackFileResult readPackFile(FileSystem& fileSystem, const std::string& path, std::uint64_t limit,
                            std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    PackFileResult result;
    result.limit = limit;
    result.size = fileSystem.getSize(path);
    // An empty file has size 0 too, so it also counts as Absent and is never reported.
    if (result.size == 0) {
        result.status = PackFileStatus::Absent;
        return result;
    }
    // A lie is called what it is before the size is measured against the cap.
    if (!fileSystem.sizeIsPossible(path)) {
        result.status = PackFileStatus::Damaged;
        return result;
    }
    // A file of exactly limit bytes is still read.
    if (result.size > limit) {
        result.status = PackFileStatus::TooLarge;
        return result;
    }
    // A size within the limit can still be more than memory allows; that becomes a status here
    // instead of an exception for the caller.
    try {
        bytes.resize(result.size);
    } catch (const std::bad_alloc&) {
        result.status = PackFileStatus::TooLarge;
        return result;
    } catch (const std::length_error&) {
        result.status = PackFileStatus::TooLarge;
        return result;
    }
    // On failure the swap gives the memory back, which clear() need not do.
    if (!fileSystem.load(path, bytes.data(), result.size)) {
        // A lie the storage could hold still leaves a buffer of its size behind.
        std::vector<std::uint8_t>().swap(bytes);
        result.status = PackFileStatus::Damaged;
        return result;
    }
    result.status = PackFileStatus::Read;
    return result;
}

void reportPackFile(const std::string& pack, const std::string& path, const PackFileResult& result) {
    switch (result.status) {
    case PackFileStatus::TooLarge:
        std::fprintf(stderr,
                     "Texture pack %s: %s is too large (%" PRIu64 " bytes, more than the %" PRIu64
                     " a pack file may have); it is not applied.\n",
                     pack.c_str(), path.c_str(), result.size, result.limit);
        break;
    case PackFileStatus::Damaged:
        std::fprintf(stderr,
                     "Texture pack %s: %s is damaged (its stated size of %" PRIu64
                     " bytes does not match its data, or the data is truncated or corrupt); it is not applied.\n",
                     pack.c_str(), path.c_str(), result.size);
        break;
    case PackFileStatus::Read:
    case PackFileStatus::Absent: break;
    }
}

// Forgetting the old reports matters because they are keyed by pack index, and an index may now
// mean another pack.
void PackFileReports::reset(std::vector<std::string> packNames) {
    std::lock_guard<std::mutex> lock(mutex);
    names = std::move(packNames);
    reported.clear();
}

void PackFileReports::report(std::uint32_t packIndex, const std::string& path, const PackFileResult& result) {
    if (result.status != PackFileStatus::TooLarge && result.status != PackFileStatus::Damaged) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // The status is not part of the key: a file reported as too large is not reported again as
    // damaged.
    if (!reported.emplace(packIndex, path).second) {
        return;
    }
    // An index without a name is printed as a number, so index 3 with two names shows as "3".
    reportPackFile(packIndex < names.size() ? names[packIndex] : std::to_string(packIndex), path, result);
}

} // namespace Lanth
