// The message banner across the lower middle of the screen: a translucent
// strip that opens, shows a character's name while it is requested and
// closes again; and the result line built once at the end of a match.
#include "game/display_list_writer.hpp"
#include "game/functions.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/kernel/text/text.hpp"
#include "game/overlay_a/images/text_sprite_slot.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"

#include "../overlay_terms.hpp"
#include "../screen_nodes.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using game::overlay_terms::half;
using game::overlay_terms::set_half;
using namespace game::match_banner;
namespace dl = game::display_list;
namespace slot_layout = game::text_sprite_slot;
namespace nodes = game::screen_nodes;
using game::DisplayListWriter;
namespace setup = game::overlay_b_setup_words;

namespace {

// The strip changes by 24 a frame. Opening from 0 it passes 24, 48 and so on to 216; the tenth
// step would give 240 and is cut to 239. Closing also draws ten frames, from 239, 215 and so on
// down to 23, before the width is stored as 0.
constexpr s16 strip_step = 24;
constexpr s16 strip_widest = 239;
constexpr s16 banner_y = 180;
constexpr s16 top_y_value = 16;

// The result counts as a signed 16-bit number: its low half is sign-extended, so 0xFFFF becomes
// 0xFFFFFFFF and the upper half of the returned word is dropped.
GUEST_INLINE u32 character_id(u8* rdram, guest_context* ctx, u32 i) {
    return static_cast<u32>(static_cast<s32>(static_cast<s16>(call(rdram, ctx, func_80013C8C, {i}))));
}

void put_record(u8* rdram, u32 record, s16 palette, s16 scale, s16 x, s16 y) {
    set_half(rdram, record + palette_id, palette);
    set_half(rdram, record + scale, scale);
    set_half(rdram, record + centre_x, x);
    set_half(rdram, record + top_y, y);
    // Zero means that the record holds no text. Nothing is released here, so a text still held
    // must be given up before the record is set again.
    write_u32(rdram, record + slot, 0);
}

void strip(DisplayListWriter& out, s16 w) {
    out.put(dl::cmd_primitive_colour, 0x00000080);
    out.put(dl::cmd_render_mode, 0x00504240);
    out.put(0xFCFFFFFF, 0xFFFDF6FB);
    out.put(dl::cmd_cycle_type, 0x00000000);
    // The two edges are w + 240 and 239 - w, so the strip grows evenly to both sides: w = 24 gives
    // 264 and 215, w = 239 gives 479 and 0. A w above 239 would make the second edge negative, and
    // the mask would turn it into a large positive one.
    out.put(0xF6000338 | ((static_cast<u32>(w + 240) << 14) & 0xFFC000u),
            ((static_cast<u32>(239 - w) << 14) & 0xFFC000u) | 0x2C8u);
    out.put(dl::cmd_pipe_sync, 0x00000000);
}

// Appends string s at the text's end, at most up to the buffer's last byte;
// returns where the terminating zero went.
u32 append(u8* rdram, guest_context* ctx, u32 end, u32 s) {
    const u32 last = result_text + result_text_size - 1;
    u32 length = 0;
    while (read_u8(rdram, s + length) != 0) {
        length++;
    }
    // The terminating zero has to fit too. With end + length equal to last, the zero lands in the
    // buffer's final byte, which is still allowed.
    if (end + length <= last) {
        return call(rdram, ctx, func_80006CB8, {end, s});
    }
    // The result names and phrases overflow the buffer: they are cut.
    while (end < last && read_u8(rdram, s) != 0) {
        write_u8(rdram, end++, read_u8(rdram, s++));
    }
    // After a cut, end equals last, so a later non-empty piece copies nothing and only writes this
    // zero again. Callers can therefore go on appending without checking.
    write_u8(rdram, end, 0);
    return end;
}

u32 append_name(u8* rdram, guest_context* ctx, u32 end, u32 i) {
    const u32 name = call(rdram, ctx, func_80009980,
                          {character_id(rdram, ctx, i), read_u32(rdram, setup::slot(setup::slot_colours, i))});
    return append(rdram, ctx, end, name);
}

} // namespace

// The strip (growing while a banner shows, shrinking after), the banner text
// and the frame count, appended at the cursor word a0.
void func_800E3610(u8* rdram, guest_context* ctx) {
    // The caller passes the address of a cursor word, not the cursor itself. The word is stored
    // back only on paths that may draw, so a caller can compare it with its start to learn whether
    // the list is still empty.
    const u32 cursor_word = reg_u32(ctx, a0);
    DisplayListWriter out(rdram, read_u32(rdram, cursor_word));
    const s16 s = half(rdram, state);
    const s16 c = half(rdram, counter);
    s16 w = half(rdram, half_width);
    if (s < 0) {
        // A negative state closes the strip without the text. The current width is drawn before it
        // shrinks, and once it is 0 nothing is appended.
        if (w > 0) {
            strip(out, w);
            w = static_cast<s16>(w - strip_step);
            set_half(rdram, half_width, w < 0 ? 0 : w);
            write_u32(rdram, cursor_word, out.cursor());
        }
        return;
    }
    s16 y = banner_y;
    if (s == top_state) {
        y = top_y_value;
        // The top position has no strip to wait for, so the text is released for drawing on the
        // second frame, when the counter has left 0.
        if (c != 0) {
            set_half(rdram, record_a + palette_id, 0);
        }
    } else {
        // A new request starts from width 0 even if the last strip was still closing. This matters
        // for the test below: from 215 a step lands exactly on 239, not above it, and neither text
        // nor sound would be started.
        if (c == 0) {
            w = 0;
        }
        if (w <= strip_widest - 1) {
            w = static_cast<s16>(w + strip_step);
            // This is reached once per opening, at 216 + 24 = 240. Palette id 0 makes the text
            // drawable only now that the strip is wide enough, and at 239 the outer test stops the
            // sound from repeating.
            if (w > strip_widest) {
                w = strip_widest;
                set_half(rdram, record_a + palette_id, 0);
                call(rdram, ctx, func_80015C24, {open_sound});
            }
        }
        set_half(rdram, half_width, w);
    }
    set_half(rdram, record_a + top_y, y);
    if (s != top_state) {
        strip(out, w);
    }
    // The cursor must be stored before the text is drawn, because func_800E40A8 continues from the
    // word and advances it itself. The writer's own cursor is out of date after that call.
    write_u32(rdram, cursor_word, out.cursor());
    if (half(rdram, record_a + palette_id) != -1) {
        call(rdram, ctx, func_800E40A8, {cursor_word, record_a});
    }
    // The banner lives on repeated requests. Each one sets the counter back to 1; when they stop,
    // the frames with 1, 2 and 3 are still drawn, then the state becomes -1 and the strip closes.
    if (c < 3) {
        set_half(rdram, counter, c + 1);
    } else {
        set_half(rdram, state, -1);
    }
}

// Requests the banner text of banner id a0.
void func_800E38C8(u8* rdram, guest_context* ctx) {
    const s16 n = reg_s16(ctx, a0);
    const s16 s = half(rdram, state);
    // The same id again only keeps the running banner alive; its text is not requested twice.
    if (n == s) {
        if (s >= 0) {
            set_half(rdram, counter, 1);
        }
        return;
    }
    // Palette id -1 keeps the new text hidden until func_800E3610 has opened the strip, and
    // counter 0 tells it to start anew.
    set_half(rdram, record_a + palette_id, -1);
    set_half(rdram, counter, 0);
    const u32 held = read_u32(rdram, record_a + slot);
    // Changing the text takes two calls: this one releases the old text, and a later one finds the
    // slot empty and requests the new. A banner that has run out still holds its text, so asking
    // for the same id again comes through here too.
    if (held != 0) {
        set_half(rdram, state, release_marker);
        call(rdram, ctx, func_80009290, {held});
        write_u32(rdram, record_a + slot, 0);
        return;
    }
    set_half(rdram, state, n);
    const u32 id = static_cast<u32>(static_cast<s32>(n));
    const u32 text = call(rdram, ctx, func_80009964, {character_id(rdram, ctx, id), id});
    write_u32(rdram, record_a + slot, call(rdram, ctx, func_80008EE8, {text, text_style}));
}

// Builds and renders the result line for result code a0, once a match.
void func_800E3A24(u8* rdram, guest_context* ctx) {
    const s16 r = reg_s16(ctx, a0);
    // A code of 0 or more marks the line as built, so later calls change nothing until
    // func_800E3D04 puts -1 back.
    if (half(rdram, result_code) >= 0) {
        return;
    }
    set_half(rdram, result_code, r);
    set_half(rdram, game::hud::meters_enabled, 0);
    const u32 m = read_u32(rdram, setup::result_word);
    s32 k = -1, j = -1, n = 0;
    for (u32 i = 0; i < 4; i++) {
        // Bits 0 to 3 give k, bits 4 to 7 give j and n, where slots with a zero controller word
        // are skipped. With m = 0x21, k is 0, and j is 1 and n is 1 if slot 1's word is not zero.
        // If several bits are set, the highest slot is kept.
        if ((m & (1u << i)) != 0) {
            k = static_cast<s32>(i);
        } else if ((m & (1u << (i + 4))) != 0 && read_u32(rdram, setup::slot(setup::slot_controllers, i)) != 0) {
            j = static_cast<s32>(i);
            n++;
        }
    }
    const u32 options = read_u32(rdram, setup::match_option);
    u32 end = result_text;
    write_u8(rdram, end, 0);
    if ((options & 0x200) == 0) {
        if (k < 0) {
            end = append(rdram, ctx, end, no_winner);
        } else {
            // The line names slot k unless k's controller word is zero and exactly one slot was
            // counted in n. Then it names j with the other suffix; n == 1 also guarantees that j
            // is not -1.
            s32 c = k;
            if (read_u32(rdram, setup::slot(setup::slot_controllers, static_cast<u32>(k))) == 0 && n == 1 &&
                (options & 0x10000) == 0) {
                c = j;
            }
            end = append_name(rdram, ctx, end, static_cast<u32>(c));
            end = append(rdram, ctx, end, c == k ? single_suffix : other_suffix);
        }
    } else if (k < 0) {
        end = append(rdram, ctx, end, no_team);
    } else if (k == 2 && read_u32(rdram, setup::setup_kind) == 2) {
        end = append_name(rdram, ctx, end, 2);
        end = append(rdram, ctx, end, single_suffix);
    } else {
        // Slots pair up as 0 with 1 and 2 with 3, so k = 3 names slots 2 and 3, in the same order
        // as k = 2 does.
        end = append_name(rdram, ctx, end, static_cast<u32>(k) & ~1u);
        end = append(rdram, ctx, end, joiner);
        end = append_name(rdram, ctx, end, static_cast<u32>(k) | 1u);
        end = append(rdram, ctx, end, team_suffix);
    }
    write_u32(rdram, record_b + slot, call(rdram, ctx, func_80008EE8, {result_text, text_style}));
    set_half(rdram, record_b + palette_id, 0);
}

// Sets up the text system, the banner's node and buffers and its records.
void func_800E3D04(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800096D0, {0});
    nodes::set_up(rdram, ctx, node);
    for (u32 p = 0; p < 2; p++) {
        DisplayListWriter out(rdram, buffers + (p << 11));
        // Each buffer is 2048 bytes and begins as a valid empty list.
        out.put(dl::cmd_end, 0);
    }
    put_record(rdram, record_a, -1, 1, 240, 180);
    put_record(rdram, record_b, -1, 1, 240, 140);
    set_half(rdram, state, -1);
    set_half(rdram, spare_half, 0);
    write_u8(rdram, result_text, 0);
    set_half(rdram, result_code, -1);
    set_half(rdram, result_shown, 0);
}

// Releases the banner's texts and the text system.
void func_800E3F04(u8* rdram, guest_context* ctx) {
    // The node lets go of its list before the texts go, since that list may refer to their images.
    write_u32(rdram, node + game::scene_object::display_list, 0);
    for (const u32 record : {record_a, record_b}) {
        const u32 held = read_u32(rdram, record + slot);
        if (held != 0) {
            call(rdram, ctx, func_80009290, {held});
        }
    }
    call(rdram, ctx, func_80009780);
}

// This frame's banner list into the next buffer; v0 = 0.
void func_800E3F54(u8* rdram, guest_context* ctx) {
    // Once the result line has been drawn, no list is built any more: the node keeps the last one,
    // and only the hide check still runs.
    if (half(rdram, result_shown) != 0) {
        if ((call(rdram, ctx, func_8013D980) & 0xFF) != 0) {
            nodes::hide(rdram, node);
        }
    } else {
        // The parity byte switches between the two buffers, so the list handed over last frame is
        // not overwritten by this one.
        const u32 start = buffers + (static_cast<u32>(read_u8(rdram, parity)) << 11);
        const Frame frame(ctx, 16 + 8);
        const u32 cursor_word = frame.address(16);
        write_u32(rdram, cursor_word, start);
        call(rdram, ctx, func_800E3610, {cursor_word});
        if (half(rdram, result_code) >= 0) {
            set_half(rdram, result_shown, 1);
            call(rdram, ctx, func_800E40A8, {cursor_word, record_b});
        }
        // This test has to come before the end command is written, because that command moves the
        // cursor even in an empty list.
        if (read_u32(rdram, cursor_word) == start) {
            nodes::hide(rdram, node);
        } else {
            nodes::show(rdram, node);
        }
        DisplayListWriter out(rdram, read_u32(rdram, cursor_word));
        out.put(dl::cmd_end, 0);
        write_u32(rdram, node + game::scene_object::display_list, start);
        write_u8(rdram, parity, static_cast<u8>((read_u8(rdram, parity) + 1) & 1));
    }
    write_u32(rdram, game::text::budget, 0);
    set_reg(ctx, v0, 0);
}

// Draws text record a1's image at the cursor word a0 unless its palette id is -1.
void func_800E40A8(u8* rdram, guest_context* ctx) {
    const u32 cursor_word = reg_u32(ctx, a0);
    const u32 record = reg_u32(ctx, a1);
    const s16 i = half(rdram, record + palette_id);
    const u32 t = read_u32(rdram, record + slot);
    // A text the cache could not render has no image to draw.
    if (i == -1 || t == 0) {
        return;
    }
    DisplayListWriter out(rdram, read_u32(rdram, cursor_word));
    out.put(0xFC5196A3, 0x112CFE7F);
    out.put(dl::cmd_render_mode, 0x0F0A7008);
    out.put(dl::cmd_cycle_type, 0);
    // Subtracting 0x80000000 turns a KSEG0 address into a physical one: 0x80123400 becomes
    // 0x00123400. The -1 test above must come first, or the index would reach the word before the
    // table.
    out.put(0xFD100000, read_u32(rdram, palettes + 4 * static_cast<u32>(static_cast<s32>(i))) - 0x80000000u);
    out.put(dl::cmd_tile_sync, 0);
    out.put(0xF5000100, 0x07000000);
    out.put(dl::cmd_load_sync, 0);
    out.put(0xF0000000, 0x0703C000);
    out.put(dl::cmd_pipe_sync, 0);
    out.put(dl::cmd_primitive_colour, 0x000000FF);
    out.put(0xFB000000, 0xFFFFFFFF);
    out.put(dl::cmd_filtering, 0);
    out.put(dl::cmd_perspective, 0);
    write_u32(rdram, cursor_word, out.cursor());
    const s32 text_width = read_s16(rdram, t + slot_layout::width);
    const s32 height = read_s16(rdram, t + slot_layout::height);
    const auto s = static_cast<float>(static_cast<double>(half(rdram, record + scale)) * read_f64(rdram, centring));
    // The centre is moved left by the width times s: with s at 0.5, a text 100 wide centred on 240
    // starts at 190.
    const float x = static_cast<float>(half(rdram, record + centre_x)) - static_cast<float>(text_width) * s;
    const auto y = static_cast<float>(half(rdram, record + top_y));
    call(rdram, ctx, func_8000E8A8,
         {cursor_word, call(rdram, ctx, virtual_to_physical_ctx, {read_u32(rdram, t + slot_layout::image)}), 2, 0,
          static_cast<u32>(read_s16(rdram, t + slot_layout::row_width)), static_cast<u32>(height), 64, 32, 0, 0,
          static_cast<u32>(text_width), static_cast<u32>(height), bit_cast<u32>(x), bit_cast<u32>(y)});
    // The image call has moved the cursor word, so a new writer starts from it. The tail then sets
    // perspective and filtering again, which were zeroed for the image and would otherwise stay so
    // for later drawing.
    DisplayListWriter tail(rdram, read_u32(rdram, cursor_word));
    tail.put(dl::cmd_pipe_sync, 0);
    tail.put(dl::cmd_perspective, 0x00080000);
    tail.put(dl::cmd_filtering, 0x00002000);
    write_u32(rdram, cursor_word, tail.cursor());
}
