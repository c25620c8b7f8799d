#pragma once

// The walk over a step table of the overlay's data: entries that begin with
// an s16 threshold, taken from entry 0 until one meets the key. The tables
// carry no length; a table whose last entry never meets the key stops on its
// last entry inside guest memory, which then counts as met.

#include "zarn/guest.hpp"
#include "zarn/guest_memory.hpp"

namespace game::step_tables {

// The last entry index of a table that lies wholly inside guest memory.
GUEST_INLINE guest::u32 last_entry(guest::u32 table, guest::u32 entry_size) {
    const guest::u64 start = guest::host_offset(table);
    if (start + entry_size > zarn::guest_rw_size) {
        return 0;
    }
    return static_cast<guest::u32>((zarn::guest_rw_size - start) / entry_size) - 1;
}

// The index of the first entry from `first` on whose threshold meets the key.
template <typename Meets>
GUEST_INLINE guest::u32 walk(const guest::u8* rdram, guest::u32 table, guest::u32 entry_size, guest::u32 first,
                             Meets meets) {
    const guest::u32 last = last_entry(table, entry_size);
    guest::u32 n = first;
    while (n < last && !meets(guest::read_s16(rdram, table + entry_size * n))) {
        n++;
    }
    return n;
}

} // namespace game::step_tables
