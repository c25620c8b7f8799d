/*
 * Maps a whole file read-only into memory and holds the file handle, the mapping and the view
 * until close. Opening acquires them in that order and stores each as soon as it exists, so a
 * failed step can call close to release just what was acquired. An object can be opened again,
 * since open first drops the earlier mapping.
 */
#include "platform/mapped_file.hpp"

#include "text.hpp"

#include <windows.h>

namespace platform {

namespace {

std::string failure(const std::string& call) {
    return call + " failed with error " + std::to_string(GetLastError()) + ".";
}

HANDLE handle(std::intptr_t value) {
    return reinterpret_cast<HANDLE>(value);
}

} // namespace

MappedFile::~MappedFile() {
    close();
}

bool MappedFile::open(const std::filesystem::path& path, std::string& error) {
    close();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = failure("CreateFileW for " + detail::to_utf8(path.wstring()));
        return false;
    }
    file_ = reinterpret_cast<std::intptr_t>(file);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        // The message is built before close, whose own system calls may replace the last error.
        error = failure("GetFileSizeEx");
        close();
        return false;
    }
    // The zero sizes mean the file's current length. Windows cannot map an empty file, so one ends
    // here with an error.
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping == nullptr) {
        error = failure("CreateFileMappingW");
        close();
        return false;
    }
    mapping_ = reinterpret_cast<std::intptr_t>(mapping);
    void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    if (view == nullptr) {
        error = failure("MapViewOfFile");
        close();
        return false;
    }
    view_ = static_cast<const std::uint8_t*>(view);
    size_ = static_cast<std::uint64_t>(size.QuadPart);
    return true;
}

void MappedFile::close() {
    if (view_ != nullptr) {
        UnmapViewOfFile(view_);
        view_ = nullptr;
    }
    if (mapping_ != -1) {
        CloseHandle(handle(mapping_));
        mapping_ = -1;
    }
    if (file_ != -1) {
        CloseHandle(handle(file_));
        file_ = -1;
    }
    size_ = 0;
}

} // namespace platform
