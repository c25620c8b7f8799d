/*
 * Runs the item drawing routines against a SpriteWorld and compares what they leave behind:
 * display-list commands, cached files, the sound cue, flashes, spawned sprites, the item's frame
 * and its node's matrix. The Items fixture fills the tables the routines read, and its draw
 * helpers build the expected commands from those same tables. Most tests call cache_pictures
 * first, because a picture's address exists only once its file is cached; put_item then sets up
 * the item before a call that takes one. A test that makes several calls reopens the list before
 * each new one, so commands() holds that call's output alone. Scripts reuses the fixture to run
 * one frame per row of script_cases.
 */
#include "../sprite_world.hpp"

#include "game/functions.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_a/item_object.hpp"
#include "game/overlay_a/images/item_objects.hpp"
#include "game/overlay_a/images/sprite_record.hpp"
#include "game/overlay_a/images/sprites.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace {

using namespace sprite_test;
using Commands = std::vector<Command>;
namespace items = game::item_objects;
namespace item = game::item_object;
namespace sprites = game::sprites;
namespace object = game::scene_object;

// Takes the left side by value, so the expected lists can be chained without changing their parts.
// The order of the operands is the order the commands must appear in.
Commands operator+(Commands a, const Commands& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The item, its description and its node share the world's data area, so the gaps of 0x40 and
// 0x100 bytes must stay larger than what the fixture writes at each address.
constexpr u32 object_at = data_at; // the ItemObject under test
constexpr u32 description_at = data_at + 0x40;
constexpr u32 node_at = data_at + 0x100; // its scene object
// Three different values, one of them negative, so that a mixed-up axis or a coordinate read as
// unsigned gives a wrong height, x or matrix.
constexpr s16 item_x = 100, item_y = -50, item_z = 70;

// The picture groups: a sheet of 32 pictures, a file per picture from 500, a
// group without pictures, and two sheets that are never cached.
constexpr u32 sheet_id = 300;
constexpr u32 first_picture_file = 500;
// Each row holds a file number and the group's first global picture; a group ends where the next
// row begins. Group 1 thus covers pictures 32 to 79, and bit 0x8000 marks it as one file per
// picture: picture 40 is file 500 + 40 - 32 = 508. The last row closes group 4 at picture 109.
constexpr u16 group_table[6][2] = {{sheet_id, 0}, {0x8000 | first_picture_file, 32}, {0, 80}, {301, 90}, {302, 100},
                                   {0, 110}};
// The files of the pictures the cases draw from the per-picture group.
constexpr u32 picture_files[] = {508, 509, 535, 536};

// The base is added to an item's picture number to get the global picture, the count is where kind
// 2's frame starts over, and w and h are powers of two: 5 and 4 mean 32 x 16 texels.
struct Descriptor {
    u16 base;
    u8 count, w, h;
};
// Kinds 0 to 9; kind k's list at 0x00201000 + 16 k, its vertices at 0x00202000 + 256 k, 4 + k of them.
constexpr Descriptor descriptors[10] = {{0, 1, 3, 3}, {0, 1, 3, 3}, {0, 5, 5, 4}, {0, 1, 5, 4},  {0, 1, 4, 4},
                                        {0, 1, 3, 5}, {0, 1, 6, 6}, {0, 1, 5, 5}, {40, 1, 7, 7}, {0, 1, 4, 3}};
u32 list_of(u32 kind) {
    return 0x00201000 + 16 * kind;
}
u32 vertices_of(u32 kind) {
    return 0x00202000 + 256 * kind;
}

// The seven commands that load a 4-bit picture of 2^w x 2^h texels.
Commands texture(u32 picture, u32 w, u32 h) {
    // For w = 5 and h = 4 this gives 32 x 16 texels, hence 128 sixteen-bit words, a dxt of 0x800 /
    // 2 = 0x400 and (16 + 7) / 8 = 2 eight-byte units a row.
    const u32 width = 1u << w, height = 1u << h;
    const u32 sizes = (h & 0xF) << 14 | w << 4;
    // Four 4-bit texels fill one 16-bit word, rounded up. The cap keeps words - 1 at 0x7FF or
    // less, so a 128 x 128 picture, which needs 4096 words, is still loaded with a count of 2048.
    const u32 words = std::min((width * height + 3) / 4, 0x800u);
    // Below 16 texels width / 16 is zero, so narrow pictures need their own value rather than the
    // division.
    const u32 dxt = width < 16 ? 0x800 : 0x800 / (width / 16);
    return {{0xFD500000, picture ^ 0x80000000},
            {0xF5500000, 0x07000000 | sizes},
            {0xE6000000, 0},
            {0xF3000000, 0x07000000 | (((words - 1) << 12) & 0xFFF000) | dxt},
            {0xE7000000, 0},
            {0xF5400000 | ((width / 2 + 7) / 8) << 9, sizes},
            {0xF2000000, (((width * 4 - 4) << 12) & 0xFFC000) | ((height * 4 - 4) & 0xFFC)}};
}

// The values of a spawn that vary between cases, in an order that suits the tables below;
// spawned() puts them into the order SpriteState has.
struct Spawned {
    s16 height, x, z, step, speed, size, spread, heading, lifetime;
};
// The initializer is positional, so it must follow the member order of SpriteState, not that of
// Spawned. The first and last values are zero for every spawn the tests expect.
SpriteState spawned(const Spawned& s) {
    return {0, s.speed, s.size, s.step, s.lifetime, s.spread, s.x, s.z, s.height, s.heading, 0.0f};
}
// Only the height differs between sparks. It is six times a y coordinate: 6 * -50 = -300 at the
// item itself, and 6 * (-50 + 168) = 708 for the raised one of kind 4.
Spawned spark(s32 height) {
    return {static_cast<s16>(height), item_x, item_z, 48, 32, 128, 48, 0, 800};
}

class Items : public ::testing::Test {
public:
    // The tables must be complete before a test draws, since the expected commands are computed
    // from the same constants. Tests may still patch single fields afterwards.
    Items() {
        for (u32 g = 0; g < 6; g++) {
            w.put_halves(items::picture_groups + 4 * g, {group_table[g][0], group_table[g][1]});
        }
        for (u32 k = 0; k < 10; k++) {
            const u32 d = items::descriptor(k);
            const Descriptor& s = descriptors[k];
            w.put_u32(d, list_of(k));
            w.put_u32(d + 4, vertices_of(k));
            // The vertex count sits in the low byte only. The expected vertex loads use 4 + k, so
            // a read of the whole halfword, 0xAB04 for kind 0, would fail them.
            w.put_halves(d + 8, {static_cast<u16>(0xAB00 | (4 + k)), s.base});
            w.put_bytes(d + 12, {s.count, s.w, s.h, 0x5A});
        }
        w.put_bytes(items::colour_table, patterned(21, 7));
        // The sheet: a count stored low byte first, then big-endian offsets of 16-byte pictures.
        std::vector<u8> sheet = {32, 0, 0, 0};
        for (u32 k = 0; k < 32; k++) {
            // Offsets count from the start of the sheet: 4 bytes of count and 128 of offsets come
            // first, so picture 0 is at 132 and picture 31 at 628. Both fit the two low bytes
            // written below.
            const u32 offset = 4 + 4 * 32 + 16 * k;
            sheet.insert(sheet.end(), {0, 0, static_cast<u8>(offset >> 8), static_cast<u8>(offset)});
        }
        const std::vector<u8> pictures = patterned(16 * 32, 3);
        sheet.insert(sheet.end(), pictures.begin(), pictures.end());
        w.put_file(sheet_id, sheet);
        for (u32 f : picture_files) {
            w.put_file(f, patterned(64, static_cast<u8>(f)));
        }
        // Leaves the sprites free, which the spawn checks rely on: they look for results from
        // sprite 0 upward.
        w.free_all();
        // The cue is preset to the value the cases treat as no cue, so a frame without a sound
        // passes only if it leaves this word alone.
        w.put_u32(items::sound_cue, 0xFFFFFFFF);
        // Halfwords 3 to 5 are the position. Halfwords 2 and 6, at byte offsets 4 and 12, are the
        // flags and options that put_item overwrites for each case.
        w.put_halves(description_at, {0x0700, 0, 0, static_cast<u16>(item_x), static_cast<u16>(item_y),
                                      static_cast<u16>(item_z), 0, 0});
        w.open_list();
    }
    void cache_pictures() {
        // The first round of lookups only asks for the files; they are available after end_frame,
        // which is why the same lookups are repeated below as checks.
        w.image(sheet_id);
        for (u32 f : picture_files) {
            w.image(static_cast<s32>(f));
        }
        w.end_frame();
        // A failed ASSERT here returns from this helper alone, not from the calling test, so later
        // mismatches in the same test may be mere consequences of a file that did not load.
        ASSERT_NE(w.image(sheet_id), 0u);
        for (u32 f : picture_files) {
            ASSERT_NE(w.image(static_cast<s32>(f)), 0u);
        }
    }
    // Links the item to its description, node and descriptor, then sets the per-case fields. It
    // does not reset the sound cue, the sprites or the command list.
    void put_item(u16 kind, s16 frame, u16 flags = 0, u16 options = 0) {
        w.put_u32(object_at + item::description, description_at);
        w.put_u32(object_at + item::node, node_at);
        w.put_u32(object_at + item::descriptor, items::descriptor(kind));
        w.put_halves(object_at + item::kind, {kind, 0, static_cast<u16>(frame), 3});
        // Red, green and blue are placeholders that the item list must overwrite; the fourth byte,
        // 0x44, has to survive, as it ends up in kind 1's colour command.
        w.put_bytes(object_at + item::red, {0x11, 0x22, 0x33, 0x44});
        w.put_u16(description_at + 4, flags);
        w.put_u16(description_at + 12, options);
    }
    s16 frame() const { return static_cast<s16>(w.u16_at(object_at + item::frame)); }

    // Global picture n of the item sheets, where the fixture keeps it.
    u32 picture(u32 n) {
        // Needs a cached sheet: an uncached one would give the bare offset, which is not zero and
        // so does not look like a failure. Picture 6 lies 4 + 128 + 96 = 228 bytes into the sheet.
        if (n < 32) {
            return w.image(sheet_id) + 4 + 4 * 32 + 16 * n;
        }
        return w.image(static_cast<s32>(first_picture_file + n - 32));
    }
    // An item draw of kind k's descriptor with picture n, drawn when `shown`.
    Commands draw(u32 k, s32 n, bool shown = true) {
        // The count appears twice in the vertex command: for kind 4 it is 8, giving 0x01000000 |
        // 0x8000 | 0x10 = 0x01008010.
        const u32 count = 4 + k;
        Commands c = {{0xDE000000, list_of(k)}, {0x01000000 | count << 12 | count << 1, vertices_of(k)}};
        // The picture is looked up only when shown, so a negative n is never turned into a huge
        // unsigned picture number. The list call and vertex load are expected either way.
        if (shown) {
            c = c + texture(picture(descriptors[k].base + static_cast<u32>(n)), descriptors[k].w, descriptors[k].h) +
                Commands{{0x07000206, 0x00000604}};
        }
        return c;
    }
    // The same where every picture the cases draw is cached: pictures 0 to 27 show.
    Commands draw_for(u32 k, s32 n) { return draw(k, n, n >= 0 && n <= 27); }

    SpriteWorld w;
};

// The expected commands are written out as literals instead of coming from texture(), so this test
// also pins down the arithmetic that the other tests borrow from that helper.
TEST_F(Items, APictureTextureLoadsTheDescriptorsSize) {
    cache_pictures();
    struct Case {
        u8 w, h;
        u32 index;
        Commands expected;
    };
    const u32 p = picture(6);
    // Cached addresses have the top bit set, so this subtraction equals the XOR in texture().
    const u32 phys = p - 0x80000000;
    const Case cases[] = {
        // 64 x 64: the whole-picture block of 1024 words, rows of 4 words.
        {6,
         6,
         6,
         {{0xFD500000, phys},
          {0xF5500000, 0x07018060},
          {0xE6000000, 0},
          {0xF3000000, 0x073FF200},
          {0xE7000000, 0},
          {0xF5400800, 0x00018060},
          {0xF2000000, 0x000FC0FC}}},
        // 32 x 16: 128 words, two rows a word.
        {5,
         4,
         6,
         {{0xFD500000, phys},
          {0xF5500000, 0x07010050},
          {0xE6000000, 0},
          {0xF3000000, 0x0707F400},
          {0xE7000000, 0},
          {0xF5400400, 0x00010050},
          {0xF2000000, 0x0007C03C}}},
        // 8 x 8, narrower than 16: dxt 0x800.
        {3,
         3,
         6,
         {{0xFD500000, phys},
          {0xF5500000, 0x0700C030},
          {0xE6000000, 0},
          {0xF3000000, 0x0700F800},
          {0xE7000000, 0},
          {0xF5400200, 0x0000C030},
          {0xF2000000, 0x0001C01C}}},
        // 128 x 128: the block is capped at 2048 words.
        {7,
         7,
         6,
         {{0xFD500000, phys},
          {0xF5500000, 0x0701C070},
          {0xE6000000, 0},
          {0xF3000000, 0x077FF100},
          {0xE7000000, 0},
          {0xF5401000, 0x0001C070},
          {0xF2000000, 0x001FC1FC}}},
    };
    for (const Case& k : cases) {
        // Overwrites only the two size bytes of descriptor 3; its base stays 0, so index 6 remains
        // global picture 6 in each case.
        w.put_bytes(items::descriptor(3) + 13, {k.w, k.h});
        w.open_list();
        EXPECT_EQ(w.call(func_800E7B8C, {list_pointer, items::descriptor(3), k.index}), 0xFFFFFFFFu);
        EXPECT_EQ(w.commands(), k.expected) << int(k.w) << " x " << int(k.h);
    }
}

// The return value is part of the contract: all ones when the texture was loaded, zero when there
// is none, and in the latter case nothing may have been appended.
TEST_F(Items, PicturesAreFoundThroughTheirGroups) {
    cache_pictures();
    struct Case {
        s32 index; // of D0, whose base is 0
        std::optional<u32> picture;
    };
    const Case cases[] = {
        {0, picture(0)},
        {31, picture(31)},
        // A negative number takes group 0 (compared signed), whose sheet answers
        // an entry out of range with the sheet itself.
        {-1, w.image(sheet_id)},
        {40, picture(40)},   // file 508 of the per-picture group
        {67, picture(67)},   // file 535
        {80, std::nullopt},  // the group without pictures
        {95, std::nullopt},  // a sheet not cached
        {110, std::nullopt}, // past group 4's end
        {0x7FFF, std::nullopt},
    };
    for (const Case& k : cases) {
        w.open_list();
        const u32 v0 = w.call(func_800E7B8C, {list_pointer, items::descriptor(0), static_cast<u32>(k.index)});
        if (k.picture) {
            EXPECT_EQ(v0, 0xFFFFFFFFu) << k.index;
            EXPECT_EQ(w.commands(), texture(*k.picture, 3, 3)) << k.index;
        } else {
            EXPECT_EQ(v0, 0u) << k.index;
            EXPECT_EQ(w.commands(), Commands{}) << k.index;
        }
    }
}

// Picture 40 is file 508, and the miss must also bring in 509. That is why the fixture provides
// the neighbours 508 and 509 as well as 535 and 536.
TEST_F(Items, APerPictureFileAsksForTheNextOneToo) {
    w.call(func_800E7B8C, {list_pointer, items::descriptor(0), 40});
    EXPECT_EQ(w.commands(), Commands{}) << "not cached yet";
    std::vector<s32> keys;
    // Entries with key -1 are left out. The comparison keeps the cache's entry order, so 509 has
    // to precede 508.
    for (const CacheEntry& e : w.cache_entries()) {
        if (e.key != -1) {
            keys.push_back(e.key);
        }
    }
    EXPECT_EQ(keys, (std::vector<s32>{509, 508}));
}

// A missing picture drops the texture and the triangles but not the first two commands. The second
// half repeats the same call after caching to show that only the cache made the difference.
TEST_F(Items, AnUncachedPictureStillGetsTheListCallAndVertexLoad) {
    w.call(func_800E7E74, {list_pointer, 3});
    EXPECT_EQ(w.commands(), draw(4, 3, false));
    cache_pictures();
    w.open_list();
    w.call(func_800E7E74, {list_pointer, 3});
    EXPECT_EQ(w.commands(), draw(4, 3));
}

// Numbers from 19 on become n - 19 in descriptor 8, so 46 is its picture 27. Number 47 would be
// picture 28, global picture 68 in file 536; that file is cached, so its absence comes from the
// limit and not from a miss.
TEST_F(Items, ItemDrawsTakePicturesUpTo27FromD4ThenD8) {
    cache_pictures();
    struct Case {
        s32 n;
        Commands expected;
    };
    const Case cases[] = {
        {0, draw(4, 0)},          {18, draw(4, 18)},        {19, draw(8, 0)},
        {46, draw(8, 27)},        {47, draw(8, 28, false)}, // past picture 27: no picture
        {-1, draw(4, -1, false)},
    };
    for (const Case& k : cases) {
        w.open_list();
        w.call(func_800E7E74, {list_pointer, static_cast<u32>(k.n)});
        EXPECT_EQ(w.commands(), k.expected) << k.n;
    }
}

TEST_F(Items, TheItemListOpensWithTheNodeListAndClosesWithTheFixedList) {
    cache_pictures();
    // Read before any call, as the expected colour must come from the table and not from the item,
    // whose own colour bytes are overwritten by the draw.
    const u8 colour[3] = {w.u8_at(0x8010268C), w.u8_at(0x8010268D), w.u8_at(0x8010268E)};
    // Leaves the low byte empty for the item's fourth colour byte, which kind 1's case fills in
    // with 0x44.
    const u32 rgb = static_cast<u32>(colour[0]) << 24 | static_cast<u32>(colour[1]) << 16 | colour[2] << 8;
    const Commands opening = {{0xDE000000, 0x80100700}};
    const Commands closing = {{0xDE000000, 0x801025D8}, {0xDF000000, 0}};
    // Kind 2's picture and then its descriptor's list.
    const auto kind_2 = [&](u32 n) { return texture(picture(n), 5, 4) + Commands{{0xDE000000, list_of(2)}}; };
    struct Case {
        u16 kind;
        s16 frame;
        Commands expected;
        s16 frame_after;
    };
    const Case cases[] = {
        {2, 3, opening + kind_2(3) + closing, 3},
        {2, 5, opening + kind_2(0) + closing, 0}, // the frame equal to the count starts over
        {2, -1, opening + kind_2(0) + closing, 0},
        {3, -1, opening + closing, -1},
        {9, 1, opening + draw(9, 1) + closing, 1},
        {1, 7,
         opening + Commands{{0xFB000000, rgb | 0x44}} + texture(picture(0), 3, 3) + Commands{{0xDE000000, list_of(1)}} +
             closing,
         7},
    };
    // put_item restores the frame and the placeholder colour each time, so no case inherits the
    // result of the one before. Kind 2 has five pictures, so frame 5 and frame -1 both turn into
    // 0, whereas kind 3 at -1 is idle: it draws nothing and keeps its frame.
    for (const Case& k : cases) {
        put_item(k.kind, k.frame);
        w.open_list();
        w.call(func_800E8D1C, {list_pointer, object_at});
        EXPECT_EQ(w.commands(), k.expected) << k.kind << " " << k.frame;
        EXPECT_EQ(frame(), k.frame_after) << k.kind << " " << k.frame;
        // Checked for every kind, although only kind 1 puts the colour into a command.
        EXPECT_EQ(w.bytes_at(object_at + item::red, 3), (std::vector<u8>{colour[0], colour[1], colour[2]}));
    }
}

// One frame of a script: what it appends, asks for, flashes and throws.
struct ScriptCase {
    const char* name;
    u16 kind;
    s16 frame;
    u16 flags, options;
    u32 stop;
    // A function instead of a finished list, because the table is built before any fixture exists
    // and the picture addresses come from that fixture's cache.
    std::function<Commands(Items&)> list;
    u32 cue; // 0xFFFFFFFF: none
    // Three signed numbers per flash, compared in call order; an empty vector means that no flash
    // may happen.
    std::vector<std::array<s32, 3>> flashes;
    std::vector<Spawned> spawns;
    // The frame the item must hold after the call. It equals the input unless the script loops
    // back or ends, and an ended script leaves -1.
    s16 frame_after;
};

class Scripts : public Items, public ::testing::WithParamInterface<ScriptCase> {};

// The item and the stop word must be in place before the call, which reads them. A row fails on
// missing effects and on extra ones alike, since empty columns are compared too.
TEST_P(Scripts, OneFrame) {
    cache_pictures();
    const ScriptCase& k = GetParam();
    put_item(k.kind, k.frame, k.flags, k.options);
    w.put_u32(items::stop_looping, k.stop);
    w.call(func_800E7FD4, {list_pointer, object_at});
    EXPECT_EQ(w.commands(), k.list(*this));
    EXPECT_EQ(w.u32_at(items::sound_cue), k.cue);
    EXPECT_EQ(calls().flashes, k.flashes);
    // All sprites start free, so spawns must land in sprites 0 and 1 in the order they are listed.
    // The remaining ones of the first four must keep age -1, which catches an extra spawn.
    for (u32 i = 0; i < 4; i++) {
        if (i < k.spawns.size()) {
            EXPECT_EQ(w.sprite(i), spawned(k.spawns[i])) << "spawn " << i;
        } else {
            EXPECT_EQ(w.sprite(i).age, -1) << "sprite " << i << " stays free";
        }
    }
    EXPECT_EQ(frame(), k.frame_after);
}

const auto none = [](Items&) { return Commands{}; };
constexpr u32 no_cue = 0xFFFFFFFF;
const std::array<s32, 3> red_flash = {8, -2, -2};

// The trails of a kind 7 item at frame f, spawned at (x1, y1) and (x2, y2).
std::vector<Spawned> trails(s32 f, s32 x1, s32 y1, s32 x2, s32 y2) {
    // Size and lifetime both start at 160 and 156, but only size shrinks, by 8 a frame: 152 and
    // 148 at frame 1. The second trail lies half a frame's movement ahead of the first, as with x
    // + 256 and x + 384 at frame 1.
    return {
        {static_cast<s16>(6 * y1), static_cast<s16>(x1), item_z, 48, -16, static_cast<s16>(160 - 8 * f), 0, 1, 160},
        {static_cast<s16>(6 * y2), static_cast<s16>(x2), item_z, 48, -16, static_cast<s16>(156 - 8 * f), 0, 1, 156}};
}

// Rows sit on both sides of each switch in a script. Kind 4 draws picture 27 of descriptor 8 at
// frame 46 and ends at 47; kind 3 ends at 28. Kinds 6 and 9 run beyond picture 27, so their late
// rows expect the list call and vertex load without a texture.
std::vector<ScriptCase> script_cases() {
    // The low byte of the flags delays a script, by 4 frames a unit for kinds 4 and 8 and by 2 for
    // kind 5. With flags 1, kind 4 at frame 12 plays step 8; with flags 3, kind 5 at frame 7 plays
    // step 1. Kind 5 at frame 26 is at step 20, which goes back 12 to step 8 and frame 14. Kind 8
    // at frame 44 returns to its delay, 4, unless the stop word is set, which ends it with -1.
    return {
        ScriptCase{"Kind3FrameZero", 3, 0, 0, 0, 0, none, no_cue, {}, {}, 0},
        ScriptCase{"Kind3FirstFrame", 3, 1, 0, 0, 0, [](Items& t) { return t.draw_for(3, 1); }, 0x420, {}, {}, 1},
        ScriptCase{"Kind3FlashAndSpark",
                   3,
                   4,
                   0,
                   0,
                   0,
                   [](Items& t) { return t.draw_for(3, 4); },
                   no_cue,
                   {red_flash},
                   {spark(6 * item_y)},
                   4},
        ScriptCase{
            "Kind3FlashOnly", 3, 6, 0, 0, 0, [](Items& t) { return t.draw_for(3, 6); }, no_cue, {red_flash}, {}, 6},
        ScriptCase{"Kind3Late", 3, 20, 0, 0, 0, [](Items& t) { return t.draw_for(3, 20); }, no_cue, {}, {}, 20},
        ScriptCase{"Kind3End", 3, 28, 0, 0, 0, none, no_cue, {}, {}, -1},
        ScriptCase{"Kind4AtS0", 4, 0, 0, 0, 0, none, no_cue, {}, {}, 0},
        ScriptCase{"Kind4DelayedAtS0", 4, 8, 0x0102, 0, 0, none, no_cue, {}, {}, 8},
        ScriptCase{"Kind4DelayedBeforeStart", 4, 1, 0x0002, 0, 0, none, no_cue, {}, {}, 1},
        ScriptCase{
            "Kind4FirstFrame", 4, 1, 0, 0, 0, [](Items& t) { return t.draw_for(4, 1); }, 0x422, {{32, 32, 32}}, {}, 1},
        ScriptCase{"Kind4RisingSpark",
                   4,
                   8,
                   0,
                   0,
                   0,
                   [](Items& t) { return t.draw_for(4, 8); },
                   no_cue,
                   {},
                   {spark(6 * (item_y + 168))},
                   8},
        ScriptCase{"Kind4DelayedSpark",
                   4,
                   12,
                   0x0001,
                   0,
                   0,
                   [](Items& t) { return t.draw_for(4, 8); },
                   no_cue,
                   {},
                   {spark(6 * (item_y + 168))},
                   12},
        ScriptCase{"Kind4LargePictures",
                   4,
                   19,
                   0,
                   0,
                   0,
                   [](Items& t) { return t.draw_for(8, 0); },
                   0x420,
                   {{16, 16, 16}},
                   {},
                   19},
        ScriptCase{"Kind4LastPicture", 4, 46, 0, 0, 0, [](Items& t) { return t.draw_for(8, 27); }, no_cue, {}, {}, 46},
        ScriptCase{"Kind4End", 4, 47, 0, 0, 0, none, no_cue, {}, {}, -1},
        ScriptCase{"Kind8Restarts", 8, 44, 0x0001, 0, 0, none, no_cue, {}, {}, 4},
        ScriptCase{"Kind8Stops", 8, 44, 0x0001, 0, 1, none, no_cue, {}, {}, -1},
        ScriptCase{"Kind8AtS0", 8, 4, 0x0001, 0, 0, none, no_cue, {}, {}, 4},
        ScriptCase{
            "Kind8Plays", 8, 19, 0, 0, 0, [](Items& t) { return t.draw_for(8, 0); }, 0x420, {{16, 16, 16}}, {}, 19},
        ScriptCase{"Kind5Delayed", 5, 7, 0x0003, 0, 0, [](Items& t) { return t.draw_for(5, 1); }, no_cue, {}, {}, 7},
        ScriptCase{
            "Kind5LoopsBack", 5, 26, 0x0003, 0, 0, [](Items& t) { return t.draw_for(5, 8); }, no_cue, {}, {}, 14},
        ScriptCase{"Kind5FirstFrame", 5, 1, 0, 0, 0, [](Items& t) { return t.draw_for(5, 1); }, 0x420, {}, {}, 1},
        ScriptCase{
            "Kind5PastTheLoop", 5, 256, 0x0003, 0, 0, [](Items& t) { return t.draw_for(5, 20); }, no_cue, {}, {}, 256},
        ScriptCase{"Kind5End", 5, 264, 0, 0, 0, none, no_cue, {}, {}, -1},
        ScriptCase{"Kind5BeforeStart", 5, 6, 0x0003, 0, 0, none, no_cue, {}, {}, 6},
        ScriptCase{"Kind6FirstFrame", 6, 1, 0, 0, 0, [](Items& t) { return t.draw_for(6, 1); }, 0x421, {}, {}, 1},
        ScriptCase{"Kind6SparkThenFlash",
                   6,
                   4,
                   0,
                   0,
                   0,
                   [](Items& t) { return t.draw_for(6, 4); },
                   no_cue,
                   {red_flash},
                   {spark(6 * item_y)},
                   4},
        ScriptCase{
            "Kind6PastPicture27", 6, 30, 0, 0, 0, [](Items& t) { return t.draw_for(6, 30); }, no_cue, {}, {}, 30},
        ScriptCase{"Kind6End", 6, 36, 0, 0, 0, none, no_cue, {}, {}, -1},
        ScriptCase{"Kind7Flies",
                   7,
                   1,
                   0,
                   0,
                   0,
                   [](Items& t) { return t.draw_for(7, 0); },
                   0x422,
                   {{32, 32, 32}},
                   trails(1, item_x + 256, item_y + 170, item_x + 384, item_y + 255),
                   1},
        ScriptCase{"Kind7LargeTowardMinusX",
                   7,
                   2,
                   0,
                   0x0201,
                   0,
                   [](Items& t) { return t.draw_for(7, 0); },
                   no_cue,
                   {},
                   trails(2, item_x - 640, item_y - 640, item_x - 800, item_y - 800),
                   2},
        ScriptCase{"Kind7End", 7, 10, 0, 0, 0, none, no_cue, {}, {}, -1},
        ScriptCase{
            "Kind9FirstFrame", 9, 1, 0, 0, 0, [](Items& t) { return t.draw_for(9, 1); }, no_cue, {{64, 64, 64}}, {}, 1},
        ScriptCase{
            "Kind9PastPicture27", 9, 43, 0, 0, 0, [](Items& t) { return t.draw_for(9, 43); }, no_cue, {}, {}, 43},
        ScriptCase{"Kind9End", 9, 44, 0, 0, 0, none, no_cue, {}, {}, -1},
        ScriptCase{"OtherKindEnds", 10, 5, 0, 0, 0, none, no_cue, {}, {}, -1},
        ScriptCase{"IdleDoesNothing", 3, -1, 0, 0, 0, none, no_cue, {}, {}, -1}};
}

// GoogleTest needs these names to be unique and made of letters and digits, so a new row must keep
// to that.
std::string case_name(const ::testing::TestParamInfo<ScriptCase>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Items, Scripts, ::testing::ValuesIn(script_cases()), case_name);

// Checks the matrix, which the table of frames does not cover. The item moves from its described
// position (100, -50, 70) to (868, 462, 70); z stays as it is.
TEST_F(Items, AFlyingItemMovesItsNode) {
    cache_pictures();
    put_item(7, 3);
    w.call(func_800E7FD4, {list_pointer, object_at});
    // Frame 3: x + 768, y + trunc(1536 / 3).
    EXPECT_EQ(w.matrix_at(node_at + object::local_matrix),
              w.built_matrix(0, 0, 0, 1, item_x + 768, item_y + 512, item_z));
}

// A full pool must cost the frame its spark and nothing else: the draw and the flash of kind 3's
// frame 4 are still expected.
TEST_F(Items, WithEveryFullSpriteBusyASpawnIsSkipped) {
    cache_pictures();
    for (u32 i = 0; i < 64; i++) {
        // Ages 0 to 63 all count as busy, including 0, since only a negative age marks a free
        // sprite.
        w.put_u16(sprites::record(i) + game::sprite_record::age, static_cast<u16>(i));
    }
    // The copy spans all 64 records of 376 bytes, so a stray write to any field of any sprite is
    // caught, not just a changed age.
    const auto pool = w.bytes_at(sprites::pool, 64 * 376);
    put_item(3, 4);
    w.call(func_800E7FD4, {list_pointer, object_at});
    EXPECT_EQ(w.bytes_at(sprites::pool, 64 * 376), pool);
    EXPECT_EQ(w.commands(), draw(3, 4)) << "the rest of the frame goes on";
    EXPECT_EQ(calls().flashes, (std::vector<std::array<s32, 3>>{red_flash}));
}

// Sprite 4 is the only free one among the first ten, while those from 10 on are still free from
// the fixture. The spark must therefore fill the gap, and sprite 10 must stay untouched.
TEST_F(Items, ASpawnTakesTheFirstFreeSprite) {
    cache_pictures();
    for (u32 i = 0; i < 10; i++) {
        w.put_u16(sprites::record(i) + game::sprite_record::age, 5);
    }
    // As a signed halfword this is -32768, so a test for exactly -1 would pass over the sprite and
    // take number 10 instead.
    w.put_u16(sprites::record(4) + game::sprite_record::age, 0x8000); // any negative age is free
    put_item(6, 8);
    w.call(func_800E7FD4, {list_pointer, object_at});
    EXPECT_EQ(w.sprite(4), spawned(spark(6 * item_y)));
    EXPECT_EQ(w.sprite(10).age, -1);
}

} // namespace
