/*
 * Serves the files below a root folder under UTF-8 paths relative to it, with forward slashes.
 * Iteration walks the tree recursively and stops at regular files, while the methods that take a
 * path test it with isInsidePath before joining it to the root. A refused path looks to the caller
 * like a missing file: false, 0 or an empty string.
 */
#include "lanth/textures/file_system_directory.hpp"

#include <fstream>
#include <system_error>

namespace Lanth {

namespace {

// u8string holds char8_t, so the bytes are copied over one by one into a plain string.
std::string toUtf8(const std::filesystem::path& path) {
    const std::u8string text = path.generic_u8string();
    return {text.begin(), text.end()};
}

// Building the path from char8_t makes it read as UTF-8; a plain char string would be read in the
// platform's own narrow encoding.
std::filesystem::path fromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// Wraps a recursive walk and keeps it either on a regular file or at the end. Both the constructor
// and increment call skipToFile to hold that rule.
class FileSystemDirectoryIterator final : public FileSystemIteratorImplementation {
public:
    // An empty walk is the end.
    FileSystemDirectoryIterator(std::shared_ptr<std::filesystem::recursive_directory_iterator> folderWalk,
                                std::filesystem::path rootFolder)
        : walk(std::move(folderWalk)), root(std::move(rootFolder)) {
        skipToFile();
    }

    std::string current() override {
        if (!cacheValid) {
            // Resolving both paths goes to the file system, so the result is cached until the next
            // increment.
            const std::filesystem::path entry = std::filesystem::weakly_canonical((*walk)->path());
            cached = toUtf8(entry.lexically_relative(std::filesystem::weakly_canonical(root)));
            cacheValid = true;
        }
        return cached;
    }

    void increment() override {
        ++(*walk);
        cacheValid = false;
        skipToFile();
    }

    bool equals(const FileSystemIteratorImplementation& other) const override {
        const auto* folder = dynamic_cast<const FileSystemDirectoryIterator*>(&other);
        // A finished walk equals a default-constructed one, which is what ends a loop against
        // end().
        return folder != nullptr && *walk == *folder->walk;
    }

private:
    void skipToFile() {
        const std::filesystem::recursive_directory_iterator finished;
        while (*walk != finished && !(*walk)->is_regular_file()) {
            ++(*walk);
        }
    }

    std::shared_ptr<std::filesystem::recursive_directory_iterator> walk;
    std::filesystem::path root;
    std::string cached;
    bool cacheValid = false;
};

} // namespace

FileSystemDirectory::FileSystemDirectory(const std::filesystem::path& rootFolder)
    : root(rootFolder), endIterator(std::make_shared<FileSystemDirectoryIterator>(
                            std::make_shared<std::filesystem::recursive_directory_iterator>(), rootFolder)) {}

// Opens a new walk on each call; the standard iterator throws if the root cannot be opened.
FileSystemIterator FileSystemDirectory::begin() {
    return FileSystemIterator(std::make_shared<FileSystemDirectoryIterator>(
        std::make_shared<std::filesystem::recursive_directory_iterator>(root), root));
}

FileSystemIterator FileSystemDirectory::end() {
    return endIterator;
}

bool FileSystemDirectory::load(const std::string& path, std::uint8_t* buffer, std::uint64_t bufferSize) {
    if (!isInsidePath(path)) {
        return false;
    }
    std::ifstream file(root / fromUtf8(path), std::ios::binary);
    if (!file.is_open()) {
        return false;
    }
    file.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(bufferSize));
    // Reaching the end of the file early does not set bad(), so a bufferSize above the file's size
    // still returns true with the rest of the buffer unwritten.
    return !file.bad();
}

// Gives 0 for an empty file as well as for one that is missing or refused.
std::uint64_t FileSystemDirectory::getSize(const std::string& path) {
    if (!isInsidePath(path)) {
        return 0;
    }
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(root / fromUtf8(path), error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

bool FileSystemDirectory::exists(const std::string& path) {
    if (!isInsidePath(path)) {
        return false;
    }
    return std::filesystem::exists(root / fromUtf8(path));
}

// Resolves links in the path and returns it relative to the resolved root, or an empty string if
// the file does not exist.
std::string FileSystemDirectory::makeCanonical(const std::string& path) {
    if (!isInsidePath(path)) {
        return {};
    }
    std::error_code error;
    const std::filesystem::path file = std::filesystem::canonical(root / fromUtf8(path), error);
    if (error) {
        return {};
    }
    // The root must be resolved too: if it were itself a link, the two paths would have no common
    // start.
    const std::filesystem::path base = std::filesystem::canonical(root, error);
    if (error) {
        return {};
    }
    return toUtf8(file.lexically_relative(base));
}

} // namespace Lanth
