#include "platform/mapped_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

MappedFile::~MappedFile() {
    close();
}

bool MappedFile::open(const std::filesystem::path& path, std::string& error) {
    close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "open for " + path.string() + " failed with error " + std::to_string(errno) + ".";
        return false;
    }
    file_ = fd;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        error = "fstat failed with error " + std::to_string(errno) + ".";
        close();
        return false;
    }
    // The descriptor stands for the mapping object here.
    mapping_ = fd;
    const auto length = static_cast<std::size_t>(status.st_size);
    void* view = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE, fd, 0);
    if (view == MAP_FAILED) {
        error = "mmap failed with error " + std::to_string(errno) + ".";
        close();
        return false;
    }
    view_ = static_cast<const std::uint8_t*>(view);
    size_ = static_cast<std::uint64_t>(status.st_size);
    return true;
}

void MappedFile::close() {
    if (view_ != nullptr) {
        ::munmap(const_cast<std::uint8_t*>(view_), static_cast<std::size_t>(size_));
        view_ = nullptr;
    }
    if (file_ >= 0) {
        ::close(static_cast<int>(file_));
    }
    file_ = -1;
    mapping_ = -1;
    size_ = 0;
}

} // namespace platform
