// The actors' action tables, built from a packed action selection, the
// game's record and kind-index files, the schema lists of the main segment
// and the overlay's lists; and an actor's profile unpacked from a packed
// stream or an asset.
#include "game/functions.hpp"
#include "game/overlay_b/action_records.hpp"
#include "game/overlay_b/profile_record.hpp"

#include "zarn/guest.hpp"

#include <cstdio>
#include <cstdlib>

using namespace guest;
using namespace game::action_records;
namespace profile = game::profile_record;

namespace {

constexpr u32 info_record_size = 16; // the asset loader's information record
constexpr u32 asset_buffer_size = 256;
constexpr u32 stream_extra_bits = 5; // 3 flag bits and 2 selector bits before every value
constexpr u8 level_set = 3;
constexpr u32 level_a_flag = 0x1;
constexpr u32 level_b_flag = 0x2;
constexpr u32 flagged_flag = 0x4;
// The record bits that become feature bits.
constexpr u32 feature_slot_a = 235, feature_slot_b = 265, feature_slot_c = 266;

// The game's data keeps these in range; data that does not is refused before
// anything is written outside the tables or read outside guest memory.
[[noreturn]] void bad_data(const char* what, s32 value, u32 n) {
    std::fprintf(stderr, "[vosk][match] the action table of actor table %u cannot be built: %s %d\n", n, what,
                 static_cast<int>(value));
    std::fflush(stderr);
    std::fflush(stdout);
    std::_Exit(1);
}

u32 needed_block(u8* rdram, guest_context* ctx, u32 size, const char* use, u32 n) {
    const u32 block = call(rdram, ctx, func_80000898, {size});
    if (block == 0) {
        std::fprintf(stderr,
                     "[vosk][match] the game heap has no block of 0x%X bytes for the %s; the action table of "
                     "actor table %u cannot be built\n",
                     size, use, n);
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(1);
    }
    return block;
}

GUEST_INLINE bool in_guest_memory(u32 address) {
    return address - 0x80000000u < rdram_physical_end;
}

GUEST_INLINE u32 checked_slot(s32 slot, u32 n) {
    if (slot < 0 || slot >= static_cast<s32>(slot_count)) {
        bad_data("a slot outside the table:", slot, n);
    }
    return static_cast<u32>(slot);
}

// The builder's view of one actor table and its two loaded files.
struct Table {
    u8* rdram;
    u32 n;
    u32 records; // R
    u32 index;   // I

    s16 kind(u32 slot) const { return read_s16(rdram, kind_at(n, slot)); }

    // The three writes of a slot's fill: kind, record index, record.
    void fill(u32 slot, u16 k) const {
        if (static_cast<s16>(k) < 0 || static_cast<u32>(k) >= kind_capacity) {
            bad_data("an action kind outside the index file:", static_cast<s16>(k), n);
        }
        write_u16(rdram, kind_at(n, slot), k);
        const u16 rid = read_u16(rdram, index + 2 * static_cast<u32>(k));
        if (static_cast<s16>(rid) < 0 || static_cast<u32>(rid) >= record_capacity) {
            bad_data("a record index outside the record file:", static_cast<s16>(rid), n);
        }
        write_u16(rdram, record_id_at(n, slot), rid);
        const u32 from = records + record_size * static_cast<u32>(rid);
        const u32 to = record_at(n, slot);
        for (u32 w = 0; w < record_size; w += 4) {
            write_u32(rdram, to + w, read_u32(rdram, from + w));
        }
    }

    // Entry `value` of code table t.
    u16 code(s16 t, s32 value) const {
        const u32 base = read_u32(rdram, action_code_tables + static_cast<u32>(4 * static_cast<s32>(t)));
        const u32 at = base + static_cast<u32>(2 * value);
        if (!in_guest_memory(at) || !in_guest_memory(at + 1)) {
            bad_data("a code table entry outside guest memory, table", t, n);
        }
        return read_u16(rdram, at);
    }
};

GUEST_INLINE void level_flag(u8* rdram, u32 at, bool set) {
    if (!set) {
        write_u8(rdram, at, 0);
    } else if (read_u8(rdram, at) == 0) {
        write_u8(rdram, at, level_set);
    }
}

void clear_table(u8* rdram, u32 n) {
    for (u32 s = 0; s < slot_count; s++) {
        const u32 r = record_at(n, s);
        write_u16(rdram, r + 0x00, 0);
        write_u16(rdram, r + 0x02, 0);
        write_u16(rdram, r + 0x04, 0);
        for (u32 b = 0; b < cleared_byte_count; b++) {
            write_u8(rdram, r + cleared_bytes + b, 0);
        }
        write_u32(rdram, r + action_bits, 0);
        write_u8(rdram, variant_at(n, s), 0);
        write_u16(rdram, kind_at(n, s), 0);
        write_u16(rdram, record_id_at(n, s), 0);
    }
}

GUEST_INLINE u32 mask_of(u32 w) {
    return w >= 64 ? 0xFFFFFFFFu : static_cast<u32>(dsll(1, w) - 1);
}

// The schema list's entries: each reads its flags, selector and value from
// the stream, at the widest width of its four code tables.
void selected_entries(u8* rdram, guest_context* ctx, const Table& t, u32 list, u32 stream) {
    for (u32 e = list;; e += schema_entry_size) {
        if (!in_guest_memory(e) || !in_guest_memory(e + schema_entry_size - 1)) {
            bad_data("a schema list outside guest memory at", static_cast<s32>(e), t.n);
        }
        const s16 slot = read_s16(rdram, e);
        if (slot == list_end) {
            return;
        }
        const u32 s = checked_slot(slot, t.n);
        s32 w = 0;
        for (u32 k = 0; k < 4; k++) {
            const s16 table = read_s16(rdram, e + 2 + 2 * k);
            const s16 width = read_s16(rdram, action_value_widths + static_cast<u32>(2 * static_cast<s32>(table)));
            if (width > w) {
                w = width;
            }
        }
        call(rdram, ctx, func_80004FA8, {stream, static_cast<u32>(w) + stream_extra_bits, 1});
        const u64 x = (static_cast<u64>(reg_u32(ctx, v0)) << 32) | reg_u32(ctx, v1);
        const u32 width = static_cast<u32>(w);
        const auto value = static_cast<s16>(static_cast<u32>(x) & mask_of(width));
        const u32 sel = static_cast<u32>(dsrl(x, width)) & 3u;
        const u32 flags = static_cast<u32>(dsrl(x, width + 2)) & 7u;
        t.fill(s, t.code(read_s16(rdram, e + 2 + 2 * sel), value));
        const u32 r = record_at(t.n, s);
        level_flag(rdram, r + level_byte_a, (flags & level_a_flag) != 0);
        level_flag(rdram, r + level_byte_b, (flags & level_b_flag) != 0);
        if ((flags & flagged_flag) != 0) {
            write_u32(rdram, r + action_bits, read_u32(rdram, r + action_bits) | flagged_action);
        }
    }
}

void fixed_entries(u8* rdram, const Table& t, u32 list) {
    for (u32 e = list;; e += list_entry_size) {
        const s16 slot = read_s16(rdram, e);
        if (slot == list_end) {
            return;
        }
        const u32 s = checked_slot(slot, t.n);
        t.fill(s, t.code(read_s16(rdram, e + 2), read_s16(rdram, e + 4)));
    }
}

void derived_entries(u8* rdram, const Table& t) {
    for (u32 e = derived_action_list;; e += list_entry_size) {
        const s16 source = read_s16(rdram, e);
        if (source == list_end) {
            return;
        }
        const u32 from = checked_slot(source, t.n);
        const s16 k = read_s16(rdram, e + 2);
        const u16 step = read_u16(rdram, e + 4);
        if (k >= 1) {
            const u32 to = checked_slot(k, t.n);
            t.fill(to, static_cast<u16>(t.kind(from) + step));
            continue;
        }
        const s32 count = -k > 1 ? -k : 1;
        for (s32 j = 1; j <= count; j++) {
            const u32 to = checked_slot(source + j, t.n);
            t.fill(to, static_cast<u16>(t.kind(from) + j * step));
        }
    }
}

void variants(u8* rdram, const Table& t) {
    u32 c = 0;
    for (u32 i = 0; i < primary_slots && c < variant_count; i++) {
        if ((read_u8(rdram, record_at(t.n, i) + variant_bits) & gets_variant) == 0) {
            continue;
        }
        write_u8(rdram, variant_at(t.n, i), static_cast<u8>(c));
        t.fill(primary_slots + c, static_cast<u16>(t.kind(i) + 1));
        c++;
    }
}

// The bits of every listed slot that holds an action, ORed into a profile word.
void listed_bits(u8* rdram, const Table& t, u32 list, u32 word) {
    for (u32 e = list;; e += bits_entry_size) {
        const s16 slot = read_s16(rdram, e);
        if (slot == list_end) {
            return;
        }
        if (t.kind(checked_slot(slot, t.n)) != 0) {
            write_u32(rdram, word, read_u32(rdram, word) | read_u32(rdram, e + 4));
        }
    }
}

GUEST_INLINE void feature_from_record(u8* rdram, const Table& t, u32 slot, u32 record_bit, u32 feature, u32 word) {
    if ((read_u32(rdram, record_at(t.n, slot) + action_bits) & record_bit) != 0) {
        write_u32(rdram, word, read_u32(rdram, word) | feature);
    }
}

// Loads asset id into a 256-byte buffer of its own frame and runs then on it.
template <typename Then>
void with_asset(u8* rdram, guest_context* ctx, u32 id, Then then) {
    const Frame frame(ctx, info_record_size + asset_buffer_size);
    const u32 buffer = frame.address(info_record_size);
    call(rdram, ctx, func_80003E98, {frame.address(), id & 0xFFFF, buffer});
    then(buffer);
}

} // namespace

// Unpacks profile a0 (s16) from asset a1.
void func_80147E10(u8* rdram, guest_context* ctx) {
    const s32 k = reg_s16(ctx, a0);
    const u32 id = reg_u32(ctx, a1);
    with_asset(rdram, ctx, id, [&](u32 buffer) {
        call(rdram, ctx, func_80005228, {profile::at(static_cast<u32>(k)), buffer});
    });
}

// Unpacks profile a0 (s16) from the packed stream a1.
void func_80147E68(u8* rdram, guest_context* ctx) {
    const s32 k = reg_s16(ctx, a0);
    call(rdram, ctx, func_80005228, {profile::at(static_cast<u32>(k)), reg_u32(ctx, a1)});
}

// Builds action table a0 from asset a1 for profile a2.
void func_80147EA0(u8* rdram, guest_context* ctx) {
    const s32 n = reg_s16(ctx, a0);
    const u32 id = reg_u32(ctx, a1);
    const u32 p = reg_u32(ctx, a2);
    with_asset(rdram, ctx, id, [&](u32 buffer) { call(rdram, ctx, func_80147EF0, {static_cast<u32>(n), buffer, p}); });
}

// Builds action table a0 (s16) from the packed action selection a1 and the
// profile a2, whose presence and feature words it ORs into.
void func_80147EF0(u8* rdram, guest_context* ctx) {
    const auto n = static_cast<u32>(static_cast<s32>(reg_s16(ctx, a0)));
    const u32 stream = reg_u32(ctx, a1);
    const u32 p = reg_u32(ctx, a2);
    clear_table(rdram, n);

    Table t{rdram, n, 0, 0};
    {
        const Frame info(ctx, 2 * info_record_size);
        t.records = needed_block(rdram, ctx, record_buffer_size, "action record file", n);
        call(rdram, ctx, func_80003E98, {info.address(), record_asset, t.records});
        t.index = needed_block(rdram, ctx, index_buffer_size, "action kind index file", n);
        call(rdram, ctx, func_80003E98, {info.address(info_record_size), index_asset, t.index});
    }

    const u32 bits = read_u32(rdram, p + profile::profile_bits);
    u32 list = read_u32(rdram, action_schema_lists);
    if ((bits & second_schema) != 0) {
        list = read_u32(rdram, action_schema_lists + 4);
    }
    if ((bits & third_schema) != 0) {
        list = read_u32(rdram, action_schema_lists + 8);
    }
    call(rdram, ctx, func_80004FA8, {stream, 0, 0});
    selected_entries(rdram, ctx, t, list, stream);
    fixed_entries(rdram, t, fixed_action_list);
    if ((bits & third_schema) != 0) {
        fixed_entries(rdram, t, fixed_action_list_b);
    }
    derived_entries(rdram, t);
    if ((bits & third_schema) != 0) {
        const auto k = static_cast<u16>(t.kind(spread_slot));
        for (u32 s = spread_slot; s < spread_slot + spread_count; s++) {
            t.fill(s, k);
        }
    }
    variants(rdram, t);
    listed_bits(rdram, t, presence_list, p + profile::action_presence_bits);
    listed_bits(rdram, t, feature_list, p + profile::action_feature_bits);
    const u32 features = p + profile::action_feature_bits;
    feature_from_record(rdram, t, feature_slot_a, 0x8, 0x1, features);
    feature_from_record(rdram, t, feature_slot_b, 0x20, 0x4, features);
    feature_from_record(rdram, t, feature_slot_c, 0x20, 0x8, features);

    call(rdram, ctx, func_800009A0, {t.index});
    call(rdram, ctx, func_800009A0, {t.records});
}
