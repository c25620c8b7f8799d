#pragma once

// Mod packages, texture packs and containers written as real zip files into a
// scratch data folder whose "mods" folder the opening and installing code uses.

#include "mod_context_fixture.hpp"
#include "scratch_files.hpp"
#include "zip_writer.hpp"
#include "zarn/core/rom.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace zarn::test {

inline lanth_test::Bytes bytes_of(const std::string& text) {
    return {text.begin(), text.end()};
}

// "mod.json" of a mod for game "game" at version 1.0.0 unless changed.
inline nlohmann::json manifest_json(const std::string& id, const std::string& game = "game") {
    return {{"game_id", game},    {"id", id},          {"display_name", "Mod " + id},
            {"version", "1.0.0"}, {"authors", {"me"}}, {"minimum_zarn_version", "0.0.0"}};
}

inline lanth_test::Bytes manifest_bytes(const nlohmann::json& manifest) {
    return bytes_of(manifest.dump());
}

// A zip of the given entries (stored unless the entry says otherwise).
inline lanth_test::Bytes zip_of(const std::vector<lanth_test::ZipEntry>& entries) {
    lanth_test::ZipWriter writer;
    for (const lanth_test::ZipEntry& entry : entries) {
        writer.add(entry);
    }
    return writer.build();
}

inline lanth_test::Bytes package_bytes(const std::string& id, const std::string& game = "game") {
    return zip_of(
        {{"mod.json", manifest_bytes(manifest_json(id, game)), 8}, {"mod_syms.bin", lanth_test::patternBytes(64, 7)}});
}

inline void write_zip(const std::filesystem::path& path, const std::vector<lanth_test::ZipEntry>& entries) {
    write_bytes(path, zip_of(entries));
}

// Every regular file under root, relative to it, sorted.
inline std::vector<std::string> files_under(const std::filesystem::path& root) {
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file()) {
            files.push_back(std::filesystem::relative(it->path(), root).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The data folder points into a scratch folder with "mods" and "mod_config"
// made; the one before is back afterwards.
class ScratchDataFolder : public testing::Test {
protected:
    void SetUp() override {
        saved_folder = get_data_folder();
        set_data_folder(dir / "data");
        std::filesystem::create_directories(mods_folder());
        std::filesystem::create_directories(dir / "data" / "mod_config");
    }
    void TearDown() override { set_data_folder(saved_folder); }

    std::filesystem::path mods_folder() const { return dir / "data" / "mods"; }
    std::filesystem::path mod_config_folder() const { return dir / "data" / "mod_config"; }

    ScratchDir dir;
    std::filesystem::path saved_folder;
};

} // namespace zarn::test
