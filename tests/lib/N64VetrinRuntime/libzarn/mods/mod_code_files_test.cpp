/*
 * Runs the placement step of the mod loader on hand-written symbol files and checks the bytes in
 * guest memory, the reported size and the tables kept for later steps. A test builds a ModCode,
 * adds its files as a mod and calls place with a load address, which yields the section addresses
 * and the space taken. Many tests first fill guest memory with a marker byte, so that bytes left
 * alone can be told from bytes copied or zeroed. The refusal tests expect an error code, and where
 * they look further they also expect size 0, unchanged memory and no section addresses.
 */
#include "mod_code_fixture.hpp"

#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarn::test {
namespace {

using mods::CodeModLoadError;
using Access = mods::ModContextTestAccess;

// Differs from the addresses the sections are linked for, such as 0x80400000, so a result computed
// from the linked address would not match.
constexpr std::uint32_t L = mod_load_address;

class ModCodeFilesTest : public ModCodeTest {};

// Different seeds give sections different contents, so a copy from the wrong section or offset
// shows. With seed 1 the words begin 0x01010101, 0x12233445; larger sums wrap in 32 bits.
std::vector<std::uint32_t> pattern_words(std::size_t count, std::uint32_t seed) {
    std::vector<std::uint32_t> words;
    for (std::size_t i = 0; i < count; i++) {
        words.push_back(seed * 0x01010101u + static_cast<std::uint32_t>(i) * 0x11223344u);
    }
    return words;
}

// The offset counts from the start of the binary file, where sections lie back to back without the
// gaps they get in guest memory. The range must lie within the file, as it is not checked.
std::vector<std::uint8_t> file_bytes(const ModCode& code, std::size_t offset, std::size_t size) {
    return {code.binary.begin() + static_cast<std::ptrdiff_t>(offset),
            code.binary.begin() + static_cast<std::ptrdiff_t>(offset + size)};
}

TEST_F(ModCodeFilesTest, SectionsLandOneAfterAnotherWithGapsAndZeroedBss) {
    ModCode code;
    code.add_section(0x80400000, pattern_words(4, 1));           // 0x10 bytes
    code.add_section(0x80500000, pattern_words(9, 2), {}, 0x20); // 0x24 bytes and 0x20 of bss
    // The marker must not be zero, or bss that was left alone would look the same as bss that was
    // cleared.
    guest::fill_guest(machine.rdram(), L, 0xEE, 0x1000);
    const std::size_t mod = add({.id = "m", .files = code.files()});

    std::uint32_t size = 0;
    ASSERT_EQ(place(mod, L, size), CodeModLoadError::Good);
    // Section 0 ends at L + 0x10, already a multiple of 16, and a gap of 0x400 follows, so section
    // 1 starts at L + 0x410.
    EXPECT_EQ(handle(mod).section_load_addresses, (std::vector<std::uint32_t>{L, L + 0x410}));
    // The second section ends at L + 0x454, rounded up to L + 0x460, then the gap.
    EXPECT_EQ(size, 0x860u);
    EXPECT_EQ(machine.bytes_at(L, 0x10), file_bytes(code, 0, 0x10));
    EXPECT_EQ(machine.bytes_at(L + 0x410, 0x24), file_bytes(code, 0x10, 0x24));
    // The bss begins right after the section's bytes, at 0x410 + 0x24 = 0x434, with no alignment
    // in between.
    EXPECT_EQ(machine.bytes_at(L + 0x434, 0x20), std::vector<std::uint8_t>(0x20, 0));
    // What lies between the sections is not touched.
    EXPECT_EQ(machine.u8_at(L + 0x10), 0xEE);
    // The first byte after the bss is padding up to the next multiple of 16. It counts towards the
    // size but is not cleared.
    EXPECT_EQ(machine.u8_at(L + 0x454), 0xEE);
}

TEST_F(ModCodeFilesTest, TwoSectionsWithoutBssTake0x840) {
    ModCode code;
    code.add_section(0x80400000, pattern_words(4, 1));
    code.add_section(0x80500000, pattern_words(9, 2));
    const std::size_t mod = add({.id = "m", .files = code.files()});
    std::uint32_t size = 0;
    ASSERT_EQ(place(mod, L, size), CodeModLoadError::Good);
    EXPECT_EQ(handle(mod).section_load_addresses, (std::vector<std::uint32_t>{L, L + 0x410}));
    // Without bss the second section ends at 0x434, which is rounded up to 0x440, and the gap
    // brings it to 0x840.
    EXPECT_EQ(size, 0x840u);
}

TEST_F(ModCodeFilesTest, PlacementStartsAtAnyByteAddress) {
    ModCode code;
    code.add_section(0x80400000, pattern_words(3, 7));
    const std::size_t mod = add({.id = "m", .files = code.files()});
    std::uint32_t size = 0;
    ASSERT_EQ(place(mod, L + 3, size), CodeModLoadError::Good);
    EXPECT_EQ(machine.bytes_at(L + 3, 12), file_bytes(code, 0, 12));
    // L + 3 + 12, rounded up to L + 0x10, then the gap.
    EXPECT_EQ(size, 0x10u + 1024 - 3);
}

TEST_F(ModCodeFilesTest, FixedAddressSectionIsNeitherCopiedNorCounted) {
    ModCode code;
    constexpr std::uint32_t fixed_vram = 0x80600000;
    // The section is placed first on purpose: if it took up any space, the next section would not
    // start at L.
    code.add_section(fixed_vram, pattern_words(8, 3), {}, 0, 0x3); // fixed address, globally loaded
    code.add_section(0x80400000, pattern_words(4, 4));
    guest::fill_guest(machine.rdram(), fixed_vram, 0x5A, 0x20);
    const std::size_t mod = add({.id = "m", .files = code.files()});

    std::uint32_t size = 0;
    ASSERT_EQ(place(mod, L, size), CodeModLoadError::Good);
    // The fixed section still has an entry, its own address, so the list stays indexed by section
    // number.
    EXPECT_EQ(handle(mod).section_load_addresses, (std::vector<std::uint32_t>{fixed_vram, L}));
    EXPECT_EQ(size, 0x10u + 1024);
    EXPECT_EQ(machine.bytes_at(fixed_vram, 0x20), std::vector<std::uint8_t>(0x20, 0x5A));
    // The fixed section is not copied, but its 0x20 bytes are still in the binary file, so the
    // second section's bytes start at offset 0x20 there.
    EXPECT_EQ(machine.bytes_at(L, 0x10), file_bytes(code, 0x20, 0x10));
}

TEST_F(ModCodeFilesTest, AbsoluteWordsFollowTheirTargetSection) {
    ModCode code;
    constexpr std::uint32_t first_vram = 0x80400000;
    constexpr std::uint32_t second_vram = 0x80500000;
    // Word 1 of section 0 holds an address 8 bytes into section 1; word 2 one of section 0 itself.
    code.add_section(first_vram, {0, second_vram + 8, first_vram + 0xC, 0});
    code.add_section(second_vram, pattern_words(4, 5));
    // A record holds the word's offset, the relocation type, the offset within the target and the
    // target section. The first one points forward to section 1, so that section's address has to
    // be known before the word can get its final value.
    code.symbols.sections[0].relocs = {{4, N64Zarn::reloc_mips_32, 8, target_local(1)},
                                       {8, N64Zarn::reloc_mips_32, 0xC, target_local(0)}};
    const std::size_t mod = add({.id = "m", .files = code.files()});

    std::uint32_t size = 0;
    ASSERT_EQ(place(mod, L, size), CodeModLoadError::Good);
    // The word held 0x80500008 and becomes 0x81000418: section 1's new address plus the same 8
    // bytes.
    EXPECT_EQ(machine.u32_at(L + 4), L + 0x410 + 8);
    EXPECT_EQ(machine.u32_at(L + 8), L + 0xC);
    // A word without a relocation is copied as it is.
    EXPECT_EQ(machine.u32_at(L + 12), 0u);
}

TEST_F(ModCodeFilesTest, MissingFilesAndHooksWithoutImage) {
    ModCode code;
    code.add_section(0x80400000, returning_function(), {{0, 8}});
    // Copied before the hook is added, so the files taken from the first ModCode below have no
    // hooks.
    ModCode hooked = code;
    hooked.symbols.hooks.push_back({0, game_section_rom, game_section_vram + game_function_offset, 0});
    const auto files = code.files();
    struct Case {
        const char* name;
        std::map<std::string, std::vector<std::uint8_t>> files;
        bool hooks_available;
        CodeModLoadError expected;
    };
    const std::vector<Case> cases = {
        {"symbols without binary",
         {{"mod_syms.bin", files.at("mod_syms.bin")}},
         true,
         CodeModLoadError::SymbolFileWithoutBinary},
        {"binary without symbols",
         {{"mod_binary.bin", files.at("mod_binary.bin")}},
         true,
         CodeModLoadError::BinaryWithoutSymbolFile},
        {"not a symbol file",
         {{"mod_syms.bin", {1, 2, 3}}, {"mod_binary.bin", {}}},
         true,
         CodeModLoadError::SymbolFileParseFailed},
        {"hooks without a ROM image", hooked.files(), false, CodeModLoadError::HooksUnavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        guest::fill_guest(machine.rdram(), L, 0xEE, 16);
        const std::size_t mod = add({.id = c.name, .files = c.files});
        // Starts at a nonzero value to show that a failing placement sets it to 0 and does not
        // merely leave it alone.
        std::uint32_t size = 123;
        EXPECT_EQ(place(mod, L, size, c.hooks_available), c.expected);
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(machine.bytes_at(L, 16), std::vector<std::uint8_t>(16, 0xEE));
        EXPECT_TRUE(handle(mod).section_load_addresses.empty());
    }
    // With the image the same hooks are placed.
    const std::size_t mod = add({.id = "hooks", .files = hooked.files()});
    std::uint32_t size = 0;
    EXPECT_EQ(place(mod, L, size, true), CodeModLoadError::Good);
}

// Everything a symbol file could say to put bytes outside guest memory or
// outside its own files is refused.
TEST_F(ModCodeFilesTest, PlacementOutsideItsBoundsIsRefused) {
    struct Case {
        const char* name;
        std::uint32_t load_address;
        std::uint32_t bss_size;
        std::uint32_t reloc_offset;
        std::uint32_t binary_cut; // bytes taken off the binary file
    };
    // Each row departs in one value from load address L, no bss, relocation offset 4 and no cut.
    // In the third, 0x81000000 + 0x10 + 0xFFFFFFF0 would wrap to 0x81000000 in 32 bits and seem to
    // fit. In the fourth the section ends at 0x9FFFFF10, and only the gap of 0x400 carries it past
    // 0xA0000000.
    const std::vector<Case> cases = {
        {"section ends past guest memory", 0xA0000000u - 0x10, 0, 4, 0},
        {"bss reaches past guest memory", L, 0x20000000u, 4, 0},
        {"bss size near 4 GiB (a 32-bit sum would wrap)", L, 0xFFFFFFF0u, 4, 0},
        {"gap after the section ends past guest memory", 0xA0000000u - 0x100, 0, 4, 0},
        {"load address below guest memory", 0x7FFFFFF0u, 0, 4, 0},
        {"unaligned absolute word", L, 0, 2, 0},
        {"section bytes past the binary file", L, 0, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModCode code;
        code.add_section(0x80400000, {mips::jr_ra, mips::nop, 0x80400000, 0}, {{0, 8}}, c.bss_size);
        code.symbols.sections[0].relocs = {{c.reloc_offset, N64Zarn::reloc_mips_32, 0, target_local(0)}};
        auto files = code.files();
        // The cut is made after the symbol file is written, so that file still promises 16 bytes
        // while the binary holds 12. A cut of 0 leaves the file as it is.
        files.at("mod_binary.bin").resize(files.at("mod_binary.bin").size() - c.binary_cut);
        const std::size_t mod = add({.id = c.name, .files = files});
        std::uint32_t size = 0;
        EXPECT_EQ(place(mod, c.load_address, size), CodeModLoadError::SymbolFileParseFailed);
    }
}

// A relocation the translated code cannot carry out refuses the mod before
// anything is placed, naming the relocation and the mod.
TEST_F(ModCodeFilesTest, RelocationsThatCannotBeCarriedOutAreRefusedWithTheirPlace) {
    using N64Zarn::reloc_mips_26;
    using N64Zarn::reloc_mips_32;
    using N64Zarn::reloc_mips_hi16;
    using N64Zarn::reloc_mips_lo16;
    using Reloc = ModCode::Writer::Reloc;
    struct Case {
        const char* name;
        Reloc reloc;
        const char* detail; // after "mod <name>: "; empty when the mod loads
    };
    // Section 0: 0x10 bytes of code; section 1: 0x10 bytes of data and 0x10 of bss.
    // The mod declares one import and one event.
    const std::vector<Case> cases = {
        {"a pair's high half on an import",
         {0, reloc_mips_hi16, 0, target_import},
         "R_MIPS_HI16 relocation at offset 0x0 of section 0: targets import 0, which has no address: only a call "
         "(R_MIPS_26) can name it"},
        {"a pair's low half on an event",
         {4, reloc_mips_lo16, 0, target_event},
         "R_MIPS_LO16 relocation at offset 0x4 of section 0: targets event 0, which has no address: only a call "
         "(R_MIPS_26) can name it"},
        {"an absolute word of an import",
         {8, reloc_mips_32, 0, target_import},
         "R_MIPS_32 relocation at offset 0x8 of section 0: targets import 0, which has no address: only a call "
         "(R_MIPS_26) can name it"},
        {"a call of the import past the last",
         {8, reloc_mips_26, 1, target_import},
         "R_MIPS_26 relocation at offset 0x8 of section 0: names import 1, but the mod declares 1"},
        {"a call of the event past the last",
         {8, reloc_mips_26, 3, target_event},
         "R_MIPS_26 relocation at offset 0x8 of section 0: names event 3, but the mod declares 1"},
        {"an offset past the target's bss",
         {0, reloc_mips_hi16, 0x21, target_local(1)},
         "R_MIPS_HI16 relocation at offset 0x0 of section 0: targets offset 0x21 of section 1, past its end (0x20 "
         "bytes)"},
        {"a call of the last import", {8, reloc_mips_26, 0, target_import}, ""},
        {"a call of the event", {8, reloc_mips_26, 0, target_event}, ""},
        {"the end of the target's bss", {0, reloc_mips_hi16, 0x20, target_local(1)}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModCode code;
        // A lui and a load through the same register, so offsets 0 and 4 suit the two halves of an
        // address pair; the call cases use offset 8.
        code.add_section(0x80400000, {0x3C080000u, 0x8D020000u, mips::jr_ra, mips::nop}, {{0, 16}});
        // Section 1 spans 0x10 bytes of data and 0x10 of bss, 0x20 in all. Offset 0x20, one past
        // the last byte, is still accepted as an end address, while 0x21 is refused.
        code.add_section(0x80500000, pattern_words(4, 3), {}, 0x10);
        code.symbols.sections[0].relocs = {c.reloc};
        // One import and one event make index 0 the last valid one for both.
        code.import("f", code.dependency("*"));
        code.event("e");
        guest::fill_guest(machine.rdram(), L, 0xEE, 0x40);
        const std::size_t mod = add({.id = c.name, .files = code.files()});
        std::uint32_t size = 0;
        // An empty detail marks a case that has to load. These sit next to refused ones, such as
        // import 0 beside import 1, and pin down where the limit is.
        if (std::string(c.detail).empty()) {
            EXPECT_EQ(place(mod, L, size), CodeModLoadError::Good);
            continue;
        }
        EXPECT_EQ(place(mod, L, size), CodeModLoadError::SymbolFileParseFailed);
        EXPECT_EQ(place_detail, std::string("mod ") + c.name + ": " + c.detail);
        EXPECT_EQ(size, 0u);
        // The relocation is checked before any byte is copied, so even the words that precede it
        // in the section are not written.
        EXPECT_EQ(machine.bytes_at(L, 0x40), std::vector<std::uint8_t>(0x40, 0xEE));
        EXPECT_TRUE(handle(mod).section_load_addresses.empty());
    }
}

TEST_F(ModCodeFilesTest, DependenciesOfTheCodeMustBeDeclared) {
    struct Case {
        const char* name;
        std::vector<std::string> code_dependencies;
        CodeModLoadError expected;
    };
    // The code's dependencies are compared with the manifest, not with the mods present: "req" and
    // "opt" pass although no such mods were added.
    const std::vector<Case> cases = {
        {"runtime and self need no declaration", {"*", "."}, CodeModLoadError::Good},
        {"a required dependency", {"req"}, CodeModLoadError::Good},
        {"an optional dependency", {"opt"}, CodeModLoadError::Good},
        {"an undeclared one", {"*", "other"}, CodeModLoadError::DependencyNotInManifest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModCode code;
        code.add_section(0x80400000, returning_function(), {{0, 8}});
        for (const std::string& id : c.code_dependencies) {
            // Only the dependency record is written, with no import or callback using it. The
            // record alone is enough to be refused.
            code.dependency(id);
        }
        const std::size_t mod =
            add({.id = c.name, .requires_ids = {"req"}, .optional_ids = {"opt"}, .files = code.files()});
        std::uint32_t size = 0;
        EXPECT_EQ(place(mod, L, size), c.expected);
    }
}

TEST_F(ModCodeFilesTest, ExportsEventsAndHookSlotsAreRecorded) {
    ModCode first;
    first.add_section(0x80400000, {mips::jr_ra, mips::nop, mips::jr_ra, mips::nop}, {{0, 8}, {8, 8}});
    // Exported in reverse order, so that a function's index differs from its position in the
    // export list: "second" must map to function 1, though it is entry 0.
    first.export_function(1, "second");
    first.export_function(0, "first");
    first.event("ev_a");
    first.event("ev_b");
    const std::uint32_t target = game_section_vram + game_function_offset;
    first.symbols.hooks = {{0, game_section_rom, target, 0}, {1, game_section_rom, target, 1}};
    ModCode second;
    second.add_section(0x80400000, returning_function(), {{0, 8}});
    second.event("ev_c");
    // The first hook repeats a target that the other mod already hooks; the second is 0x10 bytes
    // further on and therefore new.
    second.symbols.hooks = {{0, game_section_rom, target, 0}, {0, game_section_rom, target + 0x10, 0}};

    const std::size_t a = add({.id = "a", .files = first.files()});
    const std::size_t b = add({.id = "b", .files = second.files()});
    Access::event_count(context) = 5; // the game's own events come first
    std::uint32_t size = 0;
    ASSERT_EQ(place(a, L, size), CodeModLoadError::Good);
    // The address is passed by value and computed before the call, so the same variable can take
    // the new size.
    ASSERT_EQ(place(b, L + size, size), CodeModLoadError::Good);

    EXPECT_EQ(handle(a).exports_by_name, (std::unordered_map<std::string, std::size_t>{{"second", 1}, {"first", 0}}));
    EXPECT_EQ(handle(a).events_by_name, (std::unordered_map<std::string, std::size_t>{{"ev_a", 0}, {"ev_b", 1}}));
    // The map holds the index within the mod, so "ev_c" is 0 again; the mod's base is added when
    // its events are numbered globally.
    EXPECT_EQ(handle(b).events_by_name, (std::unordered_map<std::string, std::size_t>{{"ev_c", 0}}));
    // 5 events were there before, the first mod adds 2 and the second 1.
    EXPECT_EQ(Access::event_count(context), 8u);
    const auto& slots = Access::hook_slots(context);
    // Four hooks need only three slots. The first mod takes 0 and 1, the second mod's first hook
    // finds slot 0 again, and its other hook takes the next free number, 2.
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots.at({game_section_rom, target, false}), 0u);
    EXPECT_EQ(slots.at({game_section_rom, target, true}), 1u);
    EXPECT_EQ(slots.at({game_section_rom, target + 0x10, false}), 2u);
    // The binary is where the translator reads code from.
    EXPECT_EQ(symbols_of(a).rom, first.binary);
    EXPECT_TRUE(symbols_of(a).use_lookup_for_all_function_calls);
    EXPECT_TRUE(symbols_of(a).all_reference_sections_relocatable);
}

TEST_F(ModCodeFilesTest, HookKeysHashAsOneWord) {
    const mods::HookDefinitionHash hash;
    // The ROM address fills the upper 32 bits and the guest address the lower ones, with the flag
    // in bit 0. That bit is free because MIPS instructions are aligned to 4 bytes, so the two
    // hooks on one function differ in hash. The values need a 64-bit size_t.
    EXPECT_EQ(hash({0x1000, 0x80000400, false}), static_cast<std::size_t>(0x0000100080000400ull));
    EXPECT_EQ(hash({0x1000, 0x80000400, true}), static_cast<std::size_t>(0x0000100080000401ull));
}

} // namespace
} // namespace zarn::test
