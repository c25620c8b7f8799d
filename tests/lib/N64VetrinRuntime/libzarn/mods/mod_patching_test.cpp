#include "mod_loading_fixture.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace zarn::test {

namespace {

template <int N>
void log_hook(std::uint8_t*, guest_context*) {
    hook_log().push_back(N);
}

} // namespace

std::vector<int>& hook_log() {
    static std::vector<int> log;
    static const bool registered = [] {
        register_mod_export("loading_test_log_1", log_hook<1>);
        register_mod_export("loading_test_log_2", log_hook<2>);
        register_mod_export("loading_test_log_3", log_hook<3>);
        register_mod_export("loading_test_log_4", log_hook<4>);
        return true;
    }();
    (void)registered;
    return log;
}

namespace {

using mods::CodeModLoadError;
using mods::ModLoadError;
using mods::ModLoadErrorDetails;
using testing::ElementsAre;
using testing::FieldsAre;

std::string code_error(CodeModLoadError error, const std::string& detail) {
    return mods::code_load_error_to_string(error) + ":" + detail;
}

TEST(EntryJump, MovesTheTargetIntoRaxAndJumpsThroughIt) {
    const auto jump = mods::entry_jump(reinterpret_cast<const void*>(std::uintptr_t{0x1122334455667788}));
    EXPECT_THAT(jump, ElementsAre(0x48, 0xB8, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0xFF, 0xE0));
}

TEST(GameFunctionDetail, HexWithoutAndWithPadding) {
    EXPECT_EQ(mods::game_function_detail(0x1000, 0x80000400), "section: 0x1000 func: 0x80000400");
    EXPECT_EQ(mods::game_function_detail(0xD2720, 0x400), "section: 0xd2720 func: 0x00000400");
}

// The plan builders over the section table alone.
class HookPlanTest : public ModLoadingTest {
protected:
    std::vector<ModLoadErrorDetails> plan(std::vector<mods::HookRequest> hooks,
                                          const mods::BasePatchedFunctions& base_patched = {}) {
        mods::sort_hook_requests(hooks);
        return mods::plan_game_function_hooks(hooks, get_section_address_map(), base_patched, result);
    }
    mods::HookRegenerationPlan result;
};

TEST_F(HookPlanTest, EntryAndReturnHooksShareOneFunction) {
    EXPECT_TRUE(plan({{{code_section_rom, a_vram, true}, 4}, {{code_section_rom, a_vram, false}, 3}}).empty());
    ASSERT_EQ(result.functions.size(), 1u);
    EXPECT_EQ(result.functions[0].offset, 0x10u);
    EXPECT_EQ(result.functions[0].size, 12u);
    EXPECT_THAT(result.host_functions, ElementsAre(&patch_target_a));
    EXPECT_EQ(result.entry_hooks, (std::unordered_map<std::uint64_t, std::uint64_t>{{0, 3}}));
    EXPECT_EQ(result.return_hooks, (std::unordered_map<std::uint64_t, std::uint64_t>{{0, 4}}));
    ASSERT_EQ(result.sections.size(), 1u);
    EXPECT_EQ(result.sections[0].vram, native_vram);
    EXPECT_TRUE(result.sections[0].relocatable);
}

TEST_F(HookPlanTest, SectionsInRomOrderAndOnlyTheFunctionsOwnRelocations) {
    EXPECT_TRUE(plan({{{plan_section_rom, e_vram, false}, 2},
                      {{code_section_rom, b_vram, false}, 0},
                      {{plan_section_rom, d_vram, true}, 1}})
                    .empty());
    ASSERT_EQ(result.sections.size(), 2u);
    EXPECT_EQ(result.sections[0].rom, code_section_rom);
    EXPECT_EQ(result.sections[0].first_function, 0u);
    EXPECT_EQ(result.sections[1].rom, plan_section_rom);
    EXPECT_EQ(result.sections[1].section_index, 1u);
    EXPECT_EQ(result.sections[1].first_function, 1u);
    EXPECT_EQ(result.sections[1].first_reloc, 0u) << "B has no relocation";
    // D holds the one at 0x08, E those at 0x10 and 0x1C; the one at 0x40 lies past both.
    ASSERT_EQ(result.relocs.size(), 3u);
    EXPECT_THAT(result.relocs[0], FieldsAre(0x08u, 1u, 0x40u, N64Zarn::reloc_mips_hi16));
    EXPECT_THAT(result.relocs[1], FieldsAre(0x10u, 1u, 0x44u, N64Zarn::reloc_mips_lo16));
    EXPECT_THAT(result.relocs[2], FieldsAre(0x1Cu, 0u, 0x48u, N64Zarn::reloc_mips_26));
    EXPECT_EQ(result.return_hooks, (std::unordered_map<std::uint64_t, std::uint64_t>{{1, 1}}));
    EXPECT_EQ(result.entry_hooks, (std::unordered_map<std::uint64_t, std::uint64_t>{{0, 0}, {2, 2}}));
}

TEST_F(HookPlanTest, FunctionsThatCannotBeHooked) {
    struct Case {
        mods::HookDefinition hook;
        std::string details;
    };
    const std::vector<Case> cases = {
        {{code_section_rom, native_vram, false}, "Function is not hookable:section: 0x1000 func: 0x80000400"},
        {{code_section_rom, a_vram + 4, false},
         "Function to be hooked does not exist:section: 0x1000 func: 0x80000414"},
        {{0x5000, a_vram, true}, "Function to be hooked does not exist:section: 0x5000 func: 0x80000410"},
    };
    for (const Case& c : cases) {
        result = {};
        EXPECT_THAT(plan({{c.hook, 0}}), ElementsAre(FieldsAre("", ModLoadError::CodeLoadFailed, c.details)))
            << c.details;
    }
}

TEST_F(HookPlanTest, BasePatchedFunctionsAreSetAside) {
    const mods::BasePatchedFunctions base_patched = {{&patch_target_b, {2, 5}}};
    EXPECT_TRUE(
        plan({{{code_section_rom, b_vram, true}, 7}, {{code_section_rom, a_vram, false}, 6}}, base_patched).empty());
    EXPECT_THAT(result.host_functions, ElementsAre(&patch_target_a));
    ASSERT_EQ(result.patched_hooks.size(), 1u);
    EXPECT_EQ(result.patched_hooks[0].patch_section, 2u);
    EXPECT_EQ(result.patched_hooks[0].patch_function, 5u);
    EXPECT_EQ(result.patched_hooks[0].slot, 7u);
}

TEST_F(HookPlanTest, PatchSymbolsCopyTheWordsAndMarkRelocationsAsGameSymbols) {
    ASSERT_TRUE(plan({{{code_section_rom, c_vram, false}, 0}}).empty());
    const std::vector<std::uint8_t> rom = test_rom();
    N64Zarn::Context symbols;
    ASSERT_TRUE(mods::ModContext::build_patch_symbols(symbols, result, rom));
    ASSERT_EQ(symbols.functions.size(), 1u);
    const N64Zarn::FunctionEntry& function = symbols.functions[0];
    EXPECT_EQ(function.vram, c_vram);
    EXPECT_EQ(function.rom, 0x1030u);
    EXPECT_EQ(function.name, "patch_function_0");
    ASSERT_EQ(function.words.size(), 2u);
    EXPECT_EQ(std::memcmp(function.words.data(), rom.data() + 0x1030, 8), 0);
    ASSERT_EQ(symbols.sections.size(), 1u);
    EXPECT_EQ(symbols.sections[0].name, "patch_section_0");
    ASSERT_EQ(symbols.sections[0].relocs.size(), 1u);
    const N64Zarn::RelocEntry& reloc = symbols.sections[0].relocs[0];
    EXPECT_EQ(reloc.address, c_vram);
    EXPECT_EQ(reloc.target_section_offset, 0x10u);
    EXPECT_TRUE(reloc.reference_symbol);
    EXPECT_TRUE(symbols.use_lookup_for_all_function_calls);
    EXPECT_TRUE(symbols.all_reference_sections_relocatable);

    // Words past the image's end are never read.
    const std::vector<std::uint8_t> short_rom(rom.begin(), rom.begin() + 0x1034);
    N64Zarn::Context cut;
    EXPECT_FALSE(mods::ModContext::build_patch_symbols(cut, result, short_rom));
}

TEST_F(ModLoadingTest, ReplacementJumpsToTheModAndUnloadPutsTheBytesBack) {
    ModCode code = giving_value(123);
    replace(code, 0, a_vram);
    write_mod("rep", &code, {}, {}, true);
    open_and_enable({"rep"});
    const mods::EntryBytes before = entry_of(patch_target_a);

    ASSERT_THAT(load(), testing::IsEmpty());
    GuestFunction* target = handle("rep").code_handle->function_handle(0);
    const auto address = reinterpret_cast<std::uintptr_t>(target);
    const mods::EntryBytes after = entry_of(patch_target_a);
    EXPECT_EQ(after[0], 0x48);
    EXPECT_EQ(after[1], 0xB8);
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(after[2 + i], static_cast<std::uint8_t>(address >> (8 * i)));
    }
    EXPECT_EQ(after[10], 0xFF);
    EXPECT_EQ(after[11], 0xE0);
    EXPECT_TRUE(std::equal(after.begin() + 12, after.end(), before.begin() + 12)) << "the rest is left as it was";
    EXPECT_EQ(call(patch_target_a), 123u);
    EXPECT_EQ(call(get_function(a_vram)), 123u) << "the lookup hands out the same entry";
    EXPECT_EQ(call(patch_target_b), 78u);

    context.unload_mods();
    EXPECT_EQ(entry_of(patch_target_a), before);
    EXPECT_EQ(call(patch_target_a), 77u);
}

TEST_F(ModLoadingTest, ReplacementFailures) {
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::vector<std::uint32_t>>> mods; // id, replaced functions
        // "<mod id>|<details>", with_opened_ids.
        std::vector<std::string> results;
    };
    const std::vector<Case> cases = {
        {"SecondModConflicts", {{"m1", {a_vram}}, {"m2", {a_vram}}}, {"@1|Conflicts with other mod:@0"}},
        {"DoubleReplacement", {{"m1", {b_vram, b_vram}}}, {"m1|Conflicts with other mod:m1"}},
        {"UnknownFunction",
         {{"m1", {a_vram + 8}}},
         {"m1|Function to be replaced does not exist:section: 0x1000 func: 0x80000418"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(mods_folder());
        std::filesystem::create_directories(mods_folder());
        std::vector<std::string> ids;
        for (const auto& [id, functions] : c.mods) {
            ModCode code = giving_value(9);
            for (const std::uint32_t vram : functions) {
                replace(code, 0, vram);
            }
            write_mod(id, &code);
            ids.push_back(id);
        }
        open_and_enable(ids);
        const mods::EntryBytes a_before = entry_of(patch_target_a);
        const mods::EntryBytes b_before = entry_of(patch_target_b);
        std::vector<std::string> got;
        for (const ModLoadErrorDetails& error : load()) {
            EXPECT_EQ(error.error, ModLoadError::CodeLoadFailed);
            got.push_back(error.mod_id + "|" + error.details);
        }
        std::vector<std::string> expected;
        for (const std::string& text : c.results) {
            expected.push_back(with_opened_ids(text, context));
        }
        EXPECT_EQ(got, expected);
        EXPECT_EQ(entry_of(patch_target_a), a_before);
        EXPECT_EQ(entry_of(patch_target_b), b_before);
        EXPECT_EQ(context.get_loaded_game_index(), -1);
    }
}

TEST_F(ModLoadingTest, HooksRunAroundTheRegeneratedFunction) {
    // Entry and return hooks on C, a return hook on A; C jumps to A.
    ModCode code = calling({"loading_test_log_1", "loading_test_log_2", "loading_test_log_3"});
    hook(code, 0, c_vram, false);
    hook(code, 1, c_vram, true);
    hook(code, 2, a_vram, true);
    write_mod("hooks", &code);
    open_and_enable({"hooks"});
    const mods::EntryBytes c_before = entry_of(patch_target_c);
    const mods::EntryBytes a_before = entry_of(patch_target_a);

    ASSERT_THAT(load(), testing::IsEmpty());
    EXPECT_EQ(call(patch_target_a), 55u) << "translated again from the ROM image";
    EXPECT_THAT(hook_log(), ElementsAre(3));
    hook_log().clear();
    EXPECT_EQ(call(patch_target_c), 55u);
    EXPECT_THAT(hook_log(), ElementsAre(1, 3, 2));
    hook_log().clear();
    EXPECT_EQ(call(patch_target_b), 78u) << "B is not hooked";
    EXPECT_THAT(hook_log(), testing::IsEmpty());

    // Unloading puts the hooked entries back before their code goes.
    context.unload_mods();
    EXPECT_EQ(entry_of(patch_target_c), c_before);
    EXPECT_EQ(entry_of(patch_target_a), a_before);
    EXPECT_EQ(call(patch_target_c), 79u);
}

TEST_F(ModLoadingTest, HookOnAReplacedFunctionRunsInTheReplacingCode) {
    ModCode replacing = giving_value(200);
    replace(replacing, 0, b_vram);
    ModCode hooking = calling({"loading_test_log_4"});
    hook(hooking, 0, b_vram, false);
    write_mod("a_rep", &replacing);
    write_mod("b_hook", &hooking);
    open_and_enable({"a_rep", "b_hook"});
    ASSERT_THAT(load(), testing::IsEmpty());
    EXPECT_EQ(call(patch_target_b), 200u);
    EXPECT_THAT(hook_log(), ElementsAre(4));
}

TEST_F(ModLoadingTest, HookFailuresUndoTheLoad) {
    struct Case {
        std::uint32_t vram;
        std::string details;
    };
    const std::vector<Case> cases = {
        {native_vram, code_error(CodeModLoadError::FunctionNotHookable, "section: 0x1000 func: 0x80000400")},
        {a_vram + 4, code_error(CodeModLoadError::HookedFunctionMissing, "section: 0x1000 func: 0x80000414")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.details);
        std::filesystem::remove_all(mods_folder());
        std::filesystem::create_directories(mods_folder());
        ModCode code = calling({"loading_test_log_1", "loading_test_log_2"});
        replace(code, 0, b_vram);
        hook(code, 1, c.vram);
        write_mod("bad_hook", &code);
        open_and_enable({"bad_hook"});
        const mods::EntryBytes b_before = entry_of(patch_target_b);
        EXPECT_THAT(load(), ElementsAre(FieldsAre("", ModLoadError::CodeLoadFailed, c.details)));
        EXPECT_EQ(entry_of(patch_target_b), b_before) << "the replacement was taken back";
        EXPECT_EQ(context.get_loaded_game_index(), -1);
        EXPECT_EQ(mods::hook_slot_count(), 0u);
    }
}

TEST_F(ModLoadingTest, HookedWordsPastTheImageEndAreAnInternalError) {
    // The image ends inside A.
    std::vector<std::uint8_t> rom = test_rom();
    rom.resize(0x1014);
    set_rom_image(rom);
    ModCode code = calling({"loading_test_log_1"});
    hook(code, 0, a_vram);
    write_mod("short", &code);
    open_and_enable({"short"});
    const mods::EntryBytes before = entry_of(patch_target_a);
    EXPECT_THAT(load(), ElementsAre(FieldsAre("", ModLoadError::CodeLoadFailed, "Code mod loading internal error")));
    EXPECT_EQ(entry_of(patch_target_a), before);
}

TEST_F(ModLoadingTest, WithoutARomImageHooksAreUnavailable) {
    set_rom_image({});
    ModCode code = calling({"loading_test_log_1"});
    hook(code, 0, a_vram);
    write_mod("needs_rom", &code);
    open_and_enable({"needs_rom"});
    EXPECT_THAT(load(), ElementsAre(FieldsAre("needs_rom", ModLoadError::CodeLoadFailed,
                                              "Function hooks are currently unavailable in this project")));
}

TEST_F(ModLoadingTest, ACustomImageIsWhatHooksAreTranslatedFrom) {
    game.custom_rom_image = 1;
    game.rom_image_function = [](const std::uint8_t* rom, std::size_t size) {
        std::vector<std::uint8_t> image(rom, rom + size);
        image[0x1013] = 66; // A leaves 66
        return image;
    };
    ModCode code = calling({"loading_test_log_1"});
    hook(code, 0, a_vram);
    write_mod("custom", &code);
    open_and_enable({"custom"});
    ASSERT_THAT(load(), testing::IsEmpty());
    EXPECT_EQ(call(patch_target_a), 66u);
}

} // namespace
} // namespace zarn::test
