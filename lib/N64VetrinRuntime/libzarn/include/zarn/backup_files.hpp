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
std::ofstream open_output_file_with_backup(const std::filesystem::path& path,
                                           std::ios::openmode mode = std::ios::out);

// Closes the ".temp" stream and swaps it in: the old file becomes ".bak", the
// new contents take the path and ".temp" is gone. When any byte of the new
// contents did not reach the disk (the stream failed, the disk is full), or the
// backup copy or the swap fails, the file at the path is left as it was, the
// ".temp" file is removed and the result is false.
bool finalize_output_file_with_backup(const std::filesystem::path& path, std::ofstream& stream);

// Replaces the file with the bytes through a ".temp" file, without a backup
// copy; a failed write leaves the previous file. True when the bytes are stored.
bool write_file_replacing(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

} // namespace zarn
