// A settings page file as a user may have edited or damaged it, or its ".bak"
// copy with the file itself gone: loading never fails on its contents, loses
// none of its bytes (a copy that does not read is kept aside), and once written
// back (strings that are not UTF-8 come back replaced) the values make a round
// trip unchanged.
#include "fuzz_files.hpp"
#include "fuzz_seeds.hpp"
#include "quiet_stderr.hpp"

#include "zarn/config/config.hpp"
#include "zarn/core/rom.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace zarn::config;

zarn::fuzz::Seeds seeds() {
    return {
        R"({"mode": "Fullscreen", "scale": 2.5, "volume": 40, "name": "me", "vsync": false})",
        R"({"mode": "Nowhere", "scale": "big", "volume": 1e300, "name": 5, "vsync": "yes", "extra": [1, 2]})",
        R"({"mode": "fullscreen", "volume": -2147483649.5})",
        "[1, 2, 3]",
        "{\"name\": \"\xff\xfe\"}",
        "{",
        "",
        // Numbers past the double range, the smallest ones, huge integers and
        // negative zero, where every other member must still be read.
        R"({"mode": "Windowed", "scale": 1e400, "volume": -1e400, "name": "x", "vsync": true})",
        R"({"scale": 2.5e-400, "volume": 1.5, "mode": 12.75, "vsync": -0.0})",
        R"({"volume": 184467440737095516160000, "scale": -1797693134862315708145274237317043567981e269})",
        R"({"volume": -9223372036854775809, "scale": 1.7976931348623158e308, "name": "1e400"})",
        // Nested junk around and inside the members.
        R"({"extra": [[[[{"a": [1e999, {"b": [[]]}]}]]]], "volume": [[[1]]], "mode": {"x": ["Fullscreen"]}})",
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
        R"({"name": "\u0000\ud800", "scale": 1e400 "trailing"})",
    };
}

void declare(Config& config) {
    config.add_enum_option("mode", "Mode", "", {{0, "Windowed"}, {1, "Fullscreen"}}, 0);
    config.add_number_option("scale", "Scale", "", 0.0, 10.0, 0.5, 1, false, 1.0);
    config.add_percent_number_option("volume", "Volume", "", 80.0);
    config.add_option(ConfigOption{"name", "Name", "", false, ConfigOptionType::String, StringOptionData{"anon"}});
    config.add_bool_option("vsync", "VSync", "", true);
}

const fs::path& folder() {
    static const fs::path path = [] {
        fs::path p = zarn::fuzz::scratch_folder("config-fuzz");
        zarn::set_data_folder(p);
        return p;
    }();
    return path;
}

// Says which promise broke, so a run's log shows it next to the input.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "config_page_fuzz: %s\n", what);
    std::abort();
}

// Which promise the page file broke, or nothing.
const char* broken_promise(const fs::path& page, const std::string& input) {
    Config config("Fuzzed", "fuzzed", false);
    declare(config);
    if (!config.load()) {
        return "the first load failed";
    }
    // Whatever the load made of it, the bytes are still there: where they were
    // when they read, kept aside when they did not.
    bool kept = false;
    for (const char* suffix : {"", ".bak", ".damaged", ".bak.damaged"}) {
        kept = kept || zarn::fuzz::file_text(fs::path(page) += suffix) == input;
    }
    if (!kept) {
        return "the input's bytes are gone";
    }
    if (!config.save(config.to_json())) {
        return "writing the page back failed";
    }
    Config again("Fuzzed", "fuzzed", false);
    declare(again);
    if (!again.load() || !again.save(again.to_json())) {
        return "loading or saving the written page failed";
    }
    Config third("Fuzzed", "fuzzed", false);
    declare(third);
    if (!third.load() || third.values_to_json() != again.values_to_json()) {
        return "the values changed on a round trip";
    }
    return nullptr;
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path page = folder() / "fuzzed.json";
    // Half the inputs go to the file, the other half to its backup with the
    // file itself missing.
    const bool as_backup = size > 0 && (data[0] & 1) != 0;
    std::error_code ignored;
    // Damaged copies kept aside by the last input go too.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder(), ignored)) {
        fs::remove(entry.path(), ignored);
    }
    const std::string input(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(as_backup ? fs::path(page) += ".bak" : page, std::ios::binary);
        out << input;
    }
    const char* broken = nullptr;
    {
        // The line each damaged file gets is the program's, not the run's.
        zarn::fuzz::QuietStderr quiet;
        broken = broken_promise(page, input);
    }
    if (broken != nullptr) {
        fail(broken);
    }
    return 0;
}
