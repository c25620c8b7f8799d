#include "zarnui/program_config.hpp"

#include "platform/folders.hpp"

#include <stdexcept>
#include <system_error>

namespace zarnui {

namespace programconfig {

namespace {
std::string program_name;
std::string program_id;
} // namespace

void set_program_name(const std::string& name) {
    program_name = name;
}

void set_program_id(const std::string& id) {
    program_id = id;
}

const std::string& get_program_name() {
    if (program_name.empty()) {
        throw std::runtime_error(
            "Program name has not been set. Run zarnui::programconfig::set_program_name(...) first.");
    }
    return program_name;
}

const std::string& get_program_id() {
    if (program_id.empty()) {
        throw std::runtime_error("Program ID has not been set. Run zarnui::programconfig::set_program_id(...) first.");
    }
    return program_id;
}

} // namespace programconfig

std::filesystem::path get_app_folder_path() {
    // The throwing form: an existence test that fails for another reason than
    // "not found" must not silently fall back to the per-user folder.
    if (std::filesystem::exists("portable.txt")) {
        return std::filesystem::current_path();
    }
    std::filesystem::path base = platform::local_app_data_folder();
    if (base.empty()) {
        return {};
    }
    const std::string& id = programconfig::get_program_id();
    return base / std::filesystem::path(std::u8string(id.begin(), id.end()));
}

std::filesystem::path get_program_path() {
    return {};
}

std::vector<std::filesystem::path> get_program_file_candidates(const std::string& name) {
    const std::filesystem::path file(std::u8string(name.begin(), name.end()));
    std::vector<std::filesystem::path> candidates{get_program_path() / file};
    const std::filesystem::path program_folder = platform::executable_folder();
    if (!program_folder.empty()) {
        // Started in the program's own folder, the two are one place: it is named once.
        std::error_code error;
        const std::filesystem::path working =
            std::filesystem::weakly_canonical(std::filesystem::absolute(candidates.front(), error), error);
        const std::filesystem::path beside = program_folder / file;
        std::error_code beside_error;
        if (error || beside_error || working != std::filesystem::weakly_canonical(beside, beside_error)) {
            candidates.push_back(beside);
        }
    }
    return candidates;
}

std::filesystem::path find_program_file(const std::string& name) {
    for (const std::filesystem::path& file : get_program_file_candidates(name)) {
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) {
            return file;
        }
    }
    return {};
}

std::vector<std::filesystem::path> get_asset_folders_tried() {
    return get_program_file_candidates("assets");
}

std::filesystem::path find_assets_folder() {
    // A program started from a desktop launcher or another folder still finds the
    // assets installed beside it; the working folder's own wins where it has them.
    for (const std::filesystem::path& folder : get_asset_folders_tried()) {
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) {
            return folder;
        }
    }
    return {};
}

std::filesystem::path get_asset_path(const std::string& name) {
    std::filesystem::path folder = find_assets_folder();
    if (folder.empty()) {
        folder = get_program_path() / "assets";
    }
    return folder / std::filesystem::path(std::u8string(name.begin(), name.end()));
}

} // namespace zarnui
