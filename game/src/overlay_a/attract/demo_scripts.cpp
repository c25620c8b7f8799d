// The demo: a title screen, a few fixed screens, or a script of entries that
// pose up to three characters, show captions and change layouts and music at
// given frames, ending in the choice of the next command.
#include "../command_words.hpp"
#include "game/functions.hpp"
#include "game/kernel/text/text.hpp"
#include "game/menu/actions.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/season.hpp"
#include "game/menu/season/season_work_area.hpp"
#include "game/menu/title_record.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/attract/character_menu_record.hpp"
#include "game/overlay_a/menu_commands.hpp"
#include "game/overlay_a/pak/message_box.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "layout_pick.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::command_words;
namespace as = game::attract_screens;
namespace mc = game::menu_commands;
namespace entry = game::menu_commands::demo_entry;
namespace event = game::menu_commands::demo_event;
namespace row = game::character_menu_record;

namespace {

constexpr s32 script_87 = 0x87;
constexpr u32 script_87_style = 0x2100;
constexpr s32 entry_over = 352;
constexpr s32 end_counter = 0x4000;
constexpr s32 ended_fade = -511;
constexpr s32 fade_step = 16;
// At 16 a frame the caption needs 16 frames to climb from 0 to its limit of 255.
constexpr s32 caption_step = 16;
constexpr s32 caption_full = 255;
constexpr s32 caption_plain = 0x1FF;
constexpr s32 title_value_0 = 0x1937;
constexpr s32 title_value_1 = 0x1938;
constexpr u32 caption_flags = 0x30;
constexpr u32 name_style = 0xC22;
constexpr u32 slot_lit = 0x80;
constexpr u32 caption_bits = 0x1FFF;
// Tested in the caption word of an event. The next constant has the same value but is a bit of the
// entry's flags.
constexpr u32 music_bit = 0x4000;
constexpr u32 partner_lit = 0x4000;
constexpr u32 keep_camera = 0x1000;
constexpr u32 wide_camera = 0x2000;
constexpr u32 fixed_layout = 0x400000;
constexpr s32 script_options = 0x11;

GUEST_INLINE s32 script(const u8* rdram) {
    return word(rdram, mc::argument_word);
}
GUEST_INLINE u32 scene(const u8* rdram) {
    return read_u8(rdram, game::overlay_b_setup_words::option_copy);
}
GUEST_INLINE s32 character(const u8* rdram, u32 k) {
    return word(rdram, game::overlay_b_setup_words::slot_ids + 4 * k);
}
// The script id selects the table of entries and code_word the entry within it. Moving to the next
// entry is therefore just a step of code_word, and a caller must fetch the address again
// afterwards.
GUEST_INLINE u32 current_entry(const u8* rdram) {
    const u32 base = read_u32(rdram, mc::script_entries(arg(script(rdram))));
    return base + entry::size * read_u32(rdram, game::message_box::code_word);
}
GUEST_INLINE void show(u8* rdram, guest_context* ctx, u32 key, s32 x, s32 y, u32 flags, u32 style) {
    call(rdram, ctx, func_800E4D5C, {key, arg(x), arg(y), flags, style});
}
GUEST_INLINE u32 key_of(u8* rdram, guest_context* ctx, u32 function, u32 a) {
    return call_address(rdram, ctx, function, {a});
}
GUEST_INLINE void pose(u8* rdram, guest_context* ctx, u32 k, u32 style) {
    call_address(rdram, ctx, as::s7_model_setup, {k, k, style, mc::model_kind});
}
// These ids get no_skip set to 1 in func_800FC0C0.
GUEST_INLINE bool skippable_id(s32 i) {
    return i == 0x83 || i == 0x84 || i == 0x85;
}

// The character of a slot code of an entry.
s32 slot_character(u8* rdram, guest_context* ctx, s32 code, u32 k) {
    // 0 means an empty slot and gives -1, a positive code is the character itself, and the codes
    // from -1 to -5 fetch it from the season or from the chosen words.
    switch (code) {
    case 0: return -1;
    // The one code with side effects: it also sets the slot's colour and the current player. The
    // caller must clear the colour before this call, not after it.
    case -1:
        set(rdram, game::overlay_b_setup_words::slot_colours + 4 * k, read_u8(rdram, game::season_work_area::colour_a));
        set(rdram, game::text::current_player, arg(k));
        return read_s16(rdram, game::season_work_area::at);
    case -2:
        return static_cast<s32>(
            call(rdram, ctx, func_80009EB4, {read_u8(rdram, game::season_work_area::block_counters)}));
    case -3: return word(rdram, as::chosen_words);
    case -4: return word(rdram, as::chosen_words + 4);
    case -5: return read_s16(rdram, game::season_work_area::id_c);
    default: return code;
    }
}

// Keys of plain screens 2 and 3: the record's name and number, and for 4 the
// scene's.
void plain_names(u8* rdram, guest_context* ctx, s32 id, s32 c, bool number_first) {
    // Name and number lie in two tables with the same record size, both indexed by the season
    // slot.
    const u32 b = arg(read_s8(rdram, game::menu_season::slot));
    const u32 name = mc::s7_names + mc::s7_record_size * b;
    const u32 number = game::menu_actions::header_records + mc::s7_record_size * b;
    // In the first mode the number shows in frames 340 to 439 and the name in 360 to 459, so at
    // frame 350 there is just a number. In the other mode both stay up to frame 240.
    if (number_first ? (c >= 360 && c < 460) : c <= 240) {
        const u32 k = id == 4 ? call(rdram, ctx, func_800F0F28, {scene(rdram)}) : name;
        show(rdram, ctx, k, 240, 160, caption_flags, name_style);
    }
    if (number_first ? (c >= 340 && c < 440) : c <= 240) {
        const u32 k = id == 4 ? key_of(rdram, ctx, mc::s7_byte_key, read_u8(rdram, game::season_work_area::week))
                              : call_address(rdram, ctx, mc::s7_number_key, {arg(read_s16(rdram, number)), 0});
        show(rdram, ctx, k, 360, 200, caption_flags, name_style);
    }
}

// Draws the title lines and poses one model, or two with near_partner. Returns 1 as soon as the
// player confirms, so the screen has no time limit of its own.
s32 title_screen(u8* rdram, guest_context* ctx) {
    show(rdram, ctx, 0x6503, 240, 40, 0, 2);
    const s32 w = word(rdram, game::title_record::current);
    const u16 options = read_u16(rdram, game::menu_selection_state::mode);
    u32 s = 0;
    // Without a current title, or in mode 1, a single line is shown and the style s stays 0.
    if (w < 0 || (options & 0xF) == 1) {
        show(rdram, ctx, 0x488, 240, 180, 0x8030, 0x802);
    } else {
        show(rdram, ctx, 0x488, 240, 176, caption_flags, 0x802);
        const u32 b = read_u8(rdram, mc::title_styles + mc::title_style_size * arg(w));
        // The style sits in bits 8 to 11 and wraps at 16: a byte of 2 gives 0x300, and 15 gives 0.
        s = ((b + 1) & 15) * 256;
        show(rdram, ctx, key_of(rdram, ctx, mc::s7_index_key, arg(w)), 240, 190, caption_flags, 0x802);
    }
    set_mode(rdram, -7);
    pose(rdram, ctx, 0, s);
    set(rdram, as::chosen_seconds, title_value_0);
    if ((options & as::near_partner) == 0) {
        show(rdram, ctx, key_of(rdram, ctx, mc::s7_character_key, 0), 240, 204, caption_flags, 0x802);
        set(rdram, as::chosen_styles, 0x1C);
    } else {
        // The second model shares the style of the first, and the two names are placed to the left
        // and right of a joining text.
        pose(rdram, ctx, 1, s);
        set(rdram, as::chosen_styles, 0x20);
        set(rdram, as::chosen_styles + 4, 0x24);
        set(rdram, as::chosen_seconds + 4, title_value_1);
        show(rdram, ctx, key_of(rdram, ctx, mc::s7_character_key, 0), 224, 204, caption_flags, 0x102);
        show(rdram, ctx, key_of(rdram, ctx, mc::s7_character_key, 1), 256, 204, caption_flags, 2);
        show(rdram, ctx, mc::title_text, 240, 204, caption_flags, 0x802);
    }
    return confirmed(rdram) ? 1 : 0;
}

// Runs by the frame counter c: timed steps up to frame 319, another call of func_800EAC24 up to
// 479, and from 480 on the result 1, which marks the screen as over.
s32 caption_screen(u8* rdram, guest_context* ctx, s32 id, s32 c) {
    plain_names(rdram, ctx, id, c, true);
    if (c < 320) {
        // The list of times depends on the background set. code_word, which scripts use as the
        // number of the entry, serves here as the position in this list.
        const u32 times =
            word(rdram, game::background_scene::requested_set) == 8 ? mc::caption_times_set_8 : mc::caption_times;
        const u32 e = read_u32(rdram, game::message_box::code_word);
        const u32 h = read_u16(rdram, times + 2 * e);
        // Each 16-bit word holds a frame in its low 11 bits and five switches above. 0x1864 means
        // frame 100 with switches 0 and 1, so func_800E9D80 is called with 13 and 14.
        const s32 frame = static_cast<s32>(h & 0x7FF);
        // A frame of 0 closes the list: the position no longer moves. Otherwise one word at most
        // is used per call, so two words with the same frame act on successive calls.
        if (frame != 0 && c >= frame) {
            for (u32 n = 0; n < 5; n++) {
                if ((h & sll(1, 11 + n)) != 0) {
                    call(rdram, ctx, func_800E9D80, {13 + n});
                }
            }
            write_u32(rdram, game::message_box::code_word, e + 1);
        } else {
            call(rdram, ctx, func_800EAC24, {16, 16, 16, 16});
        }
        return 0;
    }
    if (c < 480) {
        call(rdram, ctx, func_800EAC24, {128, 128, 128, 2});
        return 0;
    }
    call(rdram, ctx, func_800EAC24, {128, 128, 128, 16});
    return 1;
}

// Result 1 means the screen is over. Screen 3 lasts until frame 384 and 5 and 6 until 256, but
// their texts go after frame 240. An id not handled here is over at once.
s32 plain_screen(u8* rdram, guest_context* ctx, s32 id, s32 c) {
    switch (id) {
    case 0: return title_screen(rdram, ctx);
    case 2:
    case 4: return caption_screen(rdram, ctx, id, c);
    case 3:
        if (c <= 240) {
            show(rdram, ctx, 0x489, 240, 120, 0x8030, 0x1C02);
            plain_names(rdram, ctx, id, c, false);
        }
        return c >= 384 ? 1 : 0;
    case 5:
    case 6:
        if (c <= 240) {
            show(rdram, ctx, id == 5 ? 0x488 : 0x48A, 240, 120, 0x8030, 0x1C02);
        }
        return c >= 256 ? 1 : 0;
    default: return 1;
    }
}

// The layout of a posed entry: the fixed one, or one not used yet.
void entry_layout(u8* rdram, guest_context* ctx) {
    if ((read_u32(rdram, as::config_word) & fixed_layout) != 0) {
        call(rdram, ctx, func_800EE730, {1, 8});
    } else {
        // Uses the same mask as the attract screens, so a layout they have just used is not
        // repeated until the mask is full and cleared.
        const s32 layout = game::layout_pick::pick_layout(rdram, ctx);
        call(rdram, ctx, func_800EE730, {1, arg(layout)});
    }
}

// A posed entry's characters, pair, configuration and layout.
void prepare_posed(u8* rdram, guest_context* ctx) {
    set(rdram, as::screen_words, 0);
    // A second character is treated as a partner without a record, hence -1. It is copied from
    // slot 1 to slot 2 because func_800FAD40 takes the partner one or two slots after the group,
    // depending on its flags, and with group 0 both places then hold the same character.
    if (character(rdram, 1) < 1) {
        set(rdram, as::screen_words + 4, -1);
        set(rdram, as::pair_word, 0);
    } else {
        set(rdram, as::screen_words + 4, 1);
        set(rdram, as::pair_word, -1);
        set(rdram, game::overlay_b_setup_words::slot_ids + 8, character(rdram, 1));
        set(rdram, game::overlay_b_setup_words::slot_colours + 8,
            word(rdram, game::overlay_b_setup_words::slot_colours + 4));
    }
    set(rdram, as::group_index, 0);
    set(rdram, as::particle_mode, game::layout_pick::particles_of(read_u32(rdram, as::config_word)));
    call(rdram, ctx, func_800EACCC, {0, 0});
    const u32 r = call(rdram, ctx, func_80009B7C, {arg(character(rdram, 0))});
    // Must come before entry_layout, which tests the fixed layout bit of this word.
    write_u32(rdram, as::config_word, read_u32(rdram, row::at(r) + row::screen_config));
    set(rdram, as::pair_config, 0);
    // Works on the group's character, so it relies on group_index having been set to 0 above.
    call(rdram, ctx, func_800F9AB0);
    entry_layout(rdram, ctx);
    // Bit 0 makes the partner the next slot, here slot 1.
    call(rdram, ctx, func_800FAD40, {1});
}

} // namespace

// Runs the events of the current entry up to the counter: values, layouts,
// the caption, the music and the posed models; v0 = 1 once the script's end
// event is reached.
void func_800FBD6C(u8* rdram, guest_context* ctx) {
    u32 style = reg_u32(ctx, a0);
    const u32 e = current_entry(rdram);
    const u32 kind = read_u8(rdram, e + entry::kind);
    // An entry of kind 2 has three lists to choose from: a pick of 0 to 2 leads to list 2, 3 or 4.
    // The pick was drawn when the entry was prepared, so the list stays the same through all its
    // frames.
    const u32 number = kind == 2 ? 2 + read_u32(rdram, mc::random_pick) : kind;
    const u32 list = read_u32(rdram, mc::event_lists + 4 * number);
    set(rdram, as::script_music, 0);
    const s32 c = counter(rdram);
    s32 over = 0;
    // Runs each event whose frame has been reached, so several due at once, or passed over by the
    // counter, are caught up in one call. The cursor is kept in memory and the next call goes on
    // from there.
    for (;;) {
        const u32 cursor = read_u32(rdram, mc::event_cursor);
        const u32 ev = list + event::size * cursor;
        if (c < static_cast<s32>(read_u16(rdram, ev + event::frame))) {
            break;
        }
        const s8 slot = read_s8(rdram, ev + event::slot);
        // A negative slot is the end event. The cursor stays on it, so later calls report the end
        // again, which func_800FC5BC needs while it waits for the fade.
        if (slot < 0) {
            over = 1;
            break;
        }
        const s16 value = read_s16(rdram, ev + event::value);
        // 0 means no change for the value, and the same holds for the layout below.
        if (value != 0) {
            set(rdram, as::chosen_seconds + 4 * arg(slot), value);
        }
        const u32 layout = read_u8(rdram, ev + event::layout);
        if (layout != 0) {
            call(rdram, ctx, func_800EE92C, {0x41, layout});
        }
        write_u32(rdram, mc::event_cursor, cursor + 1);
    }
    if (over == 0) {
        // Before the first event there is no caption to show.
        const u32 cursor = read_u32(rdram, mc::event_cursor);
        // The caption belongs to the last event that was run, the one before the cursor, and lasts
        // until another event replaces it.
        const u32 f = cursor == 0 ? 0 : read_u16(rdram, list + event::size * (cursor - 1) + event::caption);
        const s32 level = word(rdram, mc::caption_level);
        if ((f & caption_bits) == 0) {
            set(rdram, mc::caption_level, level - caption_step < 0 ? 0 : level - caption_step);
        } else {
            u32 key = 0;
            // With a top digit of 0 the word is the text key itself. With 1 the key depends on
            // chosen word 0: 0x1002 with a chosen word of 4 gives 0x41E + 2 = 0x420. A chosen word
            // other than 3, 4 or 5 gives no text.
            if ((f & 0xF000) == 0) {
                key = f;
            } else if ((f & 0xF000) == 0x1000) {
                const s32 chosen = word(rdram, as::chosen_words);
                const u32 base = chosen == 3 ? 0x415 : chosen == 4 ? 0x41E : chosen == 5 ? 0x427 : 0;
                key = base == 0 ? 0 : base + (f & 0xF);
            }
            if (key != 0) {
                show(rdram, ctx, key, 240, 172, caption_flags, 0x800);
            }
            set(rdram, mc::caption_level, level + caption_step > caption_full ? caption_full : level + caption_step);
        }
        // script_music was cleared at the start of this call, so the track holds for as long as
        // the latest event carries this bit and drops to 0 otherwise.
        if ((f & music_bit) != 0) {
            set(rdram, as::script_music, static_cast<s32>(call(rdram, ctx, func_800FC070, {arg(character(rdram, 0))})));
        }
    }
    const u32 flags = read_u16(rdram, e + entry::flags);
    for (u32 k = 0; k < 3; k++) {
        if (character(rdram, k) > 0) {
            if (k == 0 || (k == 1 && (flags & partner_lit) != 0)) {
                style |= slot_lit;
            }
            pose(rdram, ctx, k, style);
            // Bits 8 to 11 of the flags give a base that rises with the slot: flags of 0x300 give
            // 12, 16 and 20 for slots 0, 1 and 2.
            write_u32(rdram, as::chosen_styles + 4 * k, ((srl(flags, 8) & 0xF) + k) * 4);
        }
    }
    u32 camera = 0;
    if (character(rdram, 1) < 1 && (flags & keep_camera) == 0) {
        camera = (flags & wide_camera) != 0 ? 6 : 2;
    }
    call(rdram, ctx, func_800F97E8, {camera});
    set_reg(ctx, v0, arg(over));
}

// v0 = the music track of character a0: its table row's, or the scene's when
// the row has none.
void func_800FC070(u8* rdram, guest_context* ctx) {
    const u32 id = reg_u32(ctx, a0);
    const u32 r = call(rdram, ctx, func_80009B7C, {id});
    const s32 music = read_s16(rdram, row::at(r) + row::music);
    // Differs from row_music in the music code, which turns a row without music into silence; here
    // the scene supplies the track.
    const s32 track = music < 0 ? read_u8(rdram, as::scene_tracks + scene(rdram)) : music + row::first_music_track;
    set_reg(ctx, v0, arg(track));
}

// Prepares the current entry of the current script (or the plain screen).
void func_800FC0C0(u8* rdram, guest_context* ctx) {
    // Called for the first entry and again by func_800FC5BC for each later one. The frame counter
    // goes back to 0 each time, so event frames count from the start of their entry.
    const s32 i = script(rdram);
    set(rdram, as::particle_mode, 0);
    set(rdram, mc::caption_level, 0);
    set(rdram, as::frame_counter, 0);
    set(rdram, game::overlay_b_setup_words::match_option, 0);
    set(rdram, mc::no_skip, 0);
    bool posed = false;
    // Ids below first_script have no entries and no characters to set up, just a layout and, for
    // most, a call of func_800EAC24.
    if (i < mc::first_script) {
        switch (i) {
        case 3:
        case 5:
        case 6:
            call(rdram, ctx, func_800EAC24, {arg(-128), arg(-128), arg(-128), 16});
            call(rdram, ctx, func_800EE730, {2, 12});
            break;
        case 2:
        case 4:
            call(rdram, ctx, func_800EAC24, {arg(-16), arg(-16), arg(-16), 16});
            call(rdram, ctx, func_800EE730, {2, 3});
            break;
        case 0:
        case 1:
            call(rdram, ctx, func_800EE730, {2, 64});
            set(rdram, mc::caption_level, caption_plain);
            break;
        default: break;
        }
    } else {
        // Replaces the whole mode word for the length of the script, so the option bits read by
        // func_800FAD40 come from here.
        write_u16(rdram, game::menu_selection_state::mode, script_options);
        set(rdram, as::model_phases, 0);
        set(rdram, as::model_phases + 4, 0);
        set(rdram, as::animation_ids, 0);
        set(rdram, as::animation_ids + 4, 0);
        set(rdram, as::phase_word, 0);
        set(rdram, as::script_music, -1);
        const u32 e = current_entry(rdram);
        for (u32 k = 0; k < 3; k++) {
            set(rdram, game::overlay_b_setup_words::slot_colours + 4 * k, 0);
            // Slot codes are signed 16-bit values, since the negative ones have meanings of their
            // own in slot_character.
            const s32 code = read_s16(rdram, e + entry::slots + 2 * k);
            set(rdram, game::overlay_b_setup_words::slot_ids + 4 * k, slot_character(rdram, ctx, code, k));
            set(rdram, as::chosen_styles + 4 * k, arg(k));
        }
        // Kind 0 is a posed entry, handled like an attract screen; other kinds run a list of
        // events.
        posed = read_u8(rdram, e + entry::kind) == 0;
        if (posed) {
            prepare_posed(rdram, ctx);
        } else {
            set(rdram, mc::event_cursor, 0);
            // Drawn before the first run of the events, which uses it to find the list. The cursor
            // has to be back at 0 by then too.
            write_u32(rdram, mc::random_pick, rem_u32(call(rdram, ctx, func_80031280), 3));
            call(rdram, ctx, func_800FBD6C, {0});
            call(rdram, ctx, func_800EACCC, {arg(-1), 0});
        }
        // Comes after the models are posed, so that the camera starts from its own forward point
        // and not from theirs. The weight is cleared afterwards because this call raises it by
        // one.
        call(rdram, ctx, func_800F97E8, {1});
        set(rdram, as::follow_weight, 0);
        set(rdram, mc::no_skip, skippable_id(i) ? 1 : 0);
    }
    // A posed entry uses the scene number itself as the background set; the others, plain screens
    // included, look the set up by scene and pass 1 instead of 0.
    if (posed) {
        set(rdram, game::background_scene::requested_set, static_cast<s32>(scene(rdram)));
        call(rdram, ctx, func_8001D7AC, {0});
    } else {
        set(rdram, game::background_scene::requested_set, read_u8(rdram, as::layer_set_kinds + scene(rdram)));
        call(rdram, ctx, func_8001C2DC, {scene(rdram)});
        call(rdram, ctx, func_8001D7AC, {1});
    }
    set(rdram, game::background_scene::swing_counter, 0);
    call(rdram, ctx, func_800E6354);
    call(rdram, ctx, func_800E1F70);
}

// One frame of the current entry (or plain screen); v0 nonzero when it is over.
void func_800FC5BC(u8* rdram, guest_context* ctx) {
    // Runs one frame and, when an entry is over, holds it until the fade is full before moving on.
    // v0 stays 0 between entries and becomes 1 just after the last one.
    const s32 i = script(rdram);
    s32 c = counter(rdram);
    if (i < mc::first_script) {
        set_reg(ctx, v0, arg(plain_screen(rdram, ctx, i, c)));
        return;
    }
    const u32 style = i == script_87 ? script_87_style : 0;
    const u32 e = current_entry(rdram);
    bool over;
    if (read_u8(rdram, e + entry::kind) == 0) {
        set_mode(rdram, -3);
        light_models(rdram, ctx, 1000, 32);
        set(rdram, mc::scroll, 0);
        call(rdram, ctx, func_800FAD40, {style});
        // After the script has ended the counter is put at 0x4000. The models are still posed from
        // then on, but the steps below and the music are left out.
        if (c < end_counter) {
            call(rdram, ctx, func_800FB41C);
            call(rdram, ctx, func_800FB2B0);
            set(rdram, as::script_music, static_cast<s32>(call(rdram, ctx, func_800FC070, {arg(character(rdram, 0))})));
        }
        // Read again because the calls above come between; the end of the entry is judged by the
        // value after them.
        c = counter(rdram);
        over = c >= entry_over;
    } else {
        set_mode(rdram, -7);
        over = call(rdram, ctx, func_800FBD6C, {style}) != 0;
        set(rdram, mc::scroll, 0);
    }
    s32 result = 0;
    if (over) {
        set(rdram, mc::fade_target, 255);
        // While the fade is on its way the entry goes on running, so the picture does not stop
        // before it is covered.
        if (word(rdram, mc::fade) == 255) {
            call(rdram, ctx, func_800EE704);
            // entry::size is the length of an entry, so this reads the first half-word of the
            // following one. A 0 there means that this was the last.
            if (read_u16(rdram, e + entry::size) == 0) {
                set(rdram, mc::fade, ended_fade);
                set(rdram, as::frame_counter, end_counter);
                // The fade has been taken off 255 and the counter parked at 0x4000, which keeps
                // the finished entry marked as over.
                result = 1;
            } else {
                // code_word must move first, because func_800FC0C0 prepares whichever entry it
                // points to.
                write_u32(rdram, game::message_box::code_word, read_u32(rdram, game::message_box::code_word) + 1);
                call(rdram, ctx, func_800FC0C0);
                set(rdram, mc::fade_target, 0);
            }
        }
    }
    set_reg(ctx, v0, arg(result));
}

// Fades to the demo's end and chooses the command that follows; v0 = 0 while
// the fade runs.
void func_800FCD78(u8* rdram, guest_context* ctx) {
    const s32 i = script(rdram);
    const s32 state = word(rdram, as::state_word);
    // The title goes to 255 unless the state is 9; all else goes to -255. The target must not
    // change during the fade, since the function is called each frame and returns 0 until the
    // value is reached.
    const s32 target = i == 0 && state != 9 ? 255 : -255;
    set(rdram, mc::fade_target, target);
    if (fade_towards(rdram, target, fade_step) != target) {
        set_reg(ctx, v0, 0);
        return;
    }
    s32 next = 103;
    // The first matching case wins, so state 1 leads to 106 whatever the script was. 103 stands
    // when no case changes it.
    if (state == 1) {
        next = 106;
    } else if (i == 4) {
        next = static_cast<s32>(call_address(rdram, ctx, mc::s7_demo_end, {2, 4})) == mc::restart_demo ? 98 : 103;
    } else if (i == 0) {
        next = state == 9 ? 106 : 103;
        // Modes 4 and 5 need one more call when the title ends; it does not alter the command
        // chosen above.
        const u32 mode = read_u16(rdram, game::menu_selection_state::mode) & 0xF;
        if (mode == 5) {
            call(rdram, ctx, func_800F2664);
        } else if (mode == 4) {
            call(rdram, ctx, func_800F1F6C);
        }
    } else if (i == 5) {
        next = 76;
    } else if (i == 0x84) {
        // Other chosen words leave the result at 103. Either way the branch for state 17 below is
        // not reached for this script.
        if (word(rdram, as::chosen_words) == 3) {
            next = static_cast<s32>(call_address(rdram, ctx, mc::s7_demo_end, {4, 4})) == mc::restart_demo ? 98 : 103;
        }
    } else if (state == 17) {
        call_address(rdram, ctx, mc::s7_setup_words, {32});
        call_address(rdram, ctx, mc::s7_selection_step);
    }
    set_reg(ctx, v0, arg(next));
}
