// Random names, message texts and numbers through every slot composer of the
// menu's texts: each composed text ends inside its slot, no slot's keys change
// but the one slot a request claims, and asking again serves the same slot.
#include "fuzz_seeds.hpp"

#include "game/functions.hpp"
#include "game/kernel/text/text.hpp"
#include "game/kernel/text/text_string_record.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/layers.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/drawers/texts.hpp"
#include "game/overlay_a/images/glyphs.hpp"
#include "game/overlay_a/save/setup_entries.hpp"
#include "guest_machine.hpp"
#include "zarn/guest.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using guest::u32;
using guest::u8;
namespace texts = game::menu_texts;
namespace slot = game::text_string_record;

// Guest addresses for the test's own data. The texts lie 0x400 apart and take at most 201 bytes
// with the terminator, so they cannot overlap.
constexpr u32 slots_at = 0x80300000u;
constexpr u32 text_a = 0x80310000u;
constexpr u32 text_b = 0x80310400u;
constexpr u32 message_at = 0x80310800u;
constexpr std::size_t piece = 200; // longer than any slot

// Each seed is a selector byte, two big-endian words and the text. The first selects composer 0
// with the numbers 5 and 3. Its literal is split before "Ann" because `\x03A` would read as one
// hex escape, and the explicit lengths keep the zero bytes.
zarn::fuzz::Seeds seeds() {
    return {
        std::string("\x00\x00\x00\x00\x05\x00\x00\x00\x03"
                    "Ann",
                    12),
        std::string("\x03\x00\x00\x00\x03\x00\x00\x00\x05", 9) + std::string(90, 'n'),
        std::string("\x0F\x00\x00\x01\x04\x00\x00\x00\x00", 9) + std::string(180, 'm'),
        std::string("\x12\x00\x00\x00\x01\x00\x00\x00\x00", 9) + std::string(160, 'q'),
    };
}

// Built once and shared by all inputs, so the entry point has to write every area it relies on
// again each time.
zarn::test::GuestMachine& machine() {
    static zarn::test::GuestMachine guest;
    return guest;
}

// Big-endian: 00 00 01 04 gives 0x104. The caller must have four bytes left.
u32 word(const std::uint8_t* p) {
    return (u32{p[0]} << 24) | (u32{p[1]} << 16) | (u32{p[2]} << 8) | p[3];
}

// Bytes of the input cycled over n bytes, without zeros, then a terminator.
void put_text(zarn::test::GuestMachine& g, u32 at, const std::uint8_t* data, std::size_t size, std::size_t n) {
    // One byte more than the text, all zero, supplies the terminator. With no input bytes
    // everything stays zero and the text is empty.
    std::vector<u8> bytes(n + 1, 0);
    for (std::size_t i = 0; i < n && size > 0; i++) {
        // Setting the lowest bit keeps any byte from being zero, which would end the text early:
        // 0x00 becomes 0x01 and 'n' (0x6E) becomes 0x6F.
        bytes[i] = static_cast<u8>(data[i % size] | 1u);
    }
    g.put_bytes(at, bytes);
}

// The pair of keys a slot is filed under. The checks below take a zero first key to mean a free
// slot.
struct Keys {
    u32 first, second;
};

std::vector<Keys> keys(zarn::test::GuestMachine& g) {
    std::vector<Keys> k(slot::count);
    for (u32 i = 0; i < slot::count; i++) {
        k[i] = {g.u32_at(slots_at + slot::size * i + slot::first_key),
                g.u32_at(slots_at + slot::size * i + slot::second_key)};
    }
    return k;
}

// Returns the composer's result, which the caller compares with slot addresses. Selectors wrap at
// 19, so 19 runs case 0 again. Some arguments are narrowed by a mask or remainder first, such as 0
// to 15 in case 3.
u32 compose(zarn::test::GuestMachine& g, u32 which, u32 n0, u32 n1) {
    switch (which % 19) {
    case 0: return g.call(func_80126F40, {text_a, text_b});
    case 1: return g.call(func_80126FE8, {text_a});
    case 2: return g.call(func_8012706C, {text_b});
    case 3: return g.call(func_80127338, {n0 & 0xFu, n1});
    case 4: return g.call(func_801273E8, {n0});
    case 5: return g.call(func_801274AC, {n0, n1});
    case 6: return g.call(func_80127704, {n0, n1 & 1u});
    case 7: return g.call(func_80127980, {n0, n1 & 1u});
    case 8: return g.call(func_80127BD4, {n0, n1 & 1u});
    case 9: return g.call(func_80127D6C, {n0});
    case 10: return g.call(func_80127ED8, {n0});
    case 11: return g.call(func_80127FE0, {n0});
    case 12: return g.call(func_801280B4, {n0});
    case 13: return g.call(func_80128158, {n0});
    case 14: return g.call(func_801283C8, {n0});
    case 15: return g.call(func_801285A8, {n0});
    case 16: return g.call(func_8012863C, {n0});
    case 17: return g.call(func_801286D4, {text_a});
    default: return g.call(func_80128734, {n0 % 3u});
    }
}

} // namespace

ZARN_FUZZ_SEEDS(seeds)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The selector and both words take nine bytes; the text after them may be empty.
    if (size < 9) {
        return 0;
    }
    const u32 which = data[0];
    const u32 n0 = word(data + 1);
    const u32 n1 = word(data + 5);
    const std::uint8_t* rest = data + 9;
    const std::size_t rest_size = size - 9;
    zarn::test::GuestMachine& g = machine();
    g.reset_context();
    g.set_reg(guest::sp, 0x807F0000u);

    // Free slots; every text the composers read is long and taken from the input.
    g.put_bytes(slots_at, std::vector<u8>(slot::table_size, 0));
    // Points the guest's string table at the cleared slots, so no slot carries over from an
    // earlier input.
    g.put_u32(game::text::string_table, slots_at);
    g.put_bytes(0x8003DFBC, {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'});
    // The first half feeds one text and the remainder the other, each repeated up to three times
    // but capped at `piece`. 90 bytes give two texts of 135 characters; 180 bytes would give 270
    // and are cut to 200.
    const std::size_t a_size = rest_size / 2;
    put_text(g, text_a, rest, a_size, std::min(piece, a_size * 3));
    put_text(g, text_b, rest + a_size, rest_size - a_size, std::min(piece, (rest_size - a_size) * 3));
    put_text(g, message_at, rest, rest_size, std::min<std::size_t>(100, rest_size));
    for (u32 id = game::glyphs::first_resident_code;
         id < game::glyphs::first_resident_code + game::glyphs::resident_code_count; id++) {
        g.put_u32(game::glyphs::resident_table + 4 * id, message_at);
    }
    for (u32 i = 0; i < 16; i++) {
        // One character less than the record leaves room for the terminator, so a text fills its
        // record exactly and does not run into the next.
        put_text(g, texts::move_records + texts::move_record_size * i, rest, rest_size, texts::move_record_size - 1);
    }
    put_text(g, game::menu_entry::slot_records, rest, rest_size, 3 * texts::list_header_size - 1);
    put_text(g, game::setup_entries::table_header, rest, rest_size, 120);
    for (u32 at : {game::menu_layers::plate_pair_prefix, game::menu_layers::plate_name_prefix, texts::unit_suffix,
                   texts::ordinal_other, texts::ordinal_1, texts::ordinal_2, texts::ordinal_3, texts::round_suffix_a,
                   texts::round_suffix_b, texts::extra_suffix, texts::move_separator, texts::quote_open}) {
        put_text(g, at, rest, rest_size, std::min<std::size_t>(6, rest_size));
    }
    // Bits 4 to 15 of the mode come from the input; the low four are cleared before the list kind
    // is put in.
    g.put_u16(game::menu_selection_state::mode, static_cast<guest::u16>((n1 & 0xFFF0u) | texts::list_mode_kind));

    const std::vector<Keys> before = keys(g);
    const u32 first = compose(g, which, n0, n1);
    const std::vector<Keys> after = keys(g);
    u32 changed = 0;
    for (u32 i = 0; i < slot::count; i++) {
        const u32 s = slots_at + slot::size * i;
        if (after[i].first != before[i].first || after[i].second != before[i].second) {
            changed++;
            // A changed slot must have been free before and must be the one whose address the
            // composer returned.
            if (before[i].first != 0 || first != s) {
                std::abort();
            }
        }
        // Every slot is checked, not just the changed one, so a text running over into a neighbour
        // can show up there too. A slot passes if it starts with the blank mark or has a zero
        // within `text_size` bytes.
        bool ended = g.u8_at(s) == slot::blank_mark;
        for (u32 b = 0; b < slot::text_size && !ended; b++) {
            ended = g.u8_at(s + b) == 0;
        }
        if (!ended) {
            std::abort();
        }
    }
    // No change at all is allowed, since a composer need not claim a slot. The second call uses
    // the same arguments and must return the same address.
    if (changed > 1 || compose(g, which, n0, n1) != first) {
        std::abort();
    }
    return 0;
}
