// Bytes of a "mod.json" from a downloaded mod: parsed into a manifest, once with
// the mod's configuration (options and their conditions) and once without, as
// the installer reads it.
#include "fuzz_seeds.hpp"

#include "zarn/mods/mod_manifest.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The first seed declares Enum, Number, String and Bool options. Some of its strings differ from
// the listed values only in case ("high" against "High", "LOW" against "Low"), "x" matches no
// listed value, and option "b" has a condition on itself. The second seed's Number option has no
// min, max, step or default and is also conditioned on itself. "[]" is valid JSON but not an
// object.
zarn::fuzz::Seeds seeds() {
    return {
        R"({"game_id": "vosk", "id": "m", "display_name": "M", "version": "1.2.3-beta.1",
            "authors": ["a"], "minimum_zarn_version": "0.1.0", "enabled_by_default": false,
            "dependencies": ["a:1.0.0", "*"], "optional_dependencies": ["a", "b_2:3.4.5+x"],
            "native_libraries": {"z": ["f"], "a": []},
            "config_schema": {"options": [
              {"id": "e", "name": "E", "type": "Enum", "options": ["Low", "High"], "default": "high",
               "hidden_from": {"id": "b", "matches": true}},
              {"id": "n", "name": "N", "type": "Number", "min": -1, "max": 2.5, "step": 0.5, "precision": 1,
               "percent": true, "default": 1, "disabled_from": {"id": "e", "matches": ["LOW", "x", "High"]}},
              {"id": "s", "name": "S", "type": "String", "default": "t"},
              {"id": "b", "name": "B", "type": "Bool", "default": true, "disabled_from": {"id": "b", "matches": false}}
            ]}})",
        R"({"game_id": "g", "id": "x", "display_name": "X", "version": "65535.65535.65535", "authors": [],
            "minimum_zarn_version": "1.0.0", "config_schema": {"options": [{"id": "n", "name": "N", "type": "Number",
            "disabled_from": {"id": "n", "matches": 1}}]}})",
        "[]",
        "",
    };
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Const, so the first parse cannot change what the second one reads.
    const std::vector<std::uint8_t> bytes(data, data + size);
    {
        zarn::mods::ModManifest manifest;
        zarn::config::Config config;
        std::string detail;
        // The result and detail go unchecked because a refused manifest is as good an outcome as
        // an accepted one.
        zarn::mods::parse_manifest(manifest, bytes, detail, &config);
    }
    // Fresh objects, so nothing stored by the first parse carries over into this one.
    zarn::mods::ModManifest manifest;
    std::string detail;
    zarn::mods::parse_manifest(manifest, bytes, detail, nullptr);
    return 0;
}
