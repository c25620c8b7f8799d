#include "mod_code_fixture.hpp"

#include "zarn/mods/mod_code_handle.hpp"

#include "platform/dynamic_library.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zarn::test {
namespace {

using mods::CodeModLoadError;
using Access = mods::ModContextTestAccess;

// The eight functions the offline libraries export: "entry", then mod_func_1 to 7.
ModCode offline_code() {
    ModCode code;
    std::vector<std::uint32_t> words;
    std::vector<ModCode::Writer::Function> functions;
    for (std::uint32_t i = 0; i < 8; i++) {
        words.insert(words.end(), {mips::jr_ra, mips::nop});
        functions.push_back({i * 8, 8});
    }
    code.add_section(0x80400000, words, functions);
    code.add_section(0x80500000, returning_function());
    code.export_function(0, "entry");
    return code;
}

// Reads a variable of a loaded library, opened a second time by path.
class LibraryView {
public:
    explicit LibraryView(const std::filesystem::path& path) : handle_(platform::open_library(path.string())) {}
    ~LibraryView() { platform::close_library(handle_); }
    template <typename T>
    T& get(const char* name) {
        void* symbol = platform::find_symbol(handle_, name);
        EXPECT_NE(symbol, nullptr) << name;
        return *static_cast<T*>(symbol);
    }

private:
    platform::LibraryHandle handle_;
};

class ModCodeHandleTest : public ModCodeTest {
protected:
    std::size_t add_offline(const std::string& library, ModCode code = offline_code()) {
        return add({.id = library, .files = code.files(), .root = mod_library_dir() / (library + ".offline.nzm")});
    }
};

TEST(ModApiVersionTest, OnlyVersionOneIsAccepted) {
    struct Case {
        std::int32_t version;
        CodeModLoadError expected;
        std::string detail;
    };
    for (const Case& c : {Case{1, CodeModLoadError::Good, ""}, Case{-1, CodeModLoadError::ApiVersionMissing, ""},
                          Case{2, CodeModLoadError::ApiVersionUnsupported, "2"},
                          Case{-2, CodeModLoadError::ApiVersionUnsupported, "4294967294"}}) {
        std::string detail;
        EXPECT_EQ(mods::check_api_version(c.version, detail), c.expected) << c.version;
        EXPECT_EQ(detail, c.detail);
    }
}

TEST(ModDynamicLibraryTest, ReadsTheVersionAndRefusesWhatIsNoLibrary) {
    const mods::DynamicLibrary good(mod_library_dir() / "good.offline.dll");
    EXPECT_TRUE(good.is_loaded());
    EXPECT_EQ(good.api_version, 1);
    const mods::DynamicLibrary unversioned(mod_library_dir() / "noversion.offline.dll");
    EXPECT_TRUE(unversioned.is_loaded());
    EXPECT_EQ(unversioned.api_version, -1);
    for (const std::filesystem::path& path :
         {mod_library_dir() / "absent.dll", mod_library_dir(), std::filesystem::path()}) {
        const mods::DynamicLibrary library(path);
        EXPECT_FALSE(library.is_loaded()) << path;
        EXPECT_EQ(library.get_symbol("zarn_api_version"), nullptr);
    }
}

TEST_F(ModCodeHandleTest, OfflineLibrariesThatCannotServeAreRefused) {
    struct Case {
        const char* library;
        CodeModLoadError expected;
        std::string detail;
    };
    const std::string dir = mod_library_dir().string();
    const std::vector<Case> cases = {
        {"noversion", CodeModLoadError::ApiVersionMissing, "noversion.offline.dll"},
        {"v2", CodeModLoadError::ApiVersionUnsupported, "v2.offline.dll:2"},
        {"nosections", CodeModLoadError::OfflineLibraryLoadFailed, dir + "/nosections.offline.dll"},
        {"absent", CodeModLoadError::OfflineLibraryLoadFailed, dir + "/absent.offline.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        const std::size_t mod = add_offline(c.library);
        std::string detail;
        ASSERT_EQ(load_all({mod}, detail), c.expected);
        EXPECT_EQ(detail, c.detail);
    }
}

TEST_F(ModCodeHandleTest, LibraryWithoutAFunctionExportIsRefused) {
    ModCode code = offline_code();
    code.symbols.sections[0].functions.push_back({0x40, 0}); // function 8: no mod_func_8 in the library
    const std::size_t mod = add_offline("good", code);
    std::string detail;
    EXPECT_EQ(load_all({mod}, detail), CodeModLoadError::OfflineLibraryLoadFailed);
    EXPECT_EQ(handle(mod).code_handle, nullptr);
}

TEST_F(ModCodeHandleTest, OfflineLibraryServesItsFunctionsAndInterface) {
    const std::size_t mod = add_offline("good");
    std::string detail;
    ASSERT_EQ(load_all({mod}, detail), CodeModLoadError::Good) << detail;
    mods::ModCodeHandle& code = *handle(mod).code_handle;
    EXPECT_TRUE(code.is_good());
    EXPECT_EQ(code.api_version(), 1);
    EXPECT_EQ(code.base_event_index(), 0u);

    // Function 7 has no name: its export is mod_func_7. Each is in the lookup
    // at its loaded address.
    machine.call(code.function_handle(7));
    EXPECT_EQ(machine.reg(2), 107u);
    machine.call(code.function_handle(0));
    EXPECT_EQ(machine.reg(2), 100u);
    const std::vector<std::uint32_t>& loaded = handle(mod).section_load_addresses;
    for (std::size_t i = 0; i < 8; i++) {
        EXPECT_EQ(get_function(loaded[0] + static_cast<std::uint32_t>(i) * 8), code.function_handle(i)) << i;
    }

    LibraryView view(mod_library_dir() / "good.offline.dll");
    EXPECT_EQ(view.get<void*>("get_function"), reinterpret_cast<void*>(&get_function));
    EXPECT_EQ(view.get<void*>("zarn_trigger_event"), reinterpret_cast<void*>(&zarn_trigger_event));
    EXPECT_EQ(view.get<void*>("do_break"), reinterpret_cast<void*>(&do_break));
    EXPECT_EQ(view.get<std::int32_t*>("reference_section_addresses"), section_addresses);

    code.set_import(0, game_function);
    code.set_section_address(1, 0x81234560);
    EXPECT_EQ(view.get<std::uint32_t[4]>("section_addresses")[1], 0x81234560u);
    machine.call(code.function_handle(1)); // calls import 0
    EXPECT_EQ(machine.reg(2), 77u);
}

TEST_F(ModCodeHandleTest, OfflineReferenceSymbolsTakeOnlyGameFunctionSlots) {
    ModCode code = offline_code();
    // A call of the game function, an import, an event and an absolute word: only the first takes a slot.
    code.import("f", code.dependency("*"));
    code.symbols.sections[1].relocs = {{0, N64Zarn::reloc_mips_26, 0, target_import},
                                       {0, N64Zarn::reloc_mips_26, 0, target_event},
                                       {4, N64Zarn::reloc_mips_32, game_function_offset, game_section_rom},
                                       {4, N64Zarn::reloc_mips_26, game_function_offset, game_section_rom}};
    code.event("e");
    const std::size_t mod = add_offline("good", code);
    std::string detail;
    ASSERT_EQ(load_all({mod}, detail), CodeModLoadError::Good) << detail;
    mods::ModCodeHandle& handle_code = *handle(mod).code_handle;
    LibraryView view(mod_library_dir() / "good.offline.dll");
    auto& slots = view.get<GuestFunction* [4]>("reference_symbol_funcs");
    slots[1] = nullptr;
    ASSERT_EQ(handle_code.resolve_reference_symbols(symbols_of(mod), detail), CodeModLoadError::Good);
    EXPECT_EQ(slots[0], &game_function);
    EXPECT_EQ(slots[1], nullptr);
    machine.call(handle_code.function_handle(2)); // calls reference symbol 0
    EXPECT_EQ(machine.reg(2), 77u);
}

TEST_F(ModCodeHandleTest, ReferenceToAMissingGameFunctionIsReported) {
    ModCode code = offline_code();
    code.symbols.sections[1].relocs = {{0, N64Zarn::reloc_mips_26, 0x48, game_section_rom}};
    const std::size_t mod = add_offline("good", code);
    std::string detail;
    ASSERT_EQ(load_all({mod}, detail), CodeModLoadError::Good);
    EXPECT_EQ(handle(mod).code_handle->resolve_reference_symbols(symbols_of(mod), detail),
              CodeModLoadError::ReferenceSymbolMissing);
    EXPECT_EQ(detail, "section: 0 func offset: 0x48");
}

TEST_F(ModCodeHandleTest, OfflineModWhoseReplacementIsHookedFailsBeforeLoading) {
    ModCode code = offline_code();
    const std::uint32_t target = game_section_vram + game_function_offset;
    code.symbols.replacements.push_back({0, game_section_rom, target, 0});
    ModCode hooker;
    hooker.add_section(0x80400000, returning_function(), {{0, 8}});
    hooker.symbols.hooks.push_back({0, game_section_rom, target, 1});
    // The library does not even exist: the hook is found first.
    const std::size_t offline = add_offline("absent", code);
    const std::size_t other = add({.id = "hooker", .files = hooker.files()});
    std::string detail;
    EXPECT_EQ(load_all({other, offline}, detail), CodeModLoadError::OfflineFunctionHookedByOtherMod);
    EXPECT_EQ(detail, "");
    EXPECT_EQ(handle(offline).code_handle, nullptr);
}

TEST_F(ModCodeHandleTest, TranslatedCodeEntersItsFunctionsInTheLookup) {
    ModCode code;
    code.add_section(0x80400000, {mips::addiu_v0(5), mips::jr_ra, mips::nop, mips::addiu_v0(6), mips::jr_ra, mips::nop},
                     {{0, 12}, {12, 12}});
    const std::size_t first = add({.id = "first", .files = code.files()});
    const std::size_t second = add({.id = "second", .files = code.files()});
    std::string detail;
    ASSERT_EQ(load_all({first, second}, detail), CodeModLoadError::Good) << detail;
    const std::vector<std::uint32_t>& a = handle(first).section_load_addresses;
    const std::vector<std::uint32_t>& b = handle(second).section_load_addresses;
    EXPECT_EQ(a, (std::vector<std::uint32_t>{mod_load_address}));
    EXPECT_EQ(b, (std::vector<std::uint32_t>{mod_load_address + 0x420}));
    mods::ModCodeHandle& code_a = *handle(first).code_handle;
    EXPECT_EQ(code_a.api_version(), 1);
    EXPECT_EQ(get_function(a[0] + 12), code_a.function_handle(1));
    EXPECT_EQ(get_function(b[0]), handle(second).code_handle->function_handle(0));
    EXPECT_NE(get_function(b[0]), code_a.function_handle(0));
    machine.call_address(b[0] + 12);
    EXPECT_EQ(machine.reg(2), 6u);
}

TEST_F(ModCodeHandleTest, UntranslatableCodeFails) {
    ModCode code;
    // The third function holds a word the console's CPU does not have.
    code.add_section(0x80400000, {mips::jr_ra, mips::nop, mips::jr_ra, mips::nop, 0x7C000000, mips::jr_ra, mips::nop},
                     {{0, 8}, {8, 8}, {16, 12}});
    const std::size_t mod = add({.id = "bad", .files = code.files()});
    std::string detail = "left over";
    EXPECT_EQ(load_all({mod}, detail), CodeModLoadError::TranslationFailed);
    EXPECT_EQ(detail, "");
    EXPECT_EQ(handle(mod).code_handle, nullptr);
}

TEST_F(ModCodeHandleTest, NativeLibrariesOfTheModFolder) {
    using Entry = mods::NativeLibraryEntry;
    struct Case {
        const char* name;
        std::vector<Entry> libraries;
        CodeModLoadError expected;
        std::string detail;
        std::size_t loaded; // libraries kept by the mod
    };
    const std::vector<Case> cases = {
        {"two libraries", {{"nat_a", {"nat_a"}}, {"nat_b", {"nat_b"}}}, CodeModLoadError::Good, "", 2},
        {"the same export twice",
         {{"nat_a", {"nat_a"}}, {"nat_b", {"nat_a"}}},
         CodeModLoadError::DuplicateExports,
         "nat_a",
         2},
        {"a missing export",
         {{"nat_b", {"nat_b", "missing_fn"}}},
         CodeModLoadError::NativeExportNotFound,
         "nat_b:missing_fn",
         1},
        {"a missing library", {{"nat_absent", {"x"}}}, CodeModLoadError::LibraryLoadFailed, "nat_absent.dll", 1},
        {"no API version", {{"nat_noversion", {"nat_c"}}}, CodeModLoadError::ApiVersionMissing, "nat_noversion.dll", 1},
        {"another API version", {{"nat_v3", {"nat_d"}}}, CodeModLoadError::ApiVersionUnsupported, "nat_v3.dll:3", 1},
        // Names that would leave the mod's folder load nothing.
        {"a folder part", {{"sub/nat_a", {"nat_a"}}}, CodeModLoadError::LibraryLoadFailed, "sub/nat_a.dll", 0},
        {"a parent folder",
         {{"../libzarn_mod_libraries/nat_a", {"nat_a"}}},
         CodeModLoadError::LibraryLoadFailed,
         "../libzarn_mod_libraries/nat_a.dll",
         0},
        {"dots", {{"..", {"nat_a"}}}, CodeModLoadError::LibraryLoadFailed, "...dll", 0},
        {"an absolute path",
         {{mod_library_dir().string() + "/nat_a", {"nat_a"}}},
         CodeModLoadError::LibraryLoadFailed,
         mod_library_dir().string() + "/nat_a.dll",
         0},
        {"a backslash", {{"x\\nat_a", {"nat_a"}}}, CodeModLoadError::LibraryLoadFailed, "x\\nat_a.dll", 0},
        {"empty", {{"", {"nat_a"}}}, CodeModLoadError::LibraryLoadFailed, ".dll", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModCode code;
        code.add_section(0x80400000, returning_function(), {{0, 8}});
        const std::size_t mod = add({.id = c.name,
                                     .files = code.files(),
                                     .root = mod_library_dir() / "m.nzm",
                                     .native_libraries = c.libraries});
        std::string detail;
        EXPECT_EQ(load_all({mod}, detail), c.expected);
        EXPECT_EQ(detail, c.detail);
        EXPECT_EQ(handle(mod).native_libraries.size(), c.loaded);
    }

    // Both libraries' exports are found; nat_a reads its value from a library
    // beside it.
    mods::ModHandle& both = handle(0);
    GuestFunction* func = nullptr;
    ASSERT_TRUE(both.find_export("nat_a", func));
    machine.call(func);
    EXPECT_EQ(machine.reg(2), 300u);
    ASSERT_TRUE(both.find_export("nat_b", func));
    machine.call(func);
    EXPECT_EQ(machine.reg(2), 201u);
    EXPECT_FALSE(both.find_export("nat_c", func));
}

TEST_F(ModCodeHandleTest, BuiltInModLoadsNoNativeLibrary) {
    ModCode code;
    code.add_section(0x80400000, returning_function(), {{0, 8}});
    const std::size_t mod = add({.id = "builtin", .files = code.files(), .native_libraries = {{"nat_a", {"nat_a"}}}});
    handle(mod).manifest.mod_root_path.clear();
    std::string detail;
    EXPECT_EQ(load_all({mod}, detail), CodeModLoadError::LibraryLoadFailed);
    EXPECT_EQ(detail, "nat_a.dll");
    EXPECT_TRUE(handle(mod).native_libraries.empty());
}

TEST_F(ModCodeHandleTest, ExportsOfTheCodeComeBeforeThoseOfItsLibraries) {
    ModCode code;
    code.add_section(0x80400000, {mips::addiu_v0(9), mips::jr_ra, mips::nop}, {{0, 12}});
    code.export_function(0, "nat_b");
    code.event("ready");
    const std::size_t mod = add({.id = "m",
                                 .files = code.files(),
                                 .root = mod_library_dir() / "m.nzm",
                                 .native_libraries = {{"nat_b", {"nat_b"}}}});
    Access::event_count(context) = 3;
    std::string detail;
    ASSERT_EQ(load_all({mod}, detail), CodeModLoadError::Good) << detail;
    GuestFunction* func = nullptr;
    ASSERT_TRUE(handle(mod).find_export("nat_b", func));
    EXPECT_EQ(func, handle(mod).code_handle->function_handle(0));
    std::size_t event = 0;
    ASSERT_TRUE(handle(mod).find_event("ready", event));
    EXPECT_EQ(event, 3u);
    EXPECT_FALSE(handle(mod).find_event("other", event));
}

} // namespace
} // namespace zarn::test
