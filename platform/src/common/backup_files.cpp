#include "platform/backup_files.hpp"

#include "platform/files.hpp"
#include "platform/file_notices.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace zarn {

namespace {

// The error the last failed call left, or a plain input/output error when it
// left none.
std::error_code last_error() {
    const int code = errno;
    return code != 0 ? std::error_code(code, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

// Closes a finished temporary file. An error when some of its bytes may be
// missing: a stream error shows only after the buffer is flushed, and a full
// disk may only show when the data is synced.
std::error_code close_and_sync(std::ofstream& stream, const std::filesystem::path& temp) {
    if (!stream.is_open()) {
        return std::make_error_code(std::errc::io_error);
    }
    errno = 0;
    stream.flush();
    if (!stream.good()) {
        const std::error_code error = last_error();
        stream.close();
        return error;
    }
    errno = 0;
    stream.close();
    if (stream.fail()) {
        return last_error();
    }
    errno = 0;
    return platform::sync_file(temp) ? std::error_code() : last_error();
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
    platform::copy_file(path, staging, std::filesystem::copy_options::none, error);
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
std::error_code swap_in(const std::filesystem::path& path, std::ofstream& stream, bool keep_backup) {
    const std::filesystem::path temp = with_suffix(path, ".temp");
    std::error_code error = close_and_sync(stream, temp);
    if (error) {
        discard(temp);
        return error;
    }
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
    }
    return error;
}

std::error_code write_whole_file(const std::filesystem::path& path, std::string_view bytes, bool keep_backup) {
    errno = 0;
    std::ofstream stream(with_suffix(path, ".temp"), std::ios::out | std::ios::binary | std::ios::trunc);
    if (!stream.is_open()) {
        return last_error();
    }
    errno = 0;
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream.good()) {
        // A large write reaches the disk at once, and fails there.
        const std::error_code error = last_error();
        stream.close();
        discard(with_suffix(path, ".temp"));
        return error;
    }
    return swap_in(path, stream, keep_backup);
}

enum class CopyState { missing, whole, damaged };

struct Copy {
    CopyState state = CopyState::missing;
    std::string reason;
    std::filesystem::path kept;
    std::string keep_error;
};

// Judges one copy of a fixed-size file; a whole one is read into the buffer,
// which is left alone otherwise.
Copy judge_fixed_size(const std::filesystem::path& path, std::span<std::uint8_t> buffer, std::string_view what) {
    Copy copy;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return copy;
    }
    copy.state = CopyState::damaged;
    if (error) {
        copy.reason = "it cannot be looked at: " + error.message();
        return copy;
    }
    if (!std::filesystem::is_regular_file(status)) {
        copy.reason = "it is not a regular file";
        return copy;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size != buffer.size()) {
        copy.reason = "it holds " + std::to_string(size) + " bytes, not the " + std::to_string(buffer.size()) +
                      " of a whole " + std::string(what);
        return copy;
    }
    errno = 0;
    std::ifstream stream(path, std::ios::in | std::ios::binary);
    if (error || !stream.is_open()) {
        copy.reason = "it cannot be opened: " + (error ? error : last_error()).message();
        return copy;
    }
    std::vector<char> bytes(buffer.size());
    stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const bool whole = static_cast<std::size_t>(stream.gcount()) == bytes.size();
    // A file that changed its length since it was measured is no whole copy either.
    if (!whole || stream.peek() != std::char_traits<char>::eof()) {
        copy.reason = whole ? "it grew while it was read" : "reading it failed";
        return copy;
    }
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(buffer.data()));
    copy.state = CopyState::whole;
    return copy;
}

// What a damaged copy holds, as far as it goes, over the start of the buffer.
std::size_t read_what_is_there(const std::filesystem::path& path, std::span<std::uint8_t> buffer) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return 0;
    }
    std::ifstream stream(path, std::ios::in | std::ios::binary);
    stream.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    return static_cast<std::size_t>(stream.gcount());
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
    return !swap_in(path, stream, true);
}

std::error_code write_file_with_backup(const std::filesystem::path& path, std::string_view bytes, bool keep_backup) {
    return write_whole_file(path, bytes, keep_backup);
}

bool write_file_replacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    return !write_whole_file(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), false);
}

std::error_code probe_writable_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        return error;
    }
    // assumed: the probe's file name; one left by a killed process is taken over.
    const std::filesystem::path probe = folder / ".write-probe.temp";
    errno = 0;
    {
        std::ofstream stream(probe, std::ios::out | std::ios::binary | std::ios::trunc);
        if (!stream.is_open()) {
            return last_error();
        }
    }
    std::filesystem::remove(probe, error);
    return error;
}

std::filesystem::path keep_damaged_file(const std::filesystem::path& path, std::error_code& error) {
    error.clear();
    for (unsigned n = 1;; n++) {
        std::filesystem::path name = with_suffix(path, ".damaged");
        if (n > 1) {
            name += "." + std::to_string(n);
        }
        if (std::filesystem::exists(std::filesystem::symlink_status(name, error))) {
            continue;
        }
        if (error && error != std::errc::no_such_file_or_directory) {
            return {};
        }
        error.clear();
        std::filesystem::rename(path, name, error);
        return error ? std::filesystem::path() : name;
    }
}

FixedSizeRead read_fixed_size_file(const std::filesystem::path& path, std::span<std::uint8_t> buffer,
                                   std::string_view what) {
    FixedSizeRead result;
    const std::filesystem::path backup = with_suffix(path, ".bak");
    Copy own = judge_fixed_size(path, buffer, what);
    if (own.state == CopyState::whole) {
        result.source = FixedSizeRead::Source::File;
        result.bytes_read = buffer.size();
        return result;
    }
    Copy copy = judge_fixed_size(backup, buffer, what);
    for (auto [file, c] : {std::pair{&path, &own}, std::pair{&backup, &copy}}) {
        if (c->state == CopyState::damaged) {
            std::error_code error;
            c->kept = keep_damaged_file(*file, error);
            c->keep_error = error ? error.message() : "";
        }
    }
    result.damaged_in_place = own.state == CopyState::damaged && own.kept.empty();
    // Without a whole copy the game gets what the damaged ones hold, the file's
    // own bytes before its backup's.
    const Copy* used = nullptr;
    if (copy.state == CopyState::whole) {
        result.source = FixedSizeRead::Source::Backup;
        result.bytes_read = buffer.size();
    } else {
        for (auto [file, c] : {std::pair{&path, &own}, std::pair{&backup, &copy}}) {
            if (c->state == CopyState::damaged && used == nullptr) {
                result.bytes_read = read_what_is_there(c->kept.empty() ? *file : c->kept, buffer);
                if (result.bytes_read > 0) {
                    used = c;
                    result.source = FixedSizeRead::Source::Damaged;
                }
            }
        }
    }
    // assumed: what the lines say is used in place of a damaged copy.
    const std::string name = capitalised(what);
    for (auto [file, c] : {std::pair{&path, &own}, std::pair{&backup, &copy}}) {
        if (c->state != CopyState::damaged) {
            continue;
        }
        std::string instead;
        if (copy.state == CopyState::whole) {
            instead = "; its backup is used instead";
        } else if (c == used) {
            instead = "; no whole copy is left, so the bytes it holds are used";
        } else if (used == nullptr && (c == &copy || copy.state != CopyState::damaged)) {
            instead = "; no copy is left, so the game starts without it";
        }
        tell_damaged_file(name, *file, c->reason, c->kept, c->keep_error, instead);
    }
    return result;
}

} // namespace zarn
