/*
 * Checks the functions that turn the error codes of three families, for opening, loading and code
 * loading, into text. In each family the codes run without gaps from 0, which means success. The
 * tests therefore cast plain integers to the enum types, both to walk through a whole family and
 * to step outside it.
 */
#include "zarn/mods/mod_errors.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

using zarn::mods::CodeModLoadError;
using zarn::mods::ModLoadError;
using zarn::mods::ModOpenError;

TEST(ModErrors, ZeroIsGoodInEveryFamily) {
    EXPECT_EQ(zarn::mods::open_error_to_string(ModOpenError::Good), "Good");
    EXPECT_EQ(zarn::mods::load_error_to_string(ModLoadError::Good), "Good");
    EXPECT_EQ(zarn::mods::code_load_error_to_string(CodeModLoadError::Good), "Good");
}

TEST(ModErrors, TextsOfSampledCodes) {
    EXPECT_EQ(zarn::mods::open_error_to_string(ModOpenError::ReadFailed), "Error reading mod file(s)");
    EXPECT_EQ(zarn::mods::open_error_to_string(ModOpenError::DuplicateEnumStringsFound),
              "Duplicate enum strings found in mod.json (enum strings are case insensitive)");
    EXPECT_EQ(zarn::mods::open_error_to_string(ModOpenError::ManifestFieldMissing),
              "Missing required field in mod.json");
    EXPECT_EQ(zarn::mods::load_error_to_string(ModLoadError::RomPatchInvalid), "Invalid ROM patch");
    EXPECT_EQ(zarn::mods::load_error_to_string(ModLoadError::NewerVersionRequired),
              "Mod requires a newer version of this project");
    EXPECT_EQ(zarn::mods::code_load_error_to_string(CodeModLoadError::ImportNotFound), "Imported function not found");
    EXPECT_EQ(zarn::mods::code_load_error_to_string(CodeModLoadError::ApiVersionUnsupported),
              "Mod DLL has an unsupported API version");
    EXPECT_EQ(zarn::mods::code_load_error_to_string(CodeModLoadError::ReplacesBasePatch),
              "Attempted to replace a function that's been patched by the base zarn");
}

TEST(ModErrors, EveryCodeInsideAFamilyHasATextOfItsOwn) {
    std::set<std::string> open;
    // The bound is the last code of the family. A new code means raising it, the expected size
    // below and the first outside value in the next test.
    for (std::int32_t value = 0; value <= 20; ++value) {
        const std::string text = zarn::mods::open_error_to_string(static_cast<ModOpenError>(value));
        // The fallback text contains the number and is therefore unique too, so the size check
        // alone would not notice a code without a text. With position 0, rfind looks only at the
        // start of the string.
        EXPECT_EQ(text.rfind("Unknown", 0), std::string::npos) << value;
        open.insert(text);
    }
    // A set keeps equal strings once, so 21 entries for 21 codes mean that no two share a text.
    EXPECT_EQ(open.size(), 21u);
    std::set<std::string> load;
    for (std::int32_t value = 0; value <= 7; ++value) {
        load.insert(zarn::mods::load_error_to_string(static_cast<ModLoadError>(value)));
    }
    EXPECT_EQ(load.size(), 8u);
    std::set<std::string> code;
    for (std::int32_t value = 0; value <= 23; ++value) {
        code.insert(zarn::mods::code_load_error_to_string(static_cast<CodeModLoadError>(value)));
    }
    EXPECT_EQ(code.size(), 24u);
}

TEST(ModErrors, ValuesOutsideAFamilyGetTheFallbackWithTheSignedValue) {
    // One past the last code, 20.
    EXPECT_EQ(zarn::mods::open_error_to_string(static_cast<ModOpenError>(21)), "Unknown mod opening error: 21");
    EXPECT_EQ(zarn::mods::open_error_to_string(static_cast<ModOpenError>(-1)), "Unknown mod opening error: -1");
    // The lowest 32-bit value shows that the number is printed as signed.
    EXPECT_EQ(zarn::mods::open_error_to_string(static_cast<ModOpenError>(INT32_MIN)),
              "Unknown mod opening error: -2147483648");
    EXPECT_EQ(zarn::mods::load_error_to_string(static_cast<ModLoadError>(8)), "Unknown mod loading error 8");
    EXPECT_EQ(zarn::mods::load_error_to_string(static_cast<ModLoadError>(-3)), "Unknown mod loading error -3");
    // Starts with the first value past the last code, 23, then goes below zero and up to the
    // largest value.
    for (const std::int32_t value : {24, -1, 1000, INT32_MAX}) {
        const std::string text = zarn::mods::code_load_error_to_string(static_cast<CodeModLoadError>(value));
        EXPECT_EQ(text, "Unknown code mod loading error " + std::to_string(value));
    }
}

} // namespace
