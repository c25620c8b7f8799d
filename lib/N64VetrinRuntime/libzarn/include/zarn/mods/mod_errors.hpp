/*
 * Gives three stages of bringing in a mod a scoped result enum each, and a function per enum that
 * turns a result into text. Zero is Good in all three, but the other numbers overlap: 6 is
 * ManifestParseFailed, RomPatchConflict or OfflineLibraryLoadFailed, so a bare number needs its
 * type.
 */
#pragma once

// Result codes of opening a mod, loading it at game start and loading its code,
// with the fixed English texts the user sees for them.

#include <cstdint>
#include <string>

namespace zarn::mods {

// The constructor comments of the file handles quote 2, 3 and 4 from here as plain numbers, so
// renumbering would make them wrong.
enum class ModOpenError : std::int32_t {
    Good = 0,
    ModNotFound = 1,
    NotFileOrFolder = 2,
    ReadFailed = 3,
    InvalidZipFile = 4,
    ManifestMissing = 5,
    ManifestParseFailed = 6,
    ManifestSchemaInvalid = 7,
    ManifestFieldTypeWrong = 8,
    ConfigSchemaFieldMissing = 9,
    ConfigSchemaFieldTypeWrong = 10,
    ConfigSchemaDefaultInvalid = 11,
    VersionStringInvalid = 12,
    MinimumVersionStringInvalid = 13,
    DependencyStringInvalid = 14,
    ManifestFieldMissing = 15,
    DuplicateModFound = 16,
    ForDifferentGame = 17,
    DisableOptionDependencyInvalid = 18,
    HiddenOptionDependencyInvalid = 19,
    DuplicateEnumStringsFound = 20,
};

enum class ModLoadError : std::int32_t {
    Good = 0,
    GameInvalid = 1,
    NewerVersionRequired = 2,
    DependencyMissing = 3,
    DependencyVersionWrong = 4,
    CodeLoadFailed = 5,
    RomPatchConflict = 6,
    RomPatchInvalid = 7,
};

// The fixed 32-bit base lets a variable hold a number without an enumerator, such as 24.
enum class CodeModLoadError : std::int32_t {
    Good = 0,
    InternalError = 1,
    SymbolFileWithoutBinary = 2,
    BinaryWithoutSymbolFile = 3,
    SymbolFileParseFailed = 4,
    DependencyNotInManifest = 5,
    OfflineLibraryLoadFailed = 6,
    LibraryLoadFailed = 7,
    NativeExportNotFound = 8,
    TranslationFailed = 9,
    ReferenceSymbolMissing = 10,
    ImportNotFound = 11,
    CallbackEventNotFound = 12,
    ReplacedFunctionMissing = 13,
    HooksUnavailable = 14,
    HookedFunctionMissing = 15,
    FunctionNotHookable = 16,
    ReplacementNotFound = 17,
    ReplacesBasePatch = 18,
    ConflictsWithMod = 19,
    DuplicateExports = 20,
    OfflineFunctionHookedByOtherMod = 21,
    ApiVersionMissing = 22,
    ApiVersionUnsupported = 23,
};

// A value outside its family reads "<prefix><value in signed decimal>".
std::string open_error_to_string(ModOpenError error);
// RomPatchInvalid is the last name, so 8 reads as the prefix followed by "8".
std::string load_error_to_string(ModLoadError error);
std::string code_load_error_to_string(CodeModLoadError error);

} // namespace zarn::mods
