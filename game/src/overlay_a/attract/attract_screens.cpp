// The attract screens: a screen prepared when the sequence moves to it (its
// characters and pair, configuration and screen words, layers and layouts),
// the screen models posed every frame, the kind D layouts by phase and the
// point the camera follows.
#include "game/functions.hpp"
#include "game/guest_calls.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/overlay_a/attract/attract_screens.hpp"
#include "game/overlay_a/background/background_scene.hpp"
#include "game/overlay_a/attract/character_menu_record.hpp"
#include "game/overlay_a/attract/screen_pair_record.hpp"
#include "game/overlay_b/overlay_b_setup_words.hpp"
#include "layout_pick.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using game::guest_calls::bits;
using namespace game::attract_screens;
namespace pair = game::screen_pair_record;
namespace row = game::character_menu_record;
using game::layout_pick::particles_of;
using game::layout_pick::pick_layout;

namespace {

// Assumed: draws of the layout pick before it takes the lowest free layout.
constexpr u32 layout_draws = 64;
constexpr u32 layout_count = 5;
// One bit for each of the five layouts, so this value means that all of them have been used.
constexpr u32 all_layouts = 0x1F;
// Picks 0 to 4 become layouts 3 to 7, which keeps them apart from the fixed layout 8.
constexpr s32 first_pick_layout = 3;
constexpr s32 fixed_layout = 8;
constexpr u32 partner_field = 34;
// Distance along the third axis of the point that is put through the camera matrix in follow mode
// 1.
constexpr float ahead = 500.0f;

GUEST_INLINE s32 entry(const u8* rdram, s32 i) {
    return read_s32(rdram, word_at(game::overlay_b_setup_words::slot_ids, static_cast<u32>(i)));
}
GUEST_INLINE s32 group(const u8* rdram) {
    return read_s32(rdram, group_index);
}
GUEST_INLINE u16 options(const u8* rdram) {
    return read_u16(rdram, game::menu_selection_state::mode);
}
GUEST_INLINE u32 arg(s32 v) {
    return static_cast<u32>(v);
}
// The kind belongs to the set requested at this moment, so requested_set must be written before
// the screen words are worked out.
GUEST_INLINE u32 layer_kind(const u8* rdram) {
    return read_u8(rdram, layer_set_kinds + static_cast<u32>(read_s32(rdram, game::background_scene::requested_set)));
}
GUEST_INLINE void set_screen_word(u8* rdram, u32 i, s32 value) {
    write_u32(rdram, word_at(screen_words, i), static_cast<u32>(value));
}
GUEST_INLINE s32 screen_word(const u8* rdram, u32 i) {
    return read_s32(rdram, word_at(screen_words, i));
}
GUEST_INLINE s32 min_s32(s32 a, s32 b) {
    return a < b ? a : b;
}

// The earlier characters of the group into chosen words 3, 2, 1.
void copy_earlier(u8* rdram, s32 g) {
    // With g at most 3 the words are filled from 3 downwards and word 0 is left alone: for g = 2,
    // entry 0 goes to word 3 and entry 1 to word 2. The colour of the same entry goes with it into
    // the seconds.
    const u16 o = options(rdram);
    for (s32 i = 0; i < g; i++) {
        const u32 j = static_cast<u32>(3 - i);
        const u32 k = static_cast<u32>(i);
        write_u32(rdram, word_at(chosen_words, j), arg(entry(rdram, i)));
        write_u32(rdram, word_at(chosen_seconds, j),
                  read_u32(rdram, word_at(game::overlay_b_setup_words::slot_colours, k)));
        // The option bits are tested in a fixed order, so style_twelve wins when several are set.
        // For i = 1 the results are 13, 7, 1 and, with none of the bits set, 3.
        s32 style = i + 2;
        if ((o & style_twelve) != 0) {
            style = i + 12;
        } else if ((o & style_six) != 0) {
            style = i + 6;
        } else if ((o & end_at_ten) != 0) {
            style = i;
        }
        write_u32(rdram, word_at(chosen_styles, j), arg(style));
    }
}

// A negative handle means that no sound is held. Writing -1 after the stop makes a second call
// harmless to the handle and lets attract_music start the sound again, since it does so just while
// the handle is negative.
void stop_loop_sound(u8* rdram, guest_context* ctx) {
    const s32 handle = read_s32(rdram, loop_sound);
    if (handle >= 0) {
        call(rdram, ctx, func_80015CB8, {arg(handle)});
        write_u32(rdram, loop_sound, arg(-1));
    }
}

// The layers and particles kinds B and C share.
void intro_layers(u8* rdram, guest_context* ctx) {
    // The set is stored first because func_800F9C34, called last, looks up its kind. That call may
    // also add config_fixed_layout to config_word, so a caller has to read the configuration after
    // this function and not before.
    write_u32(rdram, game::background_scene::requested_set, read_u8(rdram, game::menu_match::option_step));
    call(rdram, ctx, func_8001D7AC, {0});
    write_u32(rdram, particle_mode, arg(particles_of(read_u32(rdram, config_word))));
    call(rdram, ctx, func_800EACCC, {0, 0});
    call(rdram, ctx, func_800F9C34);
}

// The setup routine is reached by its address. slot is the model, 0 or 1, while k is an index into
// the slot ids, so the two differ as soon as the group is not the first.
void model_setup(u8* rdram, guest_context* ctx, s32 slot, s32 k, u32 style) {
    call_address(rdram, ctx, s7_model_setup, {arg(slot), arg(k), style, 6});
}

} // namespace

// A layout not used since the mask was cleared; a full mask is cleared first.
s32 game::layout_pick::pick_layout(u8* rdram, guest_context* ctx) {
    u32 mask = read_u32(rdram, pick_mask);
    // Clearing a full mask also guarantees that at least one of the five bits is free, which the
    // second loop below needs in order to end. With mask 0x17 just bit 3 is free: the pick is 3,
    // the stored mask becomes 0x1F, the result is layout 6, and the next call starts from an empty
    // mask.
    if ((mask & all_layouts) == all_layouts) {
        mask = 0;
    }
    // layout_count is one past the last pick and stands for "nothing picked yet" in both loops.
    u32 pick = layout_count;
    // A draw can hit a used layout again, so the number of draws is bounded. The loop stops at the
    // first free one.
    for (u32 d = 0; d < layout_draws && pick == layout_count; d++) {
        const u32 r = rem_u32(call(rdram, ctx, func_80031280), layout_count);
        if ((mask & sll(1, r)) == 0) {
            pick = r;
        }
    }
    // Runs just when the draws found nothing, and takes the lowest free bit. r cannot pass 4,
    // because the mask is not full here.
    for (u32 r = 0; pick == layout_count; r++) {
        if ((mask & sll(1, r)) == 0) {
            pick = r;
        }
    }
    write_u32(rdram, pick_mask, mask | sll(1, pick));
    return static_cast<s32>(pick) + first_pick_layout;
}

// The point the camera follows: ahead of the camera (bit 0) or on the screen's
// characters.
void func_800F97E8(u8* rdram, guest_context* ctx) {
    // a0 is a set of bits. Bit 0 takes a point ahead of the camera and ignores the others.
    // Otherwise bit 1 takes the midpoint of two points, bit 2 makes the second of them point 2
    // instead of point 1, and bit 3 without bit 1 takes the second point alone. So 0 follows point
    // 0, 2 the middle of points 0 and 1, and 6 the middle of points 0 and 2.
    const u32 m = reg_u32(ctx, a0);
    // The buffers live in guest memory because the called functions write through guest addresses.
    // After the first 24 bytes come six words, a matrix of 64 bytes and two points of 12 bytes
    // each.
    const Frame frame(ctx, 24 + 24 + 64 + 24);
    const u32 values = frame.address(24);
    const u32 matrix = values + 24;
    const u32 points = matrix + 64;
    float px;
    float py;
    float pz;
    if ((m & 1) != 0) {
        call(rdram, ctx, func_800EE9C0, {values, values + 4, values + 8, values + 12, values + 16, values + 20});
        // Values are handed on as raw words, so the floats keep their bits and are not converted
        // to integers.
        const auto value = [&](u32 i) { return read_u32(rdram, values + 4 * i); };
        // The two triples change places here: values 3 to 5 go before the 1.0 and values 0 to 2
        // after it.
        call(rdram, ctx, func_80030EC0,
             {matrix, value(3), value(4), value(5), bits(1.0f), value(0), value(1), value(2)});
        // Puts the point (0, 0, 500) through the matrix just built and stores the three results in
        // the first point.
        call(rdram, ctx, func_80033800, {matrix, bits(0.0f), bits(0.0f), bits(ahead), points, points + 4, points + 8});
        px = read_f32(rdram, points);
        py = read_f32(rdram, points + 4);
        pz = read_f32(rdram, points + 8);
    } else {
        const u32 q0 = points;
        const u32 q1 = points + 12;
        call(rdram, ctx, func_800F5018, {0, q0});
        call(rdram, ctx, func_800F5018, {(m & 4) != 0 ? 2u : 1u, q1});
        const auto at = [&](u32 q, u32 i) { return read_f32(rdram, q + 4 * i); };
        if ((m & 2) != 0) {
            // The first coordinate is negated in both character cases but not in the camera case.
            // For x values of 100 and 300 the midpoint gives -200.
            px = -((at(q0, 0) + at(q1, 0)) * 0.5f);
            py = (at(q0, 1) + at(q1, 1)) * 0.5f;
            pz = (at(q0, 2) + at(q1, 2)) * 0.5f;
        } else {
            // Bit 2 has already chosen what q1 holds, so 8 follows point 1 and 12 follows point 2.
            const u32 q = (m & 8) != 0 ? q1 : q0;
            px = -at(q, 0);
            py = at(q, 1);
            pz = at(q, 2);
        }
    }
    // Applies to every mode: the followed point is not allowed below height 0.
    if (py < 0.0f) {
        py = 0.0f;
    }
    // The first two floats travel in float registers 12 and 14, so the two zeros in the list
    // merely fill the places of a0 and a1, and pz follows as raw bits in the third place.
    set_f32(ctx, 12, px);
    set_f32(ctx, 14, py);
    call(rdram, ctx, func_800EEAAC, {0, 0, bits(pz), m & 1});
    // The weight grows by one for each call and stops at 256. A screen that starts it at 0 reaches
    // the end after 256 calls, and one that starts it at 256 is there from the beginning.
    const s32 weight = read_s32(rdram, follow_weight);
    if (weight <= 255) {
        write_u32(rdram, follow_weight, arg(weight + 1));
    }
}

// The second configuration word from the character's items 120, 121 and 122.
void func_800F9AB0(u8* rdram, guest_context* ctx) {
    struct ItemList {
        u32 item;
        u32 list;
    };
    constexpr ItemList lists[] = {{120, key_list_120}, {121, key_list_121}, {122, key_list_122}};
    // Reads the character through group_index, so the caller must have stored the group before
    // this runs.
    const u32 character = arg(entry(rdram, group(rdram)));
    u32 found[3];
    for (u32 n = 0; n < 3; n++) {
        const u32 value = call(rdram, ctx, func_80009C70, {character, lists[n].item});
        const u32 animation = call(rdram, ctx, func_800F781C, {lists[n].item, value}) & 0xFFFFu;
        u32 p = lists[n].list;
        // Each list is a run of 16-bit key and value pairs closed by key 0. The closing pair has a
        // value too, which serves as the default for an animation that is not listed, so the read
        // after the loop is valid either way.
        for (;;) {
            const u32 key = read_u16(rdram, p);
            if (key == animation || key == 0) {
                break;
            }
            p += 4;
        }
        found[n] = read_u16(rdram, p + 2);
    }
    // Item 121 fills the upper half, and items 120 and 122 share the lower half. Found values of
    // 0x3, 0x1 and 0x70 give 0x00010073. Kind D later takes bits 0 to 3, bits 4 to 7 and bit 15
    // apart again.
    write_u32(rdram, second_config, sll(found[1], 16) | found[0] | found[2]);
}

// Screen words 0 and 1 of kinds B and C.
void func_800F9C34(u8* rdram, guest_context*) {
    // pair_word has three meanings throughout: 1 or more is the 1-based number of a pair record, 0
    // is one character alone, and -1 is two characters without a record.
    const s32 p = read_s32(rdram, pair_word);
    const bool special = layer_kind(rdram) == special_kind;
    const u32 config = read_u32(rdram, config_word);
    if (p >= 1) {
        // Bits 4 to 6 of the pair configuration choose two neighbouring bytes of the table. 0x40
        // gives m = 4 and bytes 8 and 9, which are used just with the special layer kind; with
        // another kind it falls back to bytes 0 and 1.
        const u32 m = srl(read_u32(rdram, pair_config), 4) & 7;
        u32 i = 2 * m;
        if (m == 4) {
            if (special) {
                write_u32(rdram, config_word, config | config_fixed_layout);
            } else {
                i = 0;
            }
        }
        set_screen_word(rdram, 0, read_u8(rdram, pair_words_bc + i));
        set_screen_word(rdram, 1, read_u8(rdram, pair_words_bc + i + 1));
        return;
    }
    // Needs both low configuration bits as well as the special kind. The fixed layout bit is added
    // to config_word here, for the layout choice that follows in func_800FA154.
    if (special && (config & 3) == 3) {
        write_u32(rdram, config_word, config | config_fixed_layout);
        set_screen_word(rdram, 0, p == -1 ? 9 : 2);
        set_screen_word(rdram, 1, p == -1 ? 10 : -1);
        return;
    }
    set_screen_word(rdram, 0, 0);
    // Word 1 is -1 when there is no second character.
    set_screen_word(rdram, 1, p == -1 ? 1 : -1);
}

// The four screen words of kind D.
void func_800F9D5C(u8* rdram, guest_context*) {
    const s32 p = read_s32(rdram, pair_word);
    const u32 w2 = read_u32(rdram, second_config);
    const u32 w3 = read_u32(rdram, pair_config);
    if (p >= 1) {
        // Bits 8 to 11 choose the byte pair for words 0 and 1. func_800FA8D0 tests the same bits
        // for its layout in phases 4 to 8.
        const u32 i = 2 * (srl(w3, 8) & 0xF);
        s32 b0 = read_u8(rdram, pair_words_d01 + i);
        s32 b1 = read_u8(rdram, pair_words_d01 + i + 1);
        // Bits 12 to 14 say which of the two words gets 0x8000. The value 0 instead marks word 1
        // with 0x100, which tells func_800FAD40 to follow the first model alone.
        switch (w3 & 0x7000) {
        case 0x2000:
            b0 |= 0x8000;
            b1 |= 0x8000;
            break;
        case 0: b1 |= 0x100; break;
        case 0x3000: b1 |= 0x8000; break;
        case 0x4000: b0 |= 0x8000; break;
        default: break;
        }
        set_screen_word(rdram, 0, b0);
        set_screen_word(rdram, 1, b1);
        // Shifting by 15 and masking with 0x1E yields bits 16 to 19 already doubled: 0x30000 gives
        // 6, hence bytes 6 and 7.
        const u32 n = srl(w3, 15) & 0x1E;
        set_screen_word(rdram, 2, read_u8(rdram, pair_words_d23 + n));
        set_screen_word(rdram, 3, read_u8(rdram, pair_words_d23 + n + 1));
    } else {
        // Without a record the words come from the character's own second configuration: bits 0 to
        // 3 for word 0, bits 4 to 7 for word 2.
        s32 w0 = read_u8(rdram, single_words_0 + (w2 & 0xF));
        if ((w2 & 0x8000) != 0) {
            w0 |= 0x8000;
        }
        set_screen_word(rdram, 0, w0);
        set_screen_word(rdram, 2, read_u8(rdram, single_words_2 + (srl(w2, 4) & 0xF)));
        // A partner without a record gets fixed words, and -1 again stands for no second
        // character.
        set_screen_word(rdram, 1, p == -1 ? 2320 : -1);
        set_screen_word(rdram, 3, p == -1 ? 2341 : -1);
    }
    // A word of -1 already has all bits set, so adding 0x4000 leaves it at -1.
    if (layer_kind(rdram) == special_kind) {
        set_screen_word(rdram, 0, screen_word(rdram, 0) | 0x4000);
        set_screen_word(rdram, 1, screen_word(rdram, 1) | 0x4000);
    }
}

// v0 = the first pair record that pairs the group's character with the one d
// entries on, 1-based; 0 when none does.
void func_800F9F48(u8* rdram, guest_context* ctx) {
    const s32 d = reg_s32(ctx, a0);
    const s32 g = group(rdram);
    const u32 a = arg(entry(rdram, g));
    const u32 b = arg(entry(rdram, g + d));
    const auto id_of = [&](u32 r) { return call(rdram, ctx, func_80009EB4, {r}); };
    // Records are numbered from 1 so that 0 can be returned for "no pair". A record whose first
    // byte is 0 closes the table.
    for (u32 n = 1;; n++) {
        const u32 rec = pair::at(n);
        const u32 first = read_u8(rdram, rec + pair::first);
        if (first == 0) {
            set_reg(ctx, v0, 0);
            return;
        }
        const u32 x = id_of(first);
        const u32 y = id_of(read_u8(rdram, rec + pair::second));
        // Ids in the record's own order are enough for a match. In the reverse order further bytes
        // of the record must agree as well, otherwise the search goes on.
        bool match = x == a && y == b;
        if (!match && y == a && x == b) {
            match = call(rdram, ctx, func_80009B7C, {a}) == read_u8(rdram, rec + pair::first_style) &&
                    call(rdram, ctx, func_80009B7C, {b}) == read_u8(rdram, rec + pair::second_style) &&
                    call(rdram, ctx, func_80009BF8, {a}) == read_u8(rdram, rec + pair::first_extra) &&
                    call(rdram, ctx, func_80009BF8, {b}) == read_u8(rdram, rec + pair::second_extra);
        }
        if (match) {
            set_reg(ctx, v0, n);
            return;
        }
    }
}

// Prepares the attract screen of command a0; v0 = the command that really
// follows (18 ends the sequence).
void func_800FA154(u8* rdram, guest_context* ctx) {
    // Commands run in fours: the remainder is the kind of screen and the quotient the group whose
    // character is shown. The command may be moved on below, so the caller must go on with v0 and
    // not with the one it passed.
    s32 v = reg_s32(ctx, a0);
    s32 k = rem_s32(v - first_screen, 4);
    // A skipped kind D screen becomes the kind A screen of the next group. This happens before the
    // group is worked out, so g already belongs to the new command, and a step onto end_command is
    // caught by the test below.
    if (k == kind_d && (read_u32(rdram, game::overlay_b_setup_words::match_option) & skip_kind_d) != 0) {
        v++;
        k = kind_a;
    }
    const u16 o = options(rdram);
    if ((o & end_at_ten) != 0 && v >= 10) {
        v = end_command;
    }
    if ((v >= 14 && (o & end_at_fourteen) != 0) || v >= end_command) {
        set_reg(ctx, v0, arg(end_command));
        return;
    }
    const s32 g = quot_s32(v - first_screen, 4);
    // A negative controller word for the group's slot ends the sequence. Up to here nothing has
    // been written, so an ending sequence leaves the state of the last screen as it was.
    if (read_s32(rdram, word_at(game::overlay_b_setup_words::slot_controllers, static_cast<u32>(g))) < 0) {
        set_reg(ctx, v0, arg(end_command));
        return;
    }

    // Phases left from the screen before would send func_800FA8D0 straight to a late layout.
    write_u32(rdram, word_at(model_phases, 0), 0);
    write_u32(rdram, word_at(model_phases, 1), 0);
    write_u32(rdram, word_at(animation_ids, 0), 0);
    write_u32(rdram, word_at(animation_ids, 1), 0);
    write_u32(rdram, phase_word, 0);
    for (u32 j = 0; j < 4; j++) {
        write_u32(rdram, word_at(chosen_words, j), arg(-1));
    }
    // The group is stored before the calls below because func_800F9F48 and func_800F9AB0 both read
    // it from memory.
    write_u32(rdram, group_index, arg(g));
    write_u32(rdram, pair_word, 0);
    write_u32(rdram, screen_argument, 0);

    if ((o & near_partner) != 0) {
        // Neighbours form the pairs here, so just an even group looks for one. An odd group keeps
        // pair_word 0 and shows its character alone.
        if ((g & 1) == 0) {
            write_u32(rdram, pair_word, call(rdram, ctx, func_800F9F48, {1}));
        }
    } else if ((o & end_at_ten) != 0) {
        // The partner is two slots on and counts just when the character's partner field names it.
        // If the two have no record, -1 still keeps both on the screen.
        const u32 named = call(rdram, ctx, func_80009C38, {arg(entry(rdram, g)), partner_field});
        if (call(rdram, ctx, func_80009EB4, {named}) == arg(entry(rdram, g + 2))) {
            const u32 n = call(rdram, ctx, func_800F9F48, {2});
            write_u32(rdram, pair_word, n != 0 ? n : arg(-1));
        }
    }

    const s32 n = read_s32(rdram, pair_word);
    // With a record the configuration comes from the table row the record names; otherwise from
    // the row of the character itself.
    if (n >= 1) {
        const u32 rec = pair::at(static_cast<u32>(n));
        write_u32(rdram, config_word,
                  read_u32(rdram, row::at(read_u8(rdram, rec + pair::config_row)) + row::screen_config));
        write_u32(rdram, pair_config, read_u32(rdram, rec + pair::pair_config));
    } else {
        const u32 r = call(rdram, ctx, func_80009B7C, {arg(entry(rdram, g))});
        write_u32(rdram, config_word, read_u32(rdram, row::at(r) + row::screen_config));
        write_u32(rdram, pair_config, 0);
    }

    call(rdram, ctx, func_800F9AB0);
    call(rdram, ctx, func_800E9D80, {arg(-1)});
    call(rdram, ctx, func_800EE704);

    if (k == kind_a) {
        write_u32(rdram, game::background_scene::requested_set, 7);
        call(rdram, ctx, func_8001D7AC, {1});
        call(rdram, ctx, func_800EACCC, {arg(-1), 0});
        // For kinds A and D the layouts are fixed, while kind C chooses its own further down.
        call(rdram, ctx, func_800EE730, {1, 12});
        write_u32(rdram, follow_weight, 0);
        copy_earlier(rdram, g);
        call(rdram, ctx, func_800E9D80, {0});
        write_u32(rdram, particle_mode, 0);
        call(rdram, ctx, func_800E6354);
        // The sound belongs to the screens before this one; attract_music starts it anew once the
        // silent start is over.
        stop_loop_sound(rdram, ctx);
    } else if (k == kind_d) {
        write_u32(rdram, game::background_scene::requested_set, 7);
        write_u32(rdram, particle_mode, 0);
        call(rdram, ctx, func_800E9D80, {0});
        call(rdram, ctx, func_8001D7AC, {1});
        call(rdram, ctx, func_800EE730, {3, 13});
        // Already at its limit, so func_800F97E8 does not count it up during a kind D screen.
        write_u32(rdram, follow_weight, 256);
        // Must follow the write of requested_set above, since words 0 and 1 depend on the kind of
        // that set.
        call(rdram, ctx, func_800F9D5C);
        // 0 differs from each state func_800FA8D0 can store, so its first call counts as a change
        // and sets a layout.
        write_u32(rdram, layout_state, 0);
        copy_earlier(rdram, g);
        write_u32(rdram, panel_alpha, 0);
    } else {
        bool kind_c_screen = k == kind_c;
        if (!kind_c_screen) {
            intro_layers(rdram, ctx);
            const u32 x = n >= 1 ? read_u8(rdram, pair::at(static_cast<u32>(n)) + pair::slot0_row)
                                 : call(rdram, ctx, func_80009BF8, {arg(entry(rdram, g))});
            // A result of 0 turns the kind B screen into the kind C one: the command moves on by
            // one and the layers are prepared again below.
            if (call(rdram, ctx, func_800EAD34, {x}) == 0) {
                v++;
                kind_c_screen = true;
            }
        }
        if (kind_c_screen) {
            intro_layers(rdram, ctx);
            // Read after intro_layers, which may have added the fixed layout bit. A layout is
            // drawn from the mask just when that bit is clear, so fixed screens use none up.
            const u32 config = read_u32(rdram, config_word);
            const s32 e = (config & config_fixed_layout) != 0 ? fixed_layout : pick_layout(rdram, ctx);
            call(rdram, ctx, func_800EE730, {1, arg(e)});
            write_u32(rdram, follow_weight, 0);
            write_u32(rdram, panel_alpha, (config & config_panel) != 0 ? 160 : 0);
            write_u32(rdram, game::background_scene::swing_counter, (config & config_fixed_layout) != 0 ? 1 : 0);
        }
    }
    // The screen opens with the camera's own forward point; func_800FAD40 moves to the characters
    // once the models are posed.
    call(rdram, ctx, func_800F97E8, {1});
    set_reg(ctx, v0, arg(v));
}

// Walks the layout states of a kind D screen by the animation phase.
void func_800FA8D0(u8* rdram, guest_context* ctx) {
    const s32 p = read_s32(rdram, phase_word);
    // The state is read once and each call takes one branch, so at most one layout change is made
    // per call.
    const s32 entry_state = read_s32(rdram, layout_state);
    const s32 pw = read_s32(rdram, pair_word);
    const u32 w2 = read_u32(rdram, second_config);
    const u32 w3 = read_u32(rdram, pair_config);
    // Stores state x and runs the call, only when the state changes.
    const auto set_state = [&](s32 x, auto&& step) {
        if (entry_state != x) {
            write_u32(rdram, layout_state, arg(x));
            step();
        }
    };
    const auto path = [&](s32 from, s32 to) { call(rdram, ctx, func_800EE730, {arg(from), arg(to)}); };
    const auto cut = [&](s32 from, s32 to) { call(rdram, ctx, func_800EE92C, {arg(from), arg(to)}); };

    if (p < 4) {
        // Phases 0 to 3 share state 3, 4 to 8 state 4, and 10 and 11 state 10, so the layout is
        // set on entering such a range and not again within it.
        set_state(3, [&] { path(0, pw == 0 ? 15 : 38); });
    } else if (p <= 8) {
        set_state(4, [&] {
            if (pw >= 1) {
                switch (w3 & 0xF00) {
                case 0x600: cut(0, 51); break;
                case 0x800: cut(0, 41); break;
                default: cut(49, 49); break;
                }
            } else if ((w2 & 0xF0) == 0x70) {
                cut(0, 51);
            } else {
                cut(49, 49);
            }
        });
    } else if (p <= 11) {
        // The two sources use different bits, 16 to 19 with a record and 4 to 7 without, so one
        // switch serves both: 0x80 leads to layout 46 and 0x80000 to 17. Just the value 0 is
        // common to them.
        const u32 v = pw >= 1 ? (w3 & 0xF0000) : (w2 & 0xF0);
        if (p == 9) {
            set_state(9, [&] {
                switch (v) {
                case 0x80: cut(0, 46); break;
                case 0x20: cut(0, 39); break;
                case 0x70:
                case 0x70000: cut(0, 44); break;
                case 0x80000: cut(0, 17); break;
                case 0:
                case 0x30:
                case 0xA0:
                case 0x60000: cut(0, 42); break;
                default: cut(48, 48); break;
                }
            });
        } else {
            set_state(10, [&] {
                switch (v) {
                case 0x20: path(0, 40); break;
                case 0:
                case 0x30: path(0, 43); break;
                case 0x70:
                case 0x70000: path(0, 45); break;
                case 0xA0:
                case 0x60000: path(0, 47); break;
                // State 10 is stored all the same, and the layout set in phase 9 stays.
                default: break;
                }
            });
        }
    } else if (pw <= 0 && (w2 & 0xF0) == 0x10) {
        // Here even states belong to phases below 14 and odd ones to 14 and above. Coming from
        // state 10 in phase 12, s becomes 14 and layout 18 is set; in phase 14 it becomes 15 with
        // layout 19; a phase back below 14 gives 16 and layout 20.
        s32 s = entry_state;
        if (s <= 11) {
            s = 14;
        }
        const bool even = (s & 1) == 0;
        if ((p >= 14 && even) || (p < 14 && !even)) {
            s++;
        }
        if (s != entry_state) {
            write_u32(rdram, layout_state, arg(s));
            path(0, s + 4);
        }
    } else if (p >= 14) {
        set_state(14, [&] { path(0, 17); });
    } else {
        set_state(12, [&] { path(16, 16); });
    }
}

// Poses the screen's one or two models through S7 and picks the follow mode.
void func_800FAD40(u8* rdram, guest_context* ctx) {
    const u32 f = reg_u32(ctx, a0);
    const s32 g = group(rdram);
    // The partner is the next slot with near_partner or with bit 0 of a0, and otherwise the slot
    // two on, the same distances func_800FA154 uses to find pairs.
    const s32 s = ((options(rdram) & near_partner) != 0 || (f & 1) != 0) ? g + 1 : g + 2;
    const s32 p = read_s32(rdram, pair_word);
    if (p <= 0) {
        // Without a record the group's character is model 0 and loses the two low bits of the
        // style; a partner, present just for -1, receives them.
        model_setup(rdram, ctx, 0, g, f & ~3u);
        if (p != 0) {
            model_setup(rdram, ctx, 1, s, f);
        }
        call(rdram, ctx, func_800F97E8, {0});
        write_u32(rdram, phase_word, arg(read_s32(rdram, word_at(model_phases, 0))));
        return;
    }
    const u32 c = call(rdram, ctx, func_80009EB4, {read_u8(rdram, pair::at(static_cast<u32>(p)) + pair::slot0_row)});
    // The record decides who is model 0. If the group's character is the one of its slot 0, q is 1
    // and that character gets model 0 and the partner model 1; otherwise they change places.
    const s32 q = arg(entry(rdram, g)) == c ? 1 : 0;
    model_setup(rdram, ctx, 1 - q, g, f);
    model_setup(rdram, ctx, q, s, f);
    if ((screen_word(rdram, 1) & 0x100) == 0) {
        call(rdram, ctx, func_800F97E8, {2});
        // The smaller phase is used, so the layouts wait for the slower model: phases 9 and 7 give
        // 7.
        write_u32(rdram, phase_word,
                  arg(min_s32(read_s32(rdram, word_at(model_phases, 0)), read_s32(rdram, word_at(model_phases, 1)))));
    } else {
        // Word 1 carries 0x100, so the camera and the phase both go by model 0 alone.
        call(rdram, ctx, func_800F97E8, {0});
        write_u32(rdram, phase_word, arg(read_s32(rdram, word_at(model_phases, 0))));
    }
}
