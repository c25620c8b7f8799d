#pragma once

// Every settings, profile, mod-list, save and pak file is written through these:
// the new contents go to the path plus ".temp", the previous file is kept as the
// path plus ".bak", and readers fall back to the ".bak" copy when the file itself
// cannot be opened. The backup is copied to the path plus ".bak.temp" and renamed
// over the old one, so that a process killed at any moment leaves every file and
// its backup whole. The suffixes are appended to the whole file name, so
// "a.json" keeps its backup in "a.json.bak".

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ios>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

namespace zarn {

// The path with a suffix appended to its file name.
std::filesystem::path with_suffix(const std::filesystem::path& path, const char* suffix);

// The file itself when it opens, otherwise its ".bak" copy (which the caller
// tests as well).
std::ifstream open_input_file(const std::filesystem::path& path, std::ios::openmode mode = std::ios::in);

// The ".bak" copy alone.
std::ifstream open_input_file_with_backup(const std::filesystem::path& path, std::ios::openmode mode = std::ios::in);

// A stream on the path plus ".temp"; write the new contents to it, then hand it
// to finalize_output_file_with_backup.
std::ofstream open_output_file_with_backup(const std::filesystem::path& path, std::ios::openmode mode = std::ios::out);

// Closes the ".temp" stream and swaps it in: the old file becomes ".bak", the
// new contents take the path and ".temp" is gone. When any byte of the new
// contents did not reach the disk (the stream failed, the disk is full), or the
// backup copy or the swap fails, the file at the path is left as it was, the
// ".temp" file is removed and the result is false.
bool finalize_output_file_with_backup(const std::filesystem::path& path, std::ofstream& stream);

// The whole write in one call: the bytes to ".temp", then swapped in as above,
// the old file kept as ".bak" unless keep_backup is false (the file at the path
// is damaged and must not become the backup). Nothing when the bytes are
// stored; otherwise why not (the file at the path is then left as it was).
std::error_code write_file_with_backup(const std::filesystem::path& path, std::string_view bytes,
                                       bool keep_backup = true);

// Replaces the file with the bytes through a ".temp" file, without a backup
// copy; a failed write leaves the previous file. True when the bytes are stored.
bool write_file_replacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Whether new files can be made in the folder (created first when missing): a
// file is made there and removed again. Nothing when they can, else why not.
std::error_code probe_writable_folder(const std::filesystem::path& folder);

// Moves a file that cannot be used out of the way of every save: to the first
// free name of path + ".damaged", ".damaged.2", ... The name it now has, or an
// empty path with why it could not move in error.
std::filesystem::path keep_damaged_file(const std::filesystem::path& path, std::error_code& error);

// A file that must hold exactly its store's size (save data, the Controller Pak
// image), read with the backup scheme. A copy that is there but is not whole
// (shorter or longer than the size, not a regular file, unreadable) is
// damaged: it is moved aside with keep_damaged_file, so that no later save
// makes it the backup, and the player is told once which file it was, why,
// what is used instead and where it is kept.
struct FixedSizeRead {
    enum class Source {
        None,    // neither copy is there: the buffer is untouched
        File,    // the file itself
        Backup,  // its ".bak" copy, the file being missing or damaged
        Damaged, // no whole copy: the damaged one's bytes, as far as they go
    };
    Source source = Source::None;
    std::size_t bytes_read = 0;
    // The damaged file could not be moved aside and is still at the path: the
    // next write must not keep it as the backup.
    bool damaged_in_place = false;
};
// `what` names the store in the message, such as "save file".
FixedSizeRead read_fixed_size_file(const std::filesystem::path& path, std::span<std::uint8_t> buffer,
                                   std::string_view what);

} // namespace zarn
