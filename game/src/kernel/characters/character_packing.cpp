// The compact form of a character's editable data kept by the save code: the 50
// attribute fields and the 292 move slots as two bit streams.

#include "game/functions.hpp"
#include "game/kernel/characters/character_packing.hpp"
#include "game/overlay_b/action_records.hpp"
#include "zarn/guest.hpp"

#include <array>

using namespace guest;
using namespace game::character_packing;

namespace {

// ---- Bit streams ----

GUEST_INLINE u64 low_bits(s32 n) {
    // The guard is needed because shifting a 64-bit value by 64 is undefined in C++. low_bits(5)
    // is 31 and low_bits(0) is 0, so an empty width masks everything away.
    return n >= 64 ? ~0ull : (1ull << n) - 1u;
}

// Counts of 64 or more give 0 instead of an undefined shift; shift_left keeps the same rule.
GUEST_INLINE u64 shift_right(u64 value, s32 n) {
    return n >= 64 ? 0 : value >> n;
}

GUEST_INLINE u64 shift_left(u64 value, s32 n) {
    return n >= 64 ? 0 : value << n;
}

// Where the stream stands: the byte and the bits of it already used.
struct StreamPosition {
    u32 index;
    // 0 to 7 between calls: next_byte_when_full runs after every step, so a stored position never
    // points past a full byte.
    s32 used;
};

// Writer and reader share this one position in guest memory. Two streams therefore cannot be
// interleaved, and each pass has to start with a reset. Both parts are kept as 16-bit values.
GUEST_INLINE void store_position(u8* rdram, StreamPosition position) {
    write_u16(rdram, stream_byte, static_cast<u16>(position.index));
    write_u16(rdram, stream_bits, static_cast<u16>(position.used));
}

GUEST_INLINE StreamPosition load_position(const u8* rdram) {
    return {read_u16(rdram, stream_byte), static_cast<s32>(read_u16(rdram, stream_bits))};
}

GUEST_INLINE void next_byte_when_full(StreamPosition& position) {
    // A step fills at most the current byte, so used is at most 8 here and one subtraction is
    // enough.
    if (position.used > 7) {
        position.used -= 8;
        position.index++;
    }
}

// Resets the position only. The buffer's bytes stay as they are, and since the writer ORs into
// them the packers clear the buffer themselves.
GUEST_INLINE void reset_writer(u8* rdram, guest_context* ctx, u32 buffer) {
    call(rdram, ctx, func_80004D60, {buffer, 0, 0, 0, 0, 0});
}

GUEST_INLINE u32 write_bits(u8* rdram, guest_context* ctx, u32 buffer, u64 value, u32 n) {
    // The 64-bit value travels as two words, high word first, in a2 and a3, which leaves a1 as an
    // unused filler. The width and the mode are the fifth and sixth arguments, which the writer
    // takes from the stack.
    return call(rdram, ctx, func_80004D60, {buffer, 0, static_cast<u32>(value >> 32), static_cast<u32>(value), n, 1});
}

GUEST_INLINE void reset_reader(u8* rdram, guest_context* ctx, u32 buffer) {
    call(rdram, ctx, func_80004FA8, {buffer, 0, 0});
}

GUEST_INLINE u64 read_bits(u8* rdram, guest_context* ctx, u32 buffer, u32 n) {
    const u32 high = call(rdram, ctx, func_80004FA8, {buffer, n, 1});
    // The low word is still in v1 from the call, so it has to be picked up before anything else is
    // called.
    return static_cast<u64>(high) << 32 | reg_u32(ctx, v1);
}

// ---- The intermediate record, in stream order ----

struct RecordField {
    u8 offset;
    // Number of low bits that go into the stream; higher bits of the stored value are dropped when
    // packing.
    u8 width;
    u8 size; // 1, 2 or 4 bytes
};

// Writer and reader both walk this table, so its order and widths are the stream format: changing
// an entry makes already packed data unreadable. Offset 27 is skipped because the halfword after
// it starts at 28.
constexpr std::array<RecordField, 44> record_fields = {{
    {0, 3, 1},  {1, 4, 1},   {2, 3, 1},   {3, 4, 1},   {4, 4, 1},   {5, 3, 1},   {6, 3, 1},  {7, 3, 1},  {8, 5, 1},
    {9, 4, 1},  {10, 4, 1},  {11, 4, 1},  {12, 4, 1},  {13, 4, 1},  {14, 4, 1},  {15, 4, 1}, {16, 4, 1}, {17, 4, 1},
    {18, 4, 1}, {19, 4, 1},  {20, 3, 1},  {21, 5, 1},  {22, 3, 1},  {23, 3, 1},  {24, 4, 1}, {25, 3, 1}, {26, 3, 1},
    {28, 9, 2}, {30, 4, 1},  {31, 4, 1},  {32, 9, 2},  {34, 4, 1},  {35, 3, 1},  {36, 3, 1}, {37, 4, 1}, {38, 4, 1},
    {39, 3, 1}, {40, 12, 2}, {42, 12, 2}, {44, 12, 2}, {46, 12, 2}, {48, 32, 4}, {52, 1, 4}, {56, 1, 4},
}};

constexpr u32 stream_bit_count() {
    u32 bits = 0;
    for (const RecordField& f : record_fields) {
        bits += f.width;
    }
    return bits;
}
// 229 bits are 28 full bytes and 5 bits, so a packed attribute stream takes 29 bytes.
static_assert(stream_bit_count() == 229);

constexpr u32 halved_field = 4; // half of +3, derived when packing
// The first bit after those used by field_rules, which take 0 to 26. The conversion back does not
// look at it; field 34 returns from its own halfword at offset 46.
constexpr u32 field34_flag = 1u << 27;

// How an attribute field is kept in the intermediate record.
enum class Store : u8 { byte, half, plus_one, coded, flags };

// One step of the way back: when the key matches or its bit is set, the field gets value.
struct Pair {
    u8 key; // code (coded) or bit number (flags)
    u8 value;
};

// Describes both directions for one field. Packing looks the value up in table, unpacking goes
// through pairs, so a value survives the round trip only if the two describe the same mapping.
struct FieldRule {
    Store store;
    u8 offset = 0; // record offset for the non-flag forms
    u32 table = 0; // byte codes (coded) or 32-bit masks (flags)
    std::array<Pair, 7> pairs{};
    // Needed because unused pairs are {0, 0}, which would otherwise match code 0 or flag bit 0.
    u8 pair_count = 0;
    u8 fallback = 0; // flags: the value when none of the bits is set
};

constexpr FieldRule byte_at(u8 offset) {
    return {Store::byte, offset};
}
constexpr FieldRule half_at(u8 offset) {
    return {Store::half, offset};
}
// For fields that can be -1: the reader does not extend signs, so -1 is kept as 0. In three stream
// bits such a field can hold -1 to 6.
constexpr FieldRule plus_one_at(u8 offset) {
    return {Store::plus_one, offset};
}
template <std::size_t N>
constexpr FieldRule coded_at(u8 offset, u32 table, const Pair (&pairs)[N]) {
    FieldRule rule{Store::coded, offset, table};
    // With more than seven pairs the index leaves the array, which stops compilation, since the
    // rules are constant expressions.
    for (std::size_t i = 0; i < N; i++) {
        rule.pairs[i] = pairs[i];
    }
    rule.pair_count = N;
    return rule;
}
template <std::size_t N>
constexpr FieldRule flags_of(u32 table, u8 fallback, const Pair (&pairs)[N]) {
    // Offset 0 is only a filler: the flag forms share the record's flag word and never use the
    // offset.
    FieldRule rule = coded_at(0, table, pairs);
    rule.store = Store::flags;
    rule.fallback = fallback;
    return rule;
}

// Field 1 is decoded in two steps: its first three bits in the block after the data.
constexpr u8 field1_first_pairs = 3;

// The position in this array is the field number. A field also has to fit the width record_fields
// gives its offset: field 7 lives at offset 22 with 3 bits, so 0 to 7 survive. Each flag bit
// belongs to a single field. Field 9 shows the fallback: bits 19, 20 and 21 give 0, 1 and 2, and
// none of them set gives 3.
constexpr std::array<FieldRule, field_count> field_rules = {{
    /* 0 */ flags_of(kind_masks, 0, {{0, 0}, {1, 1}, {2, 2}}),
    /* 1 */ flags_of(field1_masks, 0, {{3, 0}, {6, 3}, {8, 5}, {5, 1}, {4, 2}, {7, 4}, {9, 6}}),
    /* 2 */ flags_of(field2_masks, 0, {{11, 0}, {10, 1}}),
    /* 3 */ plus_one_at(0),
    /* 4 */ byte_at(1),
    /* 5 */ flags_of(field5_masks, 1, {{12, 0}}),
    /* 6 */ flags_of(field6_masks, 0, {{13, 1}}),
    /* 7 */ byte_at(22),
    /* 8 */ flags_of(field8_masks, 0, {{14, 1}, {15, 2}, {16, 3}, {17, 4}, {18, 5}}),
    /* 9 */ flags_of(field9_masks, 3, {{19, 0}, {20, 1}, {21, 2}}),
    /* 10 */ byte_at(23),
    /* 11 */ coded_at(3, field11_codes, {{2, 0}, {4, 1}, {6, 2}}),
    /* 12 */ coded_at(2, field12_codes, {{1, 0}, {2, 1}, {3, 2}, {0, 3}}),
    /* 13 */ byte_at(5),
    /* 14 */ plus_one_at(7),
    /* 15 */ flags_of(field15_masks, 0, {{22, 0}, {23, 1}}),
    /* 16 */ flags_of(field16_masks, 0, {{24, 0}, {25, 1}}),
    /* 17 */ byte_at(20),
    /* 18 */ byte_at(6),
    /* 19 */ byte_at(9),
    /* 20 */ byte_at(8),
    /* 21 */ byte_at(10),
    /* 22 */ byte_at(11),
    /* 23 */ byte_at(12),
    /* 24 */ byte_at(13),
    /* 25 */ byte_at(14),
    /* 26 */ byte_at(15),
    /* 27 */ byte_at(16),
    /* 28 */ byte_at(17),
    /* 29 */ byte_at(18),
    /* 30 */ byte_at(19),
    /* 31 */ half_at(40),
    /* 32 */ half_at(42),
    /* 33 */ half_at(44),
    /* 34 */ half_at(46),
    /* 35 */ flags_of(field35_masks, 1, {{26, 0}}),
    /* 36 */ byte_at(21),
    /* 37 */ byte_at(24),
    /* 38 */ byte_at(25),
    /* 39 */ byte_at(26),
    /* 40 */ half_at(28),
    /* 41 */ byte_at(30),
    /* 42 */ byte_at(31),
    /* 43 */ half_at(32),
    /* 44 */ byte_at(34),
    /* 45 */ byte_at(35),
    /* 46 */ byte_at(36),
    /* 47 */ byte_at(37),
    /* 48 */ byte_at(38),
    /* 49 */ byte_at(39),
}};

// ---- The conversion back to fields ----

// The conversion runs in the frame of func_80006668: the record at sp + 0x10,
// s0 the current field's address and s1 its number.
constexpr u32 conversion_record = 0x10;
// Room for the record: its last streamed word starts at offset 56, so it ends at sp + 0x4C, inside
// the frame.
constexpr u32 conversion_frame_size = 0x60;

GUEST_INLINE u32 conversion_flags(const u8* rdram, const guest_context* ctx) {
    // Finds the record through the current sp, so the conversion steps depend on sp still being
    // where func_80006668 put it.
    return read_u32(rdram, reg_u32(ctx, sp) + conversion_record + field_record_flags);
}

// The values the conversion stores are the constants the setup block loaded.
GUEST_INLINE u16 loop_value(const guest_context* ctx, u8 value) {
    // Each case has to name the register that load_conversion_constants gives that number.
    // Overwriting one of these registers during the conversion would change the fields stored
    // after it. No rule uses a value above 6, and 0 needs no register.
    switch (value) {
    case 1: return reg_u16(ctx, a2);
    case 2: return reg_u16(ctx, a1);
    case 3: return reg_u16(ctx, a3);
    case 4: return reg_u16(ctx, t0);
    case 5: return reg_u16(ctx, t2);
    case 6: return reg_u16(ctx, t3);
    default: return 0;
    }
}

// Tests the rule's bits first..end in order; a later hit wins over an earlier one.
GUEST_INLINE u16 decode_flags(const guest_context* ctx, const FieldRule& rule, u32 flags, u32 first, u32 end,
                              u16 value) {
    // The incoming value stays when no bit is set, which lets field 1 be decoded in two calls. For
    // field 9 with bits 19 and 21 both set, 0 is replaced by 2.
    for (u32 p = first; p < end; p++) {
        if ((flags >> rule.pairs[p].key) & 1u) {
            value = loop_value(ctx, rule.pairs[p].value);
        }
    }
    return value;
}

GUEST_INLINE void store_field_bits(u8* rdram, const guest_context* ctx, u32 first, u32 end) {
    const u32 field = reg_u32(ctx, s0);
    const FieldRule& rule = field_rules[1];
    // Starts from what the field already holds: the zero written by func_80006668 on the first
    // pass, the first pass's result on the second.
    write_u16(rdram, field, decode_flags(ctx, rule, conversion_flags(rdram, ctx), first, end, read_u16(rdram, field)));
}

GUEST_INLINE u16 decode_field(const u8* rdram, const guest_context* ctx, const FieldRule& rule) {
    const u32 record = reg_u32(ctx, sp) + conversion_record;
    switch (rule.store) {
    // Byte fields are at most 5 bits wide in the stream, so the signed read does not turn one
    // negative.
    case Store::byte: return static_cast<u16>(read_s8(rdram, record + rule.offset));
    case Store::half: return read_u16(rdram, record + rule.offset);
    // A stored 0 becomes 0xFFFF, the 16-bit form of -1.
    case Store::plus_one: return static_cast<u16>(read_s8(rdram, record + rule.offset) - 1);
    case Store::coded: {
        const s32 code = read_s8(rdram, record + rule.offset);
        // A code without a pair gives 0. For field 12, code 1 gives 0, code 3 gives 2 and code 0
        // gives 3.
        u16 value = 0;
        for (u32 p = 0; p < rule.pair_count; p++) {
            if (code == rule.pairs[p].key) {
                value = loop_value(ctx, rule.pairs[p].value);
            }
        }
        return value;
    }
    case Store::flags:
        return decode_flags(ctx, rule, conversion_flags(rdram, ctx), 0, rule.pair_count,
                            loop_value(ctx, rule.fallback));
    }
    return 0;
}

GUEST_INLINE void next_field(guest_context* ctx) {
    // The address and the number move together, so s0 stays at the start of the fields plus 2 *
    // s1.
    set_reg(ctx, s0, reg_u32(ctx, s0) + 2);
    set_reg(ctx, s1, reg_u32(ctx, s1) + 1);
}

// Converts fields from s1 on; field 1 leaves for the block after the data, which
// comes back through func_8000673C.
GUEST_INLINE void convert_fields(u8* rdram, guest_context* ctx) {
    // The loop state lives in s0 and s1 rather than in locals, because the loop is left at field 1
    // and resumed from another function.
    while (reg_u32(ctx, s1) < field_count) {
        if (reg_u32(ctx, s1) == 1) {
            call_address(rdram, ctx, field1_conversion);
            // The nested call has already converted the remaining fields when it returns. Going on
            // would use an s1 that is past the end of field_rules.
            return;
        }
        write_u16(rdram, reg_u32(ctx, s0), decode_field(rdram, ctx, field_rules[reg_u32(ctx, s1)]));
        next_field(ctx);
    }
}

GUEST_INLINE void load_conversion_constants(u8* rdram, guest_context* ctx) {
    set_reg(ctx, t0, 4);
    set_reg(ctx, a1, 2);
    set_reg(ctx, a2, 1);
    set_reg(ctx, a3, 3);
    set_reg(ctx, t2, 5);
    set_reg(ctx, t3, 6);
    // No arguments are passed: the loop takes its constants from the registers set here and its
    // position from s0 and s1, set by func_80006668.
    call(rdram, ctx, func_800066CC);
}

GUEST_INLINE void convert_field1_first_bits(u8* rdram, guest_context* ctx) {
    // Tests bits 3, 6 and 8 for the values 0, 3 and 5. s0 and s1 stay on field 1, so func_8000673C
    // can finish the same field.
    store_field_bits(rdram, ctx, 0, field1_first_pairs);
    call(rdram, ctx, func_8000673C);
}

// ---- Moves ----

struct MoveEntry {
    u16 slot;
    std::array<u16, 4> categories;
};

GUEST_INLINE MoveEntry read_move_entry(const u8* rdram, u32 entry) {
    // An entry is five halfwords: the slot number, then four categories from offset 2.
    MoveEntry e{read_u16(rdram, entry), {}};
    for (u32 k = 0; k < 4; k++) {
        e.categories[k] = read_u16(rdram, entry + 2 + 2 * k);
    }
    return e;
}

GUEST_INLINE s32 category_bit_count(const u8* rdram, u16 category) {
    return read_s16(rdram, game::action_records::action_value_widths + 2u * category);
}

GUEST_INLINE u32 category_list(const u8* rdram, u16 category) {
    return read_u32(rdram, game::action_records::action_code_tables + 4u * category);
}

GUEST_INLINE u32 kind_list(const u8* rdram, s32 kind) {
    // The kind is used as an index without a check, so it has to be below kind_count.
    return read_u32(rdram, game::action_records::action_schema_lists + 4u * static_cast<u32>(kind));
}

GUEST_INLINE u32 move_slot(u32 table, u16 slot) {
    return table + move_slot_size * slot;
}

// Position of an id in a category's list; 0 when the list does not hold it.
GUEST_INLINE u32 position_in_category(const u8* rdram, u16 category, u16 id) {
    const u32 list = category_list(rdram, category);
    // The end marker is tested before the id, and the list must contain it for the search to stop.
    // Since 0 is also the position of the first entry, an id that is not found unpacks as the
    // first id of the list.
    for (u32 p = 0;; p++) {
        const u16 entry = read_u16(rdram, list + 2 * p);
        if (entry == move_list_end) {
            return 0;
        }
        if (entry == id) {
            return p;
        }
    }
}

} // namespace

// Packs the move table and the attribute fields; returns the attribute stream's byte count.
void func_80004CD0(u8* rdram, guest_context* ctx) {
    // The arguments are copied first because the nested calls reuse the same registers.
    const u32 moves = reg_u32(ctx, a0);
    const u32 move_buffer = reg_u32(ctx, a1);
    const u32 fields = reg_u32(ctx, a2);
    const u32 field_buffer = reg_u32(ctx, a3);
    call(rdram, ctx, func_800055D4, {moves, move_buffer, fields});
    // Comes last so that its byte count is what remains in v0 for the caller.
    call(rdram, ctx, func_80005998, {fields, field_buffer});
}

// Unpacks the attribute fields, then the move table.
void func_80004D0C(u8* rdram, guest_context* ctx) {
    const u32 move_buffer = reg_u32(ctx, a0);
    const u32 moves = reg_u32(ctx, a1);
    const u32 field_buffer = reg_u32(ctx, a2);
    const u32 fields = reg_u32(ctx, a3);
    // The fields have to be unpacked first: field 0 is the kind that selects the move lists for
    // the second call.
    call(rdram, ctx, func_80006668, {field_buffer, fields});
    call(rdram, ctx, func_8000638C, {move_buffer, moves, fields});
}

// Bit writer, most significant bit first; mode 0 resets the stream.
void func_80004D60(u8* rdram, guest_context* ctx) {
    const u32 buffer = reg_u32(ctx, a0);
    const u64 value = static_cast<u64>(reg_u32(ctx, a2)) << 32 | reg_u32(ctx, a3);
    const u32 stack = reg_u32(ctx, sp);
    s32 n = read_s32(rdram, stack + 16);
    const s32 mode = read_s32(rdram, stack + 20);
    if (mode == 0) {
        store_position(rdram, {0, 0});
        set_reg(ctx, v0, 0);
        return;
    }
    StreamPosition at = load_position(rdram);
    // Cuts the value to n bits, so the sign bits of a negative value cannot spill into bits
    // already written. A width of 0 or less writes nothing.
    u64 v = n > 0 ? value & low_bits(n) : 0;
    while (n > 0) {
        const s32 free = 8 - at.used;
        const u32 address = buffer + at.index;
        u8 bits;
        // Splits a value that crosses a byte. With 6 bits used, writing 22 (10110) in 5 bits puts
        // 10 into the last two bits; the remaining 110 goes to the top of the next byte as 0xC0,
        // leaving 3 bits used. A value that exactly fills the byte takes the other branch, with a
        // shift of 0.
        if (at.used + n > 8) {
            bits = static_cast<u8>(shift_right(v, n - free));
            n -= free;
            v &= low_bits(n);
            at.used = 8;
        } else {
            bits = static_cast<u8>(v << (free - n));
            at.used += n;
            n = 0;
        }
        // ORs so that earlier bits of the byte survive, which requires a buffer cleared before the
        // first write.
        write_u8(rdram, address, read_u8(rdram, address) | bits);
        next_byte_when_full(at);
    }
    store_position(rdram, at);
    // Bytes touched since the reset, with a partly filled last byte counted as a whole one.
    set_reg(ctx, v0, at.used != 0 ? at.index + 1 : at.index);
}

// Bit reader, the writer's mirror; the value comes back in v0 (high) and v1 (low).
void func_80004FA8(u8* rdram, guest_context* ctx) {
    const u32 buffer = reg_u32(ctx, a0);
    s32 n = reg_s32(ctx, a1);
    const s32 mode = reg_s32(ctx, a2);
    if (mode == 0) {
        store_position(rdram, {0, 0});
        set_reg(ctx, v0, 0);
        set_reg(ctx, v1, 0);
        return;
    }
    StreamPosition at = load_position(rdram);
    u64 result = 0;
    while (n > 0) {
        const s32 free = 8 - at.used;
        // Takes no more than the current byte still holds. Reading 5 bits with 6 used takes 10
        // first, then 110 from the next byte's top: 2 << 3 | 6 is 22 again.
        const s32 take = n < free ? n : free;
        const u32 bits = (static_cast<u32>(read_u8(rdram, buffer + at.index)) >> (free - take)) & ((1u << take) - 1u);
        result = shift_left(result, take) | bits;
        at.used += take;
        n -= take;
        next_byte_when_full(at);
    }
    store_position(rdram, at);
    set_reg(ctx, v0, static_cast<u32>(result >> 32));
    set_reg(ctx, v1, static_cast<u32>(result));
}

// Reads the intermediate attribute record from its stream.
void func_80005228(u8* rdram, guest_context* ctx) {
    const u32 record = reg_u32(ctx, a0);
    const u32 buffer = reg_u32(ctx, a1);
    reset_reader(rdram, ctx, buffer);
    for (const RecordField& f : record_fields) {
        // Values arrive without sign extension: a 12-bit field comes back as 0 to 4095.
        const u32 value = static_cast<u32>(read_bits(rdram, ctx, buffer, f.width));
        if (f.size == 1) {
            write_u8(rdram, record + f.offset, static_cast<u8>(value));
        } else if (f.size == 2) {
            write_u16(rdram, record + f.offset, static_cast<u16>(value));
        } else {
            write_u32(rdram, record + f.offset, value);
        }
    }
}

// Packs the move table against the move lists of the character's kind.
void func_800055D4(u8* rdram, guest_context* ctx) {
    const u32 moves = reg_u32(ctx, a0);
    const u32 buffer = reg_u32(ctx, a1);
    const u32 fields = reg_u32(ctx, a2);
    // The whole buffer is cleared, because the writer only adds bits.
    fill_guest(rdram, buffer, 0, move_buffer_size);
    s32 kind = read_s16(rdram, fields);
    // The game's report of a bad kind prints nothing; the kind falls back to 0.
    if (static_cast<u32>(kind) >= kind_count) {
        kind = 0;
    }
    reset_writer(rdram, ctx, buffer);
    // The stream holds no slot numbers: the list's order alone says which slot a value belongs to,
    // so unpacking must walk the same list. Slots missing from the kind's list are not stored.
    for (u32 entry = kind_list(rdram, kind);; entry += move_entry_size) {
        const MoveEntry e = read_move_entry(rdram, entry);
        if (e.slot == move_list_end) {
            break;
        }
        const u32 slot = move_slot(moves, e.slot);
        s16 id = read_s16(rdram, slot + move_id);
        u32 k = 0;
        // An empty slot skips the range search and is looked up in the first category.
        if (id != 0) {
            bool found = false;
            for (u32 c = 0; c < 4 && !found; c++) {
                const u32 range = category_ranges + 2u * e.categories[c];
                // A category's range ends where the next one's begins, end excluded. With starts
                // of 10 and 20, id 19 belongs to the first and id 20 to the second. The first of
                // the four that fits wins.
                if (read_s16(rdram, range) <= id && id < read_s16(rdram, range + 2)) {
                    k = c;
                    found = true;
                }
            }
            // An id outside every category is lost: it packs as position 0.
            if (!found) {
                id = 0;
            }
        }
        const u32 p = position_in_category(rdram, e.categories[k], static_cast<u16>(id));
        // One width serves the whole entry, the largest among its categories, because the reader
        // has to know how many bits to take before it can learn k.
        s32 w = 0;
        for (const u16 c : e.categories) {
            if (c != 0 && category_bit_count(rdram, c) > w) {
                w = category_bit_count(rdram, c);
            }
        }
        // Five bits above the position: the category choice in the low two, then the three flags,
        // where any nonzero byte counts as 1. With k = 2, flag a set, w = 7 and p = 9 the code is
        // 6 and the value 6 * 128 + 9 = 777, written in 12 bits.
        const u32 code = k | (read_u8(rdram, slot + move_flag_a) != 0 ? 4u : 0u) |
                         (read_u8(rdram, slot + move_flag_b) != 0 ? 8u : 0u) |
                         (read_u8(rdram, slot + move_flag_c) != 0 ? 16u : 0u);
        write_bits(rdram, ctx, buffer, shift_left(code, w) | p, static_cast<u32>(w + 5));
    }
}

// Packs the attribute fields through the intermediate record; returns the byte count.
void func_80005998(u8* rdram, guest_context* ctx) {
    const u32 fields = reg_u32(ctx, a0);
    const u32 buffer = reg_u32(ctx, a1);
    Frame frame(ctx, 16 + field_record_size);
    const u32 record = frame.address(16);
    fill_guest(rdram, buffer, 0, field_buffer_size);
    // Record parts that no rule writes go into the stream as well, so they have to be zero rather
    // than leftovers of the stack.
    fill_guest(rdram, record, 0, field_record_size);
    reset_writer(rdram, ctx, buffer);

    u32 flags = 0;
    for (u32 i = 0; i < field_count; i++) {
        const s16 value = read_s16(rdram, fields + 2 * i);
        const FieldRule& rule = field_rules[i];
        // For the coded and flag forms the value itself is the table index, so it has to be one
        // the table has an entry for.
        switch (rule.store) {
        case Store::byte: write_u8(rdram, record + rule.offset, static_cast<u8>(value)); break;
        case Store::half: write_u16(rdram, record + rule.offset, static_cast<u16>(value)); break;
        case Store::plus_one: write_u8(rdram, record + rule.offset, static_cast<u8>(value + 1)); break;
        case Store::coded:
            write_u8(rdram, record + rule.offset, read_u8(rdram, rule.table + static_cast<u32>(value)));
            break;
        case Store::flags: flags |= read_u32(rdram, rule.table + 4u * static_cast<u32>(value)); break;
        }
    }
    // Has to follow the loop, since byte 3 is written by field 11: its code 6 gives 3 here.
    // Unpacking rebuilds no field from this byte.
    write_u8(rdram, record + halved_field, static_cast<u8>(quot_s32(read_s8(rdram, record + 3), 2)));
    if (read_s16(rdram, fields + 2 * 34) != 0) {
        flags |= field34_flag;
    }
    // Written once after the loop, when the flag fields and field 34 have all added their bits.
    write_u32(rdram, record + field_record_flags, flags);

    u32 count = 0;
    for (const RecordField& f : record_fields) {
        // The reads are signed, but the writer keeps just the low width bits, so the extension has
        // no effect on the stream.
        s64 value;
        if (f.size == 1) {
            value = read_s8(rdram, record + f.offset);
        } else if (f.size == 2) {
            value = read_s16(rdram, record + f.offset);
        } else {
            value = read_s32(rdram, record + f.offset);
        }
        // Each call returns the total so far, so the last one leaves the size of the whole stream.
        count = write_bits(rdram, ctx, buffer, static_cast<u64>(value), f.width);
    }
    set_reg(ctx, v0, count);
}

// Unpacks the move table against the move lists of the character's kind.
void func_8000638C(u8* rdram, guest_context* ctx) {
    const u32 buffer = reg_u32(ctx, a0);
    const u32 moves = reg_u32(ctx, a1);
    const u32 fields = reg_u32(ctx, a2);
    // All slots are cleared because the stream covers just those in the kind's list; the others
    // would keep old moves.
    for (u32 s = 0; s < move_slot_count; s++) {
        const u32 slot = moves + move_slot_size * s;
        write_u16(rdram, slot + move_id, 0);
        write_u8(rdram, slot + move_flag_a, 0);
        write_u8(rdram, slot + move_flag_b, 0);
        write_u8(rdram, slot + move_flag_c, 0);
    }
    reset_reader(rdram, ctx, buffer);
    const s32 kind = read_s16(rdram, fields);
    for (u32 entry = kind_list(rdram, kind);; entry += move_entry_size) {
        const MoveEntry e = read_move_entry(rdram, entry);
        if (e.slot == move_list_end) {
            break;
        }
        s32 w = 0;
        for (const u16 c : e.categories) {
            if (category_bit_count(rdram, c) > w) {
                w = category_bit_count(rdram, c);
            }
        }
        const u64 value = read_bits(rdram, ctx, buffer, static_cast<u32>(w + 5));
        // Takes the value apart again: 777 with w = 7 gives position 9 and code 6, which is
        // category 2 with flag a set.
        const u32 p = static_cast<u32>(value & low_bits(w));
        const u32 code = static_cast<u32>(shift_right(value, w));
        const u32 slot = move_slot(moves, e.slot);
        // The stream holds a position, not an id, so the result depends on the category lists
        // being the ones used for packing.
        write_u16(rdram, slot + move_id, read_u16(rdram, category_list(rdram, e.categories[code & 3u]) + 2 * p));
        write_u8(rdram, slot + move_flag_a, (code & 4u) != 0 ? 1 : 0);
        write_u8(rdram, slot + move_flag_b, (code & 8u) != 0 ? 1 : 0);
        write_u8(rdram, slot + move_flag_c, (code & 16u) != 0 ? 1 : 0);
    }
}

// Unpacks the attribute fields: reads the intermediate record, then converts it
// in the block after the data.
void func_80006668(u8* rdram, guest_context* ctx) {
    const u32 buffer = reg_u32(ctx, a0);
    const u32 fields = reg_u32(ctx, a1);
    // The conversion uses s0 and s1 as its loop state, and callers expect both unchanged.
    const u32 saved_s0 = reg_u32(ctx, s0);
    const u32 saved_s1 = reg_u32(ctx, s1);
    {
        // The record lives in this frame, so the whole conversion has to finish inside the block.
        Frame frame(ctx, conversion_frame_size);
        // Field 1 needs this zero: its decoding starts from the stored value and writes no
        // fallback of its own.
        fill_guest(rdram, fields, 0, 2 * field_count);
        call(rdram, ctx, func_80005228, {frame.address(conversion_record), buffer});
        set_reg(ctx, s0, fields);
        set_reg(ctx, s1, 0);
        // Returns once all fields are converted, though the loop passes through several functions
        // on the way.
        call_address(rdram, ctx, conversion_setup);
    }
    set_reg(ctx, s0, saved_s0);
    set_reg(ctx, s1, saved_s1);
}

// The field conversion loop, from field s1 on.
void func_800066CC(u8* rdram, guest_context* ctx) {
    convert_fields(rdram, ctx);
}

// The conversion loop's second entry: the rest of field 1, then fields 2 on.
void func_8000673C(u8* rdram, guest_context* ctx) {
    // Tests the remaining bits 5, 4, 7 and 9 in that order, so a set bit here overrides the value
    // of the first three.
    store_field_bits(rdram, ctx, field1_first_pairs, field_rules[1].pair_count);
    // Has to come before the loop resumes: with s1 still 1, convert_fields would leave for field 1
    // again and never end.
    next_field(ctx);
    convert_fields(rdram, ctx);
}

// Loads the constants the conversion stores and runs it.
void func_8003B628_s2(u8* rdram, guest_context* ctx) {
    load_conversion_constants(rdram, ctx);
}

// Field 1's first three bits, then back into the loop.
void func_8003B644_s2(u8* rdram, guest_context* ctx) {
    convert_field1_first_bits(rdram, ctx);
}

// The same blocks in the other section.
void func_8003B628_s3(u8* rdram, guest_context* ctx) {
    load_conversion_constants(rdram, ctx);
}

// Shares its helper with func_8003B644_s2, so a change there affects both sections.
void func_8003B644_s3(u8* rdram, guest_context* ctx) {
    convert_field1_first_bits(rdram, ctx);
}
