/*
 * Runs whole game starts against mods written into a scratch folder and checks what each start
 * returns and leaves behind. A test writes packages, has the context scan and enable them, calls
 * load, then looks at the error list, the ROM image, guest memory, the host functions and the
 * loaded game index. Those are shared process or fixture state, so a test that loads in a loop
 * empties the mods folder for each case and undoes what the last case placed or enabled. A refused
 * start reports its errors and leaves the index at -1; a successful one gives the index of the
 * registered game.
 */
#include "bps_writer.hpp"
#include "mod_loading_fixture.hpp"
#include "relocating_mod.hpp"

#include "zarn/core/runtime.hpp"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zarn::test {
namespace {

using mods::ModLoadError;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;

// Copies the installed image out through its pointer and size, so that tests compare contents and
// not the address of a buffer the loader may exchange.
std::vector<std::uint8_t> current_rom() {
    const auto [rom, size] = get_rom_image();
    return {rom, rom + size};
}

// A patch of the test ROM that makes A leave value in v0.
std::vector<std::uint8_t> patch_a(std::uint8_t value) {
    // The instruction that loads v0 in A is the big-endian word at 0x1010, so the low byte of its
    // immediate lies at 0x1013. Changing that one byte changes the value A leaves.
    const std::vector<std::uint8_t> source = test_rom();
    std::vector<std::uint8_t> target = source;
    target[0x1013] = value;
    BpsWriter writer(source.size(), target.size());
    // The three commands must cover the target exactly: 0x1013 bytes copied, one byte from the
    // patch, then 0x3000 - 0x1014 = 0x1FEC bytes copied, which adds up to the full 0x3000.
    writer.source_read(0x1013).target_read({value}).source_read(source.size() - 0x1014);
    return writer.finish(source, target);
}

// Sets the process-wide project version for the life of the object and puts the old one back on
// destruction, so a test that returns early on a failed assertion doesn't leave its version to
// later tests.
class ProjectVersionScope {
public:
    // The old version is read in the initialiser list, which runs before the body overwrites it.
    explicit ProjectVersionScope(const ProjectVersion& version) : saved(get_project_version()) {
        set_project_version(version);
    }
    ~ProjectVersionScope() { set_project_version(saved); }

private:
    ProjectVersion saved;
};

// Three ways for a mod to stay out without an error: "idle" is not enabled, "elsewhere" belongs to
// another game, and "mode_only" is enabled but the start asks for a different game mode.
TEST_F(ModLoadingTest, NothingEnabledLoadsNothing) {
    context.register_game("other");
    ModCode code = giving_value(1);
    write_mod("idle", &code);
    write_mod("elsewhere", &code, {{"game_id", "other"}});
    write_mod("mode_only", &code, {{"custom_gamemode", true}});
    open_and_enable({"elsewhere", "mode_only"});
    testing::internal::CaptureStdout();
    // Starts at a value no empty load gives, so the check for 0 below proves that load writes the
    // count even when it places nothing.
    std::uint32_t bytes_used = 99;
    EXPECT_THAT(load(bytes_used, "another_mode"), IsEmpty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(bytes_used, 0u);
    // A start without mods still counts as loaded. The index is 0 because SetUp registered "game"
    // before this test registered "other".
    EXPECT_EQ(context.get_loaded_game_index(), 0);
    EXPECT_EQ(machine.u32_at(mod_load_address), 0u);
}

// The game mode passed to load is matched with the mod's id, here "mode_only" in both places. The
// counterpart with another mode is in the test above.
TEST_F(ModLoadingTest, AGameModeModLoadsInItsOwnMode) {
    ModCode code = giving_value(1);
    write_mod("mode_only", &code, {{"custom_gamemode", true}});
    open_and_enable({"mode_only"});
    testing::internal::CaptureStdout();
    std::uint32_t bytes_used = 0;
    EXPECT_THAT(load(bytes_used, "mode_only"), IsEmpty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loading mod mode_only\n");
    EXPECT_GT(bytes_used, 0u);
}

// The descriptor names a game that was not registered with the context. No mod is to blame, so the
// error carries the game's id in the place of a mod id.
TEST_F(ModLoadingTest, AnUnregisteredGameIsInvalid) {
    game.mod_game_id = "unknown_game";
    EXPECT_THAT(load(), ElementsAre(FieldsAre("unknown_game", ModLoadError::GameInvalid, "")));
}

// With the project at 0.1.0, a minimum of 0.1.0 is met and 0.1.1 is not. One refused mod stops the
// whole start: "same" has no error of its own, yet no bytes are used and no game counts as loaded.
TEST_F(ModLoadingTest, MinimumProjectVersion) {
    const ProjectVersionScope scope({0, 1, 0, {}});
    ModCode code = giving_value(1);
    write_mod("newer", &code, {{"minimum_zarn_version", "0.1.1"}});
    write_mod("same", &code, {{"minimum_zarn_version", "0.1.0"}});
    open_and_enable({"newer", "same"});
    std::uint32_t bytes_used = 0;
    EXPECT_THAT(load(bytes_used), ElementsAre(FieldsAre("newer", ModLoadError::NewerVersionRequired, "0.1.1")));
    EXPECT_EQ(bytes_used, 0u);
    EXPECT_EQ(context.get_loaded_game_index(), -1);
}

// A package needs no code files to load: this one holds only the manifest and the patch. The patch
// turns the 55 at 0x1013 into 66 and must leave every other byte of the image alone.
TEST_F(ModLoadingTest, ATinyPatchChangesTheRom) {
    write_mod("patcher", nullptr, {}, {{"patch.bps", patch_a(66)}}, true);
    open_and_enable({"patcher"});
    EXPECT_THAT(load(), IsEmpty());
    std::vector<std::uint8_t> expected = test_rom();
    expected[0x1013] = 66;
    EXPECT_EQ(current_rom(), expected);
}

// Covers two patches competing for one ROM, a patch entry that can't be read from its zip, and a
// patch that is read but fails its own check. Whatever the reason, the image must stay byte for
// byte the same.
TEST_F(ModLoadingTest, RomPatchFailuresKeepTheRom) {
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::vector<lanth_test::ZipEntry>>> mods;
        std::vector<std::tuple<std::string, ModLoadError, std::string>> errors;
    };
    lanth_test::ZipEntry unreadable("patch.bps", patch_a(66), 12); // a method no reader has
    std::vector<std::uint8_t> broken = patch_a(66);
    // A BPS file ends with a checksum over the patch itself, so flipping its last byte damages the
    // checksum and leaves the commands before it intact.
    broken[broken.size() - 1] ^= 0xFF;
    const std::vector<Case> cases = {
        {"TwoPatchMods",
         {{"p1", {{"patch.bps", patch_a(66)}}}, {"p2", {{"patch.bps", patch_a(67)}}}},
         {{"@1", ModLoadError::RomPatchConflict, "conflicts with Mod @0"}}},
        {"UnreadablePatch",
         {{"p1", {unreadable}}},
         {{"p1", ModLoadError::RomPatchInvalid, "patch.bps is damaged or unreadable"}}},
        {"BrokenPatch", {{"p1", {{"patch.bps", broken}}}}, {{"p1", ModLoadError::RomPatchInvalid, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each case, since a package left from the case before would be
        // scanned again and add its own patch.
        std::filesystem::remove_all(mods_folder());
        std::filesystem::create_directories(mods_folder());
        std::vector<std::string> ids;
        for (const auto& [id, entries] : c.mods) {
            std::vector<lanth_test::ZipEntry> all = entries;
            all.emplace_back("mod.json", manifest_bytes(manifest_json(id)));
            write_zip(mods_folder() / (id + ".nzm"), all);
            ids.push_back(id);
        }
        open_and_enable(ids);
        std::vector<std::tuple<std::string, ModLoadError, std::string>> errors;
        // The error records are flattened into tuples, which compare and print as a whole list, so
        // order and count are checked along with the contents.
        for (const mods::ModLoadErrorDetails& error : load()) {
            errors.emplace_back(error.mod_id, error.error, error.details);
        }
        std::vector<std::tuple<std::string, ModLoadError, std::string>> expected;
        // The placeholders can be filled in only after the scan, which decides which mod was
        // opened first. If p2 was opened first, "@1" becomes p1 and the conflict names p2. Ids
        // without a placeholder pass through unchanged.
        for (const auto& [id, error, details] : c.errors) {
            expected.emplace_back(with_opened_ids(id, context), error, with_opened_ids(details, context));
        }
        EXPECT_EQ(errors, expected);
        EXPECT_EQ(current_rom(), test_rom());
        EXPECT_EQ(context.get_loaded_game_index(), -1);
    }
}

// The required version is a minimum, compared number by number: 1.1.10 satisfies 1.1.9, which a
// comparison as text would refuse. The optional dependency "absent" is not installed in any case
// and must not cause an error.
TEST_F(ModLoadingTest, DependencyVersions) {
    struct Case {
        std::string required;
        std::string found;
        std::vector<std::string> errors;
    };
    const std::vector<Case> cases = {
        {"1.2.0", "1.1.9", {"requires mod \"dep\" 1.2.0, got 1.1.9"}},
        {"1.1.9", "1.1.9", {}},
        {"1.1.9", "2.0.0", {}},
        {"1.1.9", "1.1.10", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.required + " " + c.found);
        std::filesystem::remove_all(mods_folder());
        std::filesystem::create_directories(mods_folder());
        ModCode code = giving_value(1);
        write_mod("dep", &code, {{"version", c.found}});
        write_mod("user", &code, {{"dependencies", {"dep:" + c.required}}, {"optional_dependencies", {"absent"}}});
        // Only "user" is enabled by name; "dep" has to become active through it for the good cases
        // to load.
        open_and_enable({"user"});
        std::vector<std::string> errors;
        for (const mods::ModLoadErrorDetails& error : load()) {
            EXPECT_EQ(error.mod_id, "user");
            EXPECT_EQ(error.error, ModLoadError::DependencyVersionWrong);
            errors.push_back(error.details);
        }
        EXPECT_EQ(errors, c.errors);
        // Nothing of a failed load reaches guest memory.
        EXPECT_EQ(machine.u32_at(mod_load_address) == 0, !c.errors.empty());
        context.unload_mods();
        // Clears the word a successful case placed. Left there, it would make a later failing case
        // look as if it had written to guest memory.
        machine.put_u32(mod_load_address, 0);
    }
}

TEST_F(ModLoadingTest, AnInstalledDependencyThatIsNotActiveIsMissing) {
    ModCode code = giving_value(1);
    write_mod("dep", &code);
    write_mod("user", &code, {{"dependencies", {"dep"}}});
    context.scan_mod_folder(mods_folder());
    // A blocked mod is never enabled, not even as a dependency.
    mods::ModContextTestAccess::block(context, "dep", {3, {-1, -1, -1, {}}});
    // The block has to be in place before this call, because enabling "user" is what would
    // otherwise bring "dep" in. The dependency is then installed but inactive, and is reported as
    // missing.
    context.enable_mod("user", true, false);
    EXPECT_THAT(load(), ElementsAre(FieldsAre("user", ModLoadError::DependencyMissing, "dep")));
    EXPECT_FALSE(handle("user").runtime_toggleable);
}

// Follows two mods from package to callable code, one from a folder and one from a zip, and checks
// that guest addresses and event numbers both continue from the first mod to the second.
TEST_F(ModLoadingTest, TwoCodeModsArePlacedOneAfterTheOther) {
    ModCode first = giving_value(11);
    // The one event of the first mod is what moves the second mod's base event index to 1; without
    // it both would start at 0.
    first.event("first_event");
    ModCode second = giving_value(22);
    write_mod("first", &first);
    write_mod("second", &second, {}, {}, true);
    open_and_enable({"first", "second"});
    std::uint32_t bytes_used = 0;
    ASSERT_THAT(load(bytes_used), IsEmpty());
    const std::uint32_t first_at = handle("first").section_load_addresses.at(0);
    const std::uint32_t second_at = handle("second").section_load_addresses.at(0);
    EXPECT_EQ(first_at, mod_load_address);
    // Both take the same room, so the second starts half way.
    EXPECT_EQ(second_at - first_at, bytes_used / 2);
    // Twelve bytes are the three instructions of the first mod's function, the least distance at
    // which the two can't overlap.
    EXPECT_GE(second_at - first_at, 12u);
    EXPECT_EQ(machine.u32_at(second_at), mips::addiu_v0(22));
    EXPECT_EQ(call(get_function(second_at)), 22u);
    EXPECT_EQ(handle("first").code_handle->base_event_index(), 0u);
    EXPECT_EQ(handle("second").code_handle->base_event_index(), 1u);
    EXPECT_EQ(context.get_loaded_game_index(), 0);
}

// A repeated load must be a harmless no-op: it prints a notice, returns no errors and leaves the
// replacement working, so A still gives 5 and not the host function's 77.
TEST_F(ModLoadingTest, ASecondLoadWhileFunctionsArePatched) {
    ModCode code = giving_value(5);
    replace(code, 0, a_vram);
    write_mod("rep", &code);
    open_and_enable({"rep"});
    ASSERT_THAT(load(), IsEmpty());
    testing::internal::CaptureStdout();
    EXPECT_THAT(load(), IsEmpty());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mods already loaded!\n");
    EXPECT_EQ(call(patch_target_a), 5u);
}

// Each possible source of A gives a different number: 77 is the host function, 66 the patched ROM
// and 55 the ROM before patching. The hooked A must give 55, while the image the game reads
// already holds the 66.
TEST_F(ModLoadingTest, HooksOfAPatchedRomReadTheImageAsItWasBefore) {
    ModCode code = calling({"loading_test_log_1"});
    hook(code, 0, a_vram, true);
    write_mod("hooker", &code);
    write_mod("patcher", nullptr, {}, {{"patch.bps", patch_a(66)}});
    open_and_enable({"hooker", "patcher"});
    ASSERT_THAT(load(), IsEmpty());
    EXPECT_EQ(current_rom()[0x1013], 66) << "the game reads the patched ROM";
    EXPECT_EQ(call(patch_target_a), 55u);
    EXPECT_THAT(hook_log(), ElementsAre(1));
}

// The assembled mod's code as section 0 at its link address, with its two
// functions; section 1 is four data words at 0x80200000, the second 0x12345678.
// It declares one import and one event, and replaces A with load_word.
ModCode relocating_mod(const std::vector<ModCode::Writer::Reloc>& relocs) {
    const n64zarn_test::MipsProgram& program = n64zarn_test::relocating_mod::program;
    std::vector<std::uint32_t> words;
    // Takes whole instruction words only; up to three trailing bytes of the image would be left
    // out.
    for (std::uint32_t at = 0; at + 4 <= program.image.size(); at += 4) {
        words.push_back(program.word_at(n64zarn_test::program_base + at));
    }
    // Each function in the assembled program has a second label with "_end" after its name, and
    // the distance between the two is its size.
    const auto span = [&](const char* name) {
        const std::uint32_t start = program.offset(name);
        return ModCode::Writer::Function{start, program.offset(std::string(name) + "_end") - start};
    };
    ModCode code;
    code.add_section(n64zarn_test::program_base, words, {span("load_word"), span("call_out")});
    code.add_section(0x80200000, {0, 0x12345678, 0, 0});
    // Relocations can be attached only once add_section has created the section they belong to.
    code.symbols.sections[0].relocs = relocs;
    code.import("loading_test_log_1", code.dependency("*"));
    code.event("e");
    replace(code, 0, a_vram);
    return code;
}

// Relocations a mod's code cannot carry out, on real MIPS code in a package:
// the game start refuses the mod naming the relocation, replaces nothing and
// places nothing, and the next start without the mod loads cleanly.
TEST_F(ModLoadingTest, RelocationsTheCodeCannotCarryOutRefuseTheModAtTheGameStart) {
    using N64Zarn::reloc_mips_26;
    using N64Zarn::reloc_mips_hi16;
    using N64Zarn::reloc_mips_lo16;
    const n64zarn_test::MipsProgram& program = n64zarn_test::relocating_mod::program;
    // The first two instructions of load_word form the high and low half of one address, at pair
    // and pair + 4. The call that gets relocated is the third instruction of call_out, hence the
    // 8.
    const std::uint32_t pair = program.offset("load_word");
    const std::uint32_t jal = program.offset("call_out") + 8;
    const std::string no_address = ", which has no address: only a call (R_MIPS_26) can name it";
    const struct {
        const char* name;
        std::vector<ModCode::Writer::Reloc> relocs;
        std::string detail;
    } cases[] = {
        {"an address pair of an import",
         {{pair, reloc_mips_hi16, 0, target_import}, {pair + 4, reloc_mips_lo16, 0, target_import}},
         fmt::format("R_MIPS_HI16 relocation at offset 0x{:X} of section 0: targets import 0{}", pair, no_address)},
        {"an address pair of an event",
         {{pair, reloc_mips_hi16, 0, target_event}, {pair + 4, reloc_mips_lo16, 0, target_event}},
         fmt::format("R_MIPS_HI16 relocation at offset 0x{:X} of section 0: targets event 0{}", pair, no_address)},
        {"a call of an import past the last",
         {{jal, reloc_mips_26, 1, target_import}},
         fmt::format("R_MIPS_26 relocation at offset 0x{:X} of section 0: names import 1, but the mod declares 1",
                     jal)},
        {"a call of an event past the last",
         {{jal, reloc_mips_26, 4, target_event}},
         fmt::format("R_MIPS_26 relocation at offset 0x{:X} of section 0: names event 4, but the mod declares 1", jal)},
        {"an address past the end of its section",
         {{pair, reloc_mips_hi16, 0x40, target_local(1)}, {pair + 4, reloc_mips_lo16, 0x40, target_local(1)}},
         fmt::format("R_MIPS_HI16 relocation at offset 0x{:X} of section 0: targets offset 0x40 of section 1, past "
                     "its end (0x10 bytes)",
                     pair)},
    };
    // Offset 4 of section 1 is its second word, so this variant's load_word returns 0x12345678. It
    // differs from the bad ones only in its relocations.
    const ModCode good =
        relocating_mod({{pair, reloc_mips_hi16, 4, target_local(1)}, {pair + 4, reloc_mips_lo16, 4, target_local(1)}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(mods_folder());
        std::filesystem::create_directories(mods_folder());
        const ModCode bad = relocating_mod(c.relocs);
        write_mod("bad", &bad, {}, {}, true);
        write_mod("good", &good, {}, {}, true);
        open_and_enable({"bad"});
        // A fill other than zero makes any write visible, even one that only clears memory.
        guest::fill_guest(machine.rdram(), mod_load_address, 0x5A, 0x100);

        EXPECT_THAT(load(), ElementsAre(FieldsAre("bad", ModLoadError::CodeLoadFailed,
                                                  "Failed to parse mod symbol file:mod bad: " + c.detail)));
        // The host function's own value shows that the refused mod's replacement of A was not
        // applied.
        EXPECT_EQ(call(patch_target_a), 77u);
        EXPECT_EQ(machine.bytes_at(mod_load_address, 0x100), std::vector<std::uint8_t>(0x100, 0x5A));
        EXPECT_EQ(context.get_loaded_game_index(), -1);

        // The next start, with the same code's good twin in its place.
        context.enable_mod("bad", false, false);
        context.enable_mod("good", true, false);
        EXPECT_THAT(load(), IsEmpty());
        EXPECT_EQ(call(patch_target_a), 0x12345678u);
        // Unloading and disabling puts A and the enabled set back, so the next case again starts
        // with "bad" as the only enabled mod.
        context.unload_mods();
        context.enable_mod("good", false, false);
    }
}

// The code files of a package whose entries are damaged are called damaged,
// not missing.
TEST_F(ModLoadingTest, DamagedCodeFilesAreNamed) {
    const ModCode code = giving_value(3);
    for (const char* file : {"mod_syms.bin", "mod_binary.bin"}) {
        SCOPED_TRACE(file);
        std::filesystem::remove_all(mods_folder());
        std::filesystem::create_directories(mods_folder());
        std::vector<lanth_test::ZipEntry> entries = {{"mod.json", manifest_bytes(manifest_json("m"))}};
        for (const auto& [name, bytes] : code.files()) {
            // Method 8 is deflate, so the size before compression is a figure the entry declares
            // and a reader has to check.
            entries.emplace_back(name, bytes, 8);
            if (name == file) {
                // Only the file under test claims a size just short of 4 GiB; the other stays
                // intact, so the error has to name the right one.
                entries.back().declaredUncompressedSize = 0xFFFFFF00u;
            }
        }
        write_zip(mods_folder() / "m.nzm", entries);
        open_and_enable({"m"});
        EXPECT_THAT(load(), ElementsAre(FieldsAre("m", ModLoadError::CodeLoadFailed,
                                                  std::string("Failed to parse mod symbol file:mod m: ") + file +
                                                      " is damaged or unreadable")));
        context.enable_mod("m", false, false);
    }
}

} // namespace
} // namespace zarn::test
