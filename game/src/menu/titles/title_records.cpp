// The title record area: where a record keeps a holder entry, whether a record
// may be changed, the scratch entry compared with and stored into the current
// record, and the clear of a record that the transfer screen confirmed.
#include "game/functions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/preset_setup_record.hpp"
#include "game/menu/season.hpp"
#include "game/menu/title_record.hpp"
#include "game/menu/titles/titles.hpp"
#include "title_steps.hpp"

using namespace guest;
namespace titles = game::menu_titles;
namespace title = game::title_record;
namespace holder = game::title_record::holder;

namespace {

// The entry address of slot a1 of the record at a0 (a negative a1: its counter).
GUEST_INLINE u32 slot_address(u32 record, s32 slot, const u8* rdram) {
    const s32 s = slot < 0 ? static_cast<s32>(read_u16(rdram, record + title::counter)) : slot;
    if (s <= 1) {
        return record;
    }
    if (s > static_cast<s32>(title::last_slot)) {
        return title::holder_at(record, title::last_slot);
    }
    return title::holder_at(record, static_cast<u32>(s));
}

GUEST_INLINE u32 current_record(const u8* rdram) {
    return title::at(static_cast<u32>(read_s32(rdram, title::current)));
}

} // namespace

// v0 = the address of holder slot a1 (negative: the record's counter) of record a0.
void func_8015394C(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, slot_address(reg_u32(ctx, a0), reg_s32(ctx, a1), rdram));
}

// v0 = the lock code of record a0, 0 when it may be changed; a1 = 0 also
// checks the mode it was named in.
void func_80153990(u8* rdram, guest_context* ctx) {
    const s32 n = reg_s32(ctx, a0);
    const u32 storage_only = reg_u32(ctx, a1);
    const u32 record = title::at(static_cast<u32>(n));
    const s16 s = read_s16(rdram, record + title::use_status);
    const u16 m = read_u16(rdram, game::menu_selection_state::mode);
    const u32 mode_number = m & titles::mode_number;
    u32 code = 0;
    if (s == title::status_current) {
        code = (storage_only == 0 && mode_number == titles::mode_season) ? 0 : titles::lock_current;
    } else if (s == title::status_free) {
        if (mode_number == titles::mode_card) {
            for (u32 e = 0; e < titles::card_record_count; e++) {
                const u32 card = game::preset_setup_record::table + mul_u32(titles::card_record_size, e);
                const u8 b = read_u8(rdram, card);
                if (b == 0) {
                    break;
                }
                if (b == titles::card_title && static_cast<s32>(read_u8(rdram, card + titles::card_record)) == n) {
                    code = sll(static_cast<u32>(read_s8(rdram, game::menu_season::slot)), 4) | titles::lock_card;
                    break;
                }
            }
        }
    } else {
        code = (static_cast<u32>(s) & titles::lock_table_bits) | titles::lock_reference;
    }
    if (storage_only == 0) {
        const bool named_pairs = read_u8(rdram, record + title::mode_flag) != 0;
        const bool now_pairs = (m & titles::mode_pairs) != 0;
        if (named_pairs != now_pairs) {
            code |= titles::lock_mode;
        }
    }
    set_reg(ctx, v0, code);
}

// Whether the scratch entry names the holder of entry a0 - 1 of the current
// record again: v0 = -1 with the scratch repeat count raised, else 0 with it 0.
void func_80154598(u8* rdram, guest_context* ctx) {
    const s32 slot = reg_s32(ctx, a0) - 1;
    const u32 entry = call(rdram, ctx, func_8015394C, {current_record(rdram), static_cast<u32>(slot)});
    bool same = true;
    for (u32 i = 0; i < holder::name_size; i++) {
        const u8 a = read_u8(rdram, title::scratch + holder::name + i);
        const u8 b = read_u8(rdram, entry + holder::name + i);
        if (a != b) {
            same = false;
            break;
        }
        if (a == 0) {
            break;
        }
    }
    if (same) {
        const u8 count = read_u8(rdram, entry + holder::repeat);
        write_u8(rdram, title::scratch + holder::repeat,
                 static_cast<u8>(count < holder::repeat_limit ? count + 1 : count));
        set_reg(ctx, v0, 0xFFFFFFFFu);
    } else {
        write_u8(rdram, title::scratch + holder::repeat, 0);
        set_reg(ctx, v0, 0);
    }
}

// Stores the scratch entry into the current record: over the current holder
// when the name repeats, else as a new holder (the oldest but the first make
// room once six were kept); the counter goes on up to 120.
void func_8015466C(u8* rdram, guest_context* ctx) {
    const u32 record = current_record(rdram);
    s32 n = read_s32(rdram, title::next_entry);
    write_u16(rdram, title::scratch + holder::date, read_u16(rdram, game::menu_entry::packed + 2));
    if (read_u8(rdram, title::scratch + holder::repeat) != 0) {
        n = n - 1;
    } else if (n > static_cast<s32>(title::last_slot)) {
        for (u32 s = 2; s < title::last_slot; s++) {
            call(rdram, ctx, func_80031450,
                 {title::holder_at(record, s + 1), title::holder_at(record, s), title::holder_size});
        }
    }
    const u32 slot = call(rdram, ctx, func_8015394C, {record, static_cast<u32>(n)});
    call(rdram, ctx, func_80031450, {title::scratch, slot, title::holder_size});
    if (n <= static_cast<s32>(title::counter_limit)) {
        write_u16(rdram, record + title::counter, static_cast<u16>(n));
    }
}

// Clears record a0 and marks its side of the transfer changed.
void func_80154CE4(u8* rdram, guest_context* ctx) {
    const u32 n = reg_u32(ctx, a0);
    const u16 side = static_cast<s32>(n) < static_cast<s32>(title::cartridge_count) ? titles::cartridge_changed
                                                                                    : titles::pak_changed;
    write_u16(rdram, titles::transfer_flags, static_cast<u16>(read_u16(rdram, titles::transfer_flags) | side));
    call(rdram, ctx, func_80031770, {title::at(n), title::size});
}
