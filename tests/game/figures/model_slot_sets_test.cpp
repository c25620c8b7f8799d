/*
 * Tests the code that fills a figure's model slots from a description: recolouring palettes,
 * copying set summaries, loading the fixed models, picking key colours and the complete set-up.
 * ModelSlotSets prepares ramps, masks and a data pointer in simulated guest memory, and the later
 * fixtures derive from it and add their own tables. The per-entry loaders are replaced by
 * recorders, so the load tests compare the order and arguments of calls, while the colour tests
 * read palettes or result words back. The base fixture empties the recorder before each test.
 */
#include "character_world.hpp"
#include "loader_spies.hpp"

#include "game/figures/figure_description.hpp"
#include "game/figures/figures.hpp"
#include "game/functions.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace model_slot_sets_cases {
namespace {

using character_test::CharacterWorld;
using character_test::neighbours;
using figures_test::loader_calls;
using u32 = std::uint32_t;
using u16 = std::uint16_t;
using u8 = std::uint8_t;
namespace figures = game::figures;
namespace fd = game::figure_description;

constexpr u32 data_at = 0x80500000;  // a slot's loaded data
constexpr u32 entry_at = 0x80501000; // an AssetRefEntry
constexpr u32 description_at = 0x80502000;
constexpr u32 set = 2;

// 25 entries of 52 bytes make up the 1300 bytes of a set. The tests fill in two pointers of an
// entry: +0x20 to a header and +0x24 to the loaded data.
u32 part_slot(u32 part) {
    return figures::model_slot_sets + 1300 * set + 52 * part;
}

class ModelSlotSets : public ::testing::Test {
protected:
    ModelSlotSets() {
        loader_calls().clear();
        // Ramp row c, level i holds 0x100 c + i.
        std::vector<u8> ramps;
        // 32 rows of 16 halfwords, written high byte first. Row 5, level 13 holds 0x050D, so a
        // colour taken from the table names both its row and its level.
        for (u32 c = 0; c < 32; c++) {
            for (u32 i = 0; i < 16; i++) {
                ramps.push_back(static_cast<u8>(c));
                ramps.push_back(static_cast<u8>(i));
            }
        }
        w.put_asset(figures::colour_ramp_asset, ramps);
        w.put_halves(figures::colour_key_masks, {0x003E, 0x0F00});
        w.put_bytes(figures::colour_key_shifts, {1, 8});
        // Recolouring finds its palette through this pointer of part 6.
        w.put_u32(part_slot(6) + 0x24, data_at);
    }
    // Palette at position p: colour words 0xC000 + h, attributes as given.
    void palette(u32 p, const std::vector<u16>& attributes) {
        // A palette is 16 colour halfwords followed by 16 attribute halfwords, and p counts
        // halfwords, not bytes. Attributes not given become 0, which matches no channel.
        for (u32 h = 0; h < 16; h++) {
            w.put_u16(data_at + 2 * (p + h), static_cast<u16>(0xC000 + h));
            w.put_u16(data_at + 2 * (p + h + 16), h < attributes.size() ? attributes[h] : 0);
        }
    }
    u16 colour(u32 p, u32 h) const { return w.u16_at(data_at + 2 * (p + h)); }
    void recolour(signed char choice0, signed char choice1, u32 p) {
        // An id in the first two bytes, then one signed ramp choice for each of the two colour
        // channels.
        w.put_bytes(entry_at, {0x12, 0x34, static_cast<u8>(choice0), static_cast<u8>(choice1)});
        // Cleared so that a test can count the loads of this one call.
        neighbours().loads.clear();
        w.call(func_8001A364, {set, entry_at, 6, p});
    }
    CharacterWorld w;
};

TEST_F(ModelSlotSets, RecolourTakesTheRampRowOfTheChoiceAtTheAttributesLevel) {
    const u32 p = 0x40;
    // Channel 0 (mask 0x3E, shift 1): 8 -> level 2; 0x3E -> level 15; 1 and 0 never match;
    // 0x48 has a bit outside the mask. Channel 1 (mask 0xF00, shift 8): 0x600 -> level 3.
    palette(p, {8, 0x3E, 1, 0, 0x48, 0x600, 2});
    // Channel 0 takes row 5 and channel 1 row 3. The level is the masked attribute shifted down
    // and halved, and the row is read from its end: 8 gives 4, then 2, so the colour is entry 15 -
    // 2 = 13.
    recolour(5, 3, p);
    EXPECT_EQ(colour(p, 0), 0x0500 + 13);
    EXPECT_EQ(colour(p, 1), 0x0500 + 0);
    EXPECT_EQ(colour(p, 2), 0xC002);
    EXPECT_EQ(colour(p, 3), 0xC003);
    // Untouched although the bit 0x08 of 0x48 lies inside the mask: one bit outside is enough to
    // rule an attribute out.
    EXPECT_EQ(colour(p, 4), 0xC004);
    EXPECT_EQ(colour(p, 5), 0x0300 + 12);
    EXPECT_EQ(colour(p, 6), 0x0500 + 15); // 2 -> level 0
    // The ramps are loaded once for the palette, although both channels changed colours.
    ASSERT_EQ(neighbours().loads.size(), 1u);
    EXPECT_EQ(neighbours().loads[0].id, figures::colour_ramp_asset);
    EXPECT_EQ(neighbours().loads[0].destination, figures::colour_ramp_table);
}

TEST_F(ModelSlotSets, ChoicesAtOrBelowZeroAndFrom32LeaveThePalette) {
    struct Case {
        signed char c0, c1;
    };
    // This leaves 1 to 31 as choices: row 0 is not used and the table ends with row 31. The bytes
    // are signed, so 0x80 reads as -128 and is refused like 0.
    for (const Case& c : {Case{0, 0}, Case{-1, -128}, Case{32, 32}, Case{127, 0}}) {
        palette(0x20, {8, 0x3E, 0x600, 0x300});
        recolour(c.c0, c.c1, 0x20);
        for (u32 h = 0; h < 16; h++) {
            EXPECT_EQ(colour(0x20, h), 0xC000 + h) << int(c.c0) << " " << int(c.c1);
        }
        EXPECT_EQ(neighbours().loads.size(), 1u) << "the ramps load whatever the choice";
    }
}

TEST_F(ModelSlotSets, SummaryCopyIsExactAtAnyAlignment) {
    std::vector<u8> pattern(60);
    for (u32 i = 0; i < 60; i++) {
        // The step of 7 is odd, so the 60 bytes are distinct and a swapped or repeated one shows.
        pattern[i] = static_cast<u8>(0x91 + 7 * i);
    }
    w.put_bytes(figures::model_set_summaries + 60 * 3, pattern);
    for (u32 offset : {0u, 1u, 2u, 3u}) {
        const u32 destination = 0x80503000 + offset;
        // Four guard bytes, 60 for the copy and four more guards. A copy that wrote whole aligned
        // words would spoil a guard at offsets 1 to 3.
        w.put_bytes(destination - 4, std::vector<u8>(68, 0xEE));
        // The upper half of the index must be ignored: 0xFFFF0003 picks summary 3.
        w.call(func_8001A8EC, {0xFFFF0003, destination});
        EXPECT_EQ(w.bytes_at(destination, 60), pattern) << offset;
        EXPECT_EQ(w.bytes_at(destination - 4, 4), std::vector<u8>(4, 0xEE)) << offset;
        EXPECT_EQ(w.bytes_at(destination + 60, 4), std::vector<u8>(4, 0xEE)) << offset;
    }
}

// One expected loader call. slot holds a part number, which expect() turns into the address of the
// entry; sp10 and sp14 are the fifth and sixth arguments, at those offsets on the stack.
struct FixedCall {
    u32 slot, first, second, a3, sp10, sp14;
};

// The fixed models come from eight pairs of ids starting at +0x224. calls() reduces the recorded
// calls to the fields that vary, and expect() compares them in order.
class FixedModels : public ModelSlotSets {
protected:
    FixedModels() {
        // Pair k of the eight: ids 0x1100 + 2k and 0x1101 + 2k; the blended part's second
        // pair (+0x234) names asset 4563 + 9.
        for (u32 k = 0; k < 8; k++) {
            w.put_u16(description_at + 0x224 + 4 * k, static_cast<u16>(0x1100 + 2 * k));
            w.put_u16(description_at + 0x226 + 4 * k, static_cast<u16>(0x1101 + 2 * k));
        }
        // Overwrites the first id of pair 4, since 0x224 + 4 * 4 is 0x234. The second id of that
        // pair stays 0x1109.
        w.put_u16(description_at + 0x234, 4563 + 9);
        // Signed bytes that show up as the sixth argument of part 20's loads: 0xFE arrives as -2
        // and 0x05 as 5.
        w.put_bytes(description_at + 0x252, {0x70, 0xFE, 0x05});
    }
    std::vector<FixedCall> calls() const {
        std::vector<FixedCall> out;
        for (const auto& c : loader_calls()) {
            // The loader and the seventh argument are the same for each of these calls, so they
            // are checked here and left out of FixedCall.
            EXPECT_EQ(c.loader, "BFE8");
            EXPECT_EQ(c.args[6], 0u);
            out.push_back({c.args[0], c.args[1], c.args[2], c.args[3], c.args[4], c.args[5]});
        }
        return out;
    }
    void expect(const std::vector<FixedCall>& want) const {
        const std::vector<FixedCall> got = calls();
        // Ends expect() before the loop could index past a shorter list; the calling test goes on.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); i++) {
            EXPECT_EQ(got[i].slot, part_slot(want[i].slot)) << i;
            EXPECT_EQ(got[i].first, want[i].first) << i;
            EXPECT_EQ(got[i].second, want[i].second) << i;
            EXPECT_EQ(got[i].a3, want[i].a3) << i;
            EXPECT_EQ(got[i].sp10, want[i].sp10) << i;
            EXPECT_EQ(got[i].sp14, want[i].sp14) << i;
        }
    }
};

// The calls in table order; 0x70 + 32 wraps to -112 as a signed byte.
const FixedCall a{5, 0x1100, 0x1101, 0x20, 0x20, 0}, b{5, 0x110A, 0x110B, 0x80, 0x20, 0},
    c{4, 0x110C, 0x110D, 0x80, 0x20, 0}, d{4, 0x1102, 0x1103, 0x20, 15, 0}, e{20, 0x1106, 0x1107, 0x40, 15, 0xFFFFFF90},
    f{20, 4563 + 9, 0x1109, 0x60, 15, 0xFFFFFFFE}, g{20, 0x110E, 0x110F, 0x60, 15, 5},
    h{20, 0x1104, 0x1105, 0x20, 29, 0}, f_late{20, 4563 + 9, 0x1109, 0x60, 29, 0xFFFFFFFE};

TEST_F(FixedModels, CallOrderFollowsTheByteTable) {
    // Asset 4563 + 9 selects byte 9. 0xFD has the other seven bits set, so code that only asked
    // for a non-zero byte would give the wrong order.
    w.put_u8(figures::fixed_model_order + 9, 0xFD); // bit 1 clear
    w.put_u8(figures::fixed_model_order + 8, 0x02); // the neighbour's bit must not count
    w.call(func_8001A124, {set, description_at});
    expect({a, b, c, d, e, f, g, h});

    loader_calls().clear();
    // With bit 1 set, the load of 4563 + 9 moves behind h and its fifth argument becomes 29 in
    // place of 15.
    w.put_u8(figures::fixed_model_order + 9, 0x02);
    w.call(func_8001A124, {set, description_at});
    expect({a, b, c, d, e, g, h, f_late});
}

TEST_F(FixedModels, FixedSetFlagLoadsNothing) {
    // The blend flag is set as well, to show that fixed_set wins over it and that not even a plain
    // asset load happens.
    w.put_u32(description_at + fd::flags, fd::fixed_set | fd::alternate_blend);
    w.call(func_8001A124, {set, description_at});
    EXPECT_TRUE(loader_calls().empty());
    EXPECT_TRUE(neighbours().loads.empty());
}

} // namespace
} // namespace model_slot_sets_cases

namespace model_slot_sets_cases {
namespace {

constexpr u32 second_data_at = 0x80504000;
constexpr u32 key_list_at = 0x80505000;
constexpr u32 key_map_at = 0x80505100;
constexpr u32 key_out_at = 0x80505200;

class KeyColours : public ModelSlotSets {
protected:
    // Runs after the base constructor and replaces its channel 1 shift of 8 with 4 and its data
    // pointer for part 6.
    KeyColours() {
        w.put_halves(figures::colour_key_masks, {0x003E, 0x0F00});
        w.put_bytes(figures::colour_key_shifts, {1, 4});
        // Types of parts 3 to 6: a model, two without an asset and a texture. The search passes
        // over type 0.
        w.put_bytes(figures::part_types + 3, {8, 0, 0, 2});
        w.put_u32(part_slot(3) + 0x24, data_at);
        w.put_u32(part_slot(6) + 0x24, second_data_at);
        // Part 3 (a model, palette at 0x20): channel 0 levels 5, 6, 4 and one of 24;
        // channel 1 only levels of 16 and more (0x300 -> 48, 0x100 -> 16).
        put_palette(data_at, 0x20, {0x0A, 0x0C, 0x08, 0x30, 0x300, 0x100}, 0xA000);
        // Part 6 (a texture, palette at 0): a better channel-0 attribute, channel 1 level 32.
        put_palette(second_data_at, 0, {0x0E, 0x0200}, 0xB000);
        // Three list entries of four bytes, with ids 1 to 3. Entry i belongs to the part in map
        // byte i, and a 0 ends the map.
        w.put_bytes(key_list_at, {0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0});
        w.put_bytes(key_map_at, {3, 4, 6, 0});
    }
    // The two palettes get different colour bases, so a result tells its part and position: 0xB001
    // is part 6, colour 1.
    void put_palette(u32 data, u32 p, const std::vector<u16>& attributes, u16 colour_base) {
        for (u32 i = 0; i < 16; i++) {
            w.put_u16(data + 2 * (p + i), static_cast<u16>(colour_base + i));
            w.put_u16(data + 2 * (p + i + 16), i < attributes.size() ? attributes[i] : 0);
        }
    }
};

TEST_F(KeyColours, OnePaletteKeepsTheBestAttributeAndFallsBackToTheLeastLevel) {
    const u32 colours = 0x80505300;
    const u32 best = 0x80505304;
    // The best attributes are carried in as well as out, so the caller has to start them at 0.
    w.put_u32(colours, 0);
    w.put_u32(best, 0);
    EXPECT_EQ(w.call(func_8001A4CC, {data_at, 0x20, colours, best}), 3u);
    // 0x0C is level 6, the highest one below 16. 0x30 is level 24 and therefore cannot win.
    EXPECT_EQ(w.u16_at(best), 0x0C);
    EXPECT_EQ(w.u16_at(colours), 0xA001);
    // Channel 1 found nothing below 16, so its best attribute stays 0 and its colour is a
    // fallback: 0x100 >> 4 is 16, less than the 48 of 0x300.
    EXPECT_EQ(w.u16_at(best + 2), 0);
    EXPECT_EQ(w.u16_at(colours + 2), 0xA005) << "level 16 is the least seen";
}

TEST_F(KeyColours, ListSearchCarriesTheBestOverSlots) {
    w.put_u32(key_out_at, 0xEEEEEEEE);
    EXPECT_EQ(w.call(func_8001A65C, {set, key_list_at, key_map_at, 0x20, key_out_at}), 3u);
    EXPECT_EQ(w.u16_at(key_out_at), 0xB000) << "part 6's attribute 0x0E beats part 3's 0x0C";
    // 0x0200 >> 4 is 32, worse than part 3's 16, and still it is the result. Fallback levels are
    // not compared between parts; the later part replaces the earlier one.
    EXPECT_EQ(w.u16_at(key_out_at + 2), 0xB001) << "the fallback of the last slot";

    // Parts of type 0 only: no match, zeros written.
    w.put_bytes(key_map_at, {4, 5, 0});
    // Junk, so that the zeros expected below must have been written by the call.
    w.put_u32(key_out_at, 0xEEEEEEEE);
    EXPECT_EQ(w.call(func_8001A65C, {set, key_list_at, key_map_at, 0x20, key_out_at}), 0u);
    EXPECT_EQ(w.u32_at(key_out_at), 0u);
}

} // namespace
} // namespace model_slot_sets_cases

namespace model_slot_sets_cases {
namespace {

using figures_test::LoaderCall;

constexpr u32 slot_data_at = 0x80510000; // 0x100 bytes a part
constexpr u32 headers_at = 0x80518000;   // 0x10 bytes a part

// Blocks of 0x100 bytes keep the parts apart, so a test can set a halfword in one part's data
// without changing another's.
u32 slot_data(u32 part) {
    return slot_data_at + 0x100 * part;
}
u32 at(u32 offset) {
    return description_at + offset;
}
u32 id_of(u32 offset, u32 i) {
    return 0x1000 + offset + 0x40 * i;
} // a distinct id per list entry

// A figure whose lists each load something: parts 1, 9 and 18 are models, the
// others up to 24 textures, part 17 has no asset. The main map names parts
// 1..17; every other map names one part.
class FullSetUp : public ModelSlotSets {
protected:
    // Part k gets a header pointer at +0x20 and a data pointer at +0x24. Type 8 is a model, 4 a
    // texture and 0 no asset.
    FullSetUp() {
        for (u32 k = 0; k < 25; k++) {
            w.put_u32(part_slot(k) + 0x20, headers_at + 0x10 * k);
            w.put_u32(part_slot(k) + 0x24, slot_data(k));
            w.put_u8(figures::part_types + k, k == 0 || k == 17 ? 0 : k == 1 || k == 9 || k == 18 ? 8 : 4);
        }
        // Entry j of a list that uses the main map goes to part j + 1, so the entry for part 3 is
        // number 2.
        for (u32 j = 0; j < 17; j++) {
            w.put_u8(figures::part_map_main + j, static_cast<u8>(j + 1));
        }
        // One part and the closing 0 in each of these maps, so a wrong map shows up as a load into
        // the wrong part.
        w.put_bytes(figures::part_map_1118, {18, 0});
        w.put_bytes(figures::part_map_1120, {19, 0});
        w.put_bytes(figures::part_map_1124, {20, 0});
        w.put_bytes(figures::part_map_1128, {21, 0});
        w.put_bytes(figures::part_map_112C, {22, 0});
        w.put_bytes(figures::part_map_1130, {23, 0});
        w.put_bytes(figures::part_map_1134, {24, 0});
        w.put_bytes(figures::part_map_1138, {9, 0});
        // The extra list: a model for part 1, textures for parts 2, 3 and 5.
        for (u32 i : {0u, 1u, 2u, 4u}) {
            entry(fd::extra_list, i, 0x03, 0x0F);
        }
        // Primary, with entry 2 falling back; the alternative replaces entry 0 only.
        for (u32 i : {0u, 1u, 3u}) {
            entry(fd::primary_list, i);
        }
        entry(fd::fallback_list, 2);
        // Must have no effect: primary entry 3 is present and comes before the fallback.
        entry(fd::fallback_list, 3);
        entry(fd::alternative_list, 0);
        // Part 4 is a texture and the alternative list is for model parts, so this id must not
        // turn up in the calls.
        entry(fd::alternative_list, 3);
        for (u32 list :
             {fd::list_1D8, fd::list_1DC, fd::list_1F4, fd::list_1FC, fd::list_204, fd::list_20C, fd::list_214}) {
            entry(list, 0);
        }
        w.put_u8(at(fd::palette_variant), 0x23); // heads at palette position 0x30
        // Ids for completing the heads, used in the cases with style 0x21. Style 0x3F takes fixed
        // ids around 2665 instead.
        for (u32 part : {2u, 3u}) {
            w.put_u16(at(8 * part + 2), static_cast<u16>(0x0E00 + part));
            w.put_u16(at(8 * part + 4), static_cast<u16>(0x0F00 + part));
        }
    }
    // A list entry is four bytes: an id halfword and two choice bytes. An id of 0 marks the entry
    // as absent.
    void entry(u32 list, u32 i, u8 choice_0 = 0, u8 choice_1 = 0) {
        w.put_u16(at(list + 4 * i), static_cast<u16>(id_of(list, i)));
        w.put_bytes(at(list + 4 * i + 2), {choice_0, choice_1});
    }
    void set_up() {
        // This empties the recorder, but the description keeps what an earlier run wrote into it.
        loader_calls().clear();
        w.call(func_80019954, {set, description_at});
    }
    // The loader gets id + 1 first and id second. expect_calls() compares as many arguments as are
    // listed, so the textures below leave a3 open.
    static LoaderCall model(u32 part, u32 id, u32 position, u32 flag = 0) {
        return {"BFE8", {part_slot(part), id + 1, id, position, 32, 0, flag}};
    }
    static LoaderCall texture(u32 part, u32 id) { return {"BBAC", {part_slot(part), id + 1, id}}; }
    static LoaderCall variant(u32 part, u32 id, u32 flag) {
        return {"C490", {part_slot(part), id + 1, id, 11, 4, 0x30, flag}}; // choice 3: position 0x30
    }
    // Takes both ids as they have to arrive, because their order differs: 2665 before 2664 in one
    // style, 0x0E03 before 0x0F03 in the other.
    static LoaderCall head(u32 part, u32 first, u32 second, u32 kind, u32 size) {
        return {"C490", {part_slot(part), first, second, kind, size, 0x30, 0}};
    }
    // The one id of list_1D8 is loaded into two parts, 21 and 22.
    static std::vector<LoaderCall> body_lists() {
        return {texture(21, id_of(fd::list_1D8, 0)), texture(22, id_of(fd::list_1D8, 0)),
                texture(19, id_of(fd::list_1F4, 0)), texture(20, id_of(fd::list_1FC, 0)),
                model(18, id_of(fd::list_1DC, 0), 0xA0)};
    }
    // Part 1 comes from the alternative list, part 3 from the fallback because primary entry 2 is
    // empty, and parts 2 and 4 from the primary list.
    static std::vector<LoaderCall> primary() {
        return {model(1, id_of(fd::alternative_list, 0), 0x40), texture(2, id_of(fd::primary_list, 1)),
                texture(3, id_of(fd::fallback_list, 2)), texture(4, id_of(fd::primary_list, 3))};
    }
    // extra_value arrives as the last argument of part 9's model load: 43 when the
    // extra_value_list flag is set, otherwise 0.
    static std::vector<LoaderCall> late_lists(u32 extra_value) {
        return {model(9, id_of(fd::list_214, 0), 0xC0, extra_value), texture(23, id_of(fd::list_204, 0)),
                texture(24, id_of(fd::list_20C, 0))};
    }
};

// Keeps the groups in the order given, which is the order the loads must have.
std::vector<LoaderCall> join(std::initializer_list<std::vector<LoaderCall>> parts) {
    std::vector<LoaderCall> all;
    for (const auto& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

TEST_F(FullSetUp, ListsLoadInOrderAndBodyListsMoveWithFlagBit4) {
    const LoaderCall extra_model{"BFE8",
                                 {part_slot(1), id_of(fd::extra_list, 0) + 1, id_of(fd::extra_list, 0), 96, 32, 0, 0}};
    const std::vector<LoaderCall> extra_textures = {variant(2, id_of(fd::extra_list, 1), 0),
                                                    variant(3, id_of(fd::extra_list, 2), 0),
                                                    variant(5, id_of(fd::extra_list, 4), 0)};
    // The head style is the first byte of part 3's header and decides for parts 2 and 3 alike.
    w.put_u8(headers_at + 0x10 * 3, 0x3F);
    const std::vector<LoaderCall> heads = {head(3, 2665, 2664, 7, 4), head(2, 2667, 2666, 7, 4)};
    // Only model parts take the alternative list last.
    const std::vector<LoaderCall> last = {model(1, id_of(fd::alternative_list, 0), 0xE0)};

    set_up();
    figures_test::expect_calls(
        join({{extra_model}, primary(), extra_textures, heads, body_lists(), late_lists(0), last}));

    // The flags have separate effects: the body lists move ahead of the primary ones, part 9's
    // value becomes 43, and parts 7 and 14 get a C7D4 call before the closing alternative load.
    w.put_u32(at(fd::flags), fd::body_lists_first | fd::extra_value_list | fd::mirrored_images);
    set_up();
    figures_test::expect_calls(join({{extra_model},
                                     body_lists(),
                                     primary(),
                                     extra_textures,
                                     heads,
                                     late_lists(43),
                                     {{"C7D4", {part_slot(7)}}, {"C7D4", {part_slot(14)}}},
                                     last}));
}

TEST_F(FullSetUp, HeadsAreCompletedByStyleUnlessTheirDataHasThem) {
    struct Case {
        u8 style;
        // Offsets into the loaded data of parts 3 and 2; 0 leaves that part's data blank.
        u32 slot_3_half, slot_2_half; // data halfwords set to 1
        std::vector<LoaderCall> heads;
    };
    // With style 0x3F a halfword at +0x0E stops a head load, while +0x0A for part 3 and +0x08 for
    // part 2 do not. With style 0x21 it is the reverse: +0x0A and +0x08 stop the load and +0x0E
    // does not.
    const Case cases[] = {
        {0x3F, 0, 0, {head(3, 2665, 2664, 7, 4), head(2, 2667, 2666, 7, 4)}},
        {0x3F, 0x0E, 0x0E, {}},
        {0x3F, 0x0A, 0x08, {head(3, 2665, 2664, 7, 4), head(2, 2667, 2666, 7, 4)}},
        {0x21, 0, 0, {head(3, 0x0E03, 0x0F03, 5, 10), head(2, 0x0E02, 0x0F02, 5, 10)}},
        {0x21, 0x0A, 0, {head(2, 0x0E02, 0x0F02, 5, 10)}},
        {0x21, 0, 0x08, {head(3, 0x0E03, 0x0F03, 5, 10)}},
        {0x21, 0x0E, 0x0E, {head(3, 0x0E03, 0x0F03, 5, 10), head(2, 0x0E02, 0x0F02, 5, 10)}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << "style " << int{row.style} << ", halves " << row.slot_3_half << " "
                                        << row.slot_2_half);
        w.put_u8(headers_at + 0x10 * 3, row.style);
        // Wipes the halfword set by the row before, which would otherwise still count.
        w.put_bytes(slot_data(3), std::vector<u8>(0x20, 0));
        w.put_bytes(slot_data(2), std::vector<u8>(0x20, 0));
        if (row.slot_3_half != 0) {
            w.put_u16(slot_data(3) + row.slot_3_half, 1);
        }
        if (row.slot_2_half != 0) {
            w.put_u16(slot_data(2) + row.slot_2_half, 1);
        }
        // A texture part whose data has +0x0E takes the variant loader's flag.
        const u32 flag_2 = row.slot_2_half == 0x0E ? 1 : 0;
        const u32 flag_3 = row.slot_3_half == 0x0E ? 1 : 0;
        set_up();
        figures_test::expect_calls(
            join({{model(1, id_of(fd::extra_list, 0), 96)},
                  primary(),
                  {variant(2, id_of(fd::extra_list, 1), flag_2), variant(3, id_of(fd::extra_list, 2), flag_3),
                   variant(5, id_of(fd::extra_list, 4), 0)},
                  row.heads,
                  body_lists(),
                  late_lists(0),
                  {model(1, id_of(fd::alternative_list, 0), 0xE0)}}));
    }
}

TEST_F(FullSetUp, AHeadWithItsOwnFaceSetDropsTheExtraFaceTexturesForGood) {
    w.put_u8(headers_at + 0x10 * 3, 0x3F);
    // The halfword at +0x16 takes the extra textures of parts 2 and 3 out of the run. Part 5's
    // texture stays, and the heads are still completed.
    w.put_u16(slot_data(3) + 0x16, 1);
    w.put_u16(slot_data(2) + 0x16, 1);
    const std::vector<LoaderCall> want = join({{model(1, id_of(fd::extra_list, 0), 96)},
                                               primary(),
                                               {variant(5, id_of(fd::extra_list, 4), 0)},
                                               {head(3, 2665, 2664, 7, 4), head(2, 2667, 2666, 7, 4)},
                                               body_lists(),
                                               late_lists(0),
                                               {model(1, id_of(fd::alternative_list, 0), 0xE0)}});
    set_up();
    figures_test::expect_calls(want);
    // Ids of extra entries 1 and 2, which belong to parts 2 and 3.
    EXPECT_EQ(w.u16_at(at(0x198)), 0u);
    EXPECT_EQ(w.u16_at(at(0x19C)), 0u);
    EXPECT_EQ(w.u8_at(at(0x19A)), 0x03) << "only the ids are cleared";

    // The description stays changed: without the face sets the entries are still gone.
    w.put_u16(slot_data(3) + 0x16, 0);
    w.put_u16(slot_data(2) + 0x16, 0);
    set_up();
    figures_test::expect_calls(want);

    // Each id goes with its own head entry: without a model in entry 2, only entry 1's is cleared.
    entry(fd::extra_list, 1, 0x03, 0x0F);
    entry(fd::extra_list, 2, 0x03, 0x0F);
    // Entry 2 starts 8 bytes in. The primary list has no id there either, so part 3 gets no load
    // from these lists and its halfword at +0x16 no longer counts.
    w.put_u16(at(fd::fallback_list + 8), 0);
    w.put_u16(slot_data(3) + 0x16, 1);
    w.put_u16(slot_data(2) + 0x16, 1);
    set_up();
    EXPECT_EQ(w.u16_at(at(0x19C)), id_of(fd::extra_list, 2));
    EXPECT_EQ(w.u16_at(at(0x198)), 0u);
}

} // namespace
} // namespace model_slot_sets_cases
