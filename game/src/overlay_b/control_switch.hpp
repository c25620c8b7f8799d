#pragma once

// The handler switch of the current control record, which many handlers
// make inline, and the walk of the threshold tables a draw chooses from.

#include "game/overlay_b/computer/actor_control_record.hpp"
#include "game/overlay_b/actor_record.hpp"
#include "game/overlay_b/computer/control_context.hpp"
#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"

namespace game::control {

GUEST_INLINE guest::u32 record(const guest::u8* rdram) {
    return guest::read_u32(rdram, control_context::current_record);
}
GUEST_INLINE guest::u32 controlled(const guest::u8* rdram) {
    return guest::read_u32(rdram, control_context::controlled_actor);
}
GUEST_INLINE guest::u32 target(const guest::u8* rdram) {
    return guest::read_u32(rdram, control_context::target);
}

// What the control step published for the handler or decision it runs: the
// controlled actor, its target, the second actor with its target, and the
// control record.
struct Scene {
    guest::u32 a, t, linked, linked_target, c;
};
GUEST_INLINE Scene scene(const guest::u8* rdram) {
    return {controlled(rdram), target(rdram), guest::read_u32(rdram, control_context::second_actor),
            guest::read_u32(rdram, control_context::second_target), record(rdram)};
}

// A new handler starts from its first step with the target's state noted and
// the handler flags cleared. Returns the control flags.
GUEST_INLINE guest::u16 restart_handler(guest::u8* rdram, guest::u32 c) {
    namespace rec = actor_control_record;
    guest::write_u16(rdram, c + rec::handler_step, 0);
    guest::write_u16(rdram, c + rec::step_counter, 0);
    guest::write_u16(rdram, c + rec::switch_target_state,
                     guest::read_u16(rdram, target(rdram) + actor_record::state_id));
    const auto flags = static_cast<guest::u16>(guest::read_u16(rdram, c + rec::control_flags) & ~rec::handler_flags);
    guest::write_u16(rdram, c + rec::control_flags, flags);
    return flags;
}

GUEST_INLINE guest::u16 switch_handler(guest::u8* rdram, guest::u16 handler) {
    const guest::u32 c = record(rdram);
    guest::write_u16(rdram, c + actor_control_record::handler, handler);
    return restart_handler(rdram, c);
}

// assumed: no threshold table of the overlay's data is longer than this; a
// table without its -1 terminator ends on this entry instead of running on.
inline constexpr guest::u32 threshold_table_limit = 64;
inline constexpr guest::s16 table_end = -1;

struct ThresholdChoice {
    guest::u32 entry; // 0 when no entry of the table lies in guest memory
    bool terminator;
};

// The entry a draw chooses: the first whose s16 threshold is not below it, or
// the terminator. The walk stops on the last entry within the limit and
// within guest memory, which then counts as chosen.
GUEST_INLINE ThresholdChoice choose_threshold_entry(const guest::u8* rdram, guest::u32 table, guest::u32 entry_size,
                                                    guest::s16 draw) {
    const guest::u64 start = guest::host_offset(table);
    if (start + entry_size > zarn::guest_rw_size) {
        return {0, true};
    }
    const guest::u64 fitting = (zarn::guest_rw_size - start) / entry_size;
    const guest::u32 last =
        static_cast<guest::u32>(fitting < threshold_table_limit ? fitting : threshold_table_limit) - 1;
    for (guest::u32 n = 0;; n++) {
        const guest::u32 entry = table + entry_size * n;
        const guest::s16 threshold = guest::read_s16(rdram, entry);
        if (threshold == table_end) {
            return {entry, true};
        }
        if (draw <= threshold || n == last) {
            return {entry, false};
        }
    }
}

} // namespace game::control
