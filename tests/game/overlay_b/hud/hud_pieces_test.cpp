// The match HUD's pieces: quad sprites, the message banner and result text,
// the scripted labels, the selection box and the timed event banner, with
// the display lists they write read back from guest memory. The sound start,
// the name lookup and the text renderer are wrapped at the link: the wraps
// record their calls and run the real ones.
#include "../hud_landed_calls.hpp"
#include "../hud_world.hpp"
#include "../overlay_b_neighbours.hpp"

#include "game/functions.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "zarn/guest.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace hud_pieces_cases {

using overlay_b_test::u32;
// A function-local static is built on first use, so a wrapped call finds the list ready whenever
// it comes. It sits outside the unnamed namespace because the wraps below are global extern "C"
// functions and reach it by its qualified name. One list serves the whole program, so entries stay
// until someone clears them.
std::vector<std::pair<std::string, std::vector<u32>>>& landed_calls() {
    static std::vector<std::pair<std::string, std::vector<u32>>> calls;
    return calls;
}

} // namespace hud_pieces_cases

// Relies on the linker's wrap option: references to the mangled symbol land in __wrap_, and
// __real_ leads to the function itself. The four argument registers are copied before the real
// function runs, since it may overwrite them. The real one still runs, so memory changes as it
// would without the wrap.
#define HUD_RECORDING_WRAP(mangled, name)                                                      \
    extern "C" void __real_##mangled(std::uint8_t*, guest_context*);                           \
    extern "C" void __wrap_##mangled(std::uint8_t* rdram, guest_context* ctx) {                \
        using namespace guest;                                                                 \
        hud_pieces_cases::landed_calls().push_back(                                            \
            {name, {reg_u32(ctx, a0), reg_u32(ctx, a1), reg_u32(ctx, a2), reg_u32(ctx, a3)}}); \
        __real_##mangled(rdram, ctx);                                                          \
    }
// The first argument must match the C++ mangling exactly: 13 is the length of the function name,
// and the rest encodes the two parameter types. A renamed function or a changed signature needs a
// new string here. The second argument is the key that calls_named looks up.
HUD_RECORDING_WRAP(_Z13func_80015C24PhP13guest_context, "sound")
HUD_RECORDING_WRAP(_Z13func_80009980PhP13guest_context, "name")
HUD_RECORDING_WRAP(_Z13func_80008EE8PhP13guest_context, "render")
HUD_RECORDING_WRAP(_Z13func_8000FEACPhP13guest_context, "intensity")

namespace hud_pieces_cases {
namespace {

using namespace overlay_b_test;
namespace q = game::quad_sprite;
namespace banner = game::match_banner;
namespace labels = game::hud_labels;
namespace box = game::selection_box;
namespace te = game::timed_event;
namespace match = game::match_state;
namespace setup = game::overlay_b_setup_words;

// Scratch areas in guest memory, 0x100 bytes apart. The palette needs 32 bytes of its area, 16
// entries of two bytes.
constexpr u32 sprite_at = data_at + 0x3000;
constexpr u32 node_at = data_at + 0x3100;
constexpr u32 render_node_at = data_at + 0x3200;
constexpr u32 placement_at = data_at + 0x3300;
constexpr u32 palette_at = data_at + 0x3400;
constexpr u32 record_at = data_at + 0x3500;
constexpr u32 heap_arena = 0x80172000;

// Pointers inside display lists are physical, while the tests hold guest addresses from 0x80000000
// up; 0x80172000 becomes 0x00172000. A smaller address would wrap round.
u32 physical(u32 address) {
    return address - 0x80000000u;
}
using List = std::vector<std::pair<u32, u32>>;

// Returns the a0 to a3 values of each matching call, oldest first, and an empty list if there was
// none. The recording is left as it is, so counts add up until landed_calls is cleared.
std::vector<std::vector<u32>> calls_named(const std::string& name) {
    std::vector<std::vector<u32>> out;
    for (const auto& [n, args] : landed_calls()) {
        if (n == name) {
            out.push_back(args);
        }
    }
    return out;
}

// Members are built before the constructor body runs, so the clear also drops any call recorded
// while the world was being set up. Each test therefore starts with an empty recording.
class Hud : public ::testing::Test {
protected:
    Hud() { landed_calls().clear(); }
    // Takes two reads: the word at node + 0x14 is a pointer, and the hide flag is bit 0x80 of the
    // word it points to.
    bool hidden(u32 node) { return (w.u32_at(w.u32_at(node + 0x14)) & 0x80) != 0; }
    HudWorld w;
};

// ---- Quad sprites ----

TEST_F(Hud, ASpritesListsByMode) {
    // First words of the commands that differ by mode. Mode 2 puts a b0 pair round the shared
    // body, modes 1 and 7 a b2 pair, and mode 0 adds nothing.
    const u32 b0 = 0xE3001001, b2 = 0xE3001201;
    const struct {
        u16 mode;
        std::vector<std::pair<u32, u32>> first, last;
    } cases[] = {
        {2, {{b0, 0x0000C000}}, {{b0, 0x00008000}}},
        {0, {}, {}},
        {1, {{b2, 0x00000000}}, {{b2, 0x00002000}}},
        {7, {{b2, 0x00000000}}, {{b2, 0x00002000}}},
    };
    for (const auto& c : cases) {
        // The upper half is filled with ones to show that only the low 16 bits of the mode
        // argument count.
        w.call(func_800E4350, {sprite_at, 0xFFFF0000u | c.mode});
        const u32 vertices = w.u32_at(sprite_at + q::vertices);
        const u32 head = w.u32_at(sprite_at + q::head_list);
        const u32 body = w.u32_at(sprite_at + q::body_list);
        // Vertices and both lists lie in one run: four vertices of 16 bytes, then room for 24 head
        // commands of 8 bytes, then the body. The body thus starts 64 + 192 = 256 bytes after the
        // vertices.
        EXPECT_EQ(head, vertices + 64) << "the head list after the four vertices";
        EXPECT_EQ(body, head + 24 * 8);
        List expected = c.first;
        // These five commands are the same in every mode; the mode's own commands go before and
        // after them.
        for (const auto& p : List{{0xD9DFFFFF, 0},
                                  {0x01004008, physical(vertices)},
                                  {0x06000204, 0x00040206},
                                  {0xE7000000, 0},
                                  {0xD9FFFFFF, 0x00200000}}) {
            expected.push_back(p);
        }
        expected.insert(expected.end(), c.last.begin(), c.last.end());
        expected.emplace_back(0xDF000000, 0);
        EXPECT_EQ(w.list_at(body), expected) << c.mode;
        // Only the first four head commands are compared. The fourth leads on to the body list by
        // its physical address, so the body has to stay where it was when the head was written.
        EXPECT_EQ(
            w.list_at(head, 4),
            (List{{0xE200001C, 0x0F0A4000}, {0xFCFFFFFF, 0xFFFE793C}, {0xE3000A01, 0}, {0xDE010000, physical(body)}}));
        EXPECT_EQ(w.u16_at(sprite_at + q::width), 1u);
        EXPECT_EQ(w.u16_at(sprite_at + q::height), 1u);
        EXPECT_EQ(w.u8_at(sprite_at + 0), 1u);
        EXPECT_EQ(w.u8_at(sprite_at + 1), 2u);
        EXPECT_EQ(w.u8_at(sprite_at + 2), 4u);
    }
}

TEST_F(Hud, ASpriteWithoutHeapRoomWritesNoList) {
    // The heap set up, then taken whole.
    w.call(func_800009A0, {w.call(func_80000898, {0})});
    // Large blocks first to use up most of the heap in few calls, then 16-byte ones for the
    // remainder. Stopping after the first loop could leave a gap big enough for the sprite's
    // lists.
    while (w.call(func_80000898, {0x1000}) != 0) {
    }
    while (w.call(func_80000898, {16}) != 0) {
    }
    w.put_u32(heap_arena - 4, 0x12345678);
    w.call(func_800E4350, {sprite_at, 2});
    EXPECT_EQ(w.u32_at(sprite_at + q::head_list), 0u);
    EXPECT_EQ(w.u32_at(sprite_at + q::body_list), 0u);
    EXPECT_EQ(w.u32_at(0x80000000), 0u) << "nothing written through a missing list";
    // The size is still set to 1 by 1, so a failed allocation skips the lists but not the rest of
    // the setup.
    EXPECT_EQ(w.u16_at(sprite_at + q::width), 1u);
}

TEST_F(Hud, APlacementWritesTheFourVertices) {
    // The overlay's constants are changed in the ROM image and reach guest memory through
    // load_overlay, so the put has to come before the load. The other tests and fixtures follow
    // the same order.
    w.rom().overlay().put_f64(q::full_extent, 1.0);
    w.load_overlay();
    w.call(func_800E4350, {sprite_at, 2});
    w.put_u16(sprite_at + q::width, 16);
    w.put_u16(sprite_at + q::height, 8);
    // The sprite is 16 by 8 and scaled by 2, so it covers 32 by 16. With both anchors at 0.5 the
    // point (240, 120) is its centre: x runs from 240 - 16 = 224 to 256, y from 120 - 8 = 112 to
    // 128.
    w.put_halves(placement_at, {240, 120});
    w.put_f32(placement_at + q::anchor_x, 0.5f);
    w.put_f32(placement_at + q::anchor_y, 0.5f);
    w.put_f32(placement_at + q::scale_x, 2.0f);
    w.put_f32(placement_at + q::scale_y, 2.0f);
    w.put_bytes(placement_at + q::colour, {10, 20, 30, 40});
    // A marker value, to show that a placement with node 0 writes the vertices and leaves this
    // node's list pointer alone.
    w.put_u32(node_at + 0x10, 0xDEAD);
    w.call(func_800E47B0, {0, sprite_at, placement_at});
    EXPECT_EQ(w.u32_at(node_at + 0x10), 0xDEADu) << "no node, nothing set";
    const u32 v = w.u32_at(sprite_at + q::vertices);
    // The order is top left, bottom left, top right, bottom right. Texture coordinates are in 1/32
    // texel: the near edge is 48, or 1.5 texels, and the far edge lies half a texel inside the
    // size, 16 * 32 - 16 = 496 across and 8 * 32 - 16 = 240 down.
    const struct {
        s16 x, y;
        u16 s, t;
    } corners[4] = {{224, 112, 48, 48}, {224, 128, 48, 240}, {256, 112, 496, 48}, {256, 128, 496, 240}};
    for (u32 n = 0; n < 4; n++) {
        // A vertex takes 16 bytes: x, y, z and a flag halfword, then s and t, then four colour
        // bytes.
        const u32 at = v + 16 * n;
        EXPECT_EQ(static_cast<s16>(w.u16_at(at)), corners[n].x) << n;
        EXPECT_EQ(static_cast<s16>(w.u16_at(at + 2)), corners[n].y) << n;
        EXPECT_EQ(w.u16_at(at + 4), 0u);
        EXPECT_EQ(w.u16_at(at + 6), 0u);
        EXPECT_EQ(w.u16_at(at + 8), corners[n].s) << n;
        EXPECT_EQ(w.u16_at(at + 10), corners[n].t) << n;
        EXPECT_EQ(w.bytes_at(at + 12, 4), (std::vector<u8>{10, 20, 30, 40}));
    }
    // With a node given, the placement also hangs the sprite's head list on it, which is what
    // makes the node draw this sprite.
    w.call(func_800E47B0, {node_at, sprite_at, placement_at});
    EXPECT_EQ(w.u32_at(node_at + 0x10), w.u32_at(sprite_at + q::head_list));
    // The bottom-left anchor of the selection box.
    w.put_f32(placement_at + q::anchor_x, 0.0f);
    // An anchor of (0, 1) puts the point at the bottom left: the left edge is 240 itself, the top
    // is 120 - 16 = 104 and the bottom, read from the second vertex, is 120.
    w.put_f32(placement_at + q::anchor_y, 1.0f);
    w.call(func_800E47B0, {0, sprite_at, placement_at});
    EXPECT_EQ(static_cast<s16>(w.u16_at(v)), 240);
    EXPECT_EQ(static_cast<s16>(w.u16_at(v + 2)), 104);
    EXPECT_EQ(static_cast<s16>(w.u16_at(v + 16 + 2)), 120);
}

TEST_F(Hud, TheTintIsTheStrongestComponentsEntry) {
    // Shifts for the red, green and blue fields of a 16-bit palette entry, five bits each with the
    // lowest bit left over.
    w.rom().overlay().put_bytes(q::component_shifts, {11, 6, 1});
    w.load_overlay();
    w.put_u32(sprite_at + q::palette, palette_at);
    // The entry holding the largest single component gives the tint. A nonzero component c becomes
    // 8 * c + 7, so red 20 gives 167, while 0 stays 0. In "green wins" the first entry is brighter
    // in sum, but its best component is 9 against 10 in the second, which gives 4 * 8 + 7 = 39 and
    // 10 * 8 + 7 = 87. With no component above 0 in a usable entry the tint is white.
    const struct {
        const char* name;
        std::vector<u16> entries;
        std::vector<u8> tint;
    } cases[] = {
        {"all clear", std::vector<u16>(16, 0xFFFF), {255, 255, 255}},
        {"all black", std::vector<u16>(16, 0x0001), {255, 255, 255}},
        // red 20 in entry 3; green 20 later only ties
        {"first of a tie", {0x0001, 0x0001, 0x0001, (20 << 11) | 1, (20 << 6) | 1}, {167, 0, 0}},
        {"a clear entry skipped", {0xFFFF, (31 << 1) | 1, (3 << 11) | (2 << 6) | (1 << 1) | 1}, {0, 0, 255}},
        {"green wins", {(5 << 11) | (9 << 6) | (9 << 1) | 1, (4 << 11) | (10 << 6) | 1}, {39, 87, 0}},
    };
    for (const auto& c : cases) {
        // All 16 entries are written every time, the spare ones as black, so that nothing from the
        // case before can win.
        for (u32 n = 0; n < 16; n++) {
            w.put_u16(palette_at + 2 * n, n < c.entries.size() ? c.entries[n] : 0x0001);
        }
        w.call(func_800E457C, {sprite_at, record_at});
        EXPECT_EQ(w.bytes_at(record_at + q::tint, 3), c.tint) << c.name;
    }
}

TEST_F(Hud, AnImageLoadTintsItAndMakesItAnIntensityImage) {
    w.rom().overlay().put_bytes(q::component_shifts, {11, 6, 1});
    w.load_overlay();
    // Image 40: texture file 41, palette file 40 whose strongest is blue.
    std::vector<u8> palette_file;
    for (u32 n = 0; n < 16; n++) {
        // Red 2, green 1 and blue 25 give the tint 23, 15, 207 expected below. Blue is component
        // 2, the index handed to the conversion.
        const u16 e = n == 5 ? static_cast<u16>((2 << 11) | (1 << 6) | (25 << 1) | 1) : 0x0001;
        // Guest halfwords are big-endian, so the high byte goes first.
        palette_file.push_back(static_cast<u8>(e >> 8));
        palette_file.push_back(static_cast<u8>(e));
    }
    w.put_asset(40, palette_file);
    std::vector<u8> texture_file(64, 0);
    texture_file[6] = 3;
    texture_file[7] = 2;
    w.put_asset(41, texture_file);
    // The sprite's lists must exist before the image is loaded, because the load rewrites commands
    // in the head list.
    w.call(func_800E4350, {sprite_at, 2});
    w.put_u16(record_at + 4, 40);
    w.call(func_800E4684, {sprite_at, record_at});
    EXPECT_EQ(w.bytes_at(record_at + q::tint, 3), (std::vector<u8>{23, 15, 207}));
    const auto converted = calls_named("intensity");
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_EQ(converted[0][1], 2u) << "the blue component";
    // The load replaces the first two of the commands that the sprite setup wrote; the third stays
    // as it was.
    EXPECT_EQ(w.list_at(w.u32_at(sprite_at + q::head_list), 3),
              (List{{0xE200001C, 0x00504240}, {0xFC121824, 0xFF33FFFF}, {0xE3000A01, 0}}));
}

// ---- The banner ----

class Banner : public Hud {
protected:
    // The setup call comes after the load because the constants it may use arrive with the
    // overlay. The recording is cleared once more so that calls made by the setup do not count in
    // a test.
    Banner() {
        w.rom().overlay().put_u16(banner::half_width, 0);
        w.rom().overlay().put_words(banner::palettes, {0x80123450});
        w.rom().overlay().put_f64(banner::centring, 0.5);
        w.load_overlay();
        w.call(func_800E3D04);
        landed_calls().clear();
    }
    // Sign-extends the halfword, since states, palette ids and widths are compared with -1 and 0.
    s16 half(u32 address) { return static_cast<s16>(w.u16_at(address)); }
    // The strip's fill rectangle in this frame's list, 0 for none.
    u32 frame() {
        // Runs one banner frame and then reads the list that frame left on the node. Each call
        // moves the banner on by a frame, so calling it twice is not the same as reading twice.
        // Along the way it checks that the list fits its buffer.
        w.call(func_800E3F54);
        const u32 list = w.u32_at(banner::node + 0x10);
        EXPECT_LE(w.list_at(list, 300).size() * 8, banner::buffer_size);
        for (const auto& [w0, w1] : w.list_at(list)) {
            if ((w0 & 0xFF000000u) == 0xF6000000u) {
                return w0;
            }
        }
        return 0;
    }
    // Builds the first word of the fill rectangle, whose right edge is 240 plus the half width,
    // placed from bit 14 up. For 24 that is 264 << 14 = 0x420000, which makes the word 0xF6420338.
    static u32 fill_for(s16 width) { return 0xF6000338u | ((static_cast<u32>(width + 240) << 14) & 0xFFC000u); }
};

TEST_F(Banner, TheStripOpensBy24ThenShowsItsTextAndSounds) {
    w.call(func_800E38C8, {3});
    // Nine steps of 24 reach 216. The tenth would give 240 and is held at 239, and that is the
    // frame in which the text gets its palette and the sound starts, once.
    const std::vector<s16> widths = {24, 48, 72, 96, 120, 144, 168, 192, 216, 239};
    for (std::size_t f = 0; f < widths.size(); f++) {
        w.call(func_800E38C8, {3});
        EXPECT_EQ(frame(), fill_for(widths[f])) << f;
        EXPECT_EQ(half(banner::half_width), widths[f]);
        const bool open = widths[f] == 239;
        EXPECT_EQ(half(banner::record_a + banner::palette_id), open ? 0 : -1) << f;
        EXPECT_EQ(calls_named("sound").size(), open ? 1u : 0u) << f;
    }
    EXPECT_EQ(calls_named("sound").at(0)[0], 0x410u);
    w.call(func_800E38C8, {3});
    EXPECT_EQ(half(banner::counter), 1) << "each request keeps the counter at 1";
}

TEST_F(Banner, WithoutRequestsTheBannerClosesAfterCounterThree) {
    w.call(func_800E38C8, {3});
    // The strip needs ten frames to open fully, so twelve leave it at rest with its text shown.
    for (int f = 0; f < 12; f++) {
        w.call(func_800E38C8, {3});
        frame();
    }
    EXPECT_EQ(half(banner::state), 3);
    // A request sets the counter to 1 and the frame after it makes it 2. Without further requests
    // the banner lasts one more frame in state 3, and the next one sets the state to -1.
    EXPECT_EQ(half(banner::counter), 2);
    frame();
    EXPECT_EQ(half(banner::state), 3);
    frame();
    EXPECT_EQ(half(banner::state), -1) << "the counter reached 3";
    // The strip shrinks by 24 a frame, and an empty frame hides the node.
    EXPECT_EQ(frame(), fill_for(239));
    EXPECT_EQ(frame(), fill_for(215));
    while (half(banner::half_width) > 0) {
        frame();
    }
    EXPECT_EQ(frame(), 0u);
    EXPECT_TRUE(hidden(banner::node));
    // The hidden node still gets a valid list, made of the end command alone.
    EXPECT_EQ(w.list_at(w.u32_at(banner::node + 0x10)), (List{{0xDF000000, 0}}));
}

TEST_F(Banner, ARequestForId4WhileATextShowsIsNeverRendered) {
    w.call(func_800E38C8, {3});
    const u32 renders = static_cast<u32>(calls_named("render").size());
    // There has to be a text on show here, or the next request would have nothing to release.
    ASSERT_NE(w.u32_at(banner::record_a + banner::slot), 0u);
    // State 4 marks that a shown text has just been released, and it equals the requested id. The
    // second request therefore finds its own id already current and renders nothing.
    w.call(func_800E38C8, {4});
    EXPECT_EQ(half(banner::state), 4) << "the release marker";
    EXPECT_EQ(w.u32_at(banner::record_a + banner::slot), 0u);
    w.call(func_800E38C8, {4});
    EXPECT_EQ(half(banner::state), 4);
    EXPECT_EQ(calls_named("render").size(), renders) << "taken as current, never rendered";
    EXPECT_EQ(w.u32_at(banner::record_a + banner::slot), 0u);
}

TEST_F(Banner, State5DrawsAtTheTopWithoutAStripFromItsSecondFrame) {
    // The palette id stays at -1 in the first frame, which keeps the text undrawn, and becomes 0
    // in the second. State 5 has no strip to wait for.
    w.call(func_800E38C8, {5});
    EXPECT_EQ(frame(), 0u);
    EXPECT_EQ(half(banner::record_a + banner::palette_id), -1) << "not in its first frame";
    w.call(func_800E38C8, {5});
    EXPECT_EQ(frame(), 0u) << "no strip";
    EXPECT_EQ(half(banner::record_a + banner::top_y), 16);
    EXPECT_EQ(half(banner::record_a + banner::palette_id), 0);
    EXPECT_FALSE(hidden(banner::node)) << "its text is drawn";
}

class Result : public Banner {
protected:
    Result() {
        // Gives each of the four players an own name id, 0x105 to 0x108, and maps index i to
        // itself. The a0 of a name lookup then tells which player was asked for.
        for (u32 i = 0; i < 4; i++) {
            w.put_u16(0x80073800 + 2 * i, static_cast<u16>(0x105 + i));
            w.put_u32(0x8009DF78 + 4 * i, i);
        }
        auto rom = w.rom().overlay();
        // Short strings, each different, so that the finished line shows which of them were
        // joined.
        rom.put_bytes(banner::joiner, {'&', 0});
        rom.put_bytes(banner::single_suffix, {'W', 0});
        rom.put_bytes(banner::team_suffix, {'T', 0});
        rom.put_bytes(banner::no_team, {'N', 'T', 0});
        rom.put_bytes(banner::other_suffix, {'O', 0});
        rom.put_bytes(banner::no_winner, {'N', 'W', 0});
        // The base fixture has already loaded the overlay and run the setup without these strings,
        // so both are repeated.
        w.load_overlay();
        w.call(func_800E3D04);
        landed_calls().clear();
    }
    // Turns the recorded name ids back into player indexes, in the order of the lookups.
    std::vector<u32> named() {
        std::vector<u32> out;
        for (const auto& args : calls_named("name")) {
            out.push_back(args[0] - 0x105);
        }
        return out;
    }
};

TEST_F(Result, TheResultLineByWinnersAndTeams) {
    // Bits 0 to 3 of result name winners: 0x4 is player 2. Bits 4 to 7 are marks: 0x20 is player
    // 1. A single mark takes the place of a winner whose word at 0x8009CE38 is 0, unless option
    // 0x10000 is set. Option 0x200 switches to teams, so 0x8 looks up players 2 and 3. The names
    // themselves add nothing to the text here, which is why only the joiner and suffixes appear.
    const struct {
        const char* name;
        u32 result, teams, options, pair;
        std::string text;
        std::vector<u32> names;
    } cases[] = {
        {"no winner", 0x0, 0, 0, 0, "NW", {}},
        {"no team", 0x0, 0, 0x200, 0, "NT", {}},
        {"a single winner", 0x4, 0, 0, 0, "W", {2}},
        {"the marked one instead", 0x4 | 0x20, 0x4, 0, 0, "O", {1}},
        {"not with the option bit", 0x4 | 0x20, 0x4, 0x10000, 0, "W", {2}},
        {"two marked ones", 0x4 | 0x20 | 0x10, 0x4, 0, 0, "W", {2}},
        {"a team", 0x8, 0, 0x200, 0, "&T", {2, 3}},
        {"the pair result", 0x4, 0, 0x200, 2, "W", {2}},
    };
    for (const auto& c : cases) {
        landed_calls().clear();
        // A stored result code blocks later calls, so it is set back to -1 before each case.
        // Without this, all cases after the first would see the first one's text.
        w.put_u16(banner::result_code, 0xFFFF);
        w.put_u32(0x800974B4, c.result);
        for (u32 i = 0; i < 4; i++) {
            // The sense is inverted: a set bit in teams writes 0 for that player, a clear bit
            // writes 1.
            w.put_u32(0x8009CE38 + 4 * i, (c.teams >> i) & 1u ? 0 : 1);
        }
        w.put_u32(setup::match_option, c.options);
        w.put_u32(0x8009D990, c.pair);
        w.call(func_800E3A24, {7});
        EXPECT_EQ(w.string_at(banner::result_text), c.text) << c.name;
        EXPECT_EQ(named(), c.names) << c.name;
        EXPECT_EQ(half(banner::result_code), 7) << c.name;
        EXPECT_EQ(half(banner::record_b + banner::palette_id), 0) << c.name;
        EXPECT_EQ(calls_named("render").at(0)[0], banner::result_text) << c.name;
    }
}

TEST_F(Result, OnlyTheFirstCallCounts) {
    w.put_u32(0x800974B4, 0);
    w.call(func_800E3A24, {3});
    // Player 0 as the winner would give another line, so an unchanged "NW" proves that the second
    // call did nothing.
    w.put_u32(0x800974B4, 0x1);
    w.call(func_800E3A24, {9});
    EXPECT_EQ(half(banner::result_code), 3);
    EXPECT_EQ(w.string_at(banner::result_text), "NW");
    // From its first frame on the banner's list stays as it was.
    frame();
    const u32 list = w.u32_at(banner::node + 0x10);
    w.call(func_800E38C8, {2});
    w.call(func_800E3F54);
    EXPECT_EQ(w.u32_at(banner::node + 0x10), list);
}

TEST_F(Result, ATooLongResultIsCutAt255Bytes) {
    std::vector<u8> long_suffix(400, 'x');
    long_suffix.push_back(0);
    w.rom().overlay().put_bytes(banner::no_winner, long_suffix);
    w.load_overlay();
    w.call(func_800E3D04);
    // A marker in the first byte after the 256-byte buffer, which holds 255 characters and the
    // closing zero. It is set after the setup call so that the setup cannot disturb it.
    w.put_u8(banner::result_text + 256, 0x5A);
    w.put_u32(0x800974B4, 0);
    w.call(func_800E3A24, {0});
    EXPECT_EQ(w.string_at(banner::result_text), std::string(255, 'x'));
    EXPECT_EQ(w.u8_at(banner::result_text + 256), 0x5Au) << "nothing past the buffer";
}

TEST_F(Banner, ARecordWithoutATextDrawsNothing) {
    // Palette id 0 would let the text be drawn, so the empty slot alone has to stop it.
    w.put_u16(banner::record_a + banner::palette_id, 0);
    w.put_u32(banner::record_a + banner::slot, 0);
    // The draw function gets the address of a word that holds the write position. If that word
    // does not move, no command was added.
    const u32 cursor_word = data_at + 0x3600;
    w.put_u32(cursor_word, data_at + 0x4000);
    w.call(func_800E40A8, {cursor_word, banner::record_a});
    EXPECT_EQ(w.u32_at(cursor_word), data_at + 0x4000);
}

// ---- Scripted labels ----

class Labels : public Hud {
protected:
    Labels() {
        w.rom().overlay().put_f64(labels::rest_scale_x, 2.0);
        w.rom().overlay().put_f64(labels::rest_scale_y, 1.0);
        w.load_overlay();
        w.call(func_800E4A38);
    }
    // Packs one move: slot from bit 30, n from bit 24, half of x from bit 16, y from bit 8 and
    // alpha at the bottom. Halving x lets a screen position fit in a byte, at the cost of odd
    // values. Slot 1 to (100, 60) with alpha 200 and bit 28 set is 0x50323CC8. y and alpha must
    // stay below 256 or they spill into the next field.
    static u32 move(u32 slot, u32 n, u32 x, u32 y, u32 alpha, u32 extra = 0) {
        return slot << 30 | extra | n << 24 | (x / 2) << 16 | y << 8 | alpha;
    }
    // The words must end with a 0, which closes the script. The game sets label_script back to 0
    // when a script is over, so each script needs a new call.
    void script(const std::vector<u32>& words) {
        for (std::size_t n = 0; n < words.size(); n++) {
            w.put_u32(script_at + 4 * static_cast<u32>(n), words[n]);
        }
        w.put_u32(game::hud::label_script, script_at);
    }
    u32 node(u32 i) { return labels::nodes + 220 * i; }
    u32 slot(u32 i) { return labels::slot(i); }
    void frame() { w.call(func_800E4C94); }
    static constexpr u32 script_at = data_at + 0x5000;
};

TEST_F(Labels, AnImmediateMoveLandsWithoutDrawing) {
    // With n = 0 the move has no frames to run and lands in the frame that reads it. Nothing is
    // moving afterwards, so the script also ends in that frame.
    script({move(1, 0, 100, 60, 200, 0x10000000), 0});
    frame();
    EXPECT_EQ(w.f32_at(slot(1) + labels::x), 100.0f);
    EXPECT_EQ(w.f32_at(slot(1) + labels::y), 60.0f);
    EXPECT_EQ(w.f32_at(slot(1) + labels::alpha), 200.0f);
    EXPECT_EQ(w.f32_at(slot(1) + labels::scale_x), 4.0f) << "bit 28 jumps the scale";
    EXPECT_TRUE(hidden(node(1))) << "not drawn by that move";
    EXPECT_EQ(w.u32_at(game::hud::label_script), 0u) << "no slot moved this frame";
}

TEST_F(Labels, AMoveEasesOverItsFramesAndAZeroAlphaHidesOnTheLast) {
    script({move(2, 1, 40, 50, 0), 0});
    // Starts from a visible alpha, so that the 0 read later is the work of the move.
    w.put_f32(slot(2) + labels::alpha, 90.0f);
    frame();
    EXPECT_EQ(w.u8_at(slot(2) + labels::frames), 1u) << "1 frame for n = 1, taken next frame";
    frame();
    EXPECT_EQ(w.f32_at(slot(2) + labels::alpha), 0.0f);
    EXPECT_TRUE(hidden(node(2)));
    // A move of 5 frames toward alpha 100 draws on each of them.
    script({move(2, 2, 100, 100, 100), 0});
    frame();
    for (int f = 0; f < 5; f++) {
        frame();
        EXPECT_FALSE(hidden(node(2))) << f;
    }
    EXPECT_EQ(w.f32_at(slot(2) + labels::x), 100.0f);
    EXPECT_EQ(w.u32_at(node(2) + 0x10), w.u32_at(labels::sprites + 52 * 2 + q::head_list));
}

TEST_F(Labels, EveryCommandWaitsOnItsSlotAndTheScriptEndsAfterAStillFrame) {
    // The sound command carries its id from bit 8 up and has 0 in its slot bits, so it waits until
    // slot 0 stands still. The move for slot 1 comes after it and is held up too, although slot 1
    // is free.
    script({move(0, 2, 10, 10, 255), 0x38000000u | (0x123 << 8), move(1, 0, 20, 20, 255), 0});
    // The move is taken in frame 1 and runs its 5 frames in frames 2 to 6.
    int frames = 0;
    // The limit of 10 keeps a missing sound from looping for ever.
    while (calls_named("sound").empty() && frames < 10) {
        frame();
        frames++;
        EXPECT_EQ(w.u8_at(slot(1) + labels::frames), 0u);
    }
    EXPECT_EQ(frames, 6) << "the sound waits on slot 0";
    EXPECT_EQ(calls_named("sound").at(0)[0], 0x123u);
    EXPECT_EQ(w.f32_at(slot(1) + labels::x), 20.0f) << "the command after it goes on in that frame";
    EXPECT_NE(w.u32_at(game::hud::label_script), 0u) << "slot 0 moved in this frame";
    frame();
    EXPECT_EQ(w.u32_at(game::hud::label_script), 0u);
}

TEST_F(Labels, AnImageCommandForAVisibleSlotCostsOneFrame) {
    w.rom().overlay().put_bytes(q::component_shifts, {11, 6, 1});
    // The shifts come in with a new load of the overlay, so the label setup is run again after it.
    w.load_overlay();
    w.call(func_800E4A38);
    w.put_asset(60, std::vector<u8>(32, 0));
    w.put_asset(61, std::vector<u8>(64, 0));
    // Slot 3 is shown.
    script({move(3, 1, 10, 10, 255), (3u << 30) | (60 << 8), 0});
    frame();
    frame();
    EXPECT_EQ(w.u32_at(node(3) + 0x10), w.u32_at(labels::sprites + 52 * 3 + q::head_list)) << "drawn";
    EXPECT_TRUE(hidden(node(3))) << "then hidden for the image";
    EXPECT_EQ(w.u16_at(slot(3) + labels::image), 0u);
    frame();
    EXPECT_EQ(w.u16_at(slot(3) + labels::image), 60u) << "loaded on the next frame";
}

// ---- The selection box ----

class Box : public Hud {
protected:
    Box() {
        w.rom().overlay().put_u8(box::placed_offset, 110);
        w.rom().overlay().put_halves(box::sounds, {0x301, 0x302, 0x303, 0x304});
        w.load_overlay();
        w.call(func_800E4350, {box::box_sprite, 1});
        w.call(func_800E4350, {box::frame_sprite, 1});
        // Both nodes start with the hide flag set, value at -1 for nothing chosen and the offset
        // at 110, the fully out position, so a slide begins from a known state.
        for (const u32 n : {box::box_node, box::frame_node}) {
            w.call(func_80001740, {n, 5, 0, 0, 0});
            w.call(func_80001814, {n, 0});
            w.put_u32(w.u32_at(n + 0x14), 0x80);
        }
        w.put_u8(box::value, 0xFF);
        w.put_u8(box::offset, 110);
    }
    s8 offset() { return static_cast<s8>(w.u8_at(box::offset)); }
    u32 vertex_x() { return w.u16_at(w.u32_at(box::box_sprite + q::vertices)); }
};

TEST_F(Box, TheBoxSlidesInAndOut) {
    // Only the low half of the argument counts, so the value is 2 and its sound is the third table
    // entry, 0x303.
    w.call(func_800E9B70, {0x10002});
    EXPECT_FALSE(hidden(box::box_node));
    EXPECT_FALSE(hidden(box::frame_node));
    EXPECT_EQ(calls_named("sound").at(0)[0], 0x303u);
    std::vector<int> in;
    for (int f = 0; f < 15; f++) {
        w.call(func_800E9C50);
        in.push_back(offset());
    }
    // Each step covers a quarter of the way left to 7, rounded up: 110 - 26 = 84, then 84 - 20 =
    // 64. The rounding up is what lets the last steps, 10, 9, 8, still arrive at 7.
    EXPECT_EQ(in, (std::vector<int>{84, 64, 49, 38, 30, 24, 19, 16, 13, 11, 10, 9, 8, 7, 7}));
    EXPECT_EQ(vertex_x(), 377u);
    w.call(func_800E9B60);
    std::vector<int> out;
    for (int f = 0; f < 13; f++) {
        w.call(func_800E9C50);
        out.push_back(offset());
        EXPECT_FALSE(hidden(box::box_node)) << f;
    }
    // The box is still shown in the frame that reaches 110; hiding takes one frame more.
    EXPECT_EQ(out.back(), 110);
    w.call(func_800E9C50);
    EXPECT_TRUE(hidden(box::box_node)) << "hidden on the next frame";
    EXPECT_TRUE(hidden(box::frame_node));
}

TEST_F(Box, TheVerticesAreRewrittenOnlyWhenTheOffsetChanges) {
    w.call(func_800E9B70, {5});
    // Fourteen frames bring the offset to its rest at 7, so the marker put into the first vertex
    // next survives unless the vertices are written again.
    for (int f = 0; f < 14; f++) {
        w.call(func_800E9C50);
    }
    const u32 v = w.u32_at(box::box_sprite + q::vertices);
    w.put_u16(v, 0x7777);
    w.call(func_800E9C50);
    EXPECT_EQ(w.u16_at(v), 0x7777u) << "at rest";
    EXPECT_TRUE(calls_named("sound").empty()) << "values 4 to 11 have no sound";
}

TEST_F(Box, ValuesPastTheTableRepeatsAndNegativesAreIgnored) {
    w.call(func_800E9B70, {3});
    landed_calls().clear();
    // 3 repeats the current value, 12 and 200 lie past the table, and the last two are -1 and -2
    // as signed halfwords. The first call's own sound was cleared above, so any sound found here
    // comes from these.
    for (const u32 v : {3u, 12u, 200u, 0xFFFFu, 0xFFFEu}) {
        w.call(func_800E9B70, {v});
        EXPECT_EQ(static_cast<s8>(w.u8_at(box::value)), 3) << v;
    }
    EXPECT_TRUE(calls_named("sound").empty());
}

// ---- The timed event banner ----

class TimedEvent : public Hud {
protected:
    static constexpr u32 lists_at = data_at + 0x6000;
    TimedEvent() {
        // Event 3: images 0, 7 (entries 2, 16) then wrap; event 8: one image then the end.
        w.put_halves(lists_at, {2, 16, 0xFFFF});
        w.put_bytes(lists_at + 0x40, {3, 2});
        w.put_halves(lists_at + 0x80, {12, 0});
        w.put_bytes(lists_at + 0xC0, {2});
        auto rom = w.rom().overlay();
        // The tables hold one four-byte pointer per event id, so event 3 sits at offset 12.
        rom.put_u32(te::entry_lists + 4 * 3, lists_at);
        rom.put_u32(te::duration_lists + 4 * 3, lists_at + 0x40);
        rom.put_u32(te::entry_lists + 4 * 8, lists_at + 0x80);
        rom.put_u32(te::duration_lists + 4 * 8, lists_at + 0xC0);
        rom.put_u32(te::entry_lists + 4 * 2, lists_at + 0x80);
        rom.put_u32(te::duration_lists + 4 * 2, lists_at + 0xC0);
        rom.put_words(te::label_scripts, {0x80405500, 0x80405600});
        w.load_overlay();
        w.call(func_80001740, {te::node, 5, 0, 0, 0});
        w.call(func_80001814, {te::node, 0});
        for (u32 k = 0; k < 3; k++) {
            w.put_u32(te::buffer_words + 4 * k, data_at + 0x7000 + 0xA00 * k);
        }
        // Timed events are switched on and the last one is marked as ended, so a fill starts from
        // rest.
        w.put_u16(match::timed_event_shown, 1);
        w.put_u16(te::ended, 0x80);
    }
    s16 slide() { return static_cast<s16>(w.u16_at(te::slide)); }
    void frame() {
        w.call(func_800EA2C8);
        const u32 list = w.u32_at(te::node + 0x10);
        EXPECT_LE(w.list_at(list, 400).size() * 8, te::buffer_size);
    }
};

TEST_F(TimedEvent, TheBannerSlidesInHalvingItsWayAndOutBy20) {
    // Only the low byte of the argument is the event id.
    w.call(func_800EA5A8, {0xFFFFFF03});
    EXPECT_EQ(static_cast<s8>(w.u8_at(te::event_id)), 3);
    std::vector<int> in;
    for (int f = 0; f < 9; f++) {
        in.push_back(slide());
        frame();
    }
    // Each value is read before its frame runs. A frame covers half of the way left to 128, and
    // the final single step from 127 still arrives.
    EXPECT_EQ(in, (std::vector<int>{0, 64, 96, 112, 120, 124, 126, 127, 128}));
    w.call(func_800EA984);
    EXPECT_EQ(static_cast<s8>(w.u8_at(te::countdown)), 120);
    int frames = 0;
    // Waits for both signs of the end, the slide back at 0 and the ended bit set. From 128 in
    // steps of 20 that takes seven frames, since six only cover 120.
    while (slide() > 0 || (w.u16_at(te::ended) & 0x80) == 0) {
        frame();
        frames++;
        ASSERT_LT(frames, 20);
    }
    EXPECT_EQ(frames, 7);
    EXPECT_TRUE(hidden(te::node));
}

TEST_F(TimedEvent, EntriesStepByTheirDurationsAndAMinusOneWraps) {
    w.call(func_800EA5A8, {3});
    std::vector<int> images;
    for (int f = 0; f < 10; f++) {
        const s8 i = static_cast<s8>(w.u8_at(te::image));
        images.push_back(i);
        EXPECT_EQ(w.u16_at(te::y), i < 5 ? 80u : 111u) << "images from 5 sit lower";
        frame();
    }
    // Follows the durations: three frames of image 0, two of image 7, then the list starts again.
    EXPECT_EQ(images, (std::vector<int>{0, 0, 0, 7, 7, 0, 0, 0, 7, 7}));
    // An entry of 0 ends the event.
    w.call(func_800EA5A8, {8});
    frame();
    frame();
    EXPECT_EQ(w.u8_at(te::event_id), 0u);
}

TEST_F(TimedEvent, ARefillRestartsTheListInPlaceAndAZeroLayoutEndsIt) {
    w.call(func_800EA5A8, {3});
    // After four frames the second entry is showing and the slide is at 120, so both the reset
    // entry and the kept slide can be told apart from a fresh start.
    for (int f = 0; f < 4; f++) {
        frame();
    }
    const s16 here = slide();
    w.call(func_800EA5A8, {3});
    EXPECT_EQ(static_cast<s8>(w.u8_at(te::entry)), 0);
    EXPECT_EQ(slide(), here);
    w.put_u16(match::timed_event_shown, 0);
    w.call(func_800EA5A8, {3});
    EXPECT_EQ(w.u8_at(te::event_id), 0u) << "the fill ends the event";
}

TEST_F(TimedEvent, Event8StartsItsLabelScript) {
    w.call(func_800EA658);
    EXPECT_EQ(static_cast<s8>(w.u8_at(te::event_id)), 8);
    EXPECT_EQ(w.u32_at(0x801586EC), 0x80405500u);
    // With a script running, none is started.
    w.call(func_800EA74C);
    EXPECT_EQ(static_cast<s8>(w.u8_at(te::event_id)), 2);
    EXPECT_EQ(w.u32_at(0x801586EC), 0x80405500u);
}

// With timed events off, the two fills that start label scripts only end the
// current event: no script choice is written and no script starts.
TEST_F(TimedEvent, WithTimedEventsOffTheScriptFillsOnlyEndTheEvent) {
    const struct {
        const char* what;
        zarn::GuestFunction* fill;
    } fills[] = {{"event 8", func_800EA658}, {"event 2", func_800EA74C}};
    for (const auto& f : fills) {
        // Event 3 is started while timed events are on, so the fill has a running event to end.
        // The switch, the script word and the marker in script_choice are set after that, so
        // whatever the start wrote cannot blur the checks.
        w.call(func_800EA5A8, {3});
        w.put_u16(match::timed_event_shown, 0);
        w.put_u32(0x801586EC, 0);
        w.put_u16(te::script_choice, 0x7777);
        w.call(f.fill);
        EXPECT_EQ(w.u8_at(te::event_id), 0u) << f.what << ": the current event ends";
        EXPECT_EQ(static_cast<s8>(w.u8_at(te::countdown)), 120) << f.what;
        EXPECT_EQ(w.u16_at(te::script_choice), 0x7777u) << f.what << ": no script chosen";
        EXPECT_EQ(w.u32_at(0x801586EC), 0u) << f.what << ": no script started";
        // Switched on again, or event 3 could not start for the next fill.
        w.put_u16(match::timed_event_shown, 1);
    }
}

} // namespace
} // namespace hud_pieces_cases
