#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

// A whole file mapped read-only into memory; other readers may open it meanwhile.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False with every handle closed when a step fails; error then names the
    // failed system call and its error number.
    bool open(const std::filesystem::path& path, std::string& error);
    void close();
    const std::uint8_t* data() const { return view_; }
    std::uint64_t size() const { return size_; }

private:
    std::intptr_t file_ = -1;
    std::intptr_t mapping_ = -1;
    const std::uint8_t* view_ = nullptr;
    std::uint64_t size_ = 0;
};

} // namespace platform
