#pragma once

// Puts mod packages (".nzm"), texture packs (".ltz") and the libraries (".dll")
// that come with a package in a container zip into the mods folder, in two
// phases: staging writes each item beside its final place as the final path
// plus ".new" (a name that is the installer's own: one left by an install that
// did not finish is cleared away), syncs and checks it; then the caller either
// finalises (each staged file replaces its final one in one rename) or cancels
// (every staged file is deleted). Nothing throws: every refusal is a text for
// the user that names the file and says why. No file stays open between the
// phases.

#include "zarn/core/version.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zarn::mods {

class ZipModFileHandle;

struct PendingModInstall {
    std::string mod_id;
    std::string display_name;
    // A texture pack found in a container keeps the unknown version.
    ProjectVersion version{-1, -1, -1, {}};
    // The final path; the staged file is this plus ".new".
    std::filesystem::path mod_path;
    // Libraries staged with the first package of a container, as final paths.
    std::vector<std::filesystem::path> additional_files;
    bool replaces_existing = false;
};

struct InstallResult {
    std::vector<std::string> errors;
    std::vector<PendingModInstall> pending;
};

// Stages every path into the mods folder (zarn::get_mods_folder).
void install_mods(const std::vector<std::filesystem::path>& paths, InstallResult& result);
// One dropped ".nzm" or ".ltz" file, copied whole.
void install_from_mod_zip(const std::filesystem::path& source, ZipModFileHandle& archive, InstallResult& result);
// The ".nzm", ".ltz" and ".dll" entries of a container zip, streamed out one by one.
void install_from_zip(const std::filesystem::path& container, ZipModFileHandle& archive, InstallResult& result);

// Swaps the staged file of final_path in; a failure appends its message.
void finalize_install(std::vector<std::string>& messages, const std::filesystem::path& final_path);
// Every item's files in turn; with not_installed given, the mod paths of the
// items of which a file did not go in are put there.
void finalize_mod_installation(const InstallResult& result, std::vector<std::string>& messages,
                               std::vector<std::filesystem::path>* not_installed = nullptr);
// Deletes every staged file of the result; reports nothing.
void cancel_mod_installation(const InstallResult& result, std::vector<std::string>& messages);

// What an install ended midway (a quit before the overwrite question was
// answered, a kill, a full disk) left in the mods folder and below: its staged
// files are deleted, and a file an older build's swap had moved aside as
// ".old" is put back where nothing replaced it (deleted where something did).
// Run at start, before the first scan.
void recover_unfinished_installs(const std::filesystem::path& mods_folder);

// Writes size bytes at offset; size, or 0 when the stream failed.
std::size_t write_to_stream_callback(std::ofstream& stream, std::uint64_t offset, const void* data, std::size_t size);
// Exactly ".dll", letter case included.
bool has_dll_extension(const std::filesystem::path& path);

} // namespace zarn::mods
