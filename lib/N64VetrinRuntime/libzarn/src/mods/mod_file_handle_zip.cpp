/*
 * Reads a mod kept as a zip archive, opened from a path or from bytes in memory. Both constructors
 * build a libzip source and open it read-only; ownership passes from stream to source to archive,
 * and each failure frees what has not yet been handed on. Entry sizes are checked against the size
 * of the package before data is decoded. If opening fails, the archive pointer stays null and the
 * methods answer as if the archive held nothing.
 */
#include "zarn/mods/mod_file_handle.hpp"
#include "platform/zip_entries.hpp"

#include <zip.h>

#include <cstdio>
#include <new>
#include <stdexcept>

#include <sys/stat.h>

namespace zarn::mods {

namespace {

// Takes over the source in either case: an opened archive owns it, and on failure it is freed
// here. Callers must not touch it afterwards.
zip_t* open_archive(zip_source_t* source) {
    zip_error_t error;
    zip_error_init(&error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (archive == nullptr) {
        zip_source_free(source);
    }
    return archive;
}

// A stream of a regular file: the C library also opens folders for reading.
std::FILE* open_package(const std::filesystem::path& path, std::uint64_t& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return nullptr;
    }
    struct stat status {};
    // The check is made on the open stream, not on the path, so it describes the very file that
    // will be read even if the path is replaced meanwhile.
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    bytes = static_cast<std::uint64_t>(status.st_size);
    return file;
}

} // namespace

ZipModFileHandle::ZipModFileHandle(const std::filesystem::path& path, ModOpenError& error) {
    std::FILE* file = open_package(path, package_bytes);
    if (file == nullptr) {
        error = ModOpenError::ReadFailed;
        return;
    }
    zip_error_t source_error;
    zip_error_init(&source_error);
    // Once made, the source owns the stream and closes it.
    zip_source_t* source = zip_source_filep_create(file, 0, -1, &source_error);
    zip_error_fini(&source_error);
    if (source == nullptr) {
        // No source was made, so the stream still belongs to this constructor and must be closed
        // here.
        std::fclose(file);
        error = ModOpenError::InvalidZipFile;
        return;
    }
    archive = open_archive(source);
    error = archive != nullptr ? ModOpenError::Good : ModOpenError::InvalidZipFile;
}

// The 0 passed to zip_source_buffer_create tells libzip not to free the buffer. It is not copied
// either, so the caller must keep data alive and unchanged as long as this handle exists.
ZipModFileHandle::ZipModFileHandle(const std::uint8_t* data, std::size_t size, ModOpenError& error) {
    zip_error_t source_error;
    zip_error_init(&source_error);
    package_bytes = size;
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &source_error);
    zip_error_fini(&source_error);
    if (source != nullptr) {
        archive = open_archive(source);
    }
    error = archive != nullptr ? ModOpenError::Good : ModOpenError::InvalidZipFile;
}

ZipModFileHandle::~ZipModFileHandle() {
    if (archive != nullptr) {
        // Closes the archive without writing anything back, and releases the source it owns.
        zip_discard(archive);
    }
}

std::vector<std::uint8_t> ZipModFileHandle::read_file(const std::string& name, ModFileRead& status,
                                                      std::uint64_t size_limit, std::uint64_t& size) {
    status = ModFileRead::Absent;
    size = 0;
    if (archive == nullptr) {
        return {};
    }
    // The raw flag compares the stored name bytes without converting their encoding, so name must
    // match them exactly, letter case and folders included.
    const zip_int64_t index = zip_name_locate(archive, name.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) {
        return {};
    }
    // The entry is there: whatever fails from here on is a damaged entry.
    status = ModFileRead::Damaged;
    zip::EntryInfo info;
    // Packed data cannot be larger than the package that holds it: an entry claiming 5000 packed
    // bytes in a 3000-byte file is refused as damaged. These tests come before size is set, so it
    // stays 0 for such an entry.
    if (!zip::read_entry_info(archive, static_cast<zip_uint64_t>(index), info) ||
        info.compressed_size > package_bytes || !zip::size_is_plausible(info)) {
        return {};
    }
    // The directory's word is all there is before the entry is decoded: a
    // claim past the bound is refused before anything of its size exists.
    size = info.size;
    if (size > size_limit) {
        status = ModFileRead::TooLarge;
        return {};
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(info.size));
    } catch (const std::bad_alloc&) {
        return {};
    } catch (const std::length_error&) {
        return {};
    }
    if (!zip::read_entry(archive, info, bytes.data())) {
        return {};
    }
    status = ModFileRead::Read;
    return bytes;
}

bool ZipModFileHandle::file_exists(const std::string& name) {
    return archive != nullptr && zip_name_locate(archive, name.c_str(), ZIP_FL_ENC_RAW) >= 0;
}

bool ZipModFileHandle::file_exists_any_case(const std::string& name) {
    // The whole stored name is compared, so a lanth.json inside a subfolder does not match a
    // search for the bare name. A name with a slash can match here, unlike in a folder mod.
    return archive != nullptr && zip_name_locate(archive, name.c_str(), ZIP_FL_ENC_RAW | ZIP_FL_NOCASE) >= 0;
}

std::size_t ZipModFileHandle::entry_count() {
    const zip_int64_t count = archive != nullptr ? zip_get_num_entries(archive, 0) : 0;
    // A negative count would turn into a huge number when cast to size_t, so it is reported as 0.
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

bool ZipModFileHandle::entry_name(std::size_t index, std::string& name) {
    const char* stored = archive != nullptr ? zip_get_name(archive, index, ZIP_FL_ENC_RAW) : nullptr;
    if (stored == nullptr) {
        return false;
    }
    // Copied because the stored text belongs to the archive and goes away with it. When there is
    // no name, the caller's string is left as it was.
    name = stored;
    return true;
}

// Gives the unpacked size the archive's directory claims; nothing is decoded to confirm it. The
// installer uses it to compare with the free disk space before extracting.
bool ZipModFileHandle::entry_size(std::size_t index, std::uint64_t& size) {
    zip::EntryInfo info;
    if (archive == nullptr || !zip::read_entry_info(archive, index, info)) {
        return false;
    }
    size = info.size;
    return true;
}

bool ZipModFileHandle::extract_entry(
    std::size_t index, const std::function<bool(std::uint64_t, const std::uint8_t*, std::size_t)>& writer) {
    zip::EntryInfo info;
    // The tests run from left to right and stop at the first failure, so info is filled in before
    // its sizes are read and the writer gets no data from an entry that fails them. A false result
    // may also come after some data was written, so the caller must discard a partial output.
    return archive != nullptr && zip::read_entry_info(archive, index, info) && info.compressed_size <= package_bytes &&
           zip::size_is_plausible(info) && zip::stream_entry(archive, info, writer);
}

} // namespace zarn::mods
