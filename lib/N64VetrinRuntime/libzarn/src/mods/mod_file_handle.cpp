/*
 * Reads a mod's files by name, with the shared convenience overloads here and the handle for mods
 * kept as plain folders. The overloads all lead to one virtual-style read that takes a size limit
 * and reports a status and a size. The folder handle joins names to its root only after checking
 * that they stay inside it, then measures the file before making a buffer. An empty result alone
 * does not mean failure, since an empty file gives one too; the status decides.
 */
#include "zarn/mods/mod_file_handle.hpp"

#include "zarn/config/config.hpp"
#include "platform/contained_path.hpp"

#include <fstream>
#include <limits>
#include <new>
#include <stdexcept>
#include <system_error>

namespace zarn::mods {

std::string damaged_file_text(const std::string& name) {
    return name + " is damaged or unreadable";
}

std::string too_large_file_text(const std::string& name, std::uint64_t size) {
    return name + " holds " + std::to_string(size) + " bytes, more than the " +
           std::to_string(mod_text_file_size_limit) + " a mod's text file may";
}

std::vector<std::uint8_t> ModFileHandle::read_file(const std::string& name, ModFileRead& status) {
    std::uint64_t size = 0;
    // The largest 64-bit value serves as no limit, and the size the full overload reports is
    // dropped.
    return read_file(name, status, std::numeric_limits<std::uint64_t>::max(), size);
}

std::vector<std::uint8_t> ModFileHandle::read_file(const std::string& name, bool& exists) {
    ModFileRead status = ModFileRead::Absent;
    std::vector<std::uint8_t> bytes = read_file(name, status);
    // Damaged and TooLarge also come out as false here; callers that must tell them from a missing
    // file need the status overload.
    exists = status == ModFileRead::Read;
    return bytes;
}

std::vector<std::uint8_t> ModFileHandle::read_text_file(const std::string& name, ModFileRead& status,
                                                        std::uint64_t& size) {
    return read_file(name, status, mod_text_file_size_limit, size);
}

// The outcome is told through error, which each branch sets. A path that exists but is not a
// folder gets NotFileOrFolder, because this handle works on folders alone.
LooseModFileHandle::LooseModFileHandle(const std::filesystem::path& path, ModOpenError& error) : root(path) {
    std::error_code status_error;
    const std::filesystem::file_status status = std::filesystem::status(root, status_error);
    if (status_error || !std::filesystem::exists(status)) {
        error = ModOpenError::ReadFailed;
    } else if (!std::filesystem::is_directory(status)) {
        error = ModOpenError::NotFileOrFolder;
    } else {
        error = ModOpenError::Good;
    }
}

namespace {

bool names_regular_file(const std::filesystem::path& path) {
    std::error_code error;
    // With the error_code overload a failed lookup returns false instead of throwing. Symbolic
    // links are followed, so a link to a regular file counts.
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

std::vector<std::uint8_t> LooseModFileHandle::read_file(const std::string& name, ModFileRead& status,
                                                        std::uint64_t size_limit, std::uint64_t& size) {
    status = ModFileRead::Absent;
    size = 0;
    if (!zarn::is_contained_path(name)) {
        return {};
    }
    const std::filesystem::path path = root / std::filesystem::path(name);
    if (!names_regular_file(path)) {
        return {};
    }
    // From here on the file is there: a failure is an unreadable file.
    status = ModFileRead::Damaged;
    std::ifstream stream(path, std::ios::binary);
    if (!stream.good()) {
        return {};
    }
    stream.seekg(0, std::ios::end);
    const std::streamoff end = stream.tellg();
    stream.seekg(0, std::ios::beg);
    // tellg gives -1 when the position is unknown, which must be caught before the cast below
    // turns it into a huge unsigned size.
    if (end < 0 || !stream.good()) {
        return {};
    }
    size = static_cast<std::uint64_t>(end);
    // Checked before the buffer is made, so an oversized file costs no memory. A file of exactly
    // size_limit bytes is accepted, and size keeps the real length for the caller's message.
    if (size > size_limit) {
        status = ModFileRead::TooLarge;
        return {};
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(end));
    } catch (const std::bad_alloc&) {
        return {};
    } catch (const std::length_error&) {
        return {};
    }
    stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that shrank under us would come back padded with zeros: it reads as absent.
    if (static_cast<std::size_t>(stream.gcount()) != bytes.size()) {
        // The status is still Damaged here, and the bool overload turns that into exists being
        // false.
        return {};
    }
    status = ModFileRead::Read;
    return bytes;
}

bool LooseModFileHandle::file_exists(const std::string& name) {
    return zarn::is_contained_path(name) && names_regular_file(root / std::filesystem::path(name));
}

bool LooseModFileHandle::file_exists_any_case(const std::string& name) {
    if (file_exists(name)) {
        return true;
    }
    // Only the root folder is searched below, so a name with a slash could never equal a single
    // file name; such names get the exact test above and nothing more.
    if (!zarn::is_contained_path(name) || name.find('/') != std::string::npos) {
        return false;
    }
    std::error_code error;
    // The error_code forms of the constructor and increment end the walk on failure rather than
    // throw, and the answer is then false.
    for (std::filesystem::directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (config::equal_ignoring_ascii_case(it->path().filename().string(), name) && names_regular_file(it->path())) {
            return true;
        }
    }
    return false;
}

} // namespace zarn::mods
