#pragma once

// A texture pack that is a zip archive, or one folder inside it. The archive is
// mapped once and its directory read once; stored, deflate and zstd entries are
// read, entries of any other method do not exist. Reads may run on several
// threads at once.

#include "lanth/textures/file_system.hpp"

#include <filesystem>
#include <memory>

namespace Lanth {

class FileSystemZip final : public FileSystem {
public:
    // Null when the archive cannot be mapped or its central directory not read.
    static std::unique_ptr<FileSystemZip> create(const std::filesystem::path& archivePath, const std::string& folder);
    ~FileSystemZip() override;

    // Visits every entry once, in no fixed order.
    FileSystemIterator begin() override;
    FileSystemIterator end() override;
    // Fails without writing when the buffer is smaller than the entry; also fails
    // on a damaged entry or a failed decompression.
    bool load(const std::string& path, std::uint8_t* buffer, std::uint64_t bufferSize) override;
    std::uint64_t getSize(const std::string& path) override;
    // The entry's compressed bytes lie inside the archive and no method expands
    // them to more than it claims.
    bool sizeIsPossible(const std::string& path) override;
    bool exists(const std::string& path) override;
    // The path as given.
    std::string makeCanonical(const std::string& path) override;

    struct Implementation;

private:
    explicit FileSystemZip(std::unique_ptr<Implementation> implementation);

    std::unique_ptr<Implementation> implementation;
};

} // namespace Lanth
