/*
 * Translates functions of a shared test program and compares the recorded generator calls,
 * standard output and standard error with exact expected text. The table-driven tests start from
 * program_context(), may add sections, functions or relocations to it, and run the translator with
 * a RecordingGenerator while both streams are captured. Expected addresses are computed from the
 * program's labels, and expected function numbers from the context. The last part checks
 * find_context_function alone, on a small hand-built context, from one thread and then from two
 * sharing it.
 */
#include "program_context.hpp"
#include "recording_generator.hpp"
#include "translator_fixtures.hpp"

#include "n64zarn/translator.hpp"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace translator_cases {
namespace {

using N64Zarn::Context;
using N64Zarn::FunctionEntry;
using N64Zarn::FunctionLookup;
using N64Zarn::RelocEntry;
using N64Zarn::SectionEntry;
using n64zarn_test::program_base;
using n64zarn_test::RecordingGenerator;
using n64zarn_test::translator_fixtures::program;
using Lines = std::vector<std::string>;

std::uint32_t at(const std::string& label) {
    return program.address(label);
}
std::string hex(const std::string& label) {
    return fmt::format("0x{:08X}", at(label));
}
// Branch labels are spelled from the address, so a label at 0x80001000 is expected as L_80001000,
// whatever its name in the program.
std::string label(const std::string& name) {
    return fmt::format("L_{:08X}", at(name));
}

// Gives the caller a context of its own, which a case may change without affecting the next one.
Context program_context() {
    return n64zarn_test::program_context(program);
}

std::size_t index_of(const Context& context, const std::string& name) {
    return n64zarn_test::function_index(context, name);
}

// A function of its own section at vram, with one word.
std::size_t add_function(Context& context, std::uint16_t section, std::uint32_t vram, std::size_t words = 1) {
    FunctionEntry function;
    function.vram = vram;
    // With words = 0 the function has an address but no instructions, which LookupFixture uses.
    function.words.assign(words, 0);
    function.name = fmt::format("other_{}_{:08X}", section, vram);
    function.section_index = section;
    // The index is registered before the push, while size() still equals the position the new
    // function will get. Swapping the two lines would make the address map point one past it.
    context.functions_by_vram[vram].push_back(context.functions.size());
    context.functions.push_back(std::move(function));
    return context.functions.size() - 1;
}

// Returns the new section's index, which relocations and functions use to refer to it. The
// program's own functions are in section 0, and the first section a case adds is addressed as 1.
std::uint16_t add_section(Context& context, std::uint32_t vram, std::uint32_t size, bool relocatable) {
    SectionEntry section;
    section.vram = vram;
    section.size = size;
    section.relocatable = relocatable;
    context.sections.push_back(section);
    return static_cast<std::uint16_t>(context.sections.size() - 1);
}

// What one translation produced. lines is everything the generator recorded, including the comment
// that introduces an instruction; calls is the same without those comments, so code shapes can be
// compared without spelling out the disassembly.
struct Translation {
    bool ok = false;
    Lines lines;
    Lines calls;
    std::string out;
    std::string err;
};

// Both captures are ended here, before any expectation runs, because gtest allows one capturer per
// stream at a time. A failed translation returns normally with ok = false and its message in err.
Translation translate(const Context& context, const std::string& function) {
    RecordingGenerator generator;
    Translation result;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    result.ok = N64Zarn::translate_function(generator, context, index_of(context, function));
    result.err = testing::internal::GetCapturedStderr();
    result.out = testing::internal::GetCapturedStdout();
    result.lines = generator.lines;
    result.calls = generator.calls();
    return result;
}

std::string start(const Context& context, const std::string& function) {
    return fmt::format("start {} {}", function, index_of(context, function));
}
std::string ret(const Context& context, const std::string& function) {
    return fmt::format("return {}", index_of(context, function));
}
// imm is printed as four hex digits and is not masked here, so a caller passes the low 16 bits
// itself, as the switch case does with table & 0xFFFF.
std::string addiu(int rt, int rs, int imm) {
    return fmt::format("binary addiu rt={} rs={} imm=0x{:04X}", rt, rs, imm);
}

// ---- Code shapes ----

struct ShapeCase {
    const char* function;
    std::function<Lines(const Context&)> expected;
    const char* out = "";
};

// Labels are looked up inside the lambdas, when the test runs, so filling this table doesn't
// depend on the shared program having been initialized first.
const ShapeCase shape_cases[] = {
    {"likely",
     [](const Context& c) {
         // beql runs its delay slot only when the branch is taken. The copy inside the branch
         // therefore comes before the goto, and the copy that the walk over the instructions emits
         // afterwards is jumped over through skip_0.
         return Lines{start(c, "likely"), "branch_condition beql rs=4 rt=0",
                      addiu(2, 0, 1),     "goto " + label("likely_taken"),
                      "branch_close",     "goto skip_0",
                      addiu(2, 0, 1),     "label skip_0",
                      addiu(2, 0, 2),     "label " + label("likely_taken"),
                      ret(c, "likely"),   "end"};
     }},
    {"calls",
     [](const Context& c) {
         // The hardware runs the delay slot before the callee's first instruction, so the slot is
         // emitted ahead of the call. The walk then meets the slot again, and after_0 keeps it
         // from running a second time on return.
         return Lines{start(c, "calls"), addiu(4, 0, 3), fmt::format("call_local {}", index_of(c, "callee")),
                      "goto after_0",    addiu(4, 0, 3), "label after_0",
                      ret(c, "calls"),   "end"};
     }},
    {"linking",
     [](const Context& c) {
         // A call within a branch. If taken, the slot, the call and the jump to after_0 run; if
         // not, control falls to the walk's copy of the slot. Either way the slot runs once.
         return Lines{start(c, "linking"), "branch_condition bgezal rs=4 zero",
                      addiu(4, 0, 4),      fmt::format("call_local {}", index_of(c, "callee")),
                      "goto after_0",      "branch_close",
                      addiu(4, 0, 4),      "label after_0",
                      ret(c, "linking"),   "end"};
     }},
    {"jump",
     [](const Context& c) {
         // The slot is copied ahead of the goto and emitted again in its own place, where control
         // doesn't arrive in this function.
         return Lines{start(c, "jump"), addiu(2, 0, 5), "goto " + label("jump_target"),
                      addiu(2, 0, 5),   addiu(2, 0, 6), "label " + label("jump_target"),
                      ret(c, "jump"),   "end"};
     }},
    {"switch",
     [](const Context& c) {
         // The lui half is rounded because the low half is added as a signed number. For a table
         // at 0x80009000 the lui gets 0x8001 and the low half 0x9000 counts as -0x7000: 0x80010000
         // - 0x7000 = 0x80009000.
         const std::uint32_t table = at("switch_table");
         const std::string r = ret(c, "switch");
         // The bound of 3 in sltiu matches the three cases. jump_table_addend names register 14
         // while it still holds the scaled index; two lines later the addiu that stands for the
         // table load overwrites that register with an address. A value outside the bound goes to
         // switch_default through the beq, whose delay slot, the shift, appears in the branch and
         // again after it.
         return Lines{start(c, "switch"),
                      "binary sltiu rt=1 rs=4 imm=0x0003",
                      "branch_condition beq rs=1 rt=0",
                      "binary sll rd=14 rt=4 sa=2",
                      "goto " + label("switch_default"),
                      "branch_close",
                      "binary sll rd=14 rt=4 sa=2",
                      fmt::format("unary lui rt=1 imm=0x{:04X}", (table + 0x8000) >> 16),
                      fmt::format("jump_table_addend 0x{:08X} 14", table),
                      "binary addu rd=1 rs=1 rt=14",
                      addiu(14, 1, table & 0xFFFF),
                      fmt::format("switch 0x{:08X} 14", table),
                      "switch_case 0 " + label("switch_case0"),
                      "switch_case 1 " + label("switch_case1"),
                      "switch_case 2 " + label("switch_case2"),
                      fmt::format("switch_error {} 0x{:08X}", hex("switch_jump"), table),
                      "switch_close",
                      "label " + label("switch_case0"),
                      addiu(2, 0, 1),
                      r,
                      addiu(2, 0, 1),
                      "label " + label("switch_case1"),
                      addiu(2, 0, 2),
                      r,
                      addiu(2, 0, 2),
                      "label " + label("switch_case2"),
                      addiu(2, 0, 3),
                      r,
                      addiu(2, 0, 3),
                      "label " + label("switch_default"),
                      "binary or rd=2 rs=0 rt=0",
                      r,
                      "binary or rd=2 rs=0 rt=0",
                      "end"};
     }},
    {"indirect",
     [](const Context& c) {
         // A jump through a register that is neither a return nor a table jump becomes a call
         // followed by a return. The slot precedes the call, and the note on standard output
         // doesn't make the translation fail.
         return Lines{start(c, "indirect"), addiu(4, 0, 1), "call_by_register 25",
                      ret(c, "indirect"),   addiu(4, 0, 1), "end"};
     },
     "[Info] Indirect tail call in indirect\n"},
    {"idle",
     [](const Context& c) {
         // A branch to itself becomes pause_self instead of a goto, and its delay slot is not
         // copied ahead of it: the following instruction appears once, in its own place.
         return Lines{start(c, "idle"), addiu(2, 0, 1), "label " + label("idle_loop"),
                      "pause_self",     addiu(2, 0, 2), "end"};
     }},
    {"last_j",
     [](const Context& c) {
         // The jump is the function's last word, so there is no delay slot to copy and the goto
         // follows the loop body directly.
         return Lines{start(c, "last_j"), "label " + label("last_j"), addiu(2, 0, 1), "goto " + label("last_j"), "end"};
     }},
    {"last_jal",
     [](const Context& c) {
         return Lines{start(c, "last_jal"), fmt::format("call_local {}", index_of(c, "callee")), "goto after_0", "end"};
     }},
    {"last_jr",
     [](const Context& c) {
         return Lines{start(c, "last_jr"), ret(c, "last_jr"), "end"};
     }},
    {"empty",
     [](const Context& c) {
         return Lines{start(c, "empty"), "end"};
     }},
    {"tail_branch",
     [](const Context& c) {
         // The branch target starts a function: a tail call, and no label for it.
         return Lines{start(c, "tail_branch"),
                      "branch_condition bne rs=4 rt=0",
                      addiu(2, 0, 9),
                      fmt::format("call_local {}", index_of(c, "callee")),
                      ret(c, "tail_branch"),
                      "branch_close",
                      addiu(2, 0, 9),
                      ret(c, "tail_branch"),
                      "end"};
     },
     "Tail call in tail_branch to "},
    {"tail_jump",
     [](const Context& c) {
         // A jump to the start of another function can't be a goto, as that label lies in other
         // code. It becomes the slot, a call and a return.
         return Lines{start(c, "tail_jump"), addiu(2, 0, 8), fmt::format("call_local {}", index_of(c, "callee")),
                      ret(c, "tail_jump"),   addiu(2, 0, 8), "end"};
     },
     "[Info] Tail call in tail_jump to "},
    {"misc",
     [](const Context& c) {
         // Checks the order of the helper calls around an operation: the register mode checks come
         // first, then for add.s a NaN check of both sources, then the operation. c.eq.d gets mode
         // checks but no NaN check, and lwc1 into the odd register 1 gets no mode check. break and
         // syscall pass on their own addresses, counted back from misc_end, which follows them
         // directly.
         return Lines{start(c, "misc"),
                      "mul_div mult 4 5",
                      "mul_div divu 6 7",
                      "cop0_status_read 8",
                      "cop0_status_write 8",
                      "fcr31_read 9",
                      "fcr31_write 9",
                      "fpr_mode_check 0",
                      "fpr_mode_check 2",
                      "fpr_mode_check 4",
                      "nan_check 2 single",
                      "nan_check 4 single",
                      "binary add.s fd=0 fs=2 ft=4",
                      "fpr_mode_check 6",
                      "fpr_mode_check 8",
                      "binary c.eq.d cond fs=6 ft=8",
                      "fpr_mode_check 10",
                      "store sdc1 ft=10 rs=29 imm=0x0008",
                      "binary lwc1 ft=1 rs=29 imm=0x0004",
                      "binary negu rd=4 rs=0 rt=5",
                      fmt::format("break 0x{:08X}", at("misc_end") - 8),
                      fmt::format("syscall 0x{:08X}", at("misc_end") - 4),
                      ret(c, "misc"),
                      "end"};
     }},
};

TEST(Translator, CodeShapes) {
    const Context context = program_context();
    // One context serves all cases, since translating takes it as const.
    for (const ShapeCase& c : shape_cases) {
        SCOPED_TRACE(c.function);
        Translation result = translate(context, c.function);
        EXPECT_TRUE(result.ok) << result.err;
        EXPECT_EQ(result.calls, c.expected(context));
        EXPECT_EQ(result.err, "");
        std::string out = c.out;
        if (out.ends_with("to ")) {
            out += hex("callee") + "\n";
        }
        EXPECT_EQ(result.out, out);
    }
}

TEST(Translator, EveryInstructionIsIntroducedByItsAddressAndText) {
    const Context context = program_context();
    Translation result = translate(context, "likely");
    const std::uint32_t base = at("likely");
    // The branch's target is written as its label; every instruction has one comment
    // per copy, the delay slot two.
    ASSERT_GE(result.lines.size(), 3u);
    EXPECT_EQ(result.lines[1], fmt::format("comment 0x{:08X}: beql $a0, $zero, {}", base, label("likely_taken")));
    EXPECT_EQ(result.lines[3], fmt::format("comment 0x{:08X}: addiu $v0, $zero, 1", base + 4));
    // calls leaves out just the comments, so the difference is their number. The beql gives one,
    // its slot two and the second addiu one; the other three come from the return and from
    // instructions that make no call.
    std::size_t comments = result.lines.size() - result.calls.size();
    EXPECT_EQ(comments, 7u);

    Translation call = translate(context, "calls");
    EXPECT_EQ(call.lines[1], fmt::format("comment {}: jal {}", hex("calls"), hex("callee")));

    // A jump to itself: its comment, then only the pause.
    Translation idle = translate(context, "idle");
    // Found by text and not by position, so a change earlier in the function doesn't break the
    // check.
    auto jump = std::find(idle.lines.begin(), idle.lines.end(),
                          fmt::format("comment {}: b {}", hex("idle_loop"), label("idle_loop")));
    ASSERT_NE(jump, idle.lines.end());
    EXPECT_EQ(*(jump + 1), "pause_self");
    EXPECT_TRUE((jump + 2)->starts_with(fmt::format("comment 0x{:08X}: ", at("idle_loop") + 4))) << *(jump + 2);

    // The table load becomes an addiu, but its comment still shows the lw.
    Translation sw = translate(context, "switch");
    auto load = std::find_if(sw.lines.begin(), sw.lines.end(),
                             [](const std::string& line) { return line.starts_with("comment " + hex("switch_load")); });
    ASSERT_NE(load, sw.lines.end());
    EXPECT_TRUE(load->starts_with(fmt::format("comment {}: lw $t6, ", hex("switch_load")))) << *load;
    EXPECT_EQ(*(load + 1), addiu(14, 1, at("switch_table") & 0xFFFF));
}

// Records four functions into one generator. likely appears twice and gives skip_0 twice, while
// calls and linking give after_0 once each. A counter carried over between functions would produce
// skip_1 or after_1 instead.
TEST(Translator, CountersStartAgainInEveryFunction) {
    const Context context = program_context();
    RecordingGenerator generator;
    // The output is captured just to keep it out of the test log; it is dropped below.
    testing::internal::CaptureStdout();
    for (const char* function : {"likely", "calls", "likely", "linking"}) {
        EXPECT_TRUE(N64Zarn::translate_function_with(generator, context, index_of(context, function)));
    }
    testing::internal::GetCapturedStdout();
    auto count = [&](const std::string& line) {
        return std::count(generator.lines.begin(), generator.lines.end(), line);
    };
    EXPECT_EQ(count("label skip_0"), 2);
    EXPECT_EQ(count("label after_0"), 2);
    EXPECT_EQ(count("label skip_1"), 0);
    EXPECT_EQ(count("label after_1"), 0);
    EXPECT_EQ(count("end"), 4);
}

// ---- Calls ----

struct JalCase {
    const char* name;
    const char* function;
    std::function<void(Context&)> setup;
    std::function<std::string(const Context&)> call; // the call's line; "" for none
    // Expected standard error. It can be non-empty for a translation that succeeds, as with the
    // ambiguous target.
    std::string err = "";
    const char* out = "";
};

// Builds a relocation for the word at a label; the caller stores it in the section's list. With
// reference set, section and symbol refer to the base game, an import or an event rather than to a
// local section.
RelocEntry reloc_at(const std::string& label, std::uint8_t type, std::uint16_t section, std::uint32_t offset,
                    std::uint32_t symbol, bool reference) {
    RelocEntry reloc;
    reloc.address = at(label);
    reloc.type = type;
    reloc.target_section = section;
    reloc.target_section_offset = offset;
    reloc.symbol_index = symbol;
    reloc.reference_symbol = reference;
    return reloc;
}

// The target of the jal in call_far. The unchanged program has no function there, so what the call
// resolves to depends on what a case adds.
constexpr std::uint32_t far = 0x80200000u;

const JalCase jal_cases[] = {
    {"a function of the same section wins over others at the address", "calls",
     [](Context& c) {
         // This fixed section spans 0x80000000 to 0x90000000 and gets a second function at
         // callee's address. The caller's own section must still win, without an ambiguity note.
         std::uint16_t other = add_section(c, 0x80000000u, 0x10000000u, false);
         add_function(c, other, at("callee"));
     },
     [](const Context& c) { return fmt::format("call_local {}", index_of(c, "callee")); }},
    {"into the middle of the own section: a named call", "call_middle", [](Context&) {},
     [](const Context&) { return fmt::format("call_named static_0_{:08X}", at("callee_middle")); }},
    {"the one function of another fixed section", "call_far",
     [](Context& c) { add_function(c, add_section(c, far, 0x100, false), far); },
     [](const Context& c) { return fmt::format("call_local {}", c.functions.size() - 1); }},
    {"two functions of other fixed sections: a call by lookup", "call_far",
     [](Context& c) {
         // Both functions start at the same address in fixed sections other than the caller's, so
         // neither can be preferred. The choice is left to run time and the translation still
         // succeeds.
         add_function(c, add_section(c, far, 0x100, false), far);
         add_function(c, add_section(c, far, 0x100, false), far);
     },
     [](const Context&) { return fmt::format("call_by_lookup 0x{:08X}", far); },
     fmt::format("[Info] Ambiguous jal target 0x{:08X} in function call_far, falling back to function lookup\n", far)},
    {"mod code: a call without relocation goes by lookup, without a note", "calls",
     [](Context& c) { c.use_lookup_for_all_function_calls = true; },
     [](const Context&) { return fmt::format("call_by_lookup 0x{:08X}", at("callee")); }},
    {"mod code: a call with a relocation still goes by it", "call_far",
     [](Context& c) {
         c.use_lookup_for_all_function_calls = true;
         // The relocation takes precedence over the flag set above; without it this jal would go
         // by lookup like the case before.
         c.sections[0].relocs.push_back(reloc_at("call_far", 4, 5, 0x40, 0, true));
     },
     [](const Context&) { return std::string("call_reference_symbol 0x0005 0 0x40"); }},
    {"an import", "call_far",
     [](Context& c) { c.sections[0].relocs.push_back(reloc_at("call_far", 4, 0xFFFD, 0, 2, true)); },
     [](const Context&) { return std::string("call_reference_symbol 0xFFFD 2 0x0"); }},
    {"a base-game function", "call_far",
     [](Context& c) { c.sections[0].relocs.push_back(reloc_at("call_far", 4, 5, 0x40, 0, true)); },
     [](const Context&) { return std::string("call_reference_symbol 0x0005 0 0x40"); }},
};

TEST(Translator, JalTargets) {
    for (const JalCase& c : jal_cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, since setup adds sections, functions and relocations that would
        // otherwise pile up and change later lookups.
        Context context = program_context();
        c.setup(context);
        Translation result = translate(context, c.function);
        EXPECT_TRUE(result.ok) << result.err;
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, c.out);
        ASSERT_GE(result.calls.size(), 4u);
        // start, the delay slot, the call, the goto, the delay slot again, the label.
        EXPECT_EQ(result.calls[2], c.call(context));
        EXPECT_EQ(result.calls[3], "goto after_0");
        EXPECT_EQ(result.calls[5], "label after_0");
    }
}

// Target section 0xFFFC turns the jal into an event, with the relocation's symbol index 3 as the
// event number. No function is called, but the slot, the goto and the label stay as for a call.
TEST(Translator, JalOfAnEventOnlyRaisesIt) {
    Context context = program_context();
    context.sections[0].relocs.push_back(reloc_at("call_far", 4, 0xFFFC, 0, 3, true));
    Translation result = translate(context, "call_far");
    ASSERT_TRUE(result.ok) << result.err;
    EXPECT_EQ(result.calls, (Lines{start(context, "call_far"), addiu(5, 0, 1), "trigger_event 3", "goto after_0",
                                   addiu(5, 0, 1), "label after_0", ret(context, "call_far"), "end"}));
}

// ---- Relocations ----

struct RelocCase {
    const char* name;
    std::function<void(Context&)> setup;
    std::string lui; // the lui's line
};

// Has to stay above reloc_cases, which appends to it while being initialized; objects in one file
// are initialized in the order they are written.
const std::string plain_lui = "unary lui rt=8 imm=0x1234";

// The offset is fixed at 0x20 and the symbol at 0, so a case differs in section, kind and type
// alone. An offset of 0x0 in the expected line thus means that the translator cleared it.
void lui_reloc(Context& c, std::uint16_t section, bool reference, std::uint8_t type = 5) {
    c.sections[0].relocs.push_back(reloc_at("relocs", type, section, 0x20, 0, reference));
}

const RelocCase reloc_cases[] = {
    {"none", [](Context&) {}, plain_lui},
    {"a fixed local section: the word is final",
     [](Context& c) {
         // A fixed local section loses both the type and the offset, as the instruction already
         // holds the final value. Compare the fixed game section below, where the offset 0x20 is
         // kept.
         add_section(c, 0x80400000u, 0x100, false);
         lui_reloc(c, 1, false);
     },
     plain_lui + " reloc=0 section=1 offset=0x0"},
    {"a relocatable local section",
     [](Context& c) {
         add_section(c, 0x80400000u, 0x100, true);
         lui_reloc(c, 1, false);
     },
     plain_lui + " reloc=5 section=1 offset=0x20"},
    {"a remapped local section",
     [](Context& c) {
         add_section(c, 0x80400000u, 0x100, true);
         // The relocatable flag is read from section 1, the one the relocation names, while the
         // output carries the mapped number 3.
         c.section_remap[1] = 3;
         lui_reloc(c, 1, false);
     },
     plain_lui + " reloc=5 section=3 offset=0x20"},
    {"HI16 to a fixed game section loses its reference",
     [](Context& c) {
         // Resizing to 5 makes 4 a valid index; the entry is left as created and counts as fixed.
         c.reference_sections.resize(5);
         lui_reloc(c, 4, true);
     },
     plain_lui + " reloc=0 section=4 offset=0x20"},
    {"HI16 to a relocatable game section",
     [](Context& c) {
         c.reference_sections.resize(5);
         c.reference_sections[4].relocatable = true;
         lui_reloc(c, 4, true);
     },
     plain_lui + " reloc=5 section=4 offset=0x20 ref"},
    {"HI16 when every game section is relocatable",
     [](Context& c) {
         // The flag stands in for the per-section entries, so reference_sections is not filled
         // here. The remap applies to game sections as well: 4 is shown as 6.
         c.all_reference_sections_relocatable = true;
         c.section_remap[4] = 6;
         lui_reloc(c, 4, true);
     },
     plain_lui + " reloc=5 section=6 offset=0x20 ref"},
    {"a game section past the known ones counts as fixed", [](Context& c) { lui_reloc(c, 9, true); },
     plain_lui + " reloc=0 section=9 offset=0x20"},
    {"a word relocation carries no reference", [](Context& c) { lui_reloc(c, 4, true, 2); },
     plain_lui + " reloc=2 section=4 offset=0x20"},
};

// Just the lui has a relocation. The three instructions after it are checked too, to show that it
// doesn't carry over to them.
TEST(Translator, RelocationView) {
    for (const RelocCase& c : reloc_cases) {
        SCOPED_TRACE(c.name);
        Context context = program_context();
        c.setup(context);
        Translation result = translate(context, "relocs");
        ASSERT_TRUE(result.ok) << result.err;
        ASSERT_GE(result.calls.size(), 5u);
        EXPECT_EQ(result.calls[1], c.lui);
        EXPECT_EQ(result.calls[2], addiu(8, 8, 0x10));
        EXPECT_EQ(result.calls[3], "binary lw rt=9 rs=8 imm=0x0008");
        EXPECT_EQ(result.calls[4], "store sw rt=9 rs=8 imm=0x000C");
    }
}

TEST(Translator, RelocationsFollowTheirInstructions) {
    Context context = program_context();
    add_section(context, 0x80400000u, 0x100, true);
    auto& relocs = context.sections[0].relocs;
    // Ahead of the function, on its second and fourth word, and on a delay slot.
    relocs.push_back(reloc_at("likely", 6, 1, 0x4, 0, false));
    relocs.push_back(reloc_at("relocs", 6, 1, 0x8, 0, false));
    // Moves the entry from the label to the function's second word; instructions are 4 bytes, so
    // the + 12 below is the fourth word.
    relocs.back().address += 4;
    relocs.push_back(reloc_at("relocs", 6, 1, 0xC, 0, false));
    relocs.back().address += 12;
    relocs.push_back(reloc_at("call_far", 6, 1, 0x10, 0, false));
    relocs.back().address += 4;
    // Entries were added by label and not by address, so they are put in address order before the
    // translator gets them.
    std::sort(relocs.begin(), relocs.end(),
              [](const RelocEntry& a, const RelocEntry& b) { return a.address < b.address; });

    Translation result = translate(context, "relocs");
    ASSERT_TRUE(result.ok) << result.err;
    // The lui has no relocation of its own: the entry for likely must be passed over rather than
    // attached to the first word here, and the third word must stay plain between two that have
    // one.
    EXPECT_EQ(result.calls[1], plain_lui);
    EXPECT_EQ(result.calls[2], addiu(8, 8, 0x10) + " reloc=6 section=1 offset=0x8");
    EXPECT_EQ(result.calls[3], "binary lw rt=9 rs=8 imm=0x0008");
    EXPECT_EQ(result.calls[4], "store sw rt=9 rs=8 imm=0x000C reloc=6 section=1 offset=0xC");

    // Without a function at this address the jal would fail, as failure_cases shows, and the delay
    // slot could not be checked.
    add_function(context, add_section(context, far, 0x100, false), far);
    Translation call = translate(context, "call_far");
    ASSERT_TRUE(call.ok) << call.err;
    // The delay slot's relocation, inside the call and in the walk.
    EXPECT_EQ(call.calls[1], addiu(5, 0, 1) + " reloc=6 section=1 offset=0x10");
    EXPECT_EQ(call.calls[4], addiu(5, 0, 1) + " reloc=6 section=1 offset=0x10");
}

// ---- Failures ----

struct FailureCase {
    const char* function;
    std::function<void(Context&)> setup;
    std::function<std::string()> err;
};

// Joins the specific reason to the closing line that names the function. bad_stack doesn't use it,
// because a failure in the analysis ends with a different line.
std::string failed(const std::string& reason, const std::string& function) {
    return reason + "Error in zarniling " + function + ", clearing output file\n";
}

const FailureCase failure_cases[] = {
    {"bad_mfc0", nullptr, [] { return failed("Unhandled cop0 register in mfc0: 13\n", "bad_mfc0"); }},
    {"bad_ctc1", nullptr, [] { return failed("Invalid FP control register for ctc1: 30\n", "bad_ctc1"); }},
    {"bad_jalr", nullptr, [] { return failed("Invalid return address reg for jalr: f5\n", "bad_jalr"); }},
    {"unhandled", nullptr, [] { return failed("Unhandled instruction: teq\n", "unhandled"); }},
    {"slot_fails", nullptr, [] { return failed("Unhandled instruction: teq\n", "slot_fails"); }},
    {"slot_branch", nullptr,
     [] {
         return failed(
             fmt::format("Branch or jump in the delay slot at 0x{:08X} in slot_branch\n", at("slot_branch") + 4),
             "slot_branch");
     }},
    {"call_far", nullptr,
     [] { return failed(fmt::format("No function found for jal target: 0x{:08X}\n", far), "call_far"); }},
    {"call_far",
     [](Context& c) {
         // A relocatable section's function is no candidate.
         add_function(c, add_section(c, far, 0x100, true), far);
     },
     [] { return failed(fmt::format("No function found for jal target: 0x{:08X}\n", far), "call_far"); }},
    {"call_far", [](Context& c) { c.sections[0].relocs.push_back(reloc_at("call_far", 5, 0xFFFD, 0, 1, true)); },
     [] { return failed("Unsupported reloc type 5 on jal instruction in call_far\n", "call_far"); }},
    {"branch_away", nullptr,
     [] {
         return failed(fmt::format("[Warn] Function branch_away is branching outside of the function (to {})\n",
                                   hex("callee_middle")),
                       "branch_away");
     }},
    {"jump_away", nullptr,
     [] {
         return failed(
             fmt::format("Unhandled branch in jump_away at {} to {}\n", hex("jump_away"), hex("callee_middle")),
             "jump_away");
     }},
    // A function without a name (a mod's, never exported) is named by its address.
    {"bad_stack", [](Context& c) { c.functions[index_of(c, "bad_stack")].name.clear(); },
     [] {
         return fmt::format("Negative offset for lw from stack: -4\nFailed to analyze func_{:08X}\n", at("bad_stack"));
     }},
    {"branch_away", [](Context& c) { c.functions[index_of(c, "branch_away")].name.clear(); },
     [] {
         const std::string name = fmt::format("func_{:08X}", at("branch_away"));
         return failed(fmt::format("[Warn] Function {} is branching outside of the function (to {})\n", name,
                                   hex("callee_middle")),
                       name);
     }},
};

TEST(Translator, FailuresSayWhyAndLeaveTheFunctionOpen) {
    for (const FailureCase& c : failure_cases) {
        const std::string expected = c.err();
        SCOPED_TRACE(expected);
        Context context = program_context();
        // Looked up before setup runs, because some cases clear the function's name and it could
        // not be found by name afterwards.
        std::size_t index = index_of(context, c.function);
        if (c.setup) {
            c.setup(context);
        }
        RecordingGenerator generator;
        testing::internal::CaptureStdout();
        // Captured here and not through translate(), which finds the function by name again after
        // the change.
        testing::internal::CaptureStderr();
        bool ok = N64Zarn::translate_function(generator, context, index);
        std::string err = testing::internal::GetCapturedStderr();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(ok);
        EXPECT_EQ(err, expected);
        EXPECT_EQ(out, "");
        ASSERT_FALSE(generator.lines.empty());
        // The start line is written even when the analysis fails, and no end line follows. A
        // caller therefore finds partial output after a failure and has to go by the return value.
        EXPECT_TRUE(generator.lines.front().starts_with("start "));
        EXPECT_EQ(std::count(generator.lines.begin(), generator.lines.end(), "end"), 0);
    }
}

TEST(Translator, BranchesOutOfTheFunctionGetNoLabel) {
    const Context context = program_context();
    // The two *_away functions fail to translate and the two tail_* functions succeed, so ok is
    // not checked; the rule about labels holds for both.
    for (const char* function : {"branch_away", "tail_branch", "jump_away", "tail_jump"}) {
        SCOPED_TRACE(function);
        Translation result = translate(context, function);
        for (const std::string& line : result.lines) {
            // The L_ prefix limits the check to address labels; skip_ and after_ labels may still
            // appear.
            EXPECT_FALSE(line.starts_with("label L_")) << line;
            EXPECT_FALSE(line.starts_with("goto L_")) << line;
        }
    }
}

// ---- Finding the function a jal calls ----

// Sections 0 (fixed), 1 (relocatable) and 2 (fixed).
struct LookupFixture {
    Context context;
    std::size_t f0, f1, f2, f3, f4, f5, f6, f7;

    LookupFixture() {
        add_section(context, 0x80000000u, 0x100, false);
        add_section(context, 0x80001000u, 0x100, true);
        add_section(context, 0x80002000u, 0x100, false);
        f0 = add_function(context, 0, 0x80000000u);
        f1 = add_function(context, 1, 0x80000000u);
        f2 = add_function(context, 2, 0x80000010u);
        f3 = add_function(context, 0, 0x80004000u);
        f4 = add_function(context, 2, 0x80004000u);
        f5 = add_function(context, 1, 0x80005000u);
        // f6 and f7 both have no words, yet the cases expect f6 not to be found and f7 to be
        // found: at 0x8F000000 an empty function still counts.
        f6 = add_function(context, 2, 0x80006000u, 0);
        f7 = add_function(context, 2, 0x8F000000u, 0);
    }
};

// found is a pointer to a member, so this static table can name an index that exists only once a
// fixture has been built. It is null for results that yield no function.
struct LookupCase {
    std::uint32_t section;
    std::uint32_t target;
    FunctionLookup result;
    std::size_t LookupFixture::*found; // for Found
};

// The caller's own section is tried first: 0x80000000 gives f1 from section 1 and f0 from section
// 0. Failing that, a target within the own section's range gives InsideSection, even if another
// section's function starts there. After that, functions of other fixed sections count: one is
// found, two are ambiguous. Hence 0x80004000 is ambiguous from section 1 but f4 from section 2.
const LookupCase lookup_cases[] = {
    {1, 0x80000000u, FunctionLookup::Found, &LookupFixture::f1},
    {0, 0x80000000u, FunctionLookup::Found, &LookupFixture::f0},
    // Inside section 0, where only a function of section 2 starts.
    {0, 0x80000010u, FunctionLookup::InsideSection, nullptr},
    {1, 0x80000010u, FunctionLookup::Found, &LookupFixture::f2},
    {1, 0x80003000u, FunctionLookup::NotFound, nullptr},
    {1, 0x80004000u, FunctionLookup::Ambiguous, nullptr},
    {2, 0x80004000u, FunctionLookup::Found, &LookupFixture::f4},
    {0, 0x80005000u, FunctionLookup::NotFound, nullptr}, // only a relocatable section's
    {0, 0x80006000u, FunctionLookup::NotFound, nullptr}, // no words
    {0, 0x8F000000u, FunctionLookup::Found, &LookupFixture::f7},
    {7, 0x80000000u, FunctionLookup::Found, &LookupFixture::f0}, // no such section
};

void check_lookups(const LookupFixture& fixture) {
    for (const LookupCase& c : lookup_cases) {
        SCOPED_TRACE(fmt::format("section {} target 0x{:08X}", c.section, c.target));
        // 999 is not a valid index here, so finding it unchanged shows that the lookup leaves the
        // output alone unless the result is Found.
        std::size_t index = 999;
        FunctionLookup result = N64Zarn::find_context_function(fixture.context, c.section, c.target, index);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(index, c.found != nullptr ? fixture.*(c.found) : 999u);
    }
}

TEST(FindContextFunction, Cases) {
    LookupFixture fixture;
    check_lookups(fixture);
}

// Both threads read the same context through a const reference, with no lock, and each must get
// the single-threaded results throughout. Repeating the table 500 times gives the threads time to
// overlap.
TEST(FindContextFunction, TwoThreadsAtOnce) {
    LookupFixture fixture;
    auto run = [&] {
        for (int i = 0; i < 500; i++) {
            check_lookups(fixture);
        }
    };
    std::thread first(run);
    std::thread second(run);
    // Both must be joined before the fixture goes out of scope, since run holds a reference to it;
    // destroying a thread that is still joinable would also end the program.
    first.join();
    second.join();
}

} // namespace
} // namespace translator_cases
