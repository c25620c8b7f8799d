#pragma once

// File systems a test mounts for itself: its data folder made read-only, or a
// tmpfs of a few kilobytes filled up, as a full disk. The test process enters a
// mount namespace of its own before main (so every thread it starts, and every
// program it starts, sees the same mounts, and nothing it mounts reaches the
// rest of the machine). Mounting needs the right to (the superuser); without
// it each mount fails with the reason, and the test skips with it.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace zarn::test {

class ScopedMount {
public:
    // The folder (made when missing) becomes a tmpfs of the size; nothing,
    // with why in why_not, when it cannot.
    static std::unique_ptr<ScopedMount> small_tmpfs(const std::filesystem::path& folder, std::size_t bytes,
                                                    std::string& why_not);
    // The folder is bound onto itself read-only; what it holds stays visible.
    static std::unique_ptr<ScopedMount> read_only(const std::filesystem::path& folder, std::string& why_not);
    ~ScopedMount();
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;

private:
    explicit ScopedMount(std::filesystem::path folder) : folder_(std::move(folder)) {}
    std::filesystem::path folder_;
};

// Fills the file system that holds the folder with one file there, until no
// byte more fits.
void fill_file_system(const std::filesystem::path& folder);

} // namespace zarn::test
