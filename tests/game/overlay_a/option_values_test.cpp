#include "overlay_a_world.hpp"

#include "game/functions.hpp"
#include "game/option_record.hpp"
#include "game/overlay_a/option_values.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace overlay_a_test;
namespace options = game::option_values;
namespace record = game::option_record;

// What the stand-ins of the option limits saw and answer.
struct LimitCall {
    std::string name;
    std::vector<u32> args; // a0..a2
};
// build() does not clear this log, so a test that builds several lists finds all their calls in
// it.
std::vector<LimitCall> limit_calls;
u32 table_answer = 9;

// a0 to a2 are logged whatever the replaced function takes, so registers beyond its own arguments
// may hold leftovers and are not compared.
void answer(const char* name, guest_context* ctx, u32 value) {
    limit_calls.push_back({name, {guest::reg_u32(ctx, guest::a0), guest::reg_u32(ctx, guest::a1),
                                  guest::reg_u32(ctx, guest::a2)}});
    guest::set_reg(ctx, guest::v0, value);
}

} // namespace

// ---- Stand-ins for the option limits of the main segment ----

void func_8001A7D8(std::uint8_t*, guest_context* ctx) { answer("7D8", ctx, 8); }
void func_8001A7E0(std::uint8_t*, guest_context* ctx) { answer("7E0", ctx, 87); }
void func_8001A7E8(std::uint8_t*, guest_context* ctx) { answer("7E8", ctx, table_answer); }
void func_8001A82C(std::uint8_t*, guest_context* ctx) { answer("82C", ctx, table_answer); }
void func_8001A86C(std::uint8_t*, guest_context* ctx) { answer("86C", ctx, 7); }
void func_8001A874(std::uint8_t*, guest_context* ctx) { answer("874", ctx, 6); }
void func_8001A87C(std::uint8_t*, guest_context* ctx) { answer("87C", ctx, 7); }
void func_8001A884(std::uint8_t*, guest_context* ctx) { answer("884", ctx, 19); }
void func_8001A88C(std::uint8_t*, guest_context* ctx) { answer("88C", ctx, 32); }
void func_8001A894(std::uint8_t*, guest_context* ctx) { answer("894", ctx, 27); }
void func_8001A89C(std::uint8_t*, guest_context* ctx) { answer("89C", ctx, 5); }
void func_8001A8A4(std::uint8_t*, guest_context* ctx) { answer("8A4", ctx, 51); }
void func_8001A8AC(std::uint8_t*, guest_context* ctx) { answer("8AC", ctx, 16); }
void func_8001A8B4(std::uint8_t*, guest_context* ctx) { answer("8B4", ctx, table_answer); }
void func_8001A8DC(std::uint8_t*, guest_context* ctx) { answer("8DC", ctx, 32); }
void func_8001A8E4(std::uint8_t*, guest_context* ctx) { answer("8E4", ctx, 32); }

namespace {

// The selection bytes, signed, as the limit functions get them.
constexpr u32 first_a = 0xFFFFFFFD; // -3
constexpr u32 first_b = 4;
constexpr u32 first_c = 0x7F;
constexpr u32 second_a = 0xFFFFFF9C; // -100
constexpr u32 second_b = 6;
constexpr u32 second_c = 9;

constexpr u32 lists_at = data_at;

class OptionValues : public ::testing::Test {
protected:
    OptionValues() {
        limit_calls.clear();
        table_answer = 9;
        w.put_u8(options::first_selection_a, 0xFD);
        w.put_u8(options::first_selection_b, 4);
        w.put_u8(options::first_selection_c, 0x7F);
        w.put_u8(options::second_selection_a, 0x9C);
        w.put_u8(options::second_selection_b, 6);
        w.put_u8(options::second_selection_c, 9);
        // Selection bytes between them that no limit reads.
        w.put_u8(options::first_selection_a + 2, 0x55);
        w.put_u8(options::second_selection_a - 1, 0x55);
    }

    // Runs the list builder over a list first filled with 0xEE.
    u32 build(u32 option, u32 fallback = 0x55) {
        // The 0xEE filling means that the zeros expected past the last value must come from the
        // builder.
        w.fill_bytes(options::value_list, 0xEE, options::value_list_size);
        // The third argument is a limit that options above 21 use; 0x55 matches no lower option's
        // limit, so counting to it by mistake shows.
        return w.call(func_800F5D90, {option, 0x77, fallback});
    }
    std::vector<u8> values() const { return w.bytes_at(options::value_list, options::value_list_size); }
    void give_list(u32 option, const std::vector<u8>& list) {
        const u32 r = options::option_records + record::size * option;
        const u32 at = lists_at + 0x100 * option;
        w.put_bytes(at, list);
        // A 1 lies below the limit of 7 that options 6 and 7 have, so reading one byte too far
        // would add an entry.
        w.put_u8(at + static_cast<u32>(list.size()), 1); // past the list's length
        w.put_u32(r + record::values, at);
        w.put_u8(r + record::uses_list, 1);
        w.put_u8(r + record::length, static_cast<u8>(list.size()));
    }

    OverlayAWorld w;
};

// 0..count-1, then zeros to the end of the 128 bytes.
std::vector<u8> counting(u32 count) {
    std::vector<u8> bytes(options::value_list_size, 0);
    for (u32 i = 0; i < count; i++) {
        bytes[i] = static_cast<u8>(i);
    }
    return bytes;
}

std::vector<u8> listing(std::vector<u8> bytes) {
    bytes.resize(options::value_list_size, 0);
    return bytes;
}

struct LimitCase {
    u32 option;
    const char* function; // "" for a fixed limit
    u32 limit;
    std::vector<u32> args; // the ones it takes
};

class OptionLimits : public OptionValues, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(OptionLimits, EachOptionCountsUpToItsLimit) {
    const LimitCase& c = GetParam();
    EXPECT_EQ(build(c.option), c.limit);
    EXPECT_EQ(values(), counting(c.limit));
    if (c.function[0] == '\0') {
        EXPECT_TRUE(limit_calls.empty());
        return;
    }
    // An assertion that stops the test, because the lines after it index the first call.
    ASSERT_EQ(limit_calls.size(), 1u);
    EXPECT_EQ(limit_calls[0].name, c.function);
    for (std::size_t i = 0; i < c.args.size(); i++) {
        EXPECT_EQ(limit_calls[0].args[i], c.args[i]) << "argument " << i;
    }
}

// Options 1 to 12 that take arguments get the first selection bytes, 14 to 18 the second ones.
// Options 8 and 9 share a limit function, as do 10 and 11, and 5, 19, 20 and 21 ask none.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionLimits,
    ::testing::Values(LimitCase{0, "7D8", 8, {}}, LimitCase{1, "7E0", 87, {first_a}}, LimitCase{2, "894", 27, {}},
                      LimitCase{3, "7E8", 9, {first_a, first_b}}, LimitCase{4, "82C", 9, {first_a, first_b}},
                      LimitCase{5, "", 11, {}}, LimitCase{6, "86C", 7, {first_a, first_b, first_c}},
                      LimitCase{7, "87C", 7, {first_a, first_b, first_c}},
                      LimitCase{8, "874", 6, {first_a, first_b, first_c}},
                      LimitCase{9, "874", 6, {first_a, first_b, first_c}},
                      LimitCase{10, "884", 19, {first_a, first_b, first_c}},
                      LimitCase{11, "884", 19, {first_a, first_b, first_c}},
                      LimitCase{12, "88C", 32, {first_a, first_b, first_c}}, LimitCase{13, "89C", 5, {}},
                      LimitCase{14, "8A4", 51, {second_a}}, LimitCase{15, "8AC", 16, {second_a, second_b}},
                      LimitCase{16, "8B4", 9, {second_a, second_b, second_c}},
                      LimitCase{17, "8DC", 32, {second_a, second_b}}, LimitCase{18, "8E4", 32, {second_a, second_b}},
                      LimitCase{19, "", 1, {}}, LimitCase{20, "", 1, {}}, LimitCase{21, "", 12, {}}),
    [](const auto& p) { return "Option" + std::to_string(p.param.option); });

// 0x17F has the low byte 0x7F and counts to 127; 0x180 has 0x80, which is -128, so the list stays
// empty.
TEST_F(OptionValues, TheLimitIsTheLowByteSigned) {
    struct Case {
        u32 answer;
        u32 count;
    };
    for (const Case& c : {Case{0x105, 5}, Case{0x17F, 127}, Case{0x180, 0}, Case{0x1FF, 0}, Case{0, 0}}) {
        table_answer = c.answer;
        EXPECT_EQ(build(3), c.count) << std::hex << c.answer;
        EXPECT_EQ(values(), counting(c.count)) << std::hex << c.answer;
    }
}

TEST_F(OptionValues, AListKeepsTheValuesBelowTheLimitInOrder) {
    // Limit 7 drops 9, 7 and 200 and keeps the repeated 6. 200 would be -56 as a signed byte and
    // pass, so the values are read unsigned.
    give_list(6, {3, 9, 0, 6, 7, 200, 6});
    EXPECT_EQ(build(6), 4u);
    EXPECT_EQ(values(), listing({3, 0, 6, 6}));

    give_list(7, {7, 8, 255});
    EXPECT_EQ(build(7), 0u) << "every value at or above the limit";
    EXPECT_EQ(values(), listing({}));

    table_answer = 0xFF;
    give_list(3, {0, 1});
    EXPECT_EQ(build(3), 0u) << "nothing lies below a negative limit";
    EXPECT_EQ(values(), listing({}));

    // Option 19's fixed limit of 1 lets through just the zeros.
    give_list(19, {0, 1, 0});
    EXPECT_EQ(build(19), 2u);
    EXPECT_EQ(values(), listing({0, 0}));
}

TEST_F(OptionValues, OptionsAbove21TakeTheCallersLimit) {
    EXPECT_EQ(build(22, 4), 4u);
    EXPECT_EQ(values(), counting(4));
    EXPECT_EQ(build(100, 0), 0u);
    EXPECT_EQ(values(), listing({}));
    give_list(23, {5, 1, 2, 9});
    EXPECT_EQ(build(23, 3), 2u);
    EXPECT_EQ(values(), listing({1, 2}));
    // No limit function was asked in the three builds above.
    EXPECT_TRUE(limit_calls.empty());
}

TEST_F(OptionValues, PiecesOfFile154) {
    // The file opens with three big-endian offsets: 6, 10 and 0x102. Piece 0 starts right behind
    // that 6-byte table, and 0x102 needs both of its bytes to be read.
    std::vector<u8> file = {0x00, 0x06, 0x00, 0x0A, 0x01, 0x02};
    file.resize(0x110, 0x33);
    w.put_file(options::pieces_file, file);
    // The first request just enters the file in the image cache; the data arrives with
    // end_frame(), so until then the default piece is answered.
    EXPECT_EQ(w.call(func_800F60B8, {1}), options::default_piece) << "not loaded yet";
    EXPECT_EQ(w.cache_entry(0).key, options::pieces_file);
    w.end_frame();
    const u32 f = w.cache_entry(0).data;
    ASSERT_NE(f, 0u);
    EXPECT_EQ(w.call(func_800F60B8, {0}), f + 6);
    EXPECT_EQ(w.call(func_800F60B8, {1}), f + 10);
    EXPECT_EQ(w.call(func_800F60B8, {2}), f + 0x102);
}

} // namespace
