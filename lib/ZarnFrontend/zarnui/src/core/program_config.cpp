#include "zarnui/program_config.hpp"

#include "platform/folders.hpp"

#include <stdexcept>

namespace zarnui {

namespace programconfig {

namespace {
std::string program_name;
std::string program_id;
} // namespace

void set_program_name(const std::string& name) { program_name = name; }

void set_program_id(const std::string& id) { program_id = id; }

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

std::filesystem::path get_program_path() { return {}; }

std::filesystem::path get_asset_path(const std::string& name) {
    return get_program_path() / "assets" / std::filesystem::path(std::u8string(name.begin(), name.end()));
}

} // namespace zarnui
