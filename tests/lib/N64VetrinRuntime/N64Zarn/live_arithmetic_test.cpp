// Values generated code must give, worked out from the instruction set and the
// memory layout (bytes at address XOR 3, halfwords at XOR 2, doublewords as two
// words, the upper first), not from the generator.

#include "guest_machine.hpp"
#include "live_runtime.hpp"
#include "live_values.hpp"

#include "n64zarn/live_helpers.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace live_arithmetic_cases {
namespace {

using n64zarn_test::LiveProgram;
using n64zarn_test::live_values::program;
using zarn::test::GuestMachine;
using namespace guest;

constexpr std::uint32_t data = 0x80200000u;
constexpr std::uint64_t untouched = 0x5A5A5A5A5A5A5A5Aull;

std::uint64_t sext(std::uint32_t value) {
    return static_cast<std::uint64_t>(static_cast<std::int32_t>(value));
}

// Host offset of a guest address in rdram.
std::size_t offset(std::uint32_t address) {
    return address - 0x80000000u;
}

class LiveValues : public testing::Test {
protected:
    static void SetUpTestSuite() { live = new LiveProgram(program); }
    static void TearDownTestSuite() {
        delete live;
        live = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(live->good());
        live->register_functions();
    }

    // v0 and v1 after the function ran with these arguments; the rounding mode
    // it leaves is put back to nearest.
    std::pair<std::uint64_t, std::uint64_t> call(const char* name, std::vector<std::uint64_t> args = {}) {
        for (std::size_t i = 0; i < args.size(); i++) {
            machine.ctx()->gpr[a0 + i] = args[i];
        }
        machine.ctx()->gpr[v0] = untouched;
        machine.ctx()->gpr[v1] = untouched;
        live->function(name)(machine.rdram(), machine.ctx());
        std::fesetround(FE_TONEAREST);
        return {machine.ctx()->gpr[v0], machine.ctx()->gpr[v1]};
    }

    std::uint8_t* host(std::uint32_t address) { return machine.rdram() + offset(address); }

    static LiveProgram* live;
    GuestMachine machine;
};
LiveProgram* LiveValues::live = nullptr;

// One value the Part gives: the function's arguments and what it must leave in
// v0 and v1 (unchecked where not_checked), in one host word of memory, or in
// one floating-point slot.
constexpr std::uint64_t not_checked = 0xDEADDEADDEADDEADull;

struct PartValue {
    const char* function;
    std::vector<std::uint64_t> args;
    std::uint64_t v0;
    std::uint64_t v1 = not_checked;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> host_word = {}; // guest address, host word there
    std::optional<std::pair<unsigned, std::uint64_t>> fpr = {};            // slot, its 64 bits
    bool fr = false;
};

// The memory the rows read, written byte by byte as the host holds it: a
// guest byte at address A is host byte A XOR 3, a halfword at A the host
// halfword at A XOR 2, and a doubleword the two host words at A, the upper first.
void place_fixture(std::uint8_t* rdram) {
    auto host = [&](std::uint32_t address) { return rdram + offset(address); };
    host(data)[3] = 0x9C;
    const std::uint16_t half = 0x8765;
    std::memcpy(host(data + 4) + 2, &half, 2);
    const std::uint32_t words[] = {0x11223344u, 0x55667788u, 0x81223344u, 0, 0xA1B2C3D4u, 0xA1B2C3D4u, 0x3F800000u};
    std::memcpy(host(data + 8), words, sizeof(words));
}

TEST_F(LiveValues, ThePartsValues) {
    const std::uint64_t reg = 0xFFFFFFFF11223344ull;
    const PartValue values[] = {
        // lo to v0, hi to v1. A zero divisor gives lo -1 (1 for a negative signed
        // dividend) and hi the dividend.
        {"div_s", {7, 0}, ~0ull, 7},
        {"div_s", {sext(-7), 0}, 1, sext(-7)},
        {"divu_s", {7, 0}, ~0ull, 7},
        {"div_s", {sext(0x80000000u), ~0ull}, sext(0x80000000u), 0},
        {"ddiv_s", {0x8000000000000000ull, ~0ull}, 0x8000000000000000ull, 0},
        {"ddiv_s", {sext(-7), 0}, 1, sext(-7)},
        {"ddiv_s", {sext(-7), 2}, sext(-3), sext(-1)},
        {"mult_s", {0x7FFFFFFF, 2}, sext(-2), 0},
        {"multu_s", {~0ull, 2}, sext(-2), 1},
        // sra and srl of -2^31 by 4.
        {"shift_s", {sext(0x80000000u)}, sext(static_cast<std::uint32_t>(-(1 << 27))), 1u << 27},
        // sltiu compares unsigned against 2^64 - 1, slti signed against -1.
        {"sltiu_s", {5}, 1, 0},
        {"sltiu_s", {~0ull}, 0, 0},
        {"sltiu_s", {sext(-2)}, 1, 1},
        {"lb_s", {sext(data), sext(data + 4)}, sext(0xFFFFFF9Cu), sext(0xFFFF8765u)},
        {"ld_s", {sext(data + 8)}, 0x1122334455667788ull},
        // An address is the low 32 bits of base plus offset, sign-extended: a
        // base that is not sign-extended reaches the same guest word.
        {"ld_s", {data + 8}, 0x1122334455667788ull},
        {"ld_s", {0x7FFF000000000000ull | (data + 8)}, 0x1122334455667788ull},
        // lwl at k = 0 and lwr at k = 3 load the whole word, sign-extended.
        {"lwl_k0", {sext(data + 16)}, sext(0x81223344u)},
        {"lwr_k3", {sext(data + 16)}, sext(0x81223344u)},
        // swl at k = 3 stores the most significant byte of the low word at the
        // address (the host word's low byte); swr at k = 0 the least
        // significant byte (the host word's high byte).
        {"swl_k3", {sext(data + 24), reg}, not_checked, not_checked, {{data + 24, 0xA1B2C311u}}},
        {"swr_k0", {sext(data + 28), reg}, not_checked, not_checked, {{data + 28, 0x44B2C3D4u}}},
        {"swr_k0", {0x0123456700000000ull | (data + 28), reg}, not_checked, not_checked, {{data + 28, 0x44B2C3D4u}}},
        // lwc1 into an odd register with FR = 0 changes the even slot's upper
        // half; with FR = 1 the odd register's own slot.
        {"lwc1_odd", {sext(data + 32)}, not_checked, not_checked, {}, {{2, 0x3F80000089ABCDEFull}}},
        {"lwc1_odd", {sext(data + 32)}, not_checked, not_checked, {}, {{3, 0x111111113F800000ull}}, true},
    };
    for (const PartValue& value : values) {
        machine.reset_context();
        place_fixture(machine.rdram());
        machine.ctx()->fpr[2].u64 = 0x0123456789ABCDEFull;
        machine.ctx()->fpr[3].u64 = 0x1111111122222222ull;
        zarn::set_fr_view(machine.ctx(), value.fr);
        auto [r0, r1] = call(value.function, value.args);
        const std::string row = std::string(value.function) + " " + std::to_string(value.args[0]);
        if (value.v0 != not_checked) {
            EXPECT_EQ(r0, value.v0) << row;
        }
        if (value.v1 != not_checked) {
            EXPECT_EQ(r1, value.v1) << row;
        }
        if (value.host_word) {
            std::uint32_t word = 0;
            std::memcpy(&word, host(value.host_word->first), 4);
            EXPECT_EQ(word, value.host_word->second) << row;
        }
        if (value.fpr) {
            EXPECT_EQ(machine.ctx()->fpr[value.fpr->first].u64, value.fpr->second) << row;
            // The other slot stays as it was.
            const unsigned other = value.fpr->first ^ 1u;
            EXPECT_EQ(machine.ctx()->fpr[other].u64, other == 2 ? 0x0123456789ABCDEFull : 0x1111111122222222ull) << row;
        }
    }
}

float single_in_f12(GuestMachine& machine, float value) {
    machine.ctx()->fpr[12].fl = value;
    return value;
}

TEST_F(LiveValues, CvtRoundsByTheModeCtcOneSets) {
    single_in_f12(machine, 2.5f);
    EXPECT_EQ(call("cvt_w_mode", {0, 0}), std::make_pair(std::uint64_t{2}, std::uint64_t{0}));
    EXPECT_EQ(call("cvt_w_mode", {0, 2}), std::make_pair(std::uint64_t{3}, std::uint64_t{2}));
    EXPECT_EQ(call("cvt_w_mode", {0, 1}).first, 2u);
    single_in_f12(machine, -2.5f);
    EXPECT_EQ(call("cvt_w_mode", {0, 3}).first, sext(-3));
    // cfc1 reads back the mode and nothing above it.
    EXPECT_EQ(call("cvt_w_mode", {0, 3}).second, 3u);
    EXPECT_EQ(call("cvt_w_mode", {0, 0xFFFFFFFFu}).second, 3u);
    EXPECT_EQ(call("cvt_w_mode", {0, 0xFFFFFFFCu}).second, 0u);
}

// round.w rounds halves to even in every mode, as the console and the game's
// translated code do.
TEST_F(LiveValues, RoundRoundsHalvesToEvenInEveryMode) {
    const std::pair<float, std::uint64_t> cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, sext(-2)}, {2.6f, 3}, {-0.5f, 0}};
    for (std::uint64_t mode = 0; mode < 4; mode++) {
        for (auto [value, expected] : cases) {
            single_in_f12(machine, value);
            EXPECT_EQ(call("round_w_mode", {0, mode}).first, expected) << value << " in mode " << mode;
            machine.ctx()->fpr[12].d = value;
            EXPECT_EQ(call("round_w_d_mode", {0, mode}).first, expected) << value << " (double) in mode " << mode;
        }
    }
}

TEST_F(LiveValues, ConversionsGiveTheLargestIntegerForNanAndOutOfRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* function;
        bool is_double;
        double value;
        std::uint64_t expected;
    } cases[] = {
        {"trunc_w_s", false, 2.9, 2},
        {"trunc_w_s", false, -2.9, sext(-2)},
        {"trunc_w_s", false, nan, 0x7FFFFFFF},
        {"trunc_w_s", false, 3e9, 0x7FFFFFFF},
        {"trunc_w_s", false, -3e9, 0x7FFFFFFF},
        // The host's invalid result is also this valid one.
        {"trunc_w_s", false, -2147483648.0, sext(0x80000000u)},
        {"trunc_w_d", true, -2147483648.9, sext(0x80000000u)},
        {"trunc_w_d", true, -2147483649.0, 0x7FFFFFFF},
        {"trunc_w_d", true, std::numeric_limits<double>::infinity(), 0x7FFFFFFF},
        {"cvt_l_d", true, -9223372036854775808.0, 0x8000000000000000ull},
        {"cvt_l_d", true, 9223372036854775808.0, 0x7FFFFFFFFFFFFFFFull},
        {"cvt_l_d", true, nan, 0x7FFFFFFFFFFFFFFFull},
        {"floor_w_s", false, -1.5, sext(-2)},
        {"floor_w_s", false, nan, 0x7FFFFFFF},
        {"ceil_w_d", true, 1.25, 2},
        {"ceil_w_d", true, 2147483647.5, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        if (c.is_double) {
            machine.ctx()->fpr[12].d = c.value;
        } else {
            machine.ctx()->fpr[12].fl = static_cast<float>(c.value);
        }
        EXPECT_EQ(call(c.function).first, c.expected) << c.function << " " << c.value;
    }
}

// The conversion helpers the generator calls are the accessor header's, also
// for the 64-bit kinds no table row uses.
TEST(FloatToIntHelpers, LongFormsRoundLikeTheWordForms) {
    namespace h = N64Zarn::float_to_int_helpers;
    // Nothing generated code calls may throw: it has no unwind information.
    static_assert(noexcept(h::round_l_d(0.0))&& noexcept(h::trunc_w_s(0.0f))&& noexcept(h::cvt_w_d(0.0)));
    static_assert(noexcept(N64Zarn::read_rounding_mode())&& noexcept(N64Zarn::write_rounding_mode(0)));
    EXPECT_EQ(h::round_l_s(2.5f), 2);
    EXPECT_EQ(h::round_l_d(3.5), 4);
    EXPECT_EQ(h::round_l_d(-2.5), -2);
    EXPECT_EQ(h::ceil_l_s(-1.5f), -1);
    EXPECT_EQ(h::floor_l_d(-1.5), -2);
    EXPECT_EQ(h::trunc_l_d(-1.5), -1);
    EXPECT_EQ(h::round_l_d(std::nan("")), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(h::floor_l_s(1e30f), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(h::ceil_l_d(-1e30), std::numeric_limits<std::int64_t>::max());
}

TEST_F(LiveValues, CallerKeepsItsOwnHiAndLoAcrossACall) {
    machine.ctx()->gpr[a2] = 0x3333;
    machine.ctx()->gpr[a3] = 0x4444;
    EXPECT_EQ(call("keeps_hilo", {0x1111, 0x2222}), std::make_pair(std::uint64_t{0x1111}, std::uint64_t{0x2222}));
}

// ---- Relocated addresses ----

using N64Zarn::RelocEntry;

// The program with a relocatable section 1 and relocations of one function
// against offset 0x10 of it.
N64Zarn::Context relocated_context(const char* function, std::vector<std::pair<std::uint32_t, std::uint8_t>> relocs,
                                   bool reference) {
    N64Zarn::Context context = n64zarn_test::program_context(program);
    N64Zarn::SectionEntry section;
    section.vram = 0x80500000u;
    section.size = 0x1000;
    section.relocatable = true;
    context.sections.push_back(section);
    context.reference_sections.push_back({});
    context.reference_sections.push_back({0, 0x80600000u, 0x1000, true});
    for (auto [word, type] : relocs) {
        RelocEntry reloc;
        reloc.address = program.address(function) + 4 * word;
        reloc.type = type;
        reloc.target_section = 1;
        reloc.target_section_offset = 0x10;
        reloc.reference_symbol = reference;
        context.sections[0].relocs.push_back(reloc);
    }
    return context;
}

TEST_F(LiveValues, HighAndLowHalvesGiveTheSectionsCurrentAddress) {
    using N64Zarn::reloc_mips_hi16;
    using N64Zarn::reloc_mips_lo16;
    for (bool reference : {false, true}) {
        LiveProgram relocated(relocated_context(
            "reloc_pair", {{0, reloc_mips_hi16}, {1, reloc_mips_lo16}, {2, reloc_mips_hi16}, {4, reloc_mips_lo16}},
            reference));
        ASSERT_TRUE(relocated.good());
        std::int32_t* table = reference ? n64zarn_test::runtime_calls().reference_sections.data()
                                        : n64zarn_test::runtime_calls().local_sections.data();
        // Bit 15 of the address is set: the high half must make up for the
        // sign-extended low half.
        for (std::uint32_t section_address : {0x80AB8000u, 0x80CD7FF8u, 0x8012FFF0u}) {
            table[1] = static_cast<std::int32_t>(section_address);
            const std::uint32_t target = section_address + 0x10;
            const std::uint32_t word = section_address ^ 0x5A5A5A5Au;
            std::memcpy(host(target), &word, 4);
            machine.ctx()->gpr[v0] = untouched;
            relocated.function("reloc_pair")(machine.rdram(), machine.ctx());
            EXPECT_EQ(machine.ctx()->gpr[v0], sext(target)) << std::hex << section_address;
            EXPECT_EQ(machine.ctx()->gpr[v1], sext(word)) << std::hex << section_address;
        }
        table[1] = 0;
    }
}

TEST_F(LiveValues, LowHalfRelocatesAStore) {
    LiveProgram relocated(
        relocated_context("reloc_store", {{0, N64Zarn::reloc_mips_hi16}, {2, N64Zarn::reloc_mips_lo16}}, false));
    ASSERT_TRUE(relocated.good());
    n64zarn_test::runtime_calls().local_sections[1] = static_cast<std::int32_t>(0x80AB8000u);
    machine.ctx()->gpr[a0] = 0xCAFEF00D;
    relocated.function("reloc_store")(machine.rdram(), machine.ctx());
    n64zarn_test::runtime_calls().local_sections[1] = 0;
    std::uint32_t stored = 0;
    std::memcpy(&stored, host(0x80AB8010u), 4);
    EXPECT_EQ(stored, 0xCAFEF00Du);
}

// A low half on an or is no address computation the generator can express.
TEST(LiveRelocations, LowHalfOnAnOrIsRefused) {
    N64Zarn::Context context =
        relocated_context("reloc_or", {{0, N64Zarn::reloc_mips_hi16}, {2, N64Zarn::reloc_mips_lo16}}, false);
    N64Zarn::LiveGenerator generator(context.functions.size(), n64zarn_test::test_inputs());
    ASSERT_TRUE(
        N64Zarn::translate_function_live(generator, context, n64zarn_test::function_index(context, "reloc_or")));
    EXPECT_TRUE(generator.errored());
    const N64Zarn::LiveGeneratorOutput output = generator.finish();
    EXPECT_FALSE(output.good);
    EXPECT_EQ(output.code, nullptr);
}

} // namespace
} // namespace live_arithmetic_cases
