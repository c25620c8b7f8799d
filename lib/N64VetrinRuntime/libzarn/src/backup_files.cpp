#include "zarn/backup_files.hpp"

#include "platform/files.hpp"

#include <system_error>

namespace zarn {

namespace {

// Closes a finished temporary file. False when some of its bytes may be missing:
// a stream error shows only after the buffer is flushed, and a full disk may
// only show when the data is synced.
bool close_and_sync(std::ofstream& stream, const std::filesystem::path& temp) {
    if (!stream.is_open()) {
        return false;
    }
    stream.flush();
    bool written = stream.good();
    stream.close();
    written = written && !stream.fail();
    return written && platform::sync_file(temp);
}

void discard(const std::filesystem::path& temp) {
    std::error_code ignored;
    std::filesystem::remove(temp, ignored);
}

// Keeps the current file as ".bak". The copy is made beside it and renamed
// over the old backup, so a process killed during the copy leaves the previous
// backup whole instead of half of the new one.
std::error_code keep_backup_copy(const std::filesystem::path& path) {
    const std::filesystem::path staging = with_suffix(path, ".bak.temp");
    std::error_code error;
    // A copy left by a killed process; copying over a file is not portable.
    std::filesystem::remove(staging, error);
    error.clear();
    std::filesystem::copy_file(path, staging, error);
    if (!error && !platform::sync_file(staging)) {
        error = std::make_error_code(std::errc::io_error);
    }
    if (!error) {
        std::filesystem::rename(staging, with_suffix(path, ".bak"), error);
    }
    if (error) {
        discard(staging);
    }
    return error;
}

// Moves a finished ".temp" file over the path, keeping the old file as ".bak"
// when asked; on any failure the path is untouched and ".temp" is removed.
bool swap_in(const std::filesystem::path& path, std::ofstream& stream, bool keep_backup) {
    const std::filesystem::path temp = with_suffix(path, ".temp");
    if (!close_and_sync(stream, temp)) {
        discard(temp);
        return false;
    }
    std::error_code error;
    if (keep_backup && std::filesystem::exists(path, error)) {
        error = keep_backup_copy(path);
    }
    // A rename swaps the whole file in at once; a copy over the target could
    // leave it half written.
    if (!error) {
        std::filesystem::rename(temp, path, error);
    }
    if (error) {
        discard(temp);
        return false;
    }
    return true;
}

} // namespace

std::filesystem::path with_suffix(const std::filesystem::path& path, const char* suffix) {
    std::filesystem::path result = path;
    result += suffix;
    return result;
}

std::ifstream open_input_file(const std::filesystem::path& path, std::ios::openmode mode) {
    std::ifstream stream(path, mode);
    if (stream.is_open()) {
        return stream;
    }
    return open_input_file_with_backup(path, mode);
}

std::ifstream open_input_file_with_backup(const std::filesystem::path& path, std::ios::openmode mode) {
    return std::ifstream(with_suffix(path, ".bak"), mode);
}

std::ofstream open_output_file_with_backup(const std::filesystem::path& path, std::ios::openmode mode) {
    return std::ofstream(with_suffix(path, ".temp"), mode);
}

bool finalize_output_file_with_backup(const std::filesystem::path& path, std::ofstream& stream) {
    return swap_in(path, stream, true);
}

bool write_file_replacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream stream(with_suffix(path, ".temp"), std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return swap_in(path, stream, false);
}

} // namespace zarn
