/*
 * Moves the process into a mount namespace of its own during static initialisation, then lets
 * tests mount over single folders there. A failed setup leaves its reason in one shared string,
 * which both factories check before they touch the disk. Each factory hands back an owner whose
 * destructor unmounts the folder.
 */
#include "scoped_mount.hpp"

#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

namespace zarn::test {

namespace {

// Why the process has no mount namespace of its own, empty when it has one.
std::string& namespace_problem() {
    // A local static, so the string exists by the time the initialiser below writes to it.
    static std::string problem;
    return problem;
}

std::string reason(const char* step) {
    return std::string(step) + ": " + std::strerror(errno);
}

// Before main, while the process has one thread: unshare moves only the thread
// that calls it.
[[maybe_unused]] const bool entered = [] {
    if (::unshare(CLONE_NEWNS) != 0) {
        namespace_problem() = reason("unshare(CLONE_NEWNS)");
        return false;
    }
    // A new namespace inherits shared propagation, so without this step mounts made here could
    // still spread outside it.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        namespace_problem() = reason("making the mounts private");
        return false;
    }
    return true;
}();

} // namespace

std::unique_ptr<ScopedMount> ScopedMount::small_tmpfs(const std::filesystem::path& folder, std::size_t bytes,
                                                      std::string& why_not) {
    if (!namespace_problem().empty()) {
        why_not = namespace_problem();
        return nullptr;
    }
    std::filesystem::create_directories(folder);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        why_not = reason("mounting a tmpfs");
        return nullptr;
    }
    return std::unique_ptr<ScopedMount>(new ScopedMount(folder));
}

std::unique_ptr<ScopedMount> ScopedMount::read_only(const std::filesystem::path& folder, std::string& why_not) {
    if (!namespace_problem().empty()) {
        why_not = namespace_problem();
        return nullptr;
    }
    std::filesystem::create_directories(folder);
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        why_not = reason("binding the folder");
        return nullptr;
    }
    // Owned before the remount, so that a failure below also undoes the binding.
    auto mounted = std::unique_ptr<ScopedMount>(new ScopedMount(folder));
    // A bind mount ignores the read-only flag when it is first made, hence this second call.
    if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        why_not = reason("making the binding read-only");
        return nullptr;
    }
    return mounted;
}

// Detaching works even while files in the folder are still open.
ScopedMount::~ScopedMount() {
    ::umount2(folder_.c_str(), MNT_DETACH);
}

void fill_file_system(const std::filesystem::path& folder) {
    std::FILE* file = std::fopen((folder / "filler").c_str(), "ab");
    if (file == nullptr) {
        return;
    }
    // Unbuffered, so a full disk shows at once as a short count from fwrite.
    std::setvbuf(file, nullptr, _IONBF, 0);
    // Large blocks first, then single bytes, so that not one byte is left.
    const std::vector<char> block(4096, 'f');
    for (std::size_t size : {block.size(), std::size_t{1}}) {
        while (std::fwrite(block.data(), 1, size, file) == size) {
        }
        std::clearerr(file);
    }
    std::fclose(file);
}

} // namespace zarn::test
