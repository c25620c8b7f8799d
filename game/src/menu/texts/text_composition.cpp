// The menu's composed texts: message texts with running numbers, dates, times,
// values with a unit, ordinals, quoted names, move texts and the number grids
// of the pickers. Slot composers claim a text slot by two keys and compose it
// once; buffer composers write where the caller says.
//
// A slot holds 63 characters and a terminator before its keys. Slot texts are
// composed on the stack first and cut to that length, so a long name never
// reaches a slot's keys; every piece copied is itself bounded by the longest
// record a piece comes from.
#include "game/functions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/layers.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/season.hpp"
#include "game/menu/drawers/texts.hpp"
#include "game/overlay_a/save/setup_entries.hpp"
#include "zarn/guest.hpp"

using namespace guest;
namespace texts = game::menu_texts;
namespace slot_record = game::text_string_record;

namespace {

constexpr u32 piece_limit = texts::move_record_size - 1;
constexpr u32 scratch_size = 0x400;
constexpr u32 cell_size = 32;

// Message ids.
constexpr u32 msg_round = 0x2A6;
constexpr u32 msg_round_other = 0x2A7;
constexpr u32 msg_form[] = {0x2A6, 0x2A8, 0x2A5, 0x2A9, 0x2AA, 0x2AB};
constexpr u32 msg_minutes = 0x2D0;
constexpr u32 msg_indexed = 0x2D2;
constexpr u32 msg_entry_title = 0x2E1;
constexpr u32 msg_entry_single = 0x2E2;
constexpr u32 msg_entry_double = 0x2E3;
constexpr u32 msg_entry_place = 0x2E4;
constexpr u32 msg_pair_first = 0x2F4;
constexpr u32 msg_pair_second = 0x300;
constexpr u32 msg_move_class = 0x303;
constexpr u32 msg_no_move = 0x1AB;
constexpr u32 msg_move_own = 0x1DE;
constexpr u32 msg_move_other = 0x1DF;
constexpr u32 msg_move_after = 0x1E0;

constexpr s32 first_year = 1950;

GUEST_INLINE u32 as_word(s32 v) {
    return static_cast<u32>(v);
}

GUEST_INLINE u32 message(u8* rdram, guest_context* ctx, u32 id) {
    return call(rdram, ctx, func_800E50DC, {id});
}

// Copies the text at src, at most `limit` bytes, and terminates it; the terminator's address.
GUEST_INLINE u32 put_text(u8* rdram, u32 dst, u32 src, u32 limit = piece_limit) {
    u32 n = 0;
    for (; n < limit; n++) {
        const u8 c = read_u8(rdram, src + n);
        if (c == 0) {
            break;
        }
        write_u8(rdram, dst + n, c);
    }
    write_u8(rdram, dst + n, 0);
    return dst + n;
}

GUEST_INLINE u32 put_char(u8* rdram, u32 dst, u8 c) {
    write_u8(rdram, dst, c);
    write_u8(rdram, dst + 1, 0);
    return dst + 1;
}

GUEST_INLINE u32 put_number(u8* rdram, guest_context* ctx, u32 dst, s32 n) {
    return call(rdram, ctx, func_800083B4, {dst, as_word(n), 0});
}

GUEST_INLINE u8 digit(u8* rdram, guest_context* ctx, s32 n) {
    return read_u8(rdram, call(rdram, ctx, func_80006CA4, {as_word(n)}));
}

// One or two digit characters: the tens only when not 0.
GUEST_INLINE u32 put_digits(u8* rdram, guest_context* ctx, u32 dst, s32 n) {
    const s32 tens = quot_s32(n, 10);
    if (tens != 0) {
        dst = put_char(rdram, dst, digit(rdram, ctx, tens));
    }
    return put_char(rdram, dst, digit(rdram, ctx, rem_s32(n, 10)));
}

GUEST_INLINE bool is_empty(const u8* rdram, u32 text) {
    return text == 0 || read_u8(rdram, text) == 0;
}

// The text of slot (k1, k2): served as it stands once composed; else composed by
// `compose` (which writes from the address it gets) and kept to the slot's
// length. A full slot table gives `fallback`.
template <typename Compose>
GUEST_INLINE u32 slot_text(u8* rdram, guest_context* ctx, u32 k1, u32 k2, u32 fallback, Compose compose) {
    const u32 slot = call(rdram, ctx, func_80006F48, {k1, k2});
    if (slot == 0) {
        return fallback;
    }
    if (read_u8(rdram, slot + slot_record::text) != slot_record::blank_mark) {
        return slot;
    }
    const Frame scratch(ctx, scratch_size);
    write_u8(rdram, scratch.address(), 0);
    compose(scratch.address());
    put_text(rdram, slot + slot_record::text, scratch.address(), texts::slot_text_limit);
    return slot;
}

GUEST_INLINE u32 ordinal_suffix(s32 k) {
    const s32 hundreds = rem_s32(k, 100);
    if (hundreds == 11 || hundreds == 12 || hundreds == 13) {
        return texts::ordinal_other;
    }
    switch (rem_s32(k, 10)) {
    case 1: return texts::ordinal_1;
    case 2: return texts::ordinal_2;
    case 3: return texts::ordinal_3;
    default: return texts::ordinal_other;
    }
}

GUEST_INLINE u32 put_date(u8* rdram, guest_context* ctx, u32 dst, s32 day, s32 month, s32 year_part, bool pad) {
    if (pad && month < 10) {
        dst = put_char(rdram, dst, ' ');
    }
    dst = put_number(rdram, ctx, dst, month);
    dst = put_char(rdram, dst, ',');
    if (pad && day < 10) {
        dst = put_char(rdram, dst, ' ');
    }
    dst = put_number(rdram, ctx, dst, day);
    dst = put_char(rdram, dst, ',');
    return put_number(rdram, ctx, dst, year_part + first_year);
}

// Hours and minutes of v (eight tenths of ten minutes to the hour).
GUEST_INLINE u32 put_clock(u8* rdram, guest_context* ctx, u32 dst, s32 v, bool pad) {
    const s32 h = quot_s32(v, 8);
    if (pad && h < 10) {
        dst = put_char(rdram, dst, ' ');
    }
    dst = put_number(rdram, ctx, dst, h);
    dst = put_char(rdram, dst, ':');
    const s32 minutes = rem_s32(v, 8) * 10;
    if (minutes == 0) {
        dst = put_char(rdram, dst, '0');
        return put_char(rdram, dst, '0');
    }
    return put_number(rdram, ctx, dst, minutes);
}

// Four digits with a separator before the last, leading zeros blank (pad) or
// left out, then the unit suffix; returns the end of the suffix.
GUEST_INLINE u32 put_value(u8* rdram, u32 dst, s32 v, bool pad) {
    static constexpr s32 divisors[] = {1000, 100, 10, 1};
    bool started = false;
    s32 rest = v;
    for (s32 divisor : divisors) {
        const s32 q = quot_s32(rest, divisor);
        rest = rem_s32(rest, divisor);
        if (q != 0) {
            dst = put_char(rdram, dst, static_cast<u8>(0x30 + q));
            started = true;
        } else if (started) {
            dst = put_char(rdram, dst, '0');
        } else if (pad) {
            dst = put_char(rdram, dst, ' ');
        }
        if (divisor == 10) {
            if (started) {
                dst = put_char(rdram, dst, ',');
            } else if (pad) {
                dst = put_char(rdram, dst, ' ');
            }
        }
    }
    return put_text(rdram, dst, texts::unit_suffix);
}

// The name of list n for a quoted name: a list header's text in the list mode,
// else the title of list area n.
GUEST_INLINE u32 put_list_name(u8* rdram, guest_context* ctx, u32 dst, u32 n) {
    if ((read_u16(rdram, game::menu_selection_state::mode) & 0xFu) == texts::list_mode_kind) {
        return put_text(rdram, dst, game::menu_entry::slot_records + mul_u32(texts::list_header_size, n),
                        texts::list_header_size);
    }
    const Frame name(ctx, texts::area_name_size + 4);
    zero_words(rdram, name.address(), name.size());
    call(rdram, ctx, func_800F2AEC, {n, name.address()});
    return put_text(rdram, dst, name.address(), texts::area_name_size);
}

// ---- Picker grid ----

GUEST_INLINE u32 grid_row(u32 r) {
    return texts::grid + mul_u32(r, texts::grid_row_size);
}

// Takes the grid for key k; false when it holds that content already.
GUEST_INLINE bool take_grid(u8* rdram, u32 k) {
    if (read_u32(rdram, texts::grid_key) == k) {
        return false;
    }
    write_u32(rdram, texts::grid_key, k);
    return true;
}

GUEST_INLINE void empty_rows(u8* rdram, u32 from, u32 to) {
    for (u32 r = from; r < to; r++) {
        write_u8(rdram, grid_row(r), 0);
    }
}

// A right-aligned cell: spacing for (width - the text's width over n
// characters) pixels, then the text.
GUEST_INLINE u32 put_cell(u8* rdram, guest_context* ctx, u32 dst, u32 text, s32 width, u32 n) {
    // The layout word of byte n: its low half is the x the first n characters reach.
    const s32 w = static_cast<s32>(call(rdram, ctx, func_800086B0, {text, 0, n}) & 0xFFFFu);
    dst = call(rdram, ctx, func_80006EF0, {dst, as_word(width - w)});
    return put_text(rdram, dst, text, cell_size - 1);
}

GUEST_INLINE u32 put_number_cell(u8* rdram, guest_context* ctx, const Frame& cell, u32 dst, s32 n, s32 width,
                                 u32 chars) {
    put_number(rdram, ctx, cell.address(), n);
    return put_cell(rdram, ctx, dst, cell.address(), width, chars);
}

GUEST_INLINE u32 one_or_two(s32 n) {
    return n >= 10 ? 2 : 1;
}

// Numbers first..last, `per_row` to a row from row 0, at most `rows` rows.
GUEST_INLINE void number_rows(u8* rdram, guest_context* ctx, s32 first, s32 last, u32 per_row, u32 rows, s32 width) {
    const Frame cell(ctx, cell_size);
    s32 n = first;
    for (u32 r = 0; r < rows; r++) {
        u32 dst = grid_row(r);
        write_u8(rdram, dst, 0);
        for (u32 k = 0; k < per_row && n <= last; k++, n++) {
            dst = put_number_cell(rdram, ctx, cell, dst, n, width, one_or_two(n));
        }
    }
}

} // namespace

// Text A, then the separator and text B when B is not empty.
void func_80126F40(u8* rdram, guest_context* ctx) {
    const u32 a = reg_u32(ctx, a0);
    const u32 b = reg_u32(ctx, a1);
    if (is_empty(rdram, a)) {
        set_reg(ctx, v0, game::menu_layers::plate_no_text);
        return;
    }
    set_reg(ctx, v0, slot_text(rdram, ctx, a, b, game::menu_layers::plate_no_text, [&](u32 dst) {
                dst = put_text(rdram, dst, a);
                if (!is_empty(rdram, b)) {
                    dst = put_text(rdram, dst, game::menu_layers::plate_pair_prefix);
                    put_text(rdram, dst, b);
                }
            }));
}

// The name prefix and the text.
void func_80126FE8(u8* rdram, guest_context* ctx) {
    const u32 text = reg_u32(ctx, a0);
    if (is_empty(rdram, text)) {
        set_reg(ctx, v0, game::menu_layers::plate_no_text);
        return;
    }
    set_reg(ctx, v0, slot_text(rdram, ctx, text, texts::kind_name, game::menu_layers::plate_no_text, [&](u32 dst) {
                put_text(rdram, put_text(rdram, dst, game::menu_layers::plate_name_prefix), text);
            }));
}

// The separator and the text.
void func_8012706C(u8* rdram, guest_context* ctx) {
    const u32 text = reg_u32(ctx, a0);
    set_reg(ctx, v0, slot_text(rdram, ctx, text, texts::kind_prefixed, game::menu_layers::plate_no_text, [&](u32 dst) {
                put_text(rdram, put_text(rdram, dst, game::menu_layers::plate_pair_prefix), text);
            }));
}

// A message text with a running number in one of eight forms; returns the end.
void func_801270E4(u8* rdram, guest_context* ctx) {
    u32 dst = reg_u32(ctx, a0);
    const u32 form = reg_u32(ctx, a1);
    const s32 n = reg_s32(ctx, a2);
    if (form >= 8) {
        set_reg(ctx, v0, dst);
        return;
    }
    if (form == 6) {
        set_reg(ctx, v0, dst);
        return;
    }
    if (form == 7) {
        dst = put_digits(rdram, ctx, dst, static_cast<s32>(as_word(n) & 0xFFu) + 1);
        dst = put_char(rdram, dst, '/');
        set_reg(ctx, v0, put_digits(rdram, ctx, dst, static_cast<s32>(srl(as_word(n), 8) & 0xFFu)));
        return;
    }
    s32 value = static_cast<s32>(as_word(n) + 1);
    if (form == 3) {
        value = quot_s32(n, 2) + 1;
    } else if (form == 4 || form == 5) {
        value = rem_s32(n, 5) + 1;
    }
    dst = put_text(rdram, dst, message(rdram, ctx, msg_form[form]));
    dst = put_char(rdram, dst, ' ');
    dst = put_digits(rdram, ctx, dst, value);
    if (form == 3) {
        dst = put_char(rdram, dst, '-');
        dst = put_char(rdram, dst, digit(rdram, ctx, (n & 1) + 1));
    }
    set_reg(ctx, v0, dst);
}

// The numbered message text of form a0 and number a1.
void func_80127338(u8* rdram, guest_context* ctx) {
    const u32 form = reg_u32(ctx, a0);
    const u32 n = reg_u32(ctx, a1);
    if (form == 8) {
        set_reg(ctx, v0, message(rdram, ctx, n == 0 ? msg_round : msg_round_other));
        return;
    }
    set_reg(
        ctx, v0,
        slot_text(rdram, ctx, sll(form, 16) | n, texts::kind_numbered, game::menu_layers::plate_no_text, [&](u32 dst) {
            call(rdram, ctx, func_801270E4, {dst, form, n});
        }));
}

// A number with a second number in brackets from bits 12 on.
void func_801273E8(u8* rdram, guest_context* ctx) {
    const u32 v = reg_u32(ctx, a0);
    set_reg(ctx, v0, slot_text(rdram, ctx, v, texts::kind_bracketed, texts::bracket_default, [&](u32 dst) {
                dst = put_number(rdram, ctx, dst, static_cast<s32>(v & 0x3Fu));
                if ((v & 0x7C00u) != 0) {
                    dst = put_char(rdram, dst, '(');
                    dst = put_number(rdram, ctx, dst, static_cast<s32>(srl(v, 12) & 0x3Fu));
                    put_char(rdram, dst, ')');
                }
            }));
}

// Message text 0x2D2 + a0.
void func_80127490(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, message(rdram, ctx, msg_indexed + reg_u32(ctx, a0)));
}

// Minutes and seconds, both two digits.
void func_801274AC(u8* rdram, guest_context* ctx) {
    const s32 v = static_cast<s32>(mul_u32(reg_u32(ctx, a0), 60) + reg_u32(ctx, a1));
    set_reg(
        ctx, v0,
        slot_text(rdram, ctx, as_word(v) | 0x10000u, texts::kind_clock, game::menu_layers::plate_no_text, [&](u32 dst) {
            const s32 m = quot_s32(v, 60);
            const s32 s = v - m * 60;
            if (v < 600) {
                dst = put_char(rdram, dst, '0');
            }
            dst = put_number(rdram, ctx, dst, m);
            dst = put_text(rdram, dst, message(rdram, ctx, msg_minutes));
            if (s < 10) {
                dst = put_char(rdram, dst, '0');
            }
            put_number(rdram, ctx, dst, s);
        }));
}

// A packed date from a signed word; returns the end.
void func_801275B4(u8* rdram, guest_context* ctx) {
    const u32 dst = reg_u32(ctx, a0);
    const s32 date = reg_s32(ctx, a1);
    const bool pad = reg_u32(ctx, a2) != 0;
    set_reg(ctx, v0,
            put_date(rdram, ctx, dst, rem_s32(date, 32), rem_s32(quot_s32(date, 32), 16),
                     rem_s32(quot_s32(date, 512), 100), pad));
}

// A packed date from its low halfword.
void func_80127704(u8* rdram, guest_context* ctx) {
    const u32 date = reg_u32(ctx, a0);
    const bool pad = reg_u32(ctx, a1) != 0;
    if (date == 0) {
        set_reg(ctx, v0, texts::zero_date);
        return;
    }
    const u32 half = date & 0xFFFFu;
    set_reg(ctx, v0,
            slot_text(rdram, ctx, date, pad ? texts::kind_padded_date : texts::kind_date,
                      game::menu_layers::plate_no_text, [&](u32 dst) {
                          put_date(rdram, ctx, dst, static_cast<s32>(half & 31u), static_cast<s32>(srl(half, 5) & 15u),
                                   static_cast<s32>(rem_u32(srl(half, 9), 100)), pad);
                      }));
}

// Hours and minutes of a0; returns the end.
void func_801278B0(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, put_clock(rdram, ctx, reg_u32(ctx, a0), reg_s32(ctx, a1), reg_u32(ctx, a2) != 0));
}

// Hours and minutes of a0.
void func_80127980(u8* rdram, guest_context* ctx) {
    const u32 v = reg_u32(ctx, a0);
    const bool pad = reg_u32(ctx, a1) != 0;
    if (v == 0) {
        set_reg(ctx, v0, texts::zero_time);
        return;
    }
    set_reg(ctx, v0, slot_text(rdram, ctx, v, texts::kind_time, game::menu_layers::plate_no_text, [&](u32 dst) {
                put_clock(rdram, ctx, dst, static_cast<s32>(v), pad);
            }));
}

// A four-digit value with its unit; returns the end of the unit.
void func_80127AAC(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, put_value(rdram, reg_u32(ctx, a0), reg_s32(ctx, a1), reg_u32(ctx, a2) != 0));
}

// A four-digit value with its unit.
void func_80127BD4(u8* rdram, guest_context* ctx) {
    const u32 v = reg_u32(ctx, a0);
    const bool pad = reg_u32(ctx, a1) != 0;
    if (v == 0) {
        set_reg(ctx, v0, texts::zero_value);
        return;
    }
    set_reg(ctx, v0,
            slot_text(rdram, ctx, v | 0x40000u, texts::kind_value, game::menu_layers::plate_no_text,
                      [&](u32 dst) { put_value(rdram, dst, static_cast<s32>(v), pad); }));
}

// An ordinal up to 99.
void func_80127D6C(u8* rdram, guest_context* ctx) {
    const s32 n = reg_s32(ctx, a0);
    if (n == 0) {
        set_reg(ctx, v0, game::menu_layers::plate_no_text);
        return;
    }
    if (n > 99) {
        set_reg(ctx, v0, texts::ordinal_above_99);
        return;
    }
    set_reg(ctx, v0,
            slot_text(rdram, ctx, as_word(n) | 0x10000u, texts::kind_ordinal, game::menu_layers::plate_no_text,
                      [&](u32 dst) { put_text(rdram, put_number(rdram, ctx, dst, n), ordinal_suffix(n)); }));
}

// A letter for each 32 and the rest as a number.
void func_80127ED8(u8* rdram, guest_context* ctx) {
    const s32 n = reg_s32(ctx, a0);
    if (n == 0) {
        set_reg(ctx, v0, game::menu_layers::plate_no_text);
        return;
    }
    set_reg(ctx, v0,
            slot_text(rdram, ctx, as_word(n) | 0x10000u, texts::kind_lettered, game::menu_layers::plate_no_text,
                      [&](u32 dst) {
                          const s32 letter = quot_s32(n, 32);
                          if (letter != 0) {
                              dst = put_char(rdram, dst, static_cast<u8>(0x40 + letter));
                          }
                          if ((n & 31) != 0) {
                              put_number(rdram, ctx, dst, n & 31);
                          }
                      }));
}

// Two message texts of a name pair, with "/" between; returns the end.
void func_80127F74(u8* rdram, guest_context* ctx) {
    u32 dst = reg_u32(ctx, a0);
    const u32 v = reg_u32(ctx, a1);
    dst = put_text(rdram, dst, message(rdram, ctx, msg_pair_first + (v & 15u)));
    dst = put_char(rdram, dst, '/');
    set_reg(ctx, v0, put_text(rdram, dst, message(rdram, ctx, msg_pair_second | (srl(v, 4) & 3u))));
}

// The name pair of number a0 (1 to 54).
void func_80127FE0(u8* rdram, guest_context* ctx) {
    const s32 n = reg_s32(ctx, a0);
    if (n < 1 || n > 54) {
        set_reg(ctx, v0, game::menu_layers::plate_no_text);
        return;
    }
    if (n == 54) {
        set_reg(ctx, v0, texts::pair_54);
        return;
    }
    const u32 pair = read_u16(rdram, game::menu_season::week_table + mul_u32(2, as_word(n)));
    set_reg(ctx, v0,
            slot_text(rdram, ctx, as_word(n) | 0x10000u, texts::kind_name_pair, game::menu_layers::plate_no_text,
                      [&](u32 dst) {
                          call(rdram, ctx, func_80127F74, {dst, pair});
                      }));
}

// Round a0 + 1 with the suffix of the pair mode.
void func_801280B4(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, a0);
    set_reg(ctx, v0,
            slot_text(rdram, ctx, n | 0x10000u, texts::kind_round, game::menu_layers::plate_no_text, [&](u32 dst) {
                dst = put_number(rdram, ctx, dst, static_cast<s32>(n + 1));
                const bool pairs =
                    (read_u16(rdram, game::menu_selection_state::mode) & game::menu_selection_state::sub_pairs) != 0;
                put_text(rdram, dst, pairs ? texts::round_suffix_a : texts::round_suffix_b);
            }));
}

// The entry table's title with its place texts.
void func_80128158(u8* rdram, guest_context* ctx) {
    const s32 n = reg_s32(ctx, a0);
    set_reg(ctx, v0,
            slot_text(rdram, ctx, as_word(n) | 0x10000u, texts::kind_entry_title, game::menu_layers::plate_no_text,
                      [&](u32 dst) {
                          dst = put_text(rdram, dst, game::setup_entries::table_header);
                          dst = put_text(rdram, dst, message(rdram, ctx, msg_entry_title));
                          if (n >= 16 && n <= 21) {
                              dst = put_text(rdram, dst, message(rdram, ctx, msg_entry_place + as_word(2 * (n - 16))));
                              const bool two = read_s16(rdram, game::menu_selection_state::entry_count) == 2;
                              put_text(rdram, dst, message(rdram, ctx, two ? msg_entry_double : msg_entry_single));
                          }
                      }));
}

// A place: the number (a1 & 0x7FFF) + 1 as an ordinal, with the extra suffix
// for bit 15; returns the end.
void func_80128290(u8* rdram, guest_context* ctx) {
    u32 dst = reg_u32(ctx, a0);
    const u32 v = reg_u32(ctx, a1);
    const s32 k = static_cast<s32>(v & 0x7FFFu) + 1;
    dst = put_text(rdram, put_number(rdram, ctx, dst, k), ordinal_suffix(k));
    if ((v & 0x8000u) != 0) {
        dst = put_text(rdram, dst, texts::extra_suffix);
    }
    set_reg(ctx, v0, dst);
}

// A place in a slot.
void func_801283C8(u8* rdram, guest_context* ctx) {
    const u32 v = reg_u32(ctx, a0);
    set_reg(ctx, v0,
            slot_text(rdram, ctx, v | 0x10000u, texts::kind_place, game::menu_layers::plate_no_text, [&](u32 dst) {
                call(rdram, ctx, func_80128290, {dst, v});
            }));
}

// A move's description by its class (bits 8-11); returns the end.
void func_80128434(u8* rdram, guest_context* ctx) {
    u32 dst = reg_u32(ctx, a0);
    const u32 v = reg_u32(ctx, a1);
    const u32 move_class = v & 0xF00u;
    const u32 name = texts::move_records + mul_u32(texts::move_record_size, v & 15u);
    write_u8(rdram, dst, 0);
    switch (move_class) {
    case 0x000:
        dst = put_text(rdram, dst, message(rdram, ctx, msg_move_class + (srl(v, 4) & 7u)));
        dst = put_text(rdram, dst, texts::move_separator);
        dst = put_text(rdram, dst, message(rdram, ctx, read_u16(rdram, texts::move_names + mul_u32(2, v & 15u))));
        break;
    case 0x100:
    case 0x200:
    case 0x300:
        if ((v & 0xFFu) == 0xFFu) {
            dst = put_text(rdram, dst, message(rdram, ctx, msg_no_move));
        } else {
            dst = put_text(rdram, dst, name);
            dst = put_text(rdram, dst, message(rdram, ctx, move_class == 0x300 ? msg_move_other : msg_move_own));
        }
        if (move_class == 0x200) {
            dst = put_text(rdram, dst, message(rdram, ctx, msg_move_after));
        }
        break;
    case 0x400:
        dst = put_text(rdram, dst, name);
        dst = put_text(rdram, dst, message(rdram, ctx, msg_move_own));
        break;
    default: break;
    }
    set_reg(ctx, v0, dst);
}

// A move's description, or the bare move name for the plain class.
void func_801285A8(u8* rdram, guest_context* ctx) {
    const u32 v = reg_u32(ctx, a0);
    if ((v & 0xF70u) == 0) {
        set_reg(ctx, v0, message(rdram, ctx, read_u16(rdram, texts::move_names + mul_u32(2, v & 15u))));
        return;
    }
    set_reg(ctx, v0,
            slot_text(rdram, ctx, v | 0x10000u, texts::kind_move, game::menu_layers::plate_no_text, [&](u32 dst) {
                call(rdram, ctx, func_80128434, {dst, v});
            }));
}

// The description of move a0 in the other class.
void func_8012863C(u8* rdram, guest_context* ctx) {
    const u32 v = reg_u32(ctx, a0) | 0x300u;
    set_reg(ctx, v0,
            slot_text(rdram, ctx, v | 0x10000u, texts::kind_move, game::menu_layers::plate_no_text, [&](u32 dst) {
                call(rdram, ctx, func_80128434, {dst, v});
            }));
}

// The one character at a0.
void func_801286D4(u8* rdram, guest_context* ctx) {
    const u8 c = read_u8(rdram, reg_u32(ctx, a0));
    set_reg(ctx, v0, slot_text(rdram, ctx, c, texts::kind_character, game::menu_layers::plate_no_text, [&](u32 dst) {
                put_char(rdram, dst, c);
            }));
}

// The name of list a0 in quotes.
void func_80128734(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, a0);
    set_reg(ctx, v0,
            slot_text(rdram, ctx, n | 0x1000u, texts::kind_quoted, game::menu_layers::plate_no_text, [&](u32 dst) {
                dst = put_text(rdram, dst, texts::quote_open);
                dst = put_list_name(rdram, ctx, dst, n);
                put_char(rdram, dst, '"');
            }));
}

// The hour and minute grid of the time picker.
void func_80128814(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a1);
    if (take_grid(rdram, p + 0x300u)) {
        const Frame cell(ctx, cell_size);
        s32 n = 0;
        for (u32 r = 0; r < 4; r++) {
            u32 dst = grid_row(r);
            write_u8(rdram, dst, 0);
            for (u32 k = 0; k < 6; k++, n++) {
                dst = put_number_cell(rdram, ctx, cell, dst, n, k == 0 ? 35 : 39, one_or_two(n));
            }
        }
        empty_rows(rdram, 4, 5);
        u32 dst = grid_row(5);
        write_u8(rdram, dst, 0);
        for (u32 k = 0; k < 6; k++) {
            put_text(rdram, put_number(rdram, ctx, cell.address(), static_cast<s32>(k) * 10), texts::minute_suffix, 8);
            dst = put_cell(rdram, ctx, dst, cell.address(), k == 0 ? 35 : 39, k == 0 ? 3 : 4);
        }
    }
    set_reg(ctx, v0, texts::grid);
}

// The option grid: the six options with "-" in rows 0-1 and "+" in rows 3-4.
void func_801289B4(u8* rdram, guest_context* ctx) {
    const u32 p = reg_u32(ctx, a1);
    if (take_grid(rdram, p + 0x500u)) {
        const Frame cell(ctx, cell_size + texts::grid_row_size);
        static constexpr u32 rows[] = {0, 1, 3, 4};
        for (u32 j = 0; j < 4; j++) {
            const u32 r = rows[j];
            const u8 sign = j < 2 ? '-' : '+';
            u32 dst = grid_row(r);
            write_u8(rdram, dst, 0);
            for (u32 k = 0; k < 3; k++) {
                const u32 i = (j & 1u) + 2 * k;
                write_u8(rdram, cell.address(), sign);
                put_text(rdram, cell.address() + 1, read_u32(rdram, texts::option_names + 4 * i), cell.size() - 2);
                dst = put_cell(rdram, ctx, dst, cell.address(), k == 0 ? 70 : 80,
                               read_u8(rdram, texts::option_lengths + i));
            }
        }
        empty_rows(rdram, 2, 3);
        empty_rows(rdram, 5, 6);
    }
    set_reg(ctx, v0, texts::grid);
}

// Fills the picker grid for code byte a0 and value a1 unless it holds them already.
void func_80128B0C(u8* rdram, guest_context* ctx) {
    const u32 code = reg_u32(ctx, a0) & 0xFFu;
    const u32 p = reg_u32(ctx, a1);
    const u32 index = code - 0x40u;
    switch (index < 10 ? index : 1u) {
    case 0:
        if (take_grid(rdram, p + 0x400u)) {
            const Frame cell(ctx, cell_size);
            u32 year = as_word(first_year) + mul_u32(p, 5);
            for (u32 r = 0; r < texts::grid_rows; r++) {
                u32 dst = grid_row(r);
                write_u8(rdram, dst, 0);
                for (u32 k = 0; k < 5; k++, year++) {
                    dst = put_number_cell(rdram, ctx, cell, dst, static_cast<s32>(year), 44, 4);
                }
            }
        }
        break;
    case 4:
        if (take_grid(rdram, p + 0x200u)) {
            number_rows(rdram, ctx, 1, 12, 6, 2, 36);
            empty_rows(rdram, 2, texts::grid_rows);
        }
        break;
    case 5:
        if (take_grid(rdram, p + 0x100u)) {
            number_rows(rdram, ctx, 1, static_cast<s32>(p), 7, 5, 31);
            empty_rows(rdram, 5, texts::grid_rows);
        }
        break;
    case 8: call(rdram, ctx, func_80128814, {code, p}); break;
    case 9: call(rdram, ctx, func_801289B4, {code, p}); break;
    default:
        if (take_grid(rdram, code & 0xFu)) {
            for (u32 r = 0; r < texts::grid_rows; r++) {
                call(rdram, ctx, func_80031450,
                     {read_u32(rdram, texts::fixed_grid + 4 * r), grid_row(r), texts::grid_row_size});
            }
        }
        break;
    }
    set_reg(ctx, v0, texts::grid);
}
