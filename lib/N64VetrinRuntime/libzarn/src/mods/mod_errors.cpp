/*
 * Gives each mod error code a readable text for the three families of opening, loading and code
 * loading. The public functions differ only in the table and fallback they pass to text_of, which
 * uses the numeric error value as an index. A value outside its table yields the fallback text
 * followed by the number.
 */
#include "zarn/mods/mod_errors.hpp"

#include <array>
#include <string_view>

namespace zarn::mods {

namespace {

// The position is the error's numeric value, so the texts must stay in the order of ModOpenError.
// Appending an error means adding its text at the end and raising the size; a size raised without
// a text compiles and leaves an empty string.
constexpr std::array<std::string_view, 21> open_error_texts = {
    "Good",
    "Mod does not exist",
    "Mod is not a file or folder",
    "Error reading mod file(s)",
    "Mod is an invalid zip file",
    "Mod is missing a mod.json",
    "Failed to parse mod's mod.json",
    "Mod's mod.json has an invalid schema",
    "Incorrect type for field in mod.json",
    "Missing required field in config schema in mod.json",
    "Incorrect type for field in config schema in mod.json",
    "Invalid default for option in config schema in mod.json",
    "Invalid version string in mod.json",
    "Invalid minimum zarn version string in mod.json",
    "Invalid dependency string in mod.json",
    "Missing required field in mod.json",
    "Duplicate mod found",
    "Mod is for a different game",
    "Invalid disable option dependency in mod.json",
    "Invalid hidden option dependency in mod.json",
    "Duplicate enum strings found in mod.json (enum strings are case insensitive)",
};

// Indexed by the value of ModLoadError, under the same ordering rule as the table above.
constexpr std::array<std::string_view, 8> load_error_texts = {
    "Good",
    "Invalid game",
    "Mod requires a newer version of this project",
    "Missing dependency",
    "Wrong dependency version",
    "Failed to load mod code",
    "ROM patch mod conflict",
    "Invalid ROM patch",
};

// Indexed by the value of CodeModLoadError. A text inserted in the middle would shift the messages
// of all the errors after it.
constexpr std::array<std::string_view, 24> code_load_error_texts = {
    "Good",
    "Code mod loading internal error",
    "Mod has a symbol file but no binary file",
    "Mod has a binary file but no symbol file",
    "Failed to parse mod symbol file",
    "Dependency is present in mod symbols but not in the manifest",
    "Failed to load offline mod library",
    "Failed to load mod library",
    "Failed to find native export",
    "Failed to zarnile mod",
    "Reference symbol does not exist",
    "Imported function not found",
    "Event for callback not found",
    "Function to be replaced does not exist",
    "Function hooks are currently unavailable in this project",
    "Function to be hooked does not exist",
    "Function is not hookable",
    "Failed to find replacement function",
    "Attempted to replace a function that's been patched by the base zarn",
    "Conflicts with other mod",
    "Duplicate exports in mod",
    "Offline zarniled mod has a function hooked by another mod",
    "Mod DLL does not specify an API version",
    "Mod DLL has an unsupported API version",
};

// The number is appended directly, so the trailing space in each fallback is needed.
constexpr std::string_view open_error_fallback = "Unknown mod opening error: ";
constexpr std::string_view load_error_fallback = "Unknown mod loading error ";
// Assumed wording: no code path produces such a value; it reads like the loading family's.
constexpr std::string_view code_load_error_fallback = "Unknown code mod loading error ";

// Negative values fail the range test as large unsigned ones.
template <std::size_t N>
std::string text_of(const std::array<std::string_view, N>& texts, std::string_view fallback, std::int32_t value) {
    // For the 21 opening texts, 20 is the last valid index. 21 gives "Unknown mod opening error:
    // 21", while -1 becomes 4294967295, fails the test and is still printed as -1, because the
    // signed value is what gets appended.
    if (static_cast<std::uint32_t>(value) < N) {
        return std::string(texts[static_cast<std::uint32_t>(value)]);
    }
    return std::string(fallback) + std::to_string(value);
}

} // namespace

// Never fails on an unexpected value; the caller gets its own string, not a view into the table.
std::string open_error_to_string(ModOpenError error) {
    return text_of(open_error_texts, open_error_fallback, static_cast<std::int32_t>(error));
}

std::string load_error_to_string(ModLoadError error) {
    return text_of(load_error_texts, load_error_fallback, static_cast<std::int32_t>(error));
}

std::string code_load_error_to_string(CodeModLoadError error) {
    return text_of(code_load_error_texts, code_load_error_fallback, static_cast<std::int32_t>(error));
}

} // namespace zarn::mods
