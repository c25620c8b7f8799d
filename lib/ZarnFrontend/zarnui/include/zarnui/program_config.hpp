#pragma once

// The program's display name and id, and the folders the UI reads and writes:
// the per-user data folder (or the working folder in portable mode), the
// program folder and the asset folder.

#include <filesystem>
#include <string>
#include <vector>

namespace zarnui {

namespace programconfig {

// Set once by the host's start-up, before other threads read them.
void set_program_name(const std::string& name);
void set_program_id(const std::string& id);
// Throw std::runtime_error while unset.
const std::string& get_program_name();
const std::string& get_program_id();

} // namespace programconfig

// The working folder (absolute) when "portable.txt" sits in it, else the user's
// local application data folder joined with the program id; empty when the
// system names no such folder. The folder is not created.
std::filesystem::path get_app_folder_path();
// The working folder, as the empty relative path.
std::filesystem::path get_program_path();
// Where a file the program ships is looked for, in this order: the name in the
// working folder (relative), then beside the program's executable, unless that
// is the working folder itself.
std::vector<std::filesystem::path> get_program_file_candidates(const std::string& name);
// The first of those that is a regular file; empty when none is.
std::filesystem::path find_program_file(const std::string& name);
// The folders the UI's assets are looked for in: the candidates of "assets".
std::vector<std::filesystem::path> get_asset_folders_tried();
// The first of those folders that exists; empty when none does.
std::filesystem::path find_assets_folder();
// The asset folder joined with the name: the working folder's "assets" while it
// exists (the relative path "assets" / name), else the one beside the program
// when that exists, else "assets" / name again. An empty name gives the folder.
std::filesystem::path get_asset_path(const std::string& name);

} // namespace zarnui
