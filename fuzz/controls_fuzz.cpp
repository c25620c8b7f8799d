// "controls.json" as a user may have edited or damaged it: reading it never
// fails on its contents nor loses its bytes, and what it read saves to a file
// that reads back to the same profiles and controllers.
#include "fuzz_files.hpp"
#include "fuzz_seeds.hpp"
#include "quiet_stderr.hpp"

#include "zarninput/controller_identity.hpp"
#include "zarninput/controls_file.hpp"
#include "zarninput/input_layer.hpp"
#include "zarninput/profiles.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace zarninput;

const fs::path& folder() {
    static const fs::path path = zarn::fuzz::scratch_folder("controls-fuzz");
    return path;
}

// A file as the program writes it, with custom profiles and two controllers,
// and the old form without "version".
zarn::fuzz::Seeds seeds() {
    reset_input_layer();
    load_controls(folder() / "none.json");
    const std::int32_t keys = add_profile("my_keys", "My keys", InputDevice::Keyboard, true);
    const std::int32_t pad = add_profile("my_pad", "My pad", InputDevice::Controller, true);
    set_binding(keys, GameInput::A, 0, {InputType::Keyboard, 30});
    set_binding(pad, GameInput::TAB_RIGHT_MENU, 1, {InputType::ControllerAxis, -6});
    ControllerGuid guid{0, "SN-1", 1118, 654, 273, 4321};
    guid.hash = controller_guid_hash(guid);
    assign_controller_profile(guid, pad);
    const fs::path written = folder() / "seed.json";
    save_controls(written);
    return {
        zarn::fuzz::file_text(written).value_or(""),
        R"({"keyboard": {"A": [{"input_type": 1, "input_id": 30}]}, "controller": {}})",
        R"({"version": 3, "profiles": [{"key": 5}], "controllers": [{"guid": "x"}]})",
        "{\"version\": 99}",
        "[]",
        "",
        // Numbers past the double range, fractions and negative or huge numbers
        // in bindings and identities: a binding saturates, an identity outside
        // the unsigned 32-bit range is dropped, the rest is read.
        R"({"version": 3, "profiles": [{"key": "k", "name": "K", "device": "Keyboard", "mappings": {
            "A": [{"input_type": 1e400, "input_id": -1e400}, {"input_type": 2.9, "input_id": -7.5}],
            "B": [{"input_type": -2147483649, "input_id": 18446744073709551615}]}}],
            "controllers": [
            {"guid": {"serial": "a", "vendor": 1e20, "product": 1, "version": 1, "crc16": 0}, "profile": "k"},
            {"guid": {"serial": "b", "vendor": -5.5, "product": 4294967296, "version": 1, "crc16": 0}, "profile": "k"},
            {"guid": {"serial": "c", "vendor": 18446744073709551616, "product": 1e400, "version": -1, "crc16": 0.5},
             "profile": "k"},
            {"guid": {"serial": "d", "vendor": 4294967295.5, "product": 65535, "version": 1, "crc16": -0.0},
             "profile": "k"}]})",
        // Nested junk where objects and arrays belong.
        R"({"version": [[[[1e999]]]], "profiles": [[[{"key": {"k": [[]]}}]], {"mappings": [[{}]]}],
            "controllers": [[{"guid": [[{"serial": [[]]}]]}]]})",
        R"({"keyboard": {"A": [[[{"input_type": [1], "input_id": {"x": 1e400}}]]]}, "controller": [[[[]]]]})",
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
    };
}

struct Snapshot {
    std::vector<InputProfile> profiles;
    std::vector<ControllerEntry> controllers;
};

Snapshot snapshot() {
    Snapshot s;
    for (std::int32_t i = 0; i < get_profile_count(); i++) {
        s.profiles.push_back(get_profile(i));
    }
    s.controllers = get_controller_entries();
    return s;
}

bool same(const Snapshot& a, const Snapshot& b) {
    if (a.profiles.size() != b.profiles.size() || a.controllers.size() != b.controllers.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.profiles.size(); i++) {
        const InputProfile& p = a.profiles[i];
        const InputProfile& q = b.profiles[i];
        if (p.key != q.key || p.name != q.name || p.device != q.device || p.custom != q.custom ||
            !(p.mappings == q.mappings)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < a.controllers.size(); i++) {
        if (a.controllers[i].guid.hash != b.controllers[i].guid.hash ||
            a.controllers[i].profile != b.controllers[i].profile) {
            return false;
        }
    }
    return true;
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = folder() / "controls.json";
    std::error_code ignored;
    // Damaged copies kept aside by the last input go too.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder(), ignored)) {
        fs::remove(entry.path(), ignored);
    }
    const std::string input(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << input;
    }
    reset_input_layer();
    {
        // The line a damaged file gets is the program's, not the run's.
        zarn::fuzz::QuietStderr quiet;
        load_controls(file);
    }
    // The bytes stay where they were, or are kept aside when they do not parse.
    if (zarn::fuzz::file_text(file) != input && zarn::fuzz::file_text(fs::path(file) += ".damaged") != input) {
        std::abort();
    }
    const fs::path copy = folder() / "again.json";
    if (!save_controls(copy)) {
        std::abort();
    }
    const Snapshot first = snapshot();
    reset_input_layer();
    if (!load_controls(copy) || !same(snapshot(), first)) {
        std::abort();
    }
    return 0;
}
