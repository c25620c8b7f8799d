// Text string records the menus compose texts in, and numbers written as text.

#include "game/kernel/text/text_string_record.hpp"
#include "text_rules.hpp"

using namespace guest;
using namespace game::text;
namespace record = game::text_string_record;

namespace {

constexpr u32 negative_bit = 0x200000; // numbers are 22-bit signed
constexpr u32 value_mask = 0x3FFFFF;

// Returns 0 for a unit without a suffix, which func_800083B4 takes as nothing to append.
GUEST_INLINE u32 suffix_of(u32 unit) {
    switch (unit) {
    case 0x040: return suffix_040;
    case 0x080: return suffix_080;
    case 0x0C0: return suffix_0c0;
    case flag::unit_feet_inches: return suffix_feet_inches;
    case 0x840: return suffix_840;
    case flag::unit_versus:
    case 0x8C0: return suffix_880;
    default: return 0;
    }
}

GUEST_INLINE u32 put_digit(u8* rdram, guest_context* ctx, u32 destination, u32 d) {
    write_u8(rdram, destination, read_u8(rdram, call(rdram, ctx, func_80006CA4, {d})));
    return destination + 1;
}

GUEST_INLINE u32 put_decimal(u8* rdram, guest_context* ctx, u32 destination, u32 value) {
    // Ten places are enough for any u32, whose largest value is 4294967295.
    u32 digits[10];
    u32 count = 0;
    // The body runs before the test so that a value of 0 still yields one digit.
    do {
        digits[count++] = rem_u32(value, 10);
        value = quot_u32(value, 10);
    } while (value != 0);
    // Remainders come out lowest digit first, so they are written from the back: 407 is stored as
    // 7, 0, 4 and read out as 4, 0, 7.
    while (count > 0) {
        destination = put_digit(rdram, ctx, destination, digits[--count]);
    }
    return destination;
}

} // namespace

// The record for a key pair, claimed if need be; 0 for a zero key or a full table.
void func_80006F48(u8* rdram, guest_context* ctx) {
    const u32 first = reg_u32(ctx, a0);
    const u32 second = reg_u32(ctx, a1);
    // A zero first key marks a free record, so it cannot serve as a key here.
    if (first == 0 || second == 0) {
        set_reg(ctx, v0, 0);
        return;
    }
    const u32 table = read_u32(rdram, string_table);
    // The whole table is searched for the pair before a record is claimed, because a free record
    // may lie ahead of the match and claiming it would give the pair two records.
    for (u32 i = 0; i < record::count; i++) {
        const u32 r = table + record::size * i;
        if (read_u32(rdram, r + record::first_key) == first && read_u32(rdram, r + record::second_key) == second) {
            set_reg(ctx, v0, r);
            return;
        }
    }
    for (u32 i = 0; i < record::count; i++) {
        const u32 r = table + record::size * i;
        if (read_u32(rdram, r + record::first_key) == 0) {
            write_u32(rdram, r + record::first_key, first);
            write_u32(rdram, r + record::second_key, second);
            write_u8(rdram, r + record::text, record::blank_mark);
            set_reg(ctx, v0, r);
            return;
        }
    }
    set_reg(ctx, v0, 0);
}

// Writes a number as text with the unit the code asks for; returns where its zero went.
void func_800083B4(u8* rdram, guest_context* ctx) {
    u32 destination = reg_u32(ctx, a0);
    u32 n = reg_u32(ctx, a1);
    const u32 unit = reg_u32(ctx, a2) & flag::unit_mask;
    if ((n & negative_bit) != 0) {
        write_u8(rdram, destination++, '-');
        // Negates within 22 bits: 0x3FFFFB becomes 5, written after the minus sign. The mask drops
        // the high bits that the 32-bit subtraction sets.
        n = (0u - n) & value_mask;
    }
    if (unit == flag::unit_versus) {
        write_u8(rdram, destination++, 'v');
    }
    if (unit == flag::unit_feet_inches) {
        // The number is a count of inches: 74 gives 6 feet and 74 - 72 = 2 inches, written as 6'2
        // before the suffix.
        const u32 feet = quot_u32(n, 12);
        destination = put_digit(rdram, ctx, destination, rem_u32(feet, 10));
        write_u8(rdram, destination++, '\'');
        destination = put_decimal(rdram, ctx, destination, n - 12 * feet);
    } else {
        destination = put_decimal(rdram, ctx, destination, n);
    }
    // Ends the text for units without a suffix; otherwise the suffix call starts at this zero and
    // its result replaces the returned address.
    write_u8(rdram, destination, 0);
    const u32 suffix = suffix_of(unit);
    if (suffix != 0) {
        destination = call(rdram, ctx, func_80006CB8, {destination, suffix});
    }
    set_reg(ctx, v0, destination);
}
