// Generated code against the reference interpreter: every case of
// live_cases.s runs from several starts in both FR modes, and both must end with
// the same registers, status, memory, hi, lo, condition flag and FCR31.

#include "differential.hpp"
#include "live_cases.hpp"
#include "live_runtime.hpp"

#include "n64zarn/decoder.hpp"
#include "n64zarn/operations.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>
#include <vector>

namespace live_differential_cases {
namespace {

using N64Zarn::InstructionId;
using n64zarn_test::LiveProgram;
using n64zarn_test::StartState;
using n64zarn_test::live_cases::program;

// The signed 32-bit cast must come first, as it makes the widening copy bit 31 upward: 0x80000000
// becomes 0xFFFFFFFF80000000, where a direct cast would leave the upper half zero.
std::uint64_t sext(std::uint32_t value) {
    return static_cast<std::uint64_t>(static_cast<std::int32_t>(value));
}
// The upper half gets a known non-zero pattern, so a change to it shows in the comparison:
// single(2.5f) is 0x1234567840200000.
std::uint64_t single(float value, std::uint32_t upper = 0x12345678u) {
    return (std::uint64_t{upper} << 32) | std::bit_cast<std::uint32_t>(value);
}
std::uint64_t dbl(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

// Values for a0 to a3, t0 to t3, and the floating-point registers 12, 14, 16 and 18. Those are
// even, so they can hold a double in both FR modes.
struct Inputs {
    std::uint64_t a[4];
    std::uint64_t t[4];
    float f12, f14;
    double f16, f18;
};

// Plain values; the edges of 32 and 64 bits; zero divisors and out-of-range
// floats; halves and negative zero.
const Inputs input_sets[] = {
    {{7, 3, 0x123456789ABCDEF0ull, sext(0xFFFFFFF9u)}, {2, 5, 0x7FFFFFFF, ~0ull}, 2.5f, -1.25f, 3.5, -0.75},
    {{sext(0x80000000u), ~0ull, 0x8000000000000000ull, 0x0000000180000000ull},
     {0, 36, 0xFFFF, 0x00000000FFFFFFFFull},
     -2.5f,
     0.0f,
     2.5,
     1e300},
    {{sext(0xFFFFFFF9u), 0, 5, 0}, {31, 63, 1, 0x7FFFFFFFFFFFFFFFull}, 1e10f, 3.0f, -9.3e18, 0.1},
    {{0x5DEECE66D, 0xFFFFFFFF00000005ull, 0xC0FFEE0012345678ull, sext(0x7FFF8000u)},
     {0x1234, 0x8001, 0xDEADBEEF, 0x0000000100000001ull},
     3.5f,
     -0.0f,
     -2.5,
     4.0},
};

// The general patterns go in first and the chosen inputs overwrite some of them, so the order of
// the steps matters.
StartState start_state(const Inputs& inputs, bool fr) {
    StartState start;
    start.fr = fr;
    for (unsigned r = 1; r < 32; r++) {
        // Gives a different value per register, with an upper half that is not the sign extension
        // of the lower: r = 1 holds 0xA5A5010001010101. A wrong register or a lost upper half then
        // shows.
        start.gpr[r] = 0xA5A5000000000000ull | (std::uint64_t{r} << 40) | (r * 0x01010101u);
    }
    for (unsigned i = 0; i < 4; i++) {
        start.gpr[guest::a0 + i] = inputs.a[i];
        start.gpr[guest::t0 + i] = inputs.t[i];
    }
    // Base addresses inside the 0x400 bytes of data, with room on both sides for offsets; s1 has
    // an odd offset, for accesses that need not be aligned.
    start.gpr[guest::s0] = sext(n64zarn_test::data_base + 0x100);
    start.gpr[guest::s1] = sext(n64zarn_test::data_base + 0x203);
    for (unsigned f = 0; f < 32; f++) {
        start.fpr[f] = dbl(1.0 + f / 8.0) ^ (std::uint64_t{f} << 5);
    }
    start.fpr[12] = single(inputs.f12);
    start.fpr[14] = single(inputs.f14, 0x9ABCDEF0u);
    start.fpr[16] = dbl(inputs.f16);
    start.fpr[18] = dbl(inputs.f18);
    // A NaN in the low single here and a double NaN in 22, both with payload bits, so a changed
    // payload shows as well.
    start.fpr[20] = 0x456789AB7FC12345ull;
    start.fpr[22] = 0x7FF8000000001234ull;
    start.data.resize(0x400);
    for (std::size_t i = 0; i < start.data.size(); i++) {
        // Since 73 is odd, 256 bytes in a row are all different (0x9B, 0xE4, 0x2D and so on), so a
        // byte taken from a neighbouring address shows.
        start.data[i] = static_cast<std::uint8_t>(i * 73 + 0x9B);
    }
    return start;
}

// A case is a symbol with a partner named the same plus _end, as int_trapping and
// int_trapping_end. A new case needs both labels, and a helper it calls takes the leaf_ prefix to
// stay out of the list.
std::vector<std::string> case_names() {
    std::vector<std::string> names;
    for (const auto& symbol : program.symbols) {
        std::string name = symbol.name;
        if (!name.starts_with("leaf_") && !name.ends_with("_end") && n64zarn_test::has_symbol(program, name + "_end")) {
            names.push_back(name);
        }
    }
    return names;
}

class LiveDifferential : public testing::TestWithParam<std::string> {
protected:
    // The program is generated once and shared by the cases, which is why it lives in a static
    // pointer.
    static void SetUpTestSuite() { live = new LiveProgram(program); }
    static void TearDownTestSuite() {
        delete live;
        live = nullptr;
    }
    static LiveProgram* live;
};
LiveProgram* LiveDifferential::live = nullptr;

TEST_P(LiveDifferential, EndsLikeTheInterpreter) {
    ASSERT_TRUE(live->good());
    live->register_functions();
    const std::string& name = GetParam();
    const std::vector<std::uint32_t> words = n64zarn_test::program_words(program);
    int compared = 0;
    // Both machines serve all eight runs, four input sets in two FR modes, while the start state
    // is built afresh for each.
    n64zarn_test::Machine native;
    n64zarn_test::Machine reference;
    for (std::size_t set = 0; set < std::size(input_sets); set++) {
        for (bool fr : {false, true}) {
            const n64zarn_test::DifferentialRun run =
                n64zarn_test::run_both(native, reference, live->function(name), program.address(name), program, words,
                                       start_state(input_sets[set], fr));
            if (run.reference.stop != zarn::test::MipsStop::Returned) {
                // Only the trapping forms may stop the interpreter (on overflow).
                EXPECT_EQ(name, "int_trapping") << "start " << set << " stopped at 0x" << std::hex << run.reference.pc;
                // A stopped run is not compared and does not count below.
                continue;
            }
            compared++;
            EXPECT_EQ(run.difference, "") << "start " << set << (fr ? ", FR = 1" : ", FR = 0");
        }
    }
    // Without this a case whose runs all stopped could pass with nothing compared; at least two of
    // the eight must return.
    EXPECT_GE(compared, 2);
}

// The case name becomes part of the test name, so it must be unique and hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LiveDifferential, testing::ValuesIn(case_names()),
                         [](const testing::TestParamInfo<std::string>& param) { return param.param; });

// The cases cover every row of the operation tables and every instruction the
// translator handles itself.
TEST(LiveDifferentialCoverage, EveryTableRowAndSpecialCaseIsRun) {
    // Coverage is read from the decoded words of the program's functions, so an instruction counts
    // once it stands in one of them.
    N64Zarn::Decoder decoder;
    std::set<InstructionId> seen;
    const N64Zarn::Context context = n64zarn_test::program_context(program);
    for (const N64Zarn::FunctionEntry& function : context.functions) {
        std::vector<N64Zarn::Instruction> instructions;
        decoder.decode_function(function.words, function.vram, instructions);
        for (const N64Zarn::Instruction& instruction : instructions) {
            seen.insert(instruction.id);
        }
    }
    // Taken from the tables themselves, so a new row fails this test until a case uses its
    // instruction.
    std::vector<InstructionId> expected;
    for (const auto& row : N64Zarn::unary_ops.rows()) {
        expected.push_back(row.id);
    }
    for (const auto& row : N64Zarn::binary_ops.rows()) {
        expected.push_back(row.id);
    }
    for (const auto& row : N64Zarn::conditional_branch_ops.rows()) {
        expected.push_back(row.id);
    }
    for (const auto& row : N64Zarn::store_ops.rows()) {
        expected.push_back(row.id);
    }
    using Id = InstructionId;
    // This list is kept by hand: an instruction handled outside the four tables is checked once
    // its id is added here.
    for (Id id : {Id::Mult, Id::Multu, Id::Dmult, Id::Dmultu, Id::Div, Id::Divu, Id::Ddiv, Id::Ddivu, Id::J, Id::Jal,
                  Id::Jr, Id::Jalr, Id::B, Id::Nop, Id::Mfc0, Id::Mtc0, Id::Cfc1, Id::Ctc1}) {
        expected.push_back(id);
    }
    for (Id id : expected) {
        EXPECT_TRUE(seen.contains(id)) << N64Zarn::mnemonic(id) << " is not run";
    }
}

} // namespace
} // namespace live_differential_cases
