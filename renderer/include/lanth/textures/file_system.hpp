#pragma once

// Read-only files of a texture pack, named by relative UTF-8 paths with forward
// slashes, whether the pack is a folder or a zip archive.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Lanth {

class FileSystemIteratorImplementation {
public:
    virtual ~FileSystemIteratorImplementation() = default;
    virtual std::string current() = 0;
    virtual void increment() = 0;
    virtual bool equals(const FileSystemIteratorImplementation& other) const = 0;
};

// A small value; copies share one position.
class FileSystemIterator {
public:
    FileSystemIterator() = default;
    explicit FileSystemIterator(std::shared_ptr<FileSystemIteratorImplementation> implementation)
        : implementation_(std::move(implementation)) {}

    std::string operator*() const { return implementation_->current(); }
    FileSystemIterator& operator++() {
        implementation_->increment();
        return *this;
    }
    bool operator==(const FileSystemIterator& other) const { return implementation_->equals(*other.implementation_); }

private:
    std::shared_ptr<FileSystemIteratorImplementation> implementation_;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual FileSystemIterator begin() = 0;
    virtual FileSystemIterator end() = 0;
    // Reads the whole file into the buffer; callers ask getSize first.
    virtual bool load(const std::string& path, std::uint8_t* buffer, std::uint64_t bufferSize) = 0;
    // 0 when the file is absent.
    virtual std::uint64_t getSize(const std::string& path) = 0;
    // False when the size getSize gives could not come from what is stored (an
    // archive's directory that lies about an entry): nothing is read then.
    virtual bool sizeIsPossible(const std::string& path) {
        (void)path;
        return true;
    }
    virtual bool exists(const std::string& path) = 0;
    virtual std::string makeCanonical(const std::string& path) = 0;

    // A pack names files below itself only: no absolute or rooted path and no ".."
    // part, whichever slash separates the parts.
    static bool isInsidePath(std::string_view path);
};

} // namespace Lanth
