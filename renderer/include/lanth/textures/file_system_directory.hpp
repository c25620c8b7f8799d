#pragma once

// A texture pack that is a folder tree; every call reads the disk.

#include "lanth/textures/file_system.hpp"

#include <filesystem>

namespace Lanth {

class FileSystemDirectory final : public FileSystem {
public:
    explicit FileSystemDirectory(const std::filesystem::path& root);

    // Walking the tree throws std::filesystem::filesystem_error on a failure.
    FileSystemIterator begin() override;
    FileSystemIterator end() override;
    // A file shorter than the buffer reads what it has and succeeds.
    bool load(const std::string& path, std::uint8_t* buffer, std::uint64_t bufferSize) override;
    std::uint64_t getSize(const std::string& path) override;
    bool exists(const std::string& path) override;
    // The path with links resolved, relative to the root; empty when the file is missing.
    std::string makeCanonical(const std::string& path) override;

private:
    std::filesystem::path root;
    FileSystemIterator endIterator;
};

} // namespace Lanth
