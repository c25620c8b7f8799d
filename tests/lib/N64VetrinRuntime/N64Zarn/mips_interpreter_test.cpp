/*
 * Runs short assembled MIPS routines through an interpreter and compares registers, memory,
 * floating-point state and the reason for stopping with expected values. The fixture gives the
 * interpreter the program as instruction words, puts the same image into guest memory as bytes,
 * and seeds the data words that the load and store cases use. A test passes arguments through the
 * fixture's run, or sets registers by hand and calls the interpreter, then reads results from the
 * guest context or the interpreter object. Both objects outlive a run, so the rounding mode
 * carries into the next run of the same test, while gtest builds a fresh fixture for each test.
 */
#include "interpreter_cases.hpp"

#include "guest_machine.hpp"
#include "mips_interpreter.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mips_interpreter_cases {
namespace {

using n64zarn_test::program_base;
using n64zarn_test::interpreter_cases::program;
using zarn::test::GuestMachine;
using zarn::test::MipsInterpreter;
using zarn::test::MipsRun;
using zarn::test::MipsStop;
using namespace guest;

// Lies 0x100000 bytes above program_base, so a smaller image cannot overlap it. As an argument it
// is zero-extended to 0x0000000080200000, and the loads are still expected to work, so addresses
// have to come from the low word.
constexpr std::uint32_t data = 0x80200000u;
constexpr std::uint64_t untouched = 0x5A5A5A5A5A5A5A5Aull; // v0 and v1 before each run

// Widens a 32-bit value as a 64-bit MIPS register holds it: 0x80000000 becomes 0xFFFFFFFF80000000.
// Negative literals work too, since -7 first wraps to 0xFFFFFFF9 and then widens to
// 0xFFFFFFFFFFFFFFF9.
std::uint64_t sext(std::uint32_t value) {
    return static_cast<std::uint64_t>(static_cast<std::int32_t>(value));
}

// The program's code in the interpreter, its bytes (with the jump table) in guest
// memory, and the data words at 0x80200000.
class Interpreter : public testing::Test {
protected:
    GuestMachine machine;
    // Has to stay declared after machine: members are initialised in declaration order, and this
    // one takes the machine's memory and context.
    MipsInterpreter cpu{machine.rdram(), machine.ctx()};

    Interpreter() {
        std::vector<std::uint32_t> words;
        // The bound takes whole words only, so word_at does not read past the end of an image
        // whose size is not a multiple of four.
        for (std::uint32_t at = 0; at + 4 <= program.image.size(); at += 4) {
            words.push_back(program.word_at(program_base + at));
        }
        cpu.load(program_base, words);
        copy_to_guest(machine.rdram(), program_base, program.image.data(), program.image.size());
        machine.put_words(data, {0x81223344u, 0x55667788u, 0x99AABBCCu, 0xDDEEFF00u});
    }

    // Arguments go into consecutive registers from a0. Registers beyond the list keep what the
    // previous run left in them, so a routine must be given each argument it depends on. The limit
    // turns a routine that never returns into a stop reason instead of a hang.
    MipsRun run(const char* label, std::vector<std::uint64_t> args = {}, std::uint64_t limit = 1000000) {
        for (std::size_t i = 0; i < args.size(); i++) {
            machine.ctx()->gpr[a0 + i] = args[i];
        }
        // The pattern tells a register that was never written from one that was set to zero, which
        // the skipped delay slots and the partial loads depend on.
        machine.ctx()->gpr[v0] = untouched;
        machine.ctx()->gpr[v1] = untouched;
        return cpu.call(program.address(label), limit);
    }

    std::uint64_t gpr(unsigned reg) { return machine.ctx()->gpr[reg]; }
};

// One run and both result registers after it. For the multiply and divide routines v0 carries LO
// and v1 carries HI: 7 divided by -2 gives the quotient -3 in v0 and the remainder 1 in v1.
struct RegisterCase {
    const char* label;
    std::vector<std::uint64_t> args;
    std::uint64_t v0;
    std::uint64_t v1;
};

// Results worked out from the instruction set by hand.
const RegisterCase register_cases[] = {
    {"div_s", {7, 0}, ~0ull, 7},
    {"div_s", {sext(-7), 0}, 1, sext(-7)},
    {"div_s", {7, sext(-2)}, sext(-3), 1},
    {"div_s", {sext(0x80000000u), ~0ull}, sext(0x80000000u), 0},
    {"divu_s", {7, 0}, ~0ull, 7},
    {"divu_s", {sext(-2), 2}, 0x7FFFFFFF, 0},
    {"ddiv_s", {0x8000000000000000ull, ~0ull}, 0x8000000000000000ull, 0},
    {"ddiv_s", {sext(-7), 0}, 1, sext(-7)},
    {"ddivu_s", {5, 0}, ~0ull, 5},
    {"mult_s", {0x7FFFFFFF, 2}, sext(-2), 0},
    {"multu_s", {~0ull, 2}, sext(-2), 1},
    {"dmult_s", {~0ull, 3}, sext(-3), ~0ull},
    {"dmultu_s", {~0ull, 2}, 0xFFFFFFFFFFFFFFFEull, 1},
    // 32-bit operations read the low words.
    {"addu_s", {0x000000017FFFFFFFull, 1}, 0xFFFFFFFF80000000ull, untouched},
    {"add_s", {1, 2}, 3, untouched},
    {"sra_s", {sext(0x80000000u)}, sext(0xF8000000u), 0x08000000},
    {"sra_s", {0x0000000180000000ull}, 0x18000000, 0x08000000},
    {"srav_s", {0x1234567800000000ull, 36}, sext(0x80000000u), 0x0000000001234567ull},
    {"sltiu_s", {5}, 1, 0},
    {"sltiu_s", {~0ull}, 0, 0},
    {"sltiu_s", {sext(-2)}, 1, 1},
    {"lui_s", {}, 0xFFFFFFFF80010000ull, 0xFFFFFFFF8001FFFFull},
    // Unaligned loads (v0 starts as untouched, whose low word is 0x5A5A5A5A).
    {"lwl0", {data}, sext(0x81223344u), untouched},
    {"lwr3", {data}, sext(0x81223344u), untouched},
    {"lwl1", {data}, 0x2233445A, untouched},
    {"lwr1", {data}, 0x5A5A5A5A5A5A8122ull, untouched},
    {"ulw2", {data}, 0x33445566, untouched},
    {"uld3", {data}, 0x445566778899AABBull, untouched},
    // Floating point.
    {"round_w", {0x40200000}, 2, untouched},
    {"round_w", {0x40600000}, 4, untouched},
    {"round_w", {0xC0200000}, sext(-2), untouched},
    {"round_w", {0x40266666}, 3, untouched},
    {"cvt_w", {0x40200000, 0, 0}, 2, 0},
    {"cvt_w", {0x40200000, 0, 2}, 3, 2},
    {"cvt_w", {0x40200000, 0, 1}, 2, 1},
    {"cvt_w", {0xC0200000, 0, 3}, sext(-3), 3},
    {"cvt_w", {0x40200000, 0, 0xFFFFFFFD}, 2, 1}, // only the mode is kept
    {"add_s_rounded", {0x3F800000, 0x33800000, 0}, 0x3F800000, untouched},
    {"add_s_rounded", {0x3F800000, 0x33800000, 2}, 0x3F800001, untouched},
    {"add_s_rounded", {0x3F800000, 0x33C00000, 0}, 0x3F800001, untouched},
    {"add_s_rounded", {0x3F800000, 0x33C00000, 1}, 0x3F800000, untouched},
    {"cvt_d", {0x3FC00000}, 0x3FF8000000000000ull, 0x4E7F0000},
    {"less_than", {0x3F800000, 0x40000000}, 1, untouched},
    {"less_than", {0x40000000, 0x3F800000}, 0, untouched},
    // Control flow: a likely branch not taken skips its slot, a plain one runs it.
    {"likely_slot", {1}, untouched, untouched},
    {"likely_slot", {0}, 1, 2},
    {"plain_slot", {1}, 1, untouched},
    {"plain_slot", {0}, 1, 2},
    {"switch", {0}, 10, untouched},
    {"switch", {1}, 11, untouched},
};

// Two rows traced: srav_s shifts by 36, which the 32-bit shift masks to 4, so 0x1234567800000000
// becomes 0x0123456780000000 and its low word sign-extends to 0xFFFFFFFF80000000. add_s_rounded
// adds 2^-24, half a unit in the last place, to 1.0: the tie stays at 0x3F800000 to nearest, while
// mode 2 rounds up to 0x3F800001.
TEST_F(Interpreter, Results) {
    for (const RegisterCase& c : register_cases) {
        // Labels repeat between rows, so the first argument is added to the trace; lui_s has none,
        // and the check keeps the empty vector from being read.
        SCOPED_TRACE(testing::Message() << c.label << " a0=0x" << std::hex << (c.args.empty() ? 0 : c.args[0]));
        MipsRun result = run(c.label, c.args);
        EXPECT_EQ(result.stop, MipsStop::Returned);
        EXPECT_EQ(gpr(v0), c.v0);
        EXPECT_EQ(gpr(v1), c.v1);
    }
}

// The unsigned product 0xFFFFFFFF * 2 is 0x1FFFFFFFE, which splits into HI = 1 and LO =
// 0xFFFFFFFE, and LO is then sign-extended like any 32-bit result.
TEST_F(Interpreter, HiLoStayWithTheInterpreter) {
    run("div_s", {7, 0});
    EXPECT_EQ(cpu.lo, ~0ull);
    EXPECT_EQ(cpu.hi, 7u);
    run("multu_s", {~0ull, 2});
    EXPECT_EQ(cpu.lo, sext(-2));
    EXPECT_EQ(cpu.hi, 1u);
}

// The values come from the first eight data bytes, 81 22 33 44 55 66 77 88. Both 0x81 and 0x8122
// have their top bit set, so the signed and the unsigned load of each must differ.
TEST_F(Interpreter, LoadsOfEveryWidthSeeGuestByteOrder) {
    ASSERT_EQ(run("bytes", {data}).stop, MipsStop::Returned);
    EXPECT_EQ(gpr(v0), sext(0xFFFFFF81u));
    EXPECT_EQ(gpr(v1), 0x81u);
    EXPECT_EQ(gpr(t0), 0x22u);
    EXPECT_EQ(gpr(t1), sext(0xFFFF8122u));
    EXPECT_EQ(gpr(t2), 0x8122u);
    EXPECT_EQ(gpr(t3), 0x3344u);
    EXPECT_EQ(gpr(t4), 0x8122334455667788ull); // the word at the address is the upper half
}

struct StoreCase {
    const char* label;
    std::uint64_t value;
    std::vector<std::uint32_t> words; // at data, afterwards
};

// In usd1 the eight bytes 01 to 08 start at offset 1: the leading 81 survives, the second word is
// overwritten whole, and only the first byte of the third changes, from 99 to 08.
TEST_F(Interpreter, Stores) {
    const StoreCase cases[] = {
        {"swl3", 0xDEADBEEF, {0x812233DEu, 0x55667788u}},
        {"swr0", 0xDEADBEEF, {0xEF223344u, 0x55667788u}},
        {"usd1", 0x0102030405060708ull, {0x81010203u, 0x04050607u, 0x08AABBCCu}},
        {"stores", 0x0102030405060708ull, {0x81083344u, 0x55660708u, 0x01020304u, 0x05060708u}},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Partial stores keep the neighbouring bytes, so the expected words hold only if each case
        // starts from the original data and not from what the case before wrote.
        machine.put_words(data, {0x81223344u, 0x55667788u, 0x99AABBCCu, 0xDDEEFF00u});
        ASSERT_EQ(run(c.label, {data, c.value}).stop, MipsStop::Returned);
        for (std::size_t i = 0; i < c.words.size(); i++) {
            EXPECT_EQ(machine.u32_at(data + 4 * static_cast<std::uint32_t>(i)), c.words[i]) << "word " << i;
        }
    }
}

// NaN and 3e9, which is above 2147483647, both give 0x7FFFFFFF whichever way the instruction
// rounds. A plain C++ cast has no defined result for either, so the value cannot be left to the
// host.
TEST_F(Interpreter, FloatToIntegerOfNaNAndOutOfRange) {
    struct Case {
        std::uint32_t bits;
        std::uint64_t trunc, floor, ceil;
    };
    const Case cases[] = {
        {0xC0200000u, sext(-2), sext(-3), sext(-2)},       // -2.5
        {0xC02CCCCDu, sext(-2), sext(-3), sext(-2)},       // -2.7
        {0x7FC00000u, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, // NaN
        {0x4F32D05Eu, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, // 3e9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        ASSERT_EQ(run("trunc_floor_ceil", {c.bits}).stop, MipsStop::Returned);
        EXPECT_EQ(gpr(v0), c.trunc);
        EXPECT_EQ(gpr(v1), c.floor);
        EXPECT_EQ(gpr(t0), c.ceil);
    }
}

// The guest's mode lives in fcr31 and survives the call, while the host's mode must be back to
// nearest after it, since it also governs the test program's own arithmetic. The input 0x40200000
// is 2.5, which gives 3 in mode 2 (upwards) and 2 in mode 0 (ties to even).
TEST_F(Interpreter, RoundingModeLastsOnlyForTheRun) {
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    run("cvt_w", {0x40200000, 0, 2});
    EXPECT_EQ(cpu.fcr31, 2u);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    // The next run starts in the mode the last one left; round.w ties to even in any.
    run("cvt_w_only", {0x40200000});
    EXPECT_EQ(gpr(v0), 3u);
    run("round_w", {0x40200000});
    EXPECT_EQ(gpr(v0), 2u);
    cpu.fcr31 = 0;
    run("cvt_w_only", {0x40200000});
    EXPECT_EQ(gpr(v0), 2u);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

TEST_F(Interpreter, Compares) {
    constexpr std::uint32_t one = 0x3F800000u, two = 0x40000000u, nan = 0x7FC00000u;
    struct Case {
        const char* label;
        std::uint32_t a, b;
        bool condition;
    };
    const Case cases[] = {
        {"c_eq", one, one, true},  {"c_eq", one, two, false},  {"c_eq", nan, nan, false}, {"c_lt", one, two, true},
        {"c_lt", two, one, false}, {"c_lt", nan, one, false},  {"c_un", nan, one, true},  {"c_un", one, two, false},
        {"c_ule", nan, one, true}, {"c_ule", two, one, false}, {"c_ule", one, one, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.label << " " << std::hex << c.a << " " << c.b);
        // Starts from the opposite answer, so a compare that leaves the flag alone fails instead
        // of passing by chance.
        cpu.condition = !c.condition;
        ASSERT_EQ(run(c.label, {c.a, c.b}).stop, MipsStop::Returned);
        EXPECT_EQ(cpu.condition, c.condition);
    }
}

TEST_F(Interpreter, OddRegisterWordsFollowTheFrBit) {
    machine.put_words(data + 8, {0x01234567u, 0x89ABCDEFu});
    machine.put_u32(data, 0xAABBCCDDu);
    for (bool fr : {false, true}) {
        SCOPED_TRACE(fr);
        machine.reset_context();
        // The four halves hold different patterns, so a word that lands in the wrong half or the
        // wrong register shows up in the comparison.
        machine.ctx()->fpr[0].u64 = 0x1111111122222222ull;
        machine.ctx()->fpr[1].u64 = 0x3333333344444444ull;
        ASSERT_EQ(run("fr_loads", {data, fr ? zarn::status_fr_bit : 0u}).stop, MipsStop::Returned);
        // FR = 0: f1 is the upper half of f0's slot; FR = 1: the lower half of its own.
        EXPECT_EQ(machine.ctx()->fpr[0].u64, fr ? 0x1111111122222222ull : 0xAABBCCDD22222222ull);
        EXPECT_EQ(machine.ctx()->fpr[1].u64, fr ? 0x33333333AABBCCDDull : 0x3333333344444444ull);
        EXPECT_EQ(machine.ctx()->fpr[2].u64, 0x0123456789ABCDEFull);
        EXPECT_EQ(machine.ctx()->status_reg, fr ? zarn::status_fr_bit : 0u);
    }
}

// Argument 0 follows the path that leaves the link in v1 and v0 unwritten; all ones follows the
// one that leaves it in v0. Either way it is the sign-extended address of link_branch_after.
TEST_F(Interpreter, LinkingBranchesLinkWhetherTakenOrNot) {
    const std::uint64_t after = sext(program.address("link_branch_after"));
    ASSERT_EQ(run("link_branch", {0}).stop, MipsStop::Returned);
    EXPECT_EQ(gpr(v1), after);
    EXPECT_EQ(gpr(v0), untouched);
    ASSERT_EQ(run("link_branch", {~0ull}).stop, MipsStop::Returned);
    EXPECT_EQ(gpr(v0), after);
}

TEST_F(Interpreter, CallsRunTheirDelaySlotFirstAndReturnPastIt) {
    machine.ctx()->gpr[t9] = sext(program.address("callee"));
    // v0 is a running total here and must begin at zero, so the registers are set by hand; run
    // would preset it to the untouched pattern.
    machine.ctx()->gpr[v0] = 0;
    machine.ctx()->gpr[a0] = 5;
    const std::uint32_t sp_before = machine.reg(sp);
    MipsRun result = cpu.call(program.address("caller"));
    EXPECT_EQ(result.stop, MipsStop::Returned);
    EXPECT_EQ(gpr(v0), 12u); // (5 + 1) twice
    EXPECT_EQ(machine.reg(sp), sp_before);
    // The frame is gone but its memory is not: the saved word shows that the call started with
    // return_address as its link, the address at which a run counts as returned.
    EXPECT_EQ(machine.u32_at(sp_before - 8), MipsInterpreter::return_address);
    // addiu, sw, jal, slot, jr and slot, jalr, slot, jr and slot, lw, jr, slot.
    EXPECT_EQ(result.steps, 13u);
}

struct StopCase {
    const char* label;
    std::vector<std::uint64_t> args;
    MipsStop stop;
    std::function<std::uint32_t()> pc;
};

// For a stop caused by an instruction, pc is that instruction's own address, so offset 4 means the
// routine's second one. For a bad jump, pc is the target itself, whether outside the loaded code
// (0x80000000) or two bytes off alignment.
TEST_F(Interpreter, RunsThatStop) {
    auto at = [](const char* label, std::uint32_t offset = 0) {
        return [label, offset] { return program.address(label) + offset; };
    };
    const StopCase cases[] = {
        {"idle", {}, MipsStop::IdleLoop, at("idle_loop")},
        {"stop_syscall", {}, MipsStop::Syscall, at("stop_syscall")},
        {"stop_break", {}, MipsStop::Break, at("stop_break")},
        {"stop_trap", {3, 3}, MipsStop::Trap, at("stop_trap")},
        {"stop_trap", {3, 4}, MipsStop::Returned, [] { return MipsInterpreter::return_address; }},
        {"add_s", {0x7FFFFFFF, 1}, MipsStop::Overflow, at("add_s")},
        {"daddi_s", {0x7FFFFFFFFFFFFFFFull}, MipsStop::Overflow, at("daddi_s")},
        {"unaligned_lw", {data}, MipsStop::AddressError, at("unaligned_lw", 4)},
        {"lwl0", {0x7FFFFFFC}, MipsStop::AddressError, at("lwl0", 4)},
        {"slot_branch", {}, MipsStop::BranchInDelaySlot, at("slot_branch", 4)},
        {"jump_out", {sext(0x80000000u)}, MipsStop::AddressError, [] { return 0x80000000u; }},
        {"jump_out",
         {sext(program.address("jump_out") + 2)},
         MipsStop::AddressError,
         [] { return program.address("jump_out") + 2; }},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.label);
        MipsRun result = run(c.label, c.args);
        EXPECT_EQ(result.stop, c.stop);
        EXPECT_EQ(result.pc, c.pc());
    }
    // The idle loop stopped before its delay slot; the overflowing add wrote nothing.
    run("idle");
    EXPECT_EQ(gpr(v0), 1u);
    run("add_s", {0x7FFFFFFF, 1});
    EXPECT_EQ(gpr(v0), untouched);
}

// The loop has three instructions: 99 steps make 33 full rounds, and step 100 runs the addiu once
// more. That gives 34 additions and leaves pc on the second instruction, the next one to run.
TEST_F(Interpreter, StepLimit) {
    machine.ctx()->gpr[v0] = 0;
    MipsRun result = cpu.call(program.address("spin"), 100);
    EXPECT_EQ(result.stop, MipsStop::StepLimit);
    EXPECT_EQ(result.steps, 100u);
    EXPECT_EQ(result.pc, program.address("spin") + 4);
    EXPECT_EQ(gpr(v0), 34u); // the addiu of every third step, from the first
}

} // namespace
} // namespace mips_interpreter_cases
