#pragma once

// A folder of the fuzz process's own for the files a target writes, in memory
// where the machine has a memory-backed folder: every write of the runtime's
// files ends with a sync, which on a disk would make each input slow.

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace zarn::fuzz {

// Removed again when the process ends normally (at the end of its time).
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& name) {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        // A small shared-memory folder (a container's is often 64 MiB, shared
        // with every other process) can fill up under a run; a disk can not.
        constexpr std::uintmax_t enough_room = 256ull << 20;
        const bool roomy = std::filesystem::is_directory(base, error) &&
                           std::filesystem::space(base, error).available >= enough_room && !error;
        if (!roomy) {
            base = std::filesystem::temp_directory_path();
        }
        // A new folder every time: one left by an earlier killed run (perhaps
        // under the same process id, perhaps another user's) is never reused.
        std::string pattern = (base / ("zarn-" + name + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::filesystem::filesystem_error("no scratch folder", base,
                                                    std::error_code(errno, std::generic_category()));
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The whole file; nothing when it cannot be opened.
inline std::optional<std::string> file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One folder per name for the life of the process.
inline const std::filesystem::path& scratch_folder(const std::string& name) {
    static ScratchFolder folder(name);
    return folder.path();
}

} // namespace zarn::fuzz
