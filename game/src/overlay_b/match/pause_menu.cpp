// The pause panel: its set-up (screen node, three list buffers, the menu's
// images), the panel sliding open and shut, the menu and its confirmation
// question taking the pausing pad's input, the menu drawn image by image,
// the music muted and given back, and the end code the top loop steers by.
#include "game/display_list_writer.hpp"
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/kernel/asset_file_info.hpp"
#include "game/overlay_b/hud/hud.hpp"
#include "game/overlay_b/match/match_loop.hpp"
#include "game/overlay_b/match_state.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "game/sdk/pad_buttons.hpp"

#include "../screen_nodes.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::pause_menu;
namespace loop = game::match_loop;
namespace ms = game::match_state;
namespace screen = game::screen_nodes;
namespace file_info = game::asset_file_info;
using game::DisplayListWriter;
namespace dl = game::display_list;
using game::guest_calls::bits;
namespace setup = game::overlay_b_setup_words;

namespace {

constexpr u32 restart_post_step = 0x1000; // option word: item 1 leads to the post step
constexpr u32 item_five_offered = 0x0100;
constexpr u32 item_restart = 1;
// Flipping the top bit turns a cached address into the physical one the graphics hardware needs:
// 0x80200000 becomes 0x00200000. An address without that bit would gain it instead.
constexpr u32 physical_bit = 0x80000000u;

// Image ids are file numbers, and the tables start at first_image, so an id below that would read
// in front of the table.
GUEST_INLINE u32 image(const u8* rdram, u32 id) {
    return read_u32(rdram, images + 4 * (id - first_image));
}
GUEST_INLINE float image_xf(const u8* rdram, u32 id) {
    return static_cast<float>(read_s16(rdram, image_x + 2 * (id - first_image)));
}
GUEST_INLINE float image_yf(const u8* rdram, u32 id) {
    return static_cast<float>(read_s16(rdram, image_y + 2 * (id - first_image)));
}

GUEST_INLINE void play(u8* rdram, guest_context* ctx, u32 id) {
    const u32 handle = call(rdram, ctx, func_80015C24, {id});
    call(rdram, ctx, func_800233B0, {handle, 0});
}

GUEST_INLINE bool restart_leads_on(const u8* rdram) {
    return (read_u32(rdram, setup::match_option) & restart_post_step) != 0;
}

// Image id drawn with a palette image at (x, y).
GUEST_INLINE void draw_at(u8* rdram, guest_context* ctx, u32 list, u32 id, u32 palette, float x, float y) {
    call(rdram, ctx, func_800E34C4, {list, image(rdram, id), image(rdram, palette), bits(x), bits(y)});
}
// Image id at its table position.
GUEST_INLINE void draw(u8* rdram, guest_context* ctx, u32 list, u32 id, u32 palette = palette_normal) {
    draw_at(rdram, ctx, list, id, palette, image_xf(rdram, id), image_yf(rdram, id));
}
// The arrow left of image id.
GUEST_INLINE void draw_arrow(u8* rdram, guest_context* ctx, u32 list, u32 id) {
    draw_at(rdram, ctx, list, arrow, palette_normal, image_xf(rdram, id) - 16.0f, image_yf(rdram, id));
}

// Flips bit 0 and keeps the other bits, so a byte holding 0 or 1 swaps between the two.
GUEST_INLINE void toggle(u8* rdram, u32 address) {
    write_u8(rdram, address, static_cast<u8>(read_u8(rdram, address) ^ 1));
}

// The cursor one item on in a direction, past the items that are not offered.
GUEST_INLINE void move_cursor(u8* rdram, s16 step) {
    // Flags are read signed, so 0xFF counts as -1 and is stepped over: with item 1 closed, a step
    // down from 0 lands on 2. The loop ends because item 0 is not closed by the set-up.
    s16 c = read_s16(rdram, cursor);
    do {
        c = static_cast<s16>(c + step);
        if (c < 0) {
            c = static_cast<s16>(item_count - 1);
        } else if (c >= static_cast<s16>(item_count)) {
            c = 0;
        }
    } while (read_s8(rdram, item_flags + static_cast<u32>(c)) < 0);
    write_u16(rdram, cursor, static_cast<u16>(c));
}

} // namespace

// One slide step of the panel and its background; a1 = 1 opens. v0 = 1 once
// the move has reached its end.
void func_800E2000(u8* rdram, guest_context* ctx) {
    // The list argument is the address of a word holding the write position. It is read on entry
    // and stored back after the last command, which lets the next drawing step carry on from
    // there.
    const u32 list = reg_u32(ctx, a0);
    const u32 direction = reg_u32(ctx, a1);
    const s32 step = read_u8(rdram, slide_step);
    const s32 t = read_s8(rdram, opening_offsets + static_cast<u32>(step));
    // The edges move away from the middle line y = 120. Bottom is in quarter pixels, as the
    // rectangle command takes it, and equals 125 + t pixels. An offset of 40 gives a panel from 75
    // to 165.
    const u32 top = static_cast<u32>(115 - t);
    const u32 bottom = static_cast<u32>(4 * t + 500);
    DisplayListWriter out(rdram, read_u32(rdram, list));
    out.put(0xFA000000u, 0x00000080u);
    out.put(dl::cmd_render_mode, 0x00504240u);
    out.put(0xFCFFFFFFu, 0xFFFDF6FBu);
    out.put(dl::cmd_cycle_type, 0);
    out.put(0xF63C01E0u, 0x0026C000u | ((top * 4) & 0xFFC));
    out.put(0xF65141E0u, 0x003C0000u | ((top & 0x3FF) * 4));
    out.put(0xF63C0000u | (bottom & 0xFFC), 0x0026C1E0u);
    out.put(0xF6514000u | (bottom & 0xFFC), 0x003C01E0u);
    // One pixel is 0x4000 in the x field, so this bar reaches 3t pixels to either side of x = 240
    // and the next one 2t. For t = 40 they span 120 to 360 and 160 to 320.
    const u32 wide = static_cast<u32>(3 * t * 0x4000);
    out.put(0xF6000320u | ((0x3C0000u + wide) & 0xFFC000u), ((0x3C0000u - wide) & 0xFFC000u) | 0x2DCu);
    const u32 narrow = static_cast<u32>(t * 0x8000);
    out.put(0xF60000E8u | ((0x3C0000u + narrow) & 0xFF8000u), ((240u * 0x4000u - narrow) & 0xFFC000u) | 0xA4u);
    // The rectangles must have left the pipeline before the render mode changes, or the new mode
    // could affect them.
    out.put(dl::cmd_pipe_sync, 0);
    out.put(dl::cmd_render_mode, 0x0F0A7008u);
    write_u32(rdram, list, out.cursor());

    u32 done = 0;
    s32 next = 0;
    // The end is reported by the call that starts on the last step, not by the one that reaches
    // it. Opening from open_step - 1 stores open_step and returns 0; the call after that draws the
    // fully open panel and returns 1.
    if (direction == 1) {
        next = step + 1;
        if (next >= open_step + 1) {
            next = open_step;
            done = 1;
        }
    } else {
        next = step - 1;
        if (next < 0) {
            next = 0;
            done = 1;
        }
    }
    write_u8(rdram, slide_step, static_cast<u8>(next));
    set_reg(ctx, v0, done);
}

// Draws the menu, or its confirmation question, with the pausing pad's marks.
void func_800E2320(u8* rdram, guest_context* ctx) {
    const u32 list = reg_u32(ctx, a0);
    if (reg_u32(ctx, a1) != 1) {
        return;
    }
    {
        // The writer is closed and its position stored before the first image, because the image
        // calls read the list word themselves and would otherwise overwrite these commands.
        DisplayListWriter out(rdram, read_u32(rdram, list));
        out.put(dl::cmd_render_mode, 0x0F0A7008u);
        out.put(0xFCFFFFFFu, 0xFFFCF279u);
        out.put(dl::cmd_cycle_type, 0);
        out.put(dl::cmd_filtering, 0);
        out.put(dl::cmd_perspective, 0);
        write_u32(rdram, list, out.cursor());
    }
    const s16 c = read_s16(rdram, cursor);
    // During the question the cursor still names the item being asked about, so it selects the
    // text, while the question value (1 or 2) selects where the arrow stands.
    if (read_s16(rdram, question) != 0) {
        draw(rdram, ctx, list, 1349);
        draw(rdram, ctx, list, 1350);
        draw(rdram, ctx, list, c == 1 ? (restart_leads_on(rdram) ? 1346u : 1347u) : 1348u);
        draw_arrow(rdram, ctx, list, read_s16(rdram, question) == 1 ? 1349u : 1350u);
        draw(rdram, ctx, list, 1344);
    } else {
        draw(rdram, ctx, list, 1332);
        // Drawing also decides whether item 1 can be chosen. Its flag starts closed when it leads
        // to the post step and is opened here once func_80122E34 returns 0 in its low byte. Input
        // is handled before drawing, so the cursor can stop there from the next frame on.
        if (!restart_leads_on(rdram)) {
            draw(rdram, ctx, list, 1335);
        } else if ((call(rdram, ctx, func_80122E34) & 0xFF) != 0) {
            draw(rdram, ctx, list, 1334, palette_unavailable);
        } else {
            write_u8(rdram, item_flags + item_restart, 0);
            draw(rdram, ctx, list, 1334);
        }
        draw(rdram, ctx, list, 1333);
        draw(rdram, ctx, list, read_u8(rdram, ms::settings_byte_a) != 0 ? 1338u : 1339u);
        draw(rdram, ctx, list, read_s16(rdram, ms::timed_event_shown) != 0 ? 1337u : 1336u);
        if ((read_u32(rdram, setup::match_option) & item_five_offered) != 0) {
            draw(rdram, ctx, list, read_u8(rdram, ms::settings_byte_c) != 0 ? 1340u : 1341u);
        } else {
            draw(rdram, ctx, list, 1340, palette_unavailable);
        }
        // Drawn after the plain items so that the highlight covers the chosen one. Both tables
        // hold image ids indexed by the cursor; the second one just lends its position to the
        // arrow.
        draw(rdram, ctx, list, static_cast<u32>(read_s16(rdram, highlights + 2 * static_cast<u32>(c))));
        draw_arrow(rdram, ctx, list, static_cast<u32>(read_s16(rdram, arrow_marks + 2 * static_cast<u32>(c))));
    }
    // The pad number counts from 0 and picks both the palette and the numbered image, so the marks
    // show who paused.
    const u32 p = static_cast<u32>(read_s16(rdram, pad_index));
    draw(rdram, ctx, list, 1354, 1353);
    draw(rdram, ctx, list, 1356, 1355);
    draw(rdram, ctx, list, 1352, 1351);
    draw(rdram, ctx, list, 1342);
    draw(rdram, ctx, list, 1343);
    draw(rdram, ctx, list, 1326, palette_pads + p);
    draw(rdram, ctx, list, 1327 + p, palette_pads + p);
    // Turns perspective and bilinear filtering back on, which the start of this function switched
    // off for flat images. The position is read again because the image calls have moved it.
    DisplayListWriter out(rdram, read_u32(rdram, list));
    out.put(dl::cmd_perspective, 0x00080000u);
    out.put(dl::cmd_filtering, 0x00002000u);
    write_u32(rdram, list, out.cursor());
}

// The panel's node, list buffers and images, and which items are offered.
void func_800E2CA8(u8* rdram, guest_context* ctx) {
    screen::set_up(rdram, ctx, panel);
    for (u32 b = 0; b < buffer_count; b++) {
        // Each buffer begins as a valid empty list, so it can be run before the first menu frame
        // has been written into it.
        const u32 buffer = call(rdram, ctx, func_80000898, {buffer_size});
        write_u32(rdram, buffers + 4 * b, buffer);
        write_u32(rdram, buffer, dl::cmd_end);
        write_u32(rdram, buffer + 4, 0);
    }
    const Frame frame(ctx, 16 + file_info::size);
    const u32 info = frame.address(16);
    for (u32 k = 0; k < image_count; k++) {
        // The file's information is fetched first because the block must have the unpacked size
        // before the file is loaded into it. The pointers are kept for drawing and for the release
        // in func_800E2F68.
        call(rdram, ctx, func_80003DD4, {info, first_image + k});
        const u32 block = call(rdram, ctx, func_80000898, {read_u32(rdram, info + file_info::unpacked_size)});
        write_u32(rdram, images + 4 * k, block);
        call(rdram, ctx, func_80003E98, {info, first_image + k, block});
    }
    for (u32 n = 0; n < item_count; n++) {
        write_u8(rdram, item_flags + n, 0);
    }
    // The byte 0xFF reads as -1 and makes move_cursor skip the item. Item 1 may be opened later by
    // the drawing; item 5 stays closed until this set-up runs again.
    const u32 options = read_u32(rdram, setup::match_option);
    if ((options & restart_post_step) != 0) {
        write_u8(rdram, item_flags + item_restart, 0xFF);
    }
    if ((options & item_five_offered) == 0) {
        write_u8(rdram, item_flags + 5, 0xFF);
    }
}

// Releases the list buffers and the images.
void func_800E2F68(u8* rdram, guest_context* ctx) {
    // The list pointer is cleared before the buffers go back, so it does not point into released
    // memory.
    write_u32(rdram, panel_list, 0);
    for (u32 b = 0; b < buffer_count; b++) {
        call(rdram, ctx, func_800009A0, {read_u32(rdram, buffers + 4 * b)});
        write_u32(rdram, buffers + 4 * b, 0);
    }
    for (u32 k = 0; k < image_count; k++) {
        call(rdram, ctx, func_800009A0, {read_u32(rdram, images + 4 * k)});
        write_u32(rdram, images + 4 * k, 0);
    }
}

// One frame of the pause menu; a0 = the pausing pad's number (0: not paused).
// v0 = the end code.
void func_800E2FE4(u8* rdram, guest_context* ctx) {
    // The owner counts pads from 1, with 0 for nobody, while pad_index and the pad records count
    // from 0.
    const s16 owner = reg_s16(ctx, a0);
    const Frame frame(ctx, 24);
    const u32 list = frame.address(16);
    const u32 index = read_u8(rdram, buffer_index);
    const u32 start = read_u32(rdram, buffers + 4 * index);
    write_u32(rdram, list, start);
    s16 end_code = loop::end_running;
    u32 done = 0;
    if (owner != 0) {
        write_u16(rdram, pad_index, static_cast<u16>(owner - 1));
        const u16 pressed = read_u16(rdram, loop::pad(static_cast<u32>(owner - 1)) + loop::pad_pressed);
        // Until the panel is fully open, input is ignored and the cursor and question are reset,
        // so the menu comes up on item 0. Afterwards the same call keeps drawing the open panel.
        done = call(rdram, ctx, func_800E2000, {list, 1});
        if (done == 0) {
            write_u16(rdram, question, 0);
            write_u16(rdram, cursor, 0);
        } else if (read_s16(rdram, question) != 0) {
            // With two answers, up and down do the same. The change is made before the A button is
            // looked at, so pressing both in one frame confirms the new answer.
            if ((pressed & (game::pad_up | game::pad_down)) != 0) {
                write_u16(rdram, question, static_cast<u16>(read_s16(rdram, question) == 1 ? 2 : 1));
                play(rdram, ctx, move_sound);
            }
            if ((pressed & game::pad_a) != 0) {
                if (read_s16(rdram, question) == 1) {
                    // Item 1 leads to the post step when the option asks for it. Otherwise the
                    // code is the cursor plus 2, so item 1 gives 3 and item 2 gives 4.
                    const s16 c = read_s16(rdram, cursor);
                    if (c == static_cast<s16>(item_restart) && restart_leads_on(rdram)) {
                        end_code = loop::end_post_step;
                    } else {
                        end_code = static_cast<s16>(c + 2);
                        call(rdram, ctx, func_80122EBC);
                        write_u32(rdram, setup::result_word, 0);
                    }
                    // The volume is given back here because a confirmed choice leaves the menu
                    // without waiting for the panel to slide shut.
                    call(rdram, ctx, func_80003BD4, {read_u8(rdram, saved_volume)});
                } else {
                    write_u16(rdram, question, 0);
                }
                play(rdram, ctx, choose_sound);
            }
            call(rdram, ctx, func_800E2320, {list, 1});
        } else {
            if ((pressed & game::pad_up) != 0) {
                move_cursor(rdram, -1);
                play(rdram, ctx, move_sound);
            }
            if ((pressed & game::pad_down) != 0) {
                move_cursor(rdram, 1);
                play(rdram, ctx, move_sound);
            }
            if ((pressed & game::pad_a) != 0) {
                switch (read_s16(rdram, cursor)) {
                // Resuming does not touch the volume; that follows once the panel has closed, near
                // the end of this function.
                case 0: end_code = loop::end_resume; break;
                case 1:
                // The question opens on answer 2, which goes back to the menu. It is first read in
                // the next frame, so the press that opened it cannot confirm it too.
                case 2: write_u16(rdram, question, 2); break;
                case 3: toggle(rdram, ms::settings_byte_a); break;
                case 4:
                    // Two settings are switched together. The second is a halfword, so it is
                    // flipped in place instead of through the byte-wide toggle.
                    toggle(rdram, game::hud::layout_settings);
                    write_u16(rdram, ms::timed_event_shown,
                              static_cast<u16>(read_u16(rdram, ms::timed_event_shown) ^ 1));
                    break;
                case 5: toggle(rdram, ms::settings_byte_c); break;
                default: break;
                }
                play(rdram, ctx, choose_sound);
            }
            call(rdram, ctx, func_800E2320, {list, 1});
        }
    } else if (read_u8(rdram, close_unpaused) != 0) {
        done = call(rdram, ctx, func_800E2000, {list, 0});
    } else {
        // Nobody is pausing, but the panel stays open. The result is dropped so that the test for
        // a finished close below does not hide it.
        call(rdram, ctx, func_800E2000, {list, 1});
        done = 0;
    }

    // The list is ended before its start is published in panel_list. The index then moves on, so
    // the next frame writes to another buffer and not the one just handed over; with three
    // buffers, 2 is followed by 0.
    DisplayListWriter out(rdram, read_u32(rdram, list));
    out.put(dl::cmd_end, 0);
    write_u32(rdram, panel_list, start);
    write_u8(rdram, buffer_index, static_cast<u8>(rem_u32(index + 1, buffer_count)));

    if (owner == 0 && done == 1) {
        // The hidden state guards against repeats: the volume is given back once, in the frame
        // that finishes the close, and not again while the panel stays hidden.
        if (!screen::hidden(rdram, panel)) {
            call(rdram, ctx, func_80003BD4, {read_u8(rdram, saved_volume)});
        }
        screen::hide(rdram, panel);
    } else {
        // Happens in the first frame of a pause. The volume is read before it is set to 0, and
        // just on this change from hidden to shown; a later read would save the muted value.
        if (screen::hidden(rdram, panel)) {
            write_u8(rdram, saved_volume, static_cast<u8>(call(rdram, ctx, func_80003C34)));
            call(rdram, ctx, func_80003BD4, {0});
            call(rdram, ctx, func_80015DDC, {0});
            play(rdram, ctx, pause_sound);
        }
        screen::show(rdram, panel);
        // A frame that shows the panel returns at least end_frozen, while a higher code from a
        // menu choice passes through unchanged.
        if (end_code < loop::end_frozen) {
            end_code = loop::end_frozen;
        }
    }
    set_reg(ctx, v0, static_cast<u32>(static_cast<s32>(end_code)));
}

// Draws image a1 with the 16-colour palette image a2 at (a3, sp+16) as floats.
void func_800E34C4(u8* rdram, guest_context* ctx) {
    const u32 list = reg_u32(ctx, a0);
    const u32 picture = reg_u32(ctx, a1);
    const u32 palette = reg_u32(ctx, a2);
    const u32 x = reg_u32(ctx, a3);
    // The fifth argument lies on the stack above the 16 bytes kept for the first four. Both
    // coordinates are handled as raw float bits and passed on unconverted.
    const u32 y = read_u32(rdram, reg_u32(ctx, sp) + 16);
    {
        DisplayListWriter out(rdram, read_u32(rdram, list));
        // Loads 16 colours into the upper half of texture memory, where palettes must lie; the
        // count field holds 15, one less than the number. The colours begin at the start of the
        // palette block, with no header to skip, and the syncs keep the load apart from drawing
        // around it.
        out.put(0xFD100000u, palette ^ physical_bit);
        out.put(dl::cmd_tile_sync, 0);
        out.put(0xF5000100u, 0x07000000u);
        out.put(dl::cmd_load_sync, 0);
        out.put(0xF0000000u, 0x0703C000u);
        out.put(dl::cmd_pipe_sync, 0);
        write_u32(rdram, list, out.cursor());
    }
    // The picture's first two bytes hold its size less one, so 63 means 64 and a byte can express
    // 1 to 256. The pixels start 8 bytes in.
    const u32 width = read_u8(rdram, picture) + 1u;
    const u32 height = read_u8(rdram, picture + 1) + 1u;
    call(rdram, ctx, func_8000E8A8,
         {list, (picture + 8) ^ physical_bit, 2, 0, width, height, 0x80, 0x10, 0, 0, width - 1, height, x, y});
    // A new writer is needed because the call above has advanced the stored position; going on
    // with the earlier one would overwrite its commands.
    DisplayListWriter out(rdram, read_u32(rdram, list));
    out.put(dl::cmd_pipe_sync, 0);
    write_u32(rdram, list, out.cursor());
}
