/*
 * Runs the jump-table analysis over functions assembled into a fixture image and checks the
 * tables, targets and messages it gives. A label names each function: function_at cuts its words
 * out of the image, and analyze decodes them, passes them with a context holding the image bytes
 * to analyze_function and captures both output streams. The later tests go one level down and hand
 * analyze_instruction single instructions, then look at the register tracks and stack slots it
 * changed. Those tracks carry over from one instruction to the next, so the order of the steps is
 * part of the test.
 */
#include "analysis_fixtures.hpp"

#include "n64zarn/analysis.hpp"
#include "n64zarn/decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace analysis_cases {
namespace {

using N64Zarn::Context;
using N64Zarn::FunctionEntry;
using N64Zarn::Instruction;
using N64Zarn::JumpTable;
using n64zarn_test::analysis_fixtures::program;

// Nonzero, so a table whose section_index was left at zero fails the comparison in
// RecognisedSwitches.
constexpr std::uint16_t fixture_section = 3;

// The function from label to label_end, its words as a symbol file gives them.
FunctionEntry function_at(const std::string& label) {
    // The fixture has to define a second label with the suffix _end for each function asked for
    // here; for sw the words run from sw up to sw_end.
    FunctionEntry function;
    function.vram = program.address(label);
    function.rom = program.offset(label);
    function.words = program.stored_words(label, label + "_end");
    function.name = label;
    function.section_index = fixture_section;
    return function;
}

// Copies the first image_size bytes, so a test can end the image in the middle of a table. The
// size must not exceed that of the fixture image, or the copy would read past its end.
Context image_context(std::size_t image_size = program.image.size()) {
    Context context;
    context.rom.assign(program.image.begin(), program.image.begin() + image_size);
    return context;
}

// What one run of the analysis gave. The two streams are kept apart because the messages differ by
// stream: a table without a size is reported on stdout, a stack offset that cannot be tracked on
// stderr.
struct Analysis {
    bool ok;
    std::vector<JumpTable> tables;
    std::string out;
    std::string err;
};

// Decoding comes first because analyze_function works on the decoded instructions as well as on
// the function entry. A context made by the default argument lives until the call has ended, which
// is long enough because the result holds its own tables and strings.
Analysis analyze(const std::string& label, const Context& context = image_context()) {
    FunctionEntry function = function_at(label);
    N64Zarn::Decoder decoder;
    std::vector<Instruction> instructions;
    decoder.decode_function(function.words, function.vram, instructions);
    Analysis result;
    // Capturing starts after the decoding, so out and err hold what the analysis itself prints.
    // Both captures must be closed again before the next call, since gtest allows one capture of a
    // stream at a time.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    result.ok = N64Zarn::analyze_function(context, function, instructions, result.tables);
    result.err = testing::internal::GetCapturedStderr();
    result.out = testing::internal::GetCapturedStdout();
    return result;
}

// One expected table, with labels in place of addresses. The labels add, load and jump mark the
// three instructions whose addresses the table records. The row for sw repeats the function label
// as add, which the test turns into the address four words, or 16 bytes, further on.
struct TableCase {
    const char* function;
    const char* table;
    std::uint8_t index_reg;
    const char* add;
    const char* load;
    const char* jump;
    std::vector<const char*> targets;
};

// Three chains that must each give exactly one table and print nothing. The targets are compared
// in order, so lo_first, which lists case1 before case0, also shows that they keep the order of
// the table entries.
TEST(Analysis, RecognisedSwitches) {
    const TableCase cases[] = {
        {"sw", "sw_table", 14, "sw", "sw_load", "sw_jump", {"sw_case0", "sw_case1", "sw_case2"}},
        {"lo_first",
         "lo_first_table",
         10,
         "lo_first_add",
         "lo_first_load",
         "lo_first_jump",
         {"lo_first_case1", "lo_first_case0"}},
        {"spill", "spill_table", 14, "spill_add", "spill_load", "spill_jump", {"spill_case0"}},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.function);
        Analysis result = analyze(c.function);
        ASSERT_TRUE(result.ok) << result.out << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        // Stops here on a wrong count, because the next line reads the first element.
        ASSERT_EQ(result.tables.size(), 1u);
        const JumpTable& table = result.tables[0];
        // The same table is named twice: by its address in guest memory and by its offset into the
        // image that serves as ROM.
        EXPECT_EQ(table.table_vram, program.address(c.table));
        EXPECT_EQ(table.table_rom, program.offset(c.table));
        EXPECT_EQ(table.index_reg, c.index_reg);
        // In sw the addu is the fifth instruction.
        std::uint32_t add = std::string(c.add) == "sw" ? program.address("sw") + 16 : program.address(c.add);
        EXPECT_EQ(table.add_vram, add);
        EXPECT_EQ(table.load_vram, program.address(c.load));
        EXPECT_EQ(table.jump_vram, program.address(c.jump));
        EXPECT_EQ(table.section_index, fixture_section);
        std::vector<std::uint32_t> targets;
        for (const char* target : c.targets) {
            targets.push_back(program.address(target));
        }
        EXPECT_EQ(table.targets, targets);
    }
}

// A chain that is not recognised is no error: the analysis succeeds, gives no table and stays
// silent. TablesWithoutTargetsFail covers the other outcome, a recognised jump whose table has no
// entries.
TEST(Analysis, ChainsThatGiveNoTable) {
    for (const char* function : {"unwritten", "second_addiu", "through_ra", "clobbered", "plain"}) {
        SCOPED_TRACE(function);
        Analysis result = analyze(function);
        EXPECT_TRUE(result.ok);
        EXPECT_TRUE(result.tables.empty());
        EXPECT_EQ(result.out + result.err, "");
    }
}

// The first table must stop after two targets and leave three to the second. A scan that did not
// stop at the start of the second table could take its entries for more targets of the first.
TEST(Analysis, BackToBackTablesEndWhereTheNextStarts) {
    Analysis result = analyze("adjacent");
    ASSERT_TRUE(result.ok) << result.out;
    ASSERT_EQ(result.tables.size(), 2u);
    EXPECT_EQ(result.tables[0].table_vram, program.address("adjacent_first"));
    EXPECT_EQ(result.tables[0].jump_vram, program.address("adjacent_jump1"));
    EXPECT_EQ(result.tables[0].targets,
              (std::vector<std::uint32_t>{program.address("adjacent_case0"), program.address("adjacent_case1")}));
    EXPECT_EQ(result.tables[1].table_vram, program.address("adjacent_second"));
    EXPECT_EQ(result.tables[1].targets.size(), 3u);
}

// A jump that was recognised but whose table yields no target makes the whole analysis fail, with
// a message naming both the table and the jump. The case same_table goes through sw_table, the
// table that the function sw also uses.
TEST(Analysis, TablesWithoutTargetsFail) {
    struct Case {
        const char* function;
        const char* table;
        const char* jump;
    };
    for (const Case& c :
         {Case{"same_table", "sw_table", "same_table_jump1"}, Case{"outside", "outside_table", "outside_jump"}}) {
        SCOPED_TRACE(c.function);
        Analysis result = analyze(c.function);
        EXPECT_FALSE(result.ok);
        // The message is 83 characters with both addresses printed as eight digits, so it fits
        // with its terminator.
        char expected[128];
        std::snprintf(expected, sizeof(expected),
                      "Failed to determine size of jump table at 0x%08X for instruction at 0x%08X\n",
                      program.address(c.table), program.address(c.jump));
        EXPECT_EQ(result.out, expected);
    }
}

// The code image ends inside the table: the entries before the end are the table.
TEST(Analysis, ATableAtTheImageEndStopsThere) {
    // An offset into the image, not an address, because the image sizes below are counted from it.
    // Entries are four bytes each.
    const std::uint32_t table = program.offset("sw_table");
    struct Case {
        std::size_t image_size;
        std::size_t targets;
    };
    // An entry counts when all four of its bytes are inside the image. With 12 bytes there are
    // three entries and with 8 there are two; with 7 the second entry lacks a byte, so one is
    // left, as with 4.
    for (Case c : {Case{table + 12, 3}, Case{table + 8, 2}, Case{table + 7, 1}, Case{table + 4, 1}}) {
        SCOPED_TRACE(c.image_size);
        Analysis result = analyze("sw", image_context(c.image_size));
        ASSERT_TRUE(result.ok);
        ASSERT_EQ(result.tables.size(), 1u);
        EXPECT_EQ(result.tables[0].targets.size(), c.targets);
    }
    // Three bytes do not hold even the first entry, so this ends in the same failure as a table
    // without targets.
    Analysis none = analyze("sw", image_context(table + 3));
    EXPECT_FALSE(none.ok);
    EXPECT_NE(none.out.find("Failed to determine size of jump table"), std::string::npos);
}

// Offsets 6 and 2 are not multiples of four and -8 and -4 are negative, so none of them names a
// stack slot. Each label marks a single instruction, which is decoded and analysed alone.
TEST(Analysis, StackOffsetsThatCannotBeTracked) {
    struct Case {
        const char* label;
        const char* message;
    };
    const Case cases[] = {
        {"lw_unaligned", "Invalid alignment on offset for lw from stack: 6\n"},
        {"sw_unaligned", "Invalid alignment on offset for sw to stack: 2\n"},
        {"lw_negative", "Negative offset for lw from stack: -8\n"},
        {"sw_negative", "Negative offset for sw to stack: -4\n"},
    };
    N64Zarn::Decoder decoder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::uint32_t vram = program.address(c.label);
        Instruction instruction = decoder.decode(program.word_at(vram), vram);
        // Fresh tracks and slots for each case, so nothing known from an earlier one can affect
        // the result.
        N64Zarn::RegisterTracks registers{};
        std::vector<N64Zarn::RegisterTrack> slots;
        std::vector<JumpTable> tables;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(N64Zarn::analyze_instruction(instruction, tables, registers, slots));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        // A refused access must not have grown the slot list on its way to the error.
        EXPECT_TRUE(slots.empty());
    }
    // A whole function stops at the first one.
    Analysis result = analyze("sw_unaligned");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.err, "Invalid alignment on offset for sw to stack: 2\n");
}

// One slot stands for four bytes of stack. The highest aligned positive 16-bit offset is 0x7FFC,
// which is slot 0x1FFF, so the list must end up with 0x2000 slots.
TEST(Analysis, TheHighestStackSlotGrowsTheListOnce) {
    N64Zarn::Decoder decoder;
    N64Zarn::RegisterTracks registers{};
    // Register 8 is t0, the register sw_far stores. It is given a known high half by hand, so that
    // the value can be recognised in the slot and in t1 after the reload.
    registers[8].has_hi = true;
    registers[8].hi_value = 0x80200000;
    std::vector<N64Zarn::RegisterTrack> slots;
    std::vector<JumpTable> tables;
    for (std::uint32_t vram = program.address("sw_far"); vram < program.address("sw_far_end"); vram += 4) {
        ASSERT_TRUE(
            N64Zarn::analyze_instruction(decoder.decode(program.word_at(vram), vram), tables, registers, slots));
    }
    EXPECT_EQ(slots.size(), 0x2000u);
    EXPECT_TRUE(slots.back().has_hi);
    EXPECT_EQ(registers[9].hi_value, 0x80200000u) << "t1 reloaded what t0 stored";
    EXPECT_FALSE(slots.front().has_hi) << "new slots know nothing";
}

// The steps one at a time, on instructions built from their fields.
Instruction make(N64Zarn::InstructionId id, std::uint32_t word, std::uint32_t vram = 0x80000100) {
    // The id is passed in instead of being decoded from the word, so both must describe the same
    // operation for the register fields to make sense.
    return {word, vram, id};
}

// All steps share one set of tracks, and later ones build on earlier ones: register 4 gets its
// high half from the lui, its addend from the addiu, and is then the base of the loads. Moving or
// removing a step changes what the following ones see.
TEST(Analysis, SingleSteps) {
    using Id = N64Zarn::InstructionId;
    N64Zarn::RegisterTracks r{};
    std::vector<N64Zarn::RegisterTrack> slots;
    std::vector<JumpTable> tables;
    auto step = [&](const Instruction& i) { return N64Zarn::analyze_instruction(i, tables, r, slots); };

    // lui $4, 0x8012
    step(make(Id::Lui, 0x3C048012));
    EXPECT_TRUE(r[4].has_hi);
    EXPECT_EQ(r[4].hi_value, 0x80120000u);
    // addu $5, $0, $4: one side has the high half, so register 0 becomes the index.
    step(make(Id::Addu, 0x00042821, 0x80000104));
    EXPECT_TRUE(r[5].has_hi && r[5].has_index);
    EXPECT_EQ(r[5].index_reg, 0);
    // The address of the addu itself is kept, since a finished table reports it as add_vram.
    EXPECT_EQ(r[5].add_vram, 0x80000104u);
    // With register 0 and a value without a high half, addu, or and daddu copy it.
    r[10] = {};
    // A table entry without a high half, marked with an easily recognised source, so that a copy
    // can be told from a cleared track.
    r[10].holds_table_entry = true;
    r[10].loaded_from = 0x1234;
    step(make(Id::Addu, 0x000A5821));  // addu $11, $0, $10
    step(make(Id::Or, 0x01406025));    // or $12, $10, $0
    step(make(Id::Daddu, 0x000A682D)); // daddu $13, $0, $10
    for (int reg : {11, 12, 13}) {
        EXPECT_TRUE(r[reg].holds_table_entry) << reg;
        EXPECT_EQ(r[reg].loaded_from, 0x1234u) << reg;
        // No index may appear here, unlike in the addu above, where the other operand had a high
        // half.
        EXPECT_FALSE(r[reg].has_index) << reg;
    }
    // or of two registers clears.
    step(make(Id::Or, 0x014B6025)); // or $12, $10, $11
    // Register 12 held the entry after the previous or, so this shows a real clearing.
    EXPECT_FALSE(r[12].holds_table_entry);
    // addu $6, $4, $0 takes the same first rule.
    step(make(Id::Addu, 0x00803021));
    EXPECT_TRUE(r[6].has_hi && r[6].has_index);
    // addu $7, $8, $9 with neither known: cleared.
    r[7] = r[4];
    // Register 7 was given the state of register 4 just before, so that a clearing can be seen;
    // the next check does the same.
    step(make(Id::Addu, 0x01093821));
    EXPECT_FALSE(r[7].has_hi);
    // addu $7, $4, $6 with both known: cleared.
    r[7] = r[4];
    step(make(Id::Addu, 0x00863821));
    EXPECT_FALSE(r[7].has_hi);
    // addiu $4, $4, -16 keeps the high half and records the addend.
    step(make(Id::Addiu, 0x2484FFF0));
    EXPECT_TRUE(r[4].has_hi && r[4].has_lo_addend);
    EXPECT_EQ(r[4].lo_addend, -16);
    // sll $2, $4, 2 writes rd: cleared; lwc1 $f4 writes no general register.
    r[2] = r[4];
    step(make(Id::Sll, 0x00041080));
    EXPECT_FALSE(r[2].has_hi);
    // Register 4 was built by lui and addiu and has no index yet. Setting it by hand makes the
    // register look like a complete table address to the lw below.
    r[4].has_index = true;
    step(make(Id::Lwc1, 0xC4840000));
    // The register field of this lwc1 is also 4, so taking it for a general register would have
    // cleared the track.
    EXPECT_TRUE(r[4].has_hi);
    // lw $3, 0($4) through the addend: the table is at 0x8011FFF0.
    step(make(Id::Lw, 0x8C830000, 0x80000200));
    EXPECT_TRUE(r[3].holds_table_entry);
    // 0x80120000 with the addend -16 gives 0x8011FFF0.
    EXPECT_EQ(r[3].loaded_from, 0x8011FFF0u);
    EXPECT_EQ(r[3].load_vram, 0x80000200u);
    EXPECT_FALSE(r[3].has_hi);
    // lw $3, 8($4) when an addend is already there: cleared.
    step(make(Id::Lw, 0x8C830008));
    EXPECT_FALSE(r[3].holds_table_entry);
    // jr $ra even when ra holds an entry.
    r[31] = r[3];
    // The lw before cleared register 3, so the flag has to be set again on the copy. The jump
    // through ra must still add no table.
    r[31].holds_table_entry = true;
    step(make(Id::Jr, 0x03E00008));
    EXPECT_TRUE(tables.empty());
    // sw to another base changes nothing.
    std::size_t before = slots.size();
    // The base is register 4, not the stack pointer.
    step(make(Id::Sw, 0xAC830010));
    EXPECT_EQ(slots.size(), before);
    // An instruction without an id clears nothing.
    step(make(Id::Invalid, 0x7C852420));
    // The word has 4 in its rd field, so a clearing that ignored the missing id would show here.
    EXPECT_TRUE(r[4].has_hi);
}

} // namespace
} // namespace analysis_cases
