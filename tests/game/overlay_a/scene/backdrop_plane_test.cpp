/*
 * Checks, word by word, the display-list commands that the screen tint, a backdrop picture and the
 * flip-book append. The tests put levels, pictures and tables into guest memory, call the game
 * function through SceneWorld and compare the list with commands written out here or made by a
 * second call on a scratch list. Backdrop covers single pictures and the mesh slot. FlipBook adds
 * a sequence table and cached images, so what it draws depends on the position, the counter and
 * the pictures in the cache.
 */
#include "../emitter_expectations.hpp"
#include "../scene_world.hpp"

#include "game/functions.hpp"
#include "game/overlay_a/scene/backdrop_plane.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/scene/scene_models.hpp"
#include "game/overlay_a/images/sprites.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

namespace backdrop_plane_cases {
namespace {

using namespace scene_test;
using emitter_test::operator+;
using Commands = std::vector<Command>;
namespace backdrop = game::backdrop_plane;
namespace models = game::scene_models;
namespace sprites = game::sprites;

constexpr u32 table_at = model_data_at + 0x100;
constexpr u32 header_at = model_data_at + 0x200;
constexpr u32 slot_at = model_data_at + 0x300;
constexpr u32 textures_at = model_data_at + 0x4000;
constexpr u32 picture_at = data_at + 0x2000;
constexpr u32 scratch_pointer = data_at + 0xE000;
constexpr u32 scratch = data_at + 0xE100;

constexpr Command vertex_load{0x0100A014, 0x00102698}; // the ten backdrop vertices
constexpr Command setup_call{0xDE000000, 0x801007E0};
constexpr Command end{0xDF000000, 0};

// The palette load carries the last colour index times 4: 255 x 4 = 0x3FC for 256 colours, 15 x 4
// = 0x3C for 16. Addresses go into the commands without their 0x80000000 base.
Commands palette_load(u32 palette, bool eight_bit) {
    return {{0xFD100000, palette - 0x80000000u},
            {0xE8000000, 0},
            {0xF5000100, 0x07000000},
            {0xE6000000, 0},
            {0xF0000000, eight_bit ? 0x073FC000u : 0x0703C000u},
            {0xE7000000, 0}};
}

Commands tint_state(u32 environment, u32 primitive) {
    return {{0xE3000A01, 0x00100000}, {0xFC1596A3, 0xF0FFFE38}, {0xFB000000, environment}, {0xFA000000, primitive}};
}

// The tint with every level neutral: mode 0 leaves only the plain state.
Commands neutral_tint(u32 mode) {
    // For other modes the environment is white and the amounts are 0, so the low byte, the alpha,
    // is all that varies: mode 192 gives primitive 0x000000C0.
    if (mode == 0) {
        return {{0xE3000A01, 0}, {0xFC15962B, 0xFF2FFFFF}};
    }
    return tint_state(0xFFFFFFFF, mode & 0xFF);
}

// Levels are signed halfwords. From 128 up a channel's environment byte is FF, below it 00, and
// the primitive byte is the doubled distance from 128 or 127. Blue 200 gives (200 - 128) x 2 = 144
// = 0x90; 127 gives 00 with amount 0.
TEST(TintCombiner, LevelsAndModesGiveTheirColours) {
    const struct {
        s16 red, green, blue;
        u32 mode;
        Commands expected;
    } cases[] = {
        {128, 128, 128, 0, neutral_tint(0)},
        // Amounts 0 and an opaque primitive colour.
        {128, 128, 128, 255, neutral_tint(255)},
        // 300 - 128 = 172, doubled 344, kept to 88; 0 tints to black by 127, doubled 254.
        {300, 128, 0, 0, tint_state(0xFFFF00FF, 0x5800FEFF)},
        // A nonzero mode tints only toward white; its low byte is the alpha.
        {0, 127, 200, 0x1A0, tint_state(0x0000FFFF, 0x000090A0)},
        // Below 0: 127 + 20 = 147, doubled 294, kept to 38.
        {-20, 129, 128, 0, tint_state(0x00FFFFFF, 0x260200FF)},
        // One level off neutral is enough for the full state.
        {128, 128, 127, 0, tint_state(0xFFFF00FF, 0x000000FF)},
    };
    for (const auto& c : cases) {
        SceneWorld w;
        w.put_halves(sprites::screen_tint,
                     {static_cast<u16>(c.red), static_cast<u16>(c.green), static_cast<u16>(c.blue)});
        w.open_list();
        w.call(func_800E721C, {list_pointer, c.mode});
        EXPECT_EQ(w.commands(), c.expected) << c.red << " " << c.green << " " << c.blue << " mode " << c.mode;
    }
}

class Backdrop : public ::testing::Test {
protected:
    Backdrop() { w.open_list(); }
    // A 64 x 64 picture header at picture_at; its texels follow the palette.
    u32 place_picture(u8 bits) {
        // A 16-byte header and two bytes a colour come before the texels, which start at 16 + 512
        // = 528 for 8 bits and 16 + 32 = 48 for 4. The expectations read palette and texels, so a
        // picture has to be placed before they are built.
        const u16 colours = bits == 8 ? 256 : 16;
        w.put_bytes(picture_at, indexed_image(64, 64, bits, colours));
        palette = picture_at + 16;
        texels = palette + 2 * colours;
        return picture_at;
    }
    // At 8 bits the picture has 4096 bytes of texels, while texture memory has 2048 left beside a
    // palette, so it takes several loads. A band of 18 rows is 18 x 64 = 1152 bytes. Neighbouring
    // bands share two or three rows, such as 15 to 17 between the first two.
    Commands eight_bit_picture() {
        Commands c = palette_load(palette, true);
        const s32 first[] = {0, 15, 31, 47};
        const s32 last[] = {17, 32, 48, 63};
        // Vertices 2k, 2k+1, 2k+3 and 2k, 2k+3, 2k+2 of band k.
        const Command quads[] = {
            {0x07000206, 0x00000604}, {0x0704060A, 0x00040A08}, {0x07080A0E, 0x00080E0C}, {0x070C0E12, 0x000C1210}};
        for (u32 k = 0; k < 4; k++) {
            c = c + emitter_test::loader(w, texels, 1, 64, 64, 0, first[k], 63, last[k]);
            c.push_back(quads[k]);
        }
        return c;
    }
    // At 4 bits the picture is 2048 bytes and goes as one block of 1024 halfwords, last index
    // 0x3FF. The closing command draws vertices 0, 1, 9 and 0, 9, 8, the outer corners of the ten;
    // indices are stored doubled.
    Commands four_bit_picture(u32 pixels, u32 colours) {
        return palette_load(colours, false) +
               Commands{{0xFD500000, pixels - 0x80000000u}, {0xF5500000, 0x07000000}, {0xE6000000, 0},
                        {0xF3000000, 0x073FF200},           {0xE7000000, 0},          {0xF5400800, 0},
                        {0xF2000000, 0x000FC0FC},           {0x07000212, 0x00001210}};
    }
    SceneWorld w;
    u32 palette = 0;
    u32 texels = 0;
};

TEST_F(Backdrop, EightBitPictureGoesInFourBands) {
    w.call(func_800E74B8, {list_pointer, place_picture(8)});
    const Commands drawn = w.commands();
    EXPECT_EQ(drawn, eight_bit_picture());
}

TEST_F(Backdrop, FourBitPictureGoesAtOnce) {
    w.call(func_800E74B8, {list_pointer, place_picture(4)});
    EXPECT_EQ(w.commands(), four_bit_picture(texels, palette));
}

// A flip-book whose entries are {current, duration, next, jump}, with cached pictures.
class FlipBook : public Backdrop {
protected:
    static constexpr u32 current_id = 640;
    static constexpr u32 next_id = 641;
    static constexpr u32 jumped_id = 642;
    FlipBook() {
        for (u32 id : {current_id, next_id, jumped_id}) {
            w.put_file(id, indexed_image(64, 64, 4, 16));
        }
        // Position 4: current, duration 40 (bit 15 set), then the next file.
        // Position 8: the next pair jumps to pair 10 (halfword 20).
        w.put_halves(table_at, {1,  1, 1, 1, current_id, 0x8028, next_id, 0, current_id, 0x0028,    0xFFFF,
                                10, 0, 0, 0, 0,          0,      0,       0, 0,          jumped_id, 1});
        // A nonzero table address selects the flip-book. The position counts halfwords, so 4 is
        // byte 8 of the table.
        w.put_u32(game::background_scene::sequence, table_at);
        w.put_u32(game::background_scene::sequence_position, 4);
    }
    void cache(std::initializer_list<u32> ids) {
        for (u32 id : ids) {
            w.image(static_cast<s32>(id));
        }
        w.end_frame();
    }
    // What func_800E74B8 appends for a cached picture, on a scratch list.
    Commands picture(u32 id) {
        // The id has to be cached already, as its header address is passed on. The scratch list
        // has its own pointer, so the list under test stays as it is; the distance moved, at 8
        // bytes a command, gives the length.
        const u32 h = w.image(static_cast<s32>(id));
        w.put_u32(scratch_pointer, scratch);
        w.call(func_800E74B8, {scratch_pointer, h});
        return w.commands_at(scratch, (w.u32_at(scratch_pointer) - scratch) / 8);
    }
    Commands draw(u32 m) {
        w.put_u32(game::background_scene::sequence_counter, m);
        w.open_list();
        w.call(func_800E77EC, {list_pointer, 0x12345678, slot_at});
        return w.commands();
    }
    // Looks at the key alone, so an entry counts whether or not its picture can be drawn yet.
    bool pending(u32 id) {
        for (const CacheEntry& e : w.cache_entries()) {
            if (e.key == static_cast<s32>(id)) {
                return true;
            }
        }
        return false;
    }
};

// The next picture is cached here and could be drawn, so its absence comes from the counter of 0.
TEST_F(FlipBook, WithoutFadeOnlyTheCurrentPictureIsDrawn) {
    cache({current_id, next_id});
    EXPECT_EQ(draw(0),
              Commands{setup_call} + neutral_tint(255) + Commands{vertex_load} + picture(current_id) + Commands{end});
}

// The next picture stays out of the cache, and the assertion before the draw makes sure of it, so
// an entry found afterwards comes from the draw's own lookup.
TEST_F(FlipBook, NextPictureIsLookedUpEvenWhenItIsNotDrawn) {
    cache({current_id});
    ASSERT_FALSE(pending(next_id));
    EXPECT_EQ(draw(0),
              Commands{setup_call} + neutral_tint(255) + Commands{vertex_load} + picture(current_id) + Commands{end});
    EXPECT_TRUE(pending(next_id));
    // The picture a jump leads to is looked up as well.
    w.put_u32(game::background_scene::sequence_position, 8);
    // Counter 7 would give level 255 - 255 x 7 / 40 = 211, but the picture underneath is not there
    // yet, so the current one keeps 255.
    EXPECT_EQ(draw(7),
              Commands{setup_call} + neutral_tint(255) + Commands{vertex_load} + picture(current_id) + Commands{end});
    EXPECT_TRUE(pending(jumped_id));
}

// The next picture goes first at alpha 255 and the current one over it with falling alpha. Both
// use the one vertex load.
TEST_F(FlipBook, CrossFadeDrawsTheNextPictureUnderTheCurrentOne) {
    cache({current_id, next_id});
    // Level 255 - 255 x 10 / 40 = 192; the duration's bits above 12 do not count.
    EXPECT_EQ(draw(10), Commands{setup_call} + neutral_tint(255) + Commands{vertex_load} + picture(next_id) +
                            neutral_tint(192) + picture(current_id) + Commands{end});
    // At m = d the level is 0, mode 0: with neutral levels no colour commands.
    EXPECT_EQ(draw(40), Commands{setup_call} + neutral_tint(255) + Commands{vertex_load} + picture(next_id) +
                            neutral_tint(0) + picture(current_id) + Commands{end});
}

// As a signed halfword 0xFFFF is -1. next_id is left uncached, so the picture underneath can only
// come through the jump.
TEST_F(FlipBook, NegativeNextFileJumps) {
    cache({current_id, jumped_id});
    w.put_u32(game::background_scene::sequence_position, 8);
    // 255 x 3 / 40 = 19.
    EXPECT_EQ(draw(3), Commands{setup_call} + neutral_tint(255) + Commands{vertex_load} + picture(jumped_id) +
                           neutral_tint(236) + picture(current_id) + Commands{end});
}

// 255 x 20 / 40 is 127 in whole numbers, hence level 128. The tint of the current picture is still
// appended, with no picture after it.
TEST_F(FlipBook, MissingCurrentPictureLeavesOnlyTheNext) {
    cache({next_id});
    EXPECT_EQ(draw(20), Commands{setup_call} + neutral_tint(255) + Commands{vertex_load} + picture(next_id) +
                            neutral_tint(128) + Commands{end});
}

// The fade divides by the duration, and the counter is 1 because 0 draws without a fade. The draw
// runs in a child process of which EXPECT_EXIT sees the exit code and standard error, so standard
// output is sent there first.
TEST_F(FlipBook, ZeroDurationWhileFadingEndsAtTheBreakTrap) {
    cache({current_id, next_id});
    w.put_u16(table_at + 10, 0x7000); // no frames in the low 12 bits
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dup2(2, 1); // the trap reports on standard output
            draw(1);
        },
        ::testing::ExitedWithCode(1), "Encountered break at original vram 0x800E77EC\n");
}

// With no table address the slot is used: its first word names the mesh header, the word at 0xC
// the display list called last. The 13 texture commands go between the tint and that call.
TEST_F(Backdrop, WithoutFlipBookTheMeshSlotIsDrawn) {
    const std::vector<std::vector<u8>> entries = {patterned(24, 1), patterned(40, 2), patterned(32, 3)};
    w.put_bytes(textures_at, offset_file(entries));
    w.put_u32(models::texture_file, textures_at);
    w.put_u32(game::background_scene::sequence, 0);
    // Image entry 1, palette entry 2, 4-bit 32 x 16.
    w.put_halves(header_at, {0, 0, 0, 0, 0x0001, 2, 32, 16, 0x0104, 0x0205});
    w.put_u32(slot_at, header_at);
    w.put_u32(slot_at + 0xC, 0x80A1C000);
    w.call(func_800E77EC, {list_pointer, 0, slot_at});
    const Commands drawn = w.commands();

    const u32 image = textures_at + entry_offset(entries, 1);
    const u32 colours = textures_at + entry_offset(entries, 2);
    w.put_u32(scratch_pointer, scratch);
    w.call(func_800E6A7C, {scratch_pointer, header_at, image + 8, colours});
    const Commands slot_call = {{0xDE000000, 0x80A1C000}, end};
    EXPECT_EQ(drawn, Commands{setup_call} + neutral_tint(255) + w.commands_at(scratch, 13) + slot_call);
    // Command 0 names the palette and command 6 the texels, 8 bytes into their entry. These checks
    // tie the scratch list itself to the file entries.
    EXPECT_EQ(w.commands_at(scratch, 1)[0].w1, colours - 0x80000000u);
    EXPECT_EQ(w.commands_at(scratch + 6 * 8, 1)[0].w1, image + 8 - 0x80000000u);
}

} // namespace
} // namespace backdrop_plane_cases
