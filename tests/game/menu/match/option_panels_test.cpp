// The option, button-layout, rule and slot assignment panels on the menu
// world: panels with their items, the section's option records, option
// lists, choice table, choice lists and marker rows, and the calls the panels
// make to the sound, save and rule-set code recorded on the way (link wraps).
#include "../logic_world.hpp"

#include "game/functions.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/menu/item_description.hpp"
#include "game/menu/match/setup_steps.hpp"
#include "game/menu/menu_history.hpp"
#include "game/menu/menu_item.hpp"
#include "game/menu/menu_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/main_loop.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_a/save/save_image.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/menu/preset_setup_record.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// One call caught by a wrap. The arguments are the a0 and a1 registers as they stood on entry,
// stored before the real function runs and can change them.
struct Recorded {
    std::string name;
    std::vector<guest::u32> args;
};
// The log is a function-local static, so it outlives a single test. The fixture constructor
// empties it, and a test that makes several calls has to clear it between them or the older
// entries stay in the result.
std::vector<Recorded>& recorded() {
    static std::vector<Recorded> r;
    return r;
}
// Keeps just the first argument of the matching calls, in call order. An empty result therefore
// means the function was not called, and the size is the number of calls.
std::vector<guest::u32> args_of(const std::string& name) {
    std::vector<guest::u32> all;
    for (const Recorded& r : recorded()) {
        if (r.name == name) {
            all.push_back(r.args[0]);
        }
    }
    return all;
}

} // namespace

// Relies on the linker's wrap option: calls to the mangled symbol land in __wrap_, which logs them
// and goes on to __real_. The real code still runs, so tests can check its effects in memory as
// well as the call. A new entry below also needs its mangled name in the link options, or its
// __real_ symbol stays undefined.
#define RECORDING_WRAP(mangled, fn)                                                                    \
    extern "C" void __real_##mangled(guest::u8* rdram, guest_context* ctx);                            \
    extern "C" void __wrap_##mangled(guest::u8* rdram, guest_context* ctx) {                           \
        recorded().push_back({#fn, {guest::reg_u32(ctx, guest::a0), guest::reg_u32(ctx, guest::a1)}}); \
        __real_##mangled(rdram, ctx);                                                                  \
    }
RECORDING_WRAP(_Z13func_80015C24PhP13guest_context, func_80015C24)
RECORDING_WRAP(_Z13func_800039D4PhP13guest_context, func_800039D4)
RECORDING_WRAP(_Z13func_800F0D2CPhP13guest_context, func_800F0D2C)
RECORDING_WRAP(_Z13func_800F26C0PhP13guest_context, func_800F26C0)
RECORDING_WRAP(_Z13func_800F1A0CPhP13guest_context, func_800F1A0C)
RECORDING_WRAP(_Z13func_800EF454PhP13guest_context, func_800EF454)
RECORDING_WRAP(_Z13func_80121BB4PhP13guest_context, func_80121BB4)

namespace menu_test {
namespace {

namespace options = game::menu_options;
namespace match = game::menu_match;
namespace selection = game::menu_selection_state;
namespace words = game::overlay_b_setup_words;
namespace panel = game::menu_panel;
namespace item = game::menu_item;
namespace preset = game::preset_setup_record;

// Panel n owns the 0x1000 bytes at items_base + 0x1000 * n, so panel 31, the highest used, ends at
// 0x80C60000, below the descriptions.
constexpr u32 items_base = 0x80C40000;
// Descriptions take 0x20 bytes per item and 21 items per panel. The last one, for panel 31, ends
// at offset 0x5400, which leaves 0x8000 and up free for the panel description that one of the slot
// tests builds.
constexpr u32 item_descriptions = 0x80C80000;
constexpr u32 kind_lists = 0x80C90000;

// Gives the panels under test their own item arrays and descriptions in guest memory. The derived
// fixtures add the tables that their panel reads.
class OptionPanels : public ::testing::Test {
protected:
    LogicWorld w;

    OptionPanels() {
        recorded().clear();
        history(-1);
        // Just these panels get items. A test that touches another panel has to add its number
        // here first, because at() computes an address without looking at the panel's item
        // pointer.
        for (u32 n : {13u, 15u, 16u, 17u, 18u, 25u, 28u, 31u}) {
            const u32 at = items_base + 0x1000 * n;
            w.put_u32(panel::at(n) + panel::items, at);
            // 21 items is one more than the largest item count tested, 20 for panel 28, so the
            // item just past the end exists and can be checked as untouched.
            for (u32 j = 0; j < 21; j++) {
                // Value type 2 shows values as they are.
                const u32 d = item_descriptions + 0x20 * (21 * n + j);
                w.put_u8(d + 0x0F, 2);
                w.put_u32(at + item::size * j + item::description, d);
            }
        }
    }
    // Computed from the fixture's own layout and not read back from the panel, so it holds as long
    // as the constructor's addresses do.
    u32 at(u32 n, u32 j) const { return items_base + 0x1000 * n + item::size * j; }
    u16 flags(u32 n, u32 j) const { return w.u16_at(at(n, j) + item::flags); }
    void mode(u16 m) { w.put_u16(selection::mode, m); }
    // The history with one screen on it, or empty for -1.
    void history(s32 screen) {
        // Depth 1 makes entry 0 the latest screen. For -1 the depth is 0 and the entry is zeroed
        // too, so no earlier screen number is left behind.
        w.put_u16(game::menu::history_depth, screen < 0 ? 0 : 1);
        w.put_u16(game::menu_history::entry(0), static_cast<u16>(screen < 0 ? 0 : screen));
    }
};

// ---- Option panel ----

TEST_F(OptionPanels, OptionBytesGoToTheirItemsAndBack) {
    const std::vector<u8> bytes = {3, 1, 0, 1, 6, 1, 0};
    for (u32 j = 0; j < 7; j++) {
        w.put_u8(options::option_bytes[j], static_cast<u8>(j == 1 ? 1 : bytes[j]));
    }
    // These two bytes are set apart from the loop so that items 1 and 2 must show different
    // values, 0 and 1. With equal values a swap of the two would go unseen.
    w.put_u8(0x8009E995u, 0);
    w.put_u8(0x8009E996u, 1);
    w.call(func_80143E68);
    EXPECT_EQ(w.u8_at(at(15, 1) + item::shown), 0) << "item 1 is 0x8009E995";
    EXPECT_EQ(w.u8_at(at(15, 2) + item::shown), 1) << "item 2 is 0x8009E996";
    // The items do not follow address order: item 4 shows the byte at 0x8009E99A and item 5 the
    // lower one at 0x8009E998.
    EXPECT_EQ(w.u8_at(at(15, 4) + item::shown), 6) << "item 4 is 0x8009E99A";
    EXPECT_EQ(w.u8_at(at(15, 5) + item::shown), 1) << "item 5 is 0x8009E998";

    // Back, with the sound setting from item 6 and one save.
    for (u32 j = 0; j < 7; j++) {
        // Odd items get 2 and even ones 1, apart from item 6, which gets 0. That makes 0x8009E995
        // come back as 2 from item 1 and 0x8009E996 as 1 from item 2.
        w.put_u8(at(15, j) + item::shown, static_cast<u8>(j == 6 ? 0 : 1 + (j & 1)));
    }
    // 5 is binary 101. The live byte keeps the full 5, while the two-bit field in the save image
    // keeps 01, which is 1.
    w.put_u8(at(15, 0) + item::shown, 5); // two bits in the save: 1
    w.forget();
    w.call(func_80143DDC);
    EXPECT_EQ(w.u8_at(0x8009E994u), 5);
    EXPECT_EQ(w.u8_at(0x8009E995u), 2);
    EXPECT_EQ(w.u8_at(0x8009E996u), 1);
    EXPECT_EQ(w.u8_at(0x8009E999u), 0);
    // The sound call takes the opposite of the item: 0 in item 6 passes 1, and 1 passes 0 further
    // down.
    EXPECT_EQ(args_of("func_800039D4"), (std::vector<u32>{1}));
    EXPECT_EQ(args_of("func_800F0D2C").size(), 1u);
    EXPECT_EQ(w.u16_at(w.SaveWorld::image() + 0x51A6) & 3, 1) << "saved as its low bits";
    EXPECT_FALSE(w.writes().empty());

    w.put_u8(at(15, 6) + item::shown, 1);
    // Without this the list would still hold the first call's argument and read 1, 0.
    recorded().clear();
    w.call(func_80143DDC);
    EXPECT_EQ(args_of("func_800039D4"), (std::vector<u32>{0}));
}

TEST_F(OptionPanels, RefreshPlacesItemSevenByTheScreenBeforeIt) {
    // Items 7 and 8 point at descriptions whose heights are -5 and 2.
    w.put_u16(w.u32_at(at(15, 7) + item::description) + 2, static_cast<u16>(-5));
    // With -5 and 2 the sum is -3, and half of it is -1.5, cut to -1. Rounding down would give -2,
    // so this pair pins the rounding toward zero.
    w.put_u16(w.u32_at(at(15, 8) + item::description) + 2, 2);
    w.put_u8(at(15, 7) + item::shown, 0);
    w.put_u8(0x8009E994u, 2);
    // y is the height expected for item 7: its own -5 for screens 9 and 14, the average for 13 and
    // 17, and 0 for screen 3. The two flags tell whether items 8 and 9 end up active, that is with
    // bit 0 clear.
    struct Case {
        s32 history;
        float y;
        bool eight;
        bool nine;
    };
    // Item 7's value is its stored byte, which the refresh does not change (0 here).
    for (const Case c : {Case{13, -1.0f, false, true}, Case{9, -5.0f, true, true}, Case{14, -5.0f, true, true},
                         Case{17, -1.0f, false, false}, Case{3, 0.0f, false, false}}) {
        history(c.history);
        // Item 8 starts inactive and item 9 active, and both are reset for each case. An active
        // item 8 or an inactive item 9 can therefore only come from the refresh.
        w.put_u16(at(15, 8) + item::flags, 0x0003);
        w.put_u16(at(15, 9) + item::flags, 0x0002);
        mode(0x0004);
        w.call(func_80143EC8);
        EXPECT_EQ(w.f32_at(at(15, 7) + item::y), c.y) << c.history;
        EXPECT_EQ((flags(15, 8) & 1) == 0, c.eight) << c.history;
        EXPECT_EQ((flags(15, 9) & 1) == 0, c.nine) << c.history;
    }
    // -3 and 4 average to 0 (toward zero).
    w.put_u16(w.u32_at(at(15, 7) + item::description) + 2, static_cast<u16>(-3));
    w.put_u16(w.u32_at(at(15, 8) + item::description) + 2, 4);
    history(17);
    w.call(func_80143EC8);
    EXPECT_EQ(w.f32_at(at(15, 7) + item::y), 0.0f);

    // What follows looks at the state left by the last refresh in mode 4. Item 0 took its 2 from
    // the byte at 0x8009E994 and holds it both as its value and as its display number.
    EXPECT_EQ(w.u16_at(panel::at(15) + panel::selected), 10);
    EXPECT_EQ(w.u8_at(at(15, 0) + item::value), 2);
    EXPECT_EQ(w.u16_at(at(15, 0) + item::display), 2);
    EXPECT_EQ(flags(15, 0) & 3, 0);
    mode(0x0001);
    w.call(func_80143EC8);
    EXPECT_EQ(flags(15, 0) & 1, 1) << "kind 1 leaves item 0 out";
}

// The same function opens and closes the highlight: the first call on a panel opens it on the
// selected item, the second closes it. Item parameter 1 marks it open and 2 closing.
TEST_F(OptionPanels, HighlightOpensAndClosesOverItsPanelsItemCount) {
    struct Case {
        u32 panel;
        u32 count;
    };
    for (const Case c : {Case{15, 14}, Case{17, 14}, Case{25, 7}, Case{28, 20}}) {
        w.put_u16(panel::at(c.panel) + panel::selected, 2);
        // Flags and parameters start at zero, so the flag words can be compared whole and the
        // first call is sure to find the highlight closed.
        for (u32 j = 0; j < 21; j++) {
            w.put_u16(at(c.panel, j) + item::flags, 0);
            w.put_u16(at(c.panel, j) + item::parameter, 0);
        }
        w.call(func_80144188, {c.panel});
        const u32 s = at(c.panel, 2);
        EXPECT_EQ(w.u16_at(s + item::parameter), 1);
        EXPECT_EQ(w.u16_at(s + item::flags), 0x10);
        EXPECT_EQ(w.f32_at(s + item::x), -48.0f);
        EXPECT_EQ(w.u16_at(s + item::scale), 0x500);
        // This pair pins the loop bound. For panel 28, item 19 gets bit 1 and item 20 does not.
        // The selected item is left out of the marking.
        EXPECT_EQ(flags(c.panel, c.count - 1) & 2, 2) << c.panel;
        EXPECT_EQ(flags(c.panel, c.count) & 2, 0) << c.panel;
        EXPECT_EQ(flags(c.panel, 2) & 2, 0);

        w.call(func_80144188, {c.panel});
        EXPECT_EQ(w.u16_at(s + item::parameter), 2);
        // Closing starts a motion of -128 and adds 0x40 to the 0x10 set on opening, giving 0x50.
        EXPECT_EQ(w.u16_at(s + item::motion), static_cast<u16>(-128));
        EXPECT_EQ(w.u16_at(s + item::flags), 0x50);
        EXPECT_EQ(flags(c.panel, 0) & 2, 0) << "the others are lit again";
    }
    // Panel 16 is not among the handled panels, so the call must leave all 21 of its items as they
    // were, byte for byte.
    const auto before = w.bytes_at(at(16, 0), item::size * 21);
    w.call(func_80144188, {16});
    EXPECT_EQ(w.bytes_at(at(16, 0), item::size * 21), before);
}

// ---- Button-layout panel ----

class LayoutPanel : public OptionPanels {
protected:
    // A layout record is nine bytes: eight action codes, then a marker at +8. At the start action
    // a holds code a, so after an edit it is plain which two codes changed places.
    LayoutPanel() {
        for (u32 k = 0; k < 4; k++) {
            for (u32 a = 0; a < 8; a++) {
                w.put_u8(options::layout_records + 9 * k + a, static_cast<u8>(a));
            }
        }
        w.put_u32(game::main_loop::answered_pads, 4);
        w.put_u16(game::menu::screen_id, 16);
        // The codes have to be in place before the set-up call, because it builds the controllers'
        // display lists from them.
        w.call(func_80144BE0);
        press_none();
    }
    // The two input arrays have different strides: repeat masks are 2 bytes apart and pressed
    // buttons 12 bytes apart.
    void press_none() {
        for (u32 k = 0; k < 4; k++) {
            w.put_u16(game::main_loop::repeat_masks + 2 * k, 0);
            w.put_u16(options::pad_pressed + 12 * k, 0);
        }
    }
    // A controller's cursor is the parameter of the panel 16 item with the same number. Entry 0 is
    // the reset, entry 1 the resting place, and entries 2 to 9 stand for actions 0 to 7.
    void entry(u32 k, u16 v) { w.put_u16(at(16, k) + item::parameter, v); }
    u16 entry(u32 k) const { return w.u16_at(at(16, k) + item::parameter); }
    // Runs one frame. The log is emptied first, so the recorded calls belong to this frame alone,
    // and input is released afterwards, so a press lasts for a single step.
    u32 step() {
        recorded().clear();
        const u32 r = w.call(func_80144C64);
        press_none();
        return r;
    }
    u8 code(u32 k, u32 a) const { return w.u8_at(options::layout_records + 9 * k + a); }
};

TEST_F(LayoutPanel, SetUpPutsEveryControllerOnEntryOneWithItsList) {
    w.put_u8(options::layout_records + 9 * 2 + 3, 6);
    w.call(func_80144BE0);
    EXPECT_EQ(entry(3), 1);
    // A list has sixteen halfwords per controller. Entry e from 2 on holds e in the high digit and
    // the code of action e - 2 in the low one: entry 5 shows action 3, here 0x50 | 6, and entry 9
    // shows action 7. Entries 0 and 1 are plain 0 and 16.
    EXPECT_EQ(w.u16_at(options::layout_lists + 32 * 2 + 0), 0);
    EXPECT_EQ(w.u16_at(options::layout_lists + 32 * 2 + 2), 16);
    EXPECT_EQ(w.u16_at(options::layout_lists + 32 * 2 + 2 * 5), 0x50 | 6);
    EXPECT_EQ(w.u16_at(options::layout_lists + 32 * 2 + 2 * 9), 0x90 | 7);
}

TEST_F(LayoutPanel, EntriesWrapAndButtonsAreTestedInOrderWithASwap) {
    entry(0, 0);
    // There are ten entries, so moving back from 0 lands on 9, and the next move forward wraps to
    // 0 again.
    w.put_u16(game::main_loop::repeat_masks, 0x800);
    EXPECT_EQ(step(), 16u);
    EXPECT_EQ(entry(0), 9);
    EXPECT_EQ(args_of("func_80015C24"), (std::vector<u32>{0x401}));
    w.put_u16(game::main_loop::repeat_masks, 0x400);
    step();
    EXPECT_EQ(entry(0), 0);

    // Entry 4 edits action 2. Bits 0x0004 and 0x0002 together: 0x0002 (code 6) wins.
    entry(1, 4);
    w.put_u16(options::pad_pressed + 12, 0x0006);
    step();
    // Before the press action 2 had code 2 and action 6 had code 6. Swapping them, and not just
    // overwriting one, keeps the eight codes distinct, so no button is lost or used twice.
    EXPECT_EQ(code(1, 2), 6);
    EXPECT_EQ(code(1, 6), 2) << "its old holder takes action 2's old code";
    EXPECT_EQ(args_of("func_80015C24"), (std::vector<u32>{0x408}));
    EXPECT_EQ(w.u16_at(options::layout_lists + 32 + 2 * 4), 0x40 | 6);

    // The button action 2 already has: nothing moves, the sound still plays.
    w.put_u16(options::pad_pressed + 12, 0x0002);
    step();
    EXPECT_EQ(code(1, 2), 6);
    EXPECT_EQ(code(1, 6), 2);
    EXPECT_EQ(args_of("func_80015C24"), (std::vector<u32>{0x408}));

    // Code 5 is bit 0x0004, tested last.
    w.put_u16(options::pad_pressed + 12, 0x0004);
    step();
    // Action 2 held 6 from the earlier press and action 5 still had its own 5, so the swap leaves
    // 5 on action 2 and 6 on action 5.
    EXPECT_EQ(code(1, 2), 5);
    EXPECT_EQ(code(1, 5), 6);
}

TEST_F(LayoutPanel, EntryZeroResetsToTheDefaultLayout) {
    entry(2, 0);
    // Controller 2's record starts at 9 * 2 = 18 and its pressed buttons at 12 * 2 = 24. The
    // changed code makes the record differ from the start, and the marker at +8 shows that the
    // default layout was copied in.
    w.put_u8(options::layout_records + 18, 7);
    w.put_u16(options::pad_pressed + 24, 0x8000);
    step();
    EXPECT_EQ(w.u8_at(options::layout_records + 18 + 8), 10) << "the default layout's marker";
    EXPECT_EQ(args_of("func_80015C24"), (std::vector<u32>{0x403}));
    // Button 0x4000 on a later entry goes back to entry 1 and does not leave the panel.
    w.put_u16(options::pad_pressed + 24, 0x4000);
    step();
    EXPECT_EQ(entry(2), 1);
}

TEST_F(LayoutPanel, WithTwoControllersTheOthersCountAsDoneAndAPressOnEntryOneSaves) {
    w.put_u32(game::main_loop::answered_pads, 2);
    entry(2, 5);
    entry(3, 7);
    // Both present controllers on entry 1 and nothing pressed: no save.
    EXPECT_EQ(step(), 16u);
    // The step itself moves the absent controllers 2 and 3 to entry 1. Without that their cursors
    // could never get there and saving would be blocked.
    EXPECT_EQ(entry(2), 1);
    EXPECT_EQ(entry(3), 1);
    EXPECT_TRUE(args_of("func_800F0D2C").empty());
    // One of them on another entry: a press does not save either.
    entry(1, 3);
    // The press comes from controller 0, which is on entry 1, but controller 1 is still on entry 3
    // and holds the save back.
    w.put_u16(options::pad_pressed, 0x8000);
    EXPECT_EQ(step(), 16u);
    EXPECT_TRUE(args_of("func_800F0D2C").empty());
    entry(1, 1);
    // Each of the three buttons must do the same: return 512 and make one save. All four records
    // are handed over in order, those of the absent controllers included.
    for (u16 button : {0x1000, 0x8000, 0x4000}) {
        w.put_u16(options::pad_pressed + 12, button);
        w.forget();
        EXPECT_EQ(step(), 512u) << std::hex << button;
        EXPECT_EQ(args_of("func_800F26C0"),
                  (std::vector<u32>{options::layout_records, options::layout_records + 9, options::layout_records + 18,
                                    options::layout_records + 27}));
        EXPECT_EQ(args_of("func_800F0D2C").size(), 1u);
        EXPECT_EQ(args_of("func_80015C24"), (std::vector<u32>{0x42A}));
        EXPECT_FALSE(w.writes().empty());
    }
    // All four present on entry 1 without a press: nothing is saved.
    w.put_u32(game::main_loop::answered_pads, 4);
    EXPECT_EQ(step(), 16u);
    EXPECT_TRUE(args_of("func_800F0D2C").empty());
}

// ---- Rule panel ----

class RulePanel : public OptionPanels {
protected:
    // Option m: count 3 + m, rule byte m + 1, extra 0x100 + m.
    RulePanel() {
        for (u32 m = 0; m < 16; m++) {
            // An option record is ten bytes: the value count at +2, the rule byte it edits at +4
            // and an extra word at +6. The three numbers differ for each option, so a test can
            // tell which record was read.
            const u32 r = options::option_records + 10 * m;
            w.put_u16(r + 2, static_cast<u16>(3 + m));
            w.put_u16(r + 4, static_cast<u16>(m + 1));
            w.put_u16(r + 6, static_cast<u16>(0x100 + m));
        }
        // Lists: +0 ordinary, +8 pairs, +12 many, +16 sub 0x80, +20 variant 0x400.
        for (u32 l = 0; l < 6; l++) {
            // List l holds the kinds 0x6200 + l + i, so the first kind in a list tells which one
            // was used: list 3 starts at 0x6203.
            const u32 list = kind_lists + 0x40 * l;
            w.put_u32(options::option_lists + 4 * l, list);
            for (u32 i = 0; i < 8; i++) {
                w.put_u16(list + 2 * i, static_cast<u16>(0x6200 + l + i));
            }
        }
        // The values are 0 to 2. The smallest count is 3, for option 0, so they are in range for
        // every option.
        for (u32 r = 0; r < 19; r++) {
            w.put_u8(options::edit_rules + r, static_cast<u8>(r % 3));
        }
    }
};

TEST_F(RulePanel, RuleSetByKindAndModeBits) {
    // The presets below are written to record 1, so it has to be the current one.
    w.put_u8(preset::current, 1);
    struct Case {
        u16 mode;
        u8 preset_kind;
        u32 set;
    };
    // Filled with distinct set numbers, so the argument that reaches func_800EF454 shows what was
    // picked. In kind 4, 0x20 gives set 13 and 0x40 gives 14. With both bits set, 0x0064 still
    // gives 14, so 0x40 comes first.
    w.put_bytes(options::kind_1_rule_sets, {2, 3, 4, 5, 6, 7, 8, 1});
    for (const Case c : {Case{0x2001, 0, 10}, Case{0x0001, 0x53, 9}, Case{0x0001, 0x26, 8}, Case{0x0004, 0, 11},
                         Case{0x0024, 0, 13}, Case{0x0044, 0, 14}, Case{0x0064, 0, 14}}) {
        mode(c.mode);
        w.put_u8(preset::at(1) + options::preset_kind, c.preset_kind);
        recorded().clear();
        w.call(func_8014449C);
        EXPECT_EQ(args_of("func_800EF454"), (std::vector<u32>{c.set})) << std::hex << c.mode;
    }
    mode(0x4001);
    w.put_u8(preset::at(1) + options::preset_kind, 0x26);
    w.call(func_8014449C);
    EXPECT_EQ(w.u8_at(game::save_image::live_settings + 11), 1);

    // Kind 11 copies the set-up record's rules.
    mode(0x000B);
    // The 19 rule bytes sit at 0x1F in the preset record. Checking the last one, 0xA0 + 18, shows
    // that the whole run was copied, and no rule set may be loaded on this path.
    for (u32 r = 0; r < 19; r++) {
        w.put_u8(preset::at(1) + 0x1F + r, static_cast<u8>(0xA0 + r));
    }
    recorded().clear();
    w.call(func_8014449C);
    EXPECT_EQ(w.bytes_at(game::save_image::live_settings, 19)[18], 0xA0 + 18);
    EXPECT_TRUE(args_of("func_800EF454").empty());
}

TEST_F(RulePanel, ValueInputWrapsAndJumpsRowsOfEight) {
    // Keys 0x004 and 0x008 step by one and wrap. 0x100 and 0x200 move by a row of eight and do not
    // wrap: with 12 values, 5 + 8 = 13 is cut to the last value 11, and 9 - 8 gives 1. Where there
    // is no row to go to, the value stays, as with 8 values or from 9 with 0x100.
    struct Case {
        u32 option; // count = 3 + option
        s8 value;
        u16 keys;
        s8 expected;
    };
    const std::vector<Case> cases = {
        {0, 0, 0x008, 2}, {0, 2, 0x004, 0}, {9, 5, 0x100, 11}, {9, 9, 0x200, 1},
        {5, 2, 0x100, 2}, {5, 2, 0x200, 2}, {9, 9, 0x100, 9},  {9, 3, 0x200, 3},
    };
    for (const Case& c : cases) {
        const u32 it = at(17, 0);
        // The low part of the kind picks the option record, and with it the value count.
        w.put_u16(it + item::kind, static_cast<u16>(0x6200 + c.option));
        w.put_u8(it + item::value, static_cast<u8>(c.value));
        w.put_u8(it + item::shown, static_cast<u8>(c.value));
        w.put_u16(it + item::motion, 0);
        w.put_u16(game::menu_commands::buttons_repeated, c.keys);
        // A marker that is no sound number, so a call that changes nothing can be seen to leave
        // the request alone.
        w.put_u32(game::menu::sound_request, 0xFFFFFFFFu);
        const s32 changed = static_cast<s32>(w.call(func_8014435C, {it}));
        EXPECT_EQ(static_cast<s8>(w.u8_at(it + item::shown)), c.expected) << c.option << " " << int(c.value);
        // The result is -1 for a changed value and 0 for an unchanged one.
        EXPECT_EQ(changed, c.expected != c.value ? -1 : 0);
        EXPECT_EQ(w.u32_at(game::menu::sound_request), c.expected != c.value ? 0x404u : 0xFFFFFFFFu);
    }
    const u32 it = at(17, 0);
    w.put_u16(it + item::motion, 3);
    w.put_u16(game::menu_commands::buttons_repeated, 0x004);
    EXPECT_EQ(w.call(func_8014435C, {it}), 0u) << "a moving item takes no input";
}

TEST_F(RulePanel, SetUpBuildsItemsFromTheModesListAndTheEditCopy) {
    for (u32 r = 0; r < 19; r++) {
        w.put_u8(game::save_image::live_settings + r, static_cast<u8>(r + 1));
    }
    // Mode 0x0044 uses list pointer 3, at +12. Its entries start at option 3.
    w.put_u32(options::option_lists + 12, kind_lists + 0x40 * 3);
    mode(0x0044);
    // The rules come from the loaded set, here saved set 3 of the save image.
    w.call(func_8014487C);
    const u32 n = w.u16_at(panel::at(17) + panel::state);
    EXPECT_EQ(n, 7u);
    // Item 2 of the many-entry list: option 3 + 2 = 5, rule byte 6.
    EXPECT_EQ(w.u16_at(at(17, 2) + item::kind), 0x6205);
    // The high byte of the flags holds the highest value, one less than the count: option 5 has 3
    // + 5 = 8 values, so 7.
    EXPECT_EQ(w.u16_at(at(17, 2) + item::flags) >> 8, 3 + 5 - 1);
    EXPECT_EQ(w.u16_at(at(17, 2) + item::extra), 0x105);
    EXPECT_EQ(w.u8_at(at(17, 2) + item::shown), w.u8_at(options::edit_rules + 6));
    // Set-up refills the edit copy from the loaded rules. Edits made afterwards stay in the copy
    // until func_80144B68 writes them back.
    EXPECT_EQ(w.bytes_at(options::edit_rules, 19), w.bytes_at(game::save_image::live_settings, 19));
    EXPECT_EQ(flags(17, 7) & 1, 1) << "items past the list are inactive";
    EXPECT_EQ(w.u16_at(panel::at(17) + panel::selected), 12);

    // The first option's change rebuilds the list.
    w.put_u16(panel::at(17) + panel::selected, 0);
    // 99 is a length no list here has, so a return to 7 proves that the list was built again.
    w.put_u16(panel::at(17) + panel::state, 99);
    w.put_u16(at(17, 0) + item::parameter, 1);
    // Item 0 now stands for option 0, which edits rule byte 1, and its shown value 2 has to arrive
    // there.
    w.put_u16(at(17, 0) + item::kind, 0x6200);
    w.put_u8(at(17, 0) + item::shown, 2);
    w.call(func_80144ACC);
    EXPECT_EQ(w.u8_at(options::edit_rules + 1), 2);
    EXPECT_EQ(w.u16_at(panel::at(17) + panel::state), 7);

    // Copy only, then copy and save as set 3.
    w.put_u8(options::edit_rules + 4, 0x33);
    recorded().clear();
    // Argument 0 writes the edit copy to the live settings and stops there. Argument 1 also saves
    // it, as set 3 in mode 0x0044 and as set 2 in mode 0x0024.
    w.call(func_80144B68, {0});
    EXPECT_EQ(w.u8_at(game::save_image::live_settings + 4), 0x33);
    EXPECT_TRUE(args_of("func_800F1A0C").empty());
    w.call(func_80144B68, {1});
    EXPECT_EQ(args_of("func_800F1A0C"), (std::vector<u32>{3}));
    mode(0x0024);
    recorded().clear();
    w.call(func_80144B68, {1});
    EXPECT_EQ(args_of("func_800F1A0C"), (std::vector<u32>{2}));
}

TEST_F(RulePanel, LockAndCursorFollowKindAndHistory) {
    struct Case {
        u16 mode;
        s32 history;
        u16 panel_13_state;
        bool item_13_active;
        bool locked;
    };
    // Item 0 is locked in kind 1, in kind 4 when screen 15 is in the history, and in kind 11 when
    // panel 13 has state 2. The same kind 11 with state 1, and kind 4 without history, must stay
    // unlocked.
    for (const Case c :
         {Case{0x0001, -1, 0, false, true}, Case{0x0004, 15, 0, false, true}, Case{0x000B, -1, 2, true, true},
          Case{0x000B, -1, 1, false, false}, Case{0x0002, -1, 0, true, false}, Case{0x0004, -1, 0, false, false}}) {
        mode(c.mode);
        history(c.history);
        w.put_u16(panel::at(13) + panel::state, c.panel_13_state);
        // Starts with bit 1 set, so the cases that expect both low bits clear depend on the call
        // to clear it.
        w.put_u16(at(17, 13) + item::flags, 0x0002);
        w.call(func_8014487C);
        EXPECT_EQ((flags(17, 13) & 3) == 0, c.item_13_active) << std::hex << c.mode;
        EXPECT_EQ((flags(17, 0) & 8) != 0, c.locked) << std::hex << c.mode;
    }
}

TEST_F(RulePanel, SpecialCombinationTest) {
    struct Case {
        u16 mode;
        std::vector<std::pair<u32, u8>> bytes;
        s32 expected;
    };
    // Pairs of rule byte and value that together make up the combination in kind 4.
    const std::vector<std::pair<u32, u8>> base = {{4, 1}, {5, 2}, {6, 1}, {8, 0}, {1, 12}, {3, 3}};
    // Extra pairs go at the end and are written last, so they replace the base value of the same
    // byte: adding {3, 2} leaves byte 3 at 2, not 3.
    auto with = [&](std::vector<std::pair<u32, u8>> extra) {
        std::vector<std::pair<u32, u8>> all = base;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    // In kind 4, byte 3 may be 2 or 3 but not 5, and byte 1 may be 12 but not 11. With 0x40 in the
    // mode, byte 1 at 0 and byte 3 at 1 still pass, while byte 3 at 0 fails.
    const std::vector<Case> cases = {
        {0x0004, base, -1},
        {0x0004, with({{3, 2}}), -1},
        {0x0004, with({{3, 5}}), 0},
        {0x0004, with({{1, 11}}), 0},
        {0x0004, with({{8, 1}}), 0},
        {0x0004, with({{6, 0}}), 0},
        {0x0044, with({{1, 0}, {3, 1}}), -1},
        {0x0044, with({{3, 0}}), 0},
    };
    const u32 record = 0x80C98000;
    for (const Case& c : cases) {
        // Clears what the case before left, since a case writes just the bytes it names.
        w.fill_bytes(record, 0, 19);
        for (const auto& [r, v] : c.bytes) {
            w.put_u8(record + r, v);
        }
        mode(c.mode);
        // func_80144100 tests the record it is given, while func_80144780 tests the edit copy and
        // also sets or clears bit 2 on item 12. The same 19 bytes go through both, so they must
        // agree.
        EXPECT_EQ(static_cast<s32>(w.call(func_80144100, {record})), c.expected);
        for (u32 r = 0; r < 19; r++) {
            w.put_u8(options::edit_rules + r, w.u8_at(record + r));
        }
        EXPECT_EQ(static_cast<s32>(w.call(func_80144780)), c.expected);
        EXPECT_EQ((flags(17, 12) & 4) != 0, c.expected != 0);
    }
    // Kinds 2 and 3 never hold it.
    for (u16 m : {0x0002, 0x0003}) {
        // The copy holds a full match here, so the 0 can only come from the kind.
        for (const auto& [r, v] : base) {
            w.put_u8(options::edit_rules + r, v);
        }
        mode(m);
        EXPECT_EQ(w.call(func_80144780), 0u);
        EXPECT_EQ(flags(17, 12) & 4, 0);
    }
    // Committing every item's value into the edit copy refreshes the mark.
    mode(0x0004);
    // The panel state is the number of items to commit, so items 0 and 1 alone are written.
    w.put_u16(panel::at(17) + panel::state, 2);
    w.put_u16(at(17, 0) + item::kind, 0x6203); // rule byte 4
    w.put_u16(at(17, 1) + item::kind, 0x6204); // rule byte 5
    w.put_u8(at(17, 0) + item::shown, 1);
    w.put_u8(at(17, 1) + item::shown, 2);
    // Bytes 4 and 5 start at 0 and spoil the match. Just the two committed values, 1 and 2,
    // complete it, so the mark on item 12 shows that the test runs after the writes.
    for (const auto& [r, v] : base) {
        w.put_u8(options::edit_rules + r, r == 4 || r == 5 ? 0 : v);
    }
    w.call(func_80144A4C);
    EXPECT_EQ(w.u8_at(options::edit_rules + 4), 1);
    EXPECT_EQ(w.u8_at(options::edit_rules + 5), 2);
    EXPECT_EQ(flags(17, 12) & 4, 4);
}

// ---- Slot assignment panel ----

class SlotPanel : public OptionPanels {
protected:
    SlotPanel() {
        // Choice c needs (c % 3) + 1 controllers and gives slot i controller (c + i) % 3.
        for (u32 c = 0; c < 16; c++) {
            // A choice record is six bytes: the number of controllers it needs at +0 and the
            // controllers for the four slots at +2 to +5. Choice 5 needs 3 and gives the slots 2,
            // 0, 1 and 2.
            const u32 r = options::choice_table + 6 * c;
            w.put_u8(r, static_cast<u8>(c % 3 + 1));
            for (u32 i = 0; i < 4; i++) {
                w.put_u8(r + 2 + i, static_cast<u8>((c + i) % 3));
            }
        }
        // Marker rows: single entries, sub-kind 0x80, others.
        const s16 rows[12] = {10, 20, -1, 40, 11, 21, 31, 41, 12, -1, 32, 42};
        // Three rows of four slots, starting at elements 0, 4 and 8. An entry of -1 means that the
        // slot has no marker in that row.
        for (u32 i = 0; i < 12; i++) {
            w.put_u16(options::marker_positions + 2 * i, static_cast<u16>(rows[i]));
        }
        w.put_u32(game::main_loop::answered_pads, 4);
    }
    // Slot values are 1 to 4 for a controller, 0 for the computer and -1 for none.
    void controllers(std::array<s32, 4> c) {
        for (u32 i = 0; i < 4; i++) {
            w.put_u32(words::slot(words::slot_controllers, i), static_cast<u32>(c[i]));
        }
    }
    // Slot i's word is 1 while its player has yet to confirm and 0 when confirmed or not taking
    // part.
    u32 waiting(u32 i) const { return w.u32_at(game::attract_screens::screen_words + 4 * i); }
    // p counts from 1, like the controller numbers in the slots, while the pad array counts from
    // 0.
    void press(u32 p, u16 b) { w.put_u16(options::pad_pressed + 12 * (p - 1), b); }
    void release() {
        for (u32 p = 1; p <= 4; p++) {
            press(p, 0);
        }
        w.put_u16(game::message_box::buttons_pressed, 0);
    }
};

TEST_F(SlotPanel, MarkersOnlyForHumanSlotsWithAPosition) {
    mode(0x0004);
    controllers({1, 0, 2, -1});
    w.call(func_801455BC, {0});
    // Row 8: 12, -1, 32, 42.
    EXPECT_EQ(waiting(0), 1u);
    EXPECT_EQ(w.f32_at(at(18, 9) + item::x), 12.0f);
    // The marker's kind is 0x2400 plus the controller number, so 0x2401 here and 0x2402 for slot
    // 2. The marker for slot i is item 9 + i.
    EXPECT_EQ(w.u16_at(at(18, 9) + item::kind), 0x2401);
    EXPECT_EQ(waiting(1), 0u) << "computer";
    EXPECT_EQ(flags(18, 10) & 1, 1);
    EXPECT_EQ(waiting(2), 1u);
    EXPECT_EQ(w.u16_at(at(18, 11) + item::kind), 0x2402);
    EXPECT_EQ(waiting(3), 0u) << "no controller";
    EXPECT_EQ(w.u16_at(at(18, 12) + item::kind), 0x2400);

    // Single entries use row 0, where slot 2 has no position.
    mode(0x0014);
    // All four slots are human now, so slot 2 stays without a marker purely because of the -1 in
    // row 0.
    controllers({1, 2, 3, 4});
    w.call(func_801455BC, {0});
    EXPECT_EQ(waiting(2), 0u);
    EXPECT_EQ(waiting(3), 1u);
    EXPECT_EQ(w.f32_at(at(18, 12) + item::x), 40.0f);
    // Argument 1 takes the markers away and ends the waiting, though all four slots are still
    // human.
    w.call(func_801455BC, {1});
    for (u32 i = 0; i < 4; i++) {
        EXPECT_EQ(waiting(i), 0u);
        EXPECT_EQ(flags(18, 9 + i) & 1, 1);
    }
}

TEST_F(SlotPanel, ConfirmationWaitsForEveryHumanSlotAndAReopenedSlotResetsAll) {
    mode(0x0004);
    controllers({1, 0, 2, 3});
    // Has to come first: placing the markers is what sets the waiting words that the confirmation
    // steps count down.
    w.call(func_801455BC, {0});
    release();
    EXPECT_EQ(w.call(func_801456C8), 18u);
    press(1, 0x8000);
    EXPECT_EQ(w.call(func_801456C8), 18u);
    EXPECT_EQ(waiting(0), 0u);
    EXPECT_EQ(w.u32_at(game::menu::sound_request), 0x42Au);
    release();
    w.put_u16(game::message_box::buttons_pressed, 0x1000); // the start press confirms every waiting slot
    EXPECT_EQ(w.call(func_801456C8), 18u) << "slots counted waiting at the frame's start";
    release();
    // By this frame no slot is waiting at the start, so the result turns to -1. Item 0 then
    // changes its kind from 0x2101 to 0x2100.
    EXPECT_EQ(w.call(func_801456C8), 0xFFFFFFFFu);
    EXPECT_EQ(w.u16_at(at(18, 0) + item::kind), 0x2100);

    // Controller 2 goes back on its confirmed slot: every human slot waits again.
    press(2, 0x4000);
    // Returning 18 shows that the panel stays open. Slot 1 belongs to the computer and is not set
    // waiting again.
    EXPECT_EQ(w.call(func_801456C8), 18u);
    EXPECT_EQ(w.u32_at(game::menu::sound_request), 0x403u);
    release();
    EXPECT_EQ(waiting(0), 1u);
    EXPECT_EQ(waiting(2), 1u);
    EXPECT_EQ(waiting(3), 1u);
    EXPECT_EQ(waiting(1), 0u);
    // A waiting controller going back leaves the screen.
    press(3, 0x4000);
    EXPECT_EQ(w.call(func_801456C8), 512u);
    EXPECT_EQ(w.u16_at(at(18, 0) + item::kind), 0x2101);
}

TEST_F(SlotPanel, ChoiceListSetUpMarksWhatNeedsMoreControllers) {
    // Kind 4 with four humans: the four-player list, five codes.
    mode(0x0004);
    w.put_u16(at(18, 1) + item::parameter, 4);
    // Code n goes into item n here, and choice c needs c % 3 + 1 controllers: 2, 3, 1, 2 and 3 for
    // the five codes.
    w.put_bytes(options::list_four, {1, 2, 3, 4, 5, 0xFF});
    w.put_u16(panel::at(18) + panel::selected, 2);
    w.put_u32(game::main_loop::answered_pads, 1);
    // To the right of choice 2 lie choice 1, then choice 3.
    namespace desc = game::item_description;
    constexpr u32 panel_description = item_descriptions + 0x8000;
    constexpr u32 neighbours = panel_description + 0x10;
    // Two steps lead to the neighbours: the panel's description holds a pointer, and that points
    // to one record per item.
    w.put_u32(panel::at(18) + panel::description, panel_description);
    w.put_u32(panel_description, neighbours);
    // The links form a ring, 2 to 1 to 3 and back to 2, so the cursor meets the marked choice
    // before the free one.
    w.put_u8(neighbours + desc::size * 2 + desc::right, 1);
    w.put_u8(neighbours + desc::size * 1 + desc::right, 3);
    w.put_u8(neighbours + desc::size * 3 + desc::right, 2);
    w.call(func_80145874, {0});
    EXPECT_EQ(w.u16_at(at(18, 1) + item::kind), 0x0701);
    EXPECT_EQ(w.u16_at(at(18, 5) + item::kind), 0x0705);
    EXPECT_EQ(w.u16_at(at(18, 6) + item::kind), 0xFFFF);
    EXPECT_EQ(flags(18, 6) & 1, 1);
    EXPECT_EQ(w.u16_at(at(18, 8) + item::kind), 0xFFFF);
    // Choice 1 needs 2, choice 3 needs 1: with one controller 1 is marked, 3 is not.
    EXPECT_EQ(flags(18, 1) & 4, 4);
    EXPECT_EQ(flags(18, 3) & 4, 0);
    // The cursor stood on choice 2 (needs 3): it moves on past the marked choice 1.
    EXPECT_EQ(w.u16_at(panel::at(18) + panel::selected), 3);
    EXPECT_EQ(args_of("func_80121BB4"), (std::vector<u32>{panel::at(18)}));
    EXPECT_EQ(w.u16_at(at(18, 0) + item::kind), 0x2101);

    // A list without its end byte stops at eight codes.
    w.put_bytes(options::list_four, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    w.put_u32(game::main_loop::answered_pads, 4);
    w.call(func_80145874, {0});
    EXPECT_EQ(w.u16_at(at(18, 8) + item::kind), 0x0707);
    EXPECT_EQ(w.u16_at(at(18, 9) + item::kind) & 0xFF00, 0x2400) << "the markers stay markers";
}

TEST_F(SlotPanel, ListChoiceByKindAndSlots) {
    // With two or three humans the slots decide as well: three humans on two controllers take the
    // shared list, and for two humans it matters which slots belong to the computer. The human
    // count is passed in item 1's parameter.
    struct Case {
        u16 mode;
        u16 humans;
        std::array<s32, 4> controllers;
        u32 list;
    };
    const std::vector<Case> cases = {
        {0x0002, 0, {1, 1, 1, 1}, game::menu_setup::list_default},
        {0x0022, 0, {1, 1, 1, 1}, options::list_pairs},
        {0x004B, 0, {1, 1, 1, 1}, options::list_preset_40},
        {0x008B, 0, {1, 1, 1, 1}, options::list_preset_80},
        {0x002B, 0, {1, 1, 1, 1}, options::list_preset_20},
        {0x000B, 0, {1, 1, 1, 1}, options::list_preset},
        {0x0014, 0, {1, 1, 1, 1}, options::list_single},
        {0x0004, 3, {1, 1, 2, 2}, options::list_three_shared},
        {0x0005, 3, {1, 1, 2, 3}, options::list_three},
        {0x0004, 4, {1, 1, 1, 1}, options::list_four},
        {0x0004, 2, {1, 1, 0, 2}, options::list_two},
        {0x0004, 2, {1, 0, 0, 2}, options::list_two_b},
        {0x0004, 2, {1, 1, 2, 0}, options::list_one},
    };
    for (const Case& c : cases) {
        // Every list gets its own first code: the address's low byte.
        for (const Case& d : cases) {
            // The first code names its own list, so the kind of item 1 shows which list was read.
            // This works as long as the lists' addresses differ in their low seven bits, which a
            // newly added list must keep to.
            w.put_bytes(d.list, {static_cast<u8>(d.list & 0x7F), 0xFF});
        }
        mode(c.mode);
        w.put_u16(at(18, 1) + item::parameter, c.humans);
        controllers(c.controllers);
        w.put_u16(panel::at(18) + panel::selected, 1);
        w.call(func_80145874, {0});
        EXPECT_EQ(w.u16_at(at(18, 1) + item::kind), 0x0700 + (c.list & 0x7F)) << std::hex << c.mode << " " << c.humans;
    }
}

TEST_F(SlotPanel, MarkersWithoutAChoiceAndAPickedChoice) {
    mode(0x0084);
    controllers({1, 2, 0, 0});
    w.put_u16(panel::at(18) + panel::selected, 0);
    // Starts at a nonzero value so that the reset to 0 can be seen.
    w.put_u16(panel::at(18) + panel::state, 5);
    w.call(func_80145874, {1});
    EXPECT_EQ(waiting(0), 1u);
    EXPECT_EQ(w.f32_at(at(18, 9) + item::x), 11.0f) << "row 4 for sub-kind 0x80";
    for (u32 j = 1; j <= 8; j++) {
        EXPECT_EQ(flags(18, j) & 1, 1);
    }
    EXPECT_EQ(flags(31, 7) & 2, 2);
    EXPECT_EQ(w.u16_at(panel::at(18) + panel::state), 0);

    // Choice 0x0705 (its low byte counts): controllers (5 + i) % 3.
    w.call(func_80145814, {0x0705});
    EXPECT_EQ(w.slot_controller(0), 2);
    EXPECT_EQ(w.slot_controller(1), 0);
    EXPECT_EQ(w.slot_controller(2), 1);
    EXPECT_EQ(waiting(0), 1u);
    EXPECT_EQ(waiting(1), 0u);
}

} // namespace
} // namespace menu_test
