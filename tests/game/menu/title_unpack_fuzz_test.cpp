// Title records as they come from a save or a pak file are outside input:
// packed forms with names and counters of any bytes, unpacked by overlay A's
// real unpacker, must never make the title routines read into or write past
// the area's neighbours or the entry screen's buffer.
#include "title_world.hpp"

#include "fuzz_random.hpp"
#include "game/functions.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/life_cycle.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/selection/pairing_screen.hpp"
#include "game/menu/selection.hpp"

#include <gtest/gtest.h>

namespace menu_test {
namespace title_unpack_fuzz_cases {
namespace {

namespace titles = game::menu_titles;
namespace title = game::title_record;
namespace holder = game::title_record::holder;

constexpr u32 saved_titles = 0x5200;
constexpr u32 packed_size = 112;
constexpr u32 pak_block_at = 0x80D80000; // a pak file's eight packed forms
constexpr u32 canary = 0x40;

struct Guard {
    u32 at;
    u32 size;
};
// The bytes around what the routines may write.
const Guard guards[] = {
    {title::area - canary, canary},
    {title::area + 16 * title::size, canary},
    {titles::text_buffer + titles::text_buffer_size, 16},
    {title::scratch + title::holder_size, 16},
};

// A packed form whose texts carry no terminator half of the time and whose
// counter and bytes take any value.
std::vector<u8> packed_form(overlay_a_test::Random& r) {
    std::vector<u8> f(packed_size);
    for (u8& b : f) {
        b = static_cast<u8>(r.next());
    }
    if (r.next() & 1) {
        for (u32 i = 0; i < 12; i++) {
            f[i] = static_cast<u8>('A' + r.next() % 26);
        }
        for (u32 k = 0; k < 6; k++) {
            for (u32 i = 0; i < 10; i++) {
                f[12 + 16 * k + i] = static_cast<u8>('a' + r.next() % 26);
            }
        }
    }
    return f;
}

TEST(TitleUnpackFuzz, PackedRecordsOfAnyBytesStayInsideTheArea) {
    overlay_a_test::Random r(0x71713);
    for (u32 round = 0; round < 24; round++) {
        TitleWorld w;
        for (u32 k = 0; k < 8; k++) {
            w.put_bytes(w.image() + saved_titles + packed_size * k, packed_form(r));
            w.put_bytes(pak_block_at + packed_size * k, packed_form(r));
        }
        // Use status sources: the current-title word and the reference tables.
        w.put_u32(w.image() + 0x6254, r.next());
        for (u32 i = 0; i < 3 * 524; i++) {
            w.put_u8(w.image() + 0x5880 + i, static_cast<u8>(r.next() % 3 == 0 ? 0xFF : r.next()));
        }
        w.call(func_800F1D08);
        w.call(func_800F1B0C, {title::at(8), pak_block_at});
        std::vector<std::vector<u8>> before;
        for (const Guard& g : guards) {
            w.fill_bytes(g.at, 0xC3, g.size);
            before.push_back(w.bytes_at(g.at, g.size));
        }
        w.put_u16(game::menu_selection_state::mode, static_cast<u16>(r.next() & 0x6F));
        w.put_u16(titles::transfer_flags, 0);

        w.call(func_80153AB8);
        for (u32 n = 0; n < 16; n++) {
            const u32 rec = title::at(n);
            w.call(func_80153990, {n, 0});
            w.call(func_80153990, {n, 1});
            const u32 latest = w.call(func_8015394C, {rec, 0xFFFFFFFFu});
            EXPECT_GE(latest, rec);
            EXPECT_LE(latest + title::holder_size, rec + title::holder_count * title::holder_size);
            // A holder entry prepared, compared and stored on the record.
            w.put_s32(title::current, static_cast<s32>(n));
            w.put_s32(game::menu_selection::side_choice, static_cast<s32>(r.next() & 3));
            w.call(func_80153D94, {titles::add_holder});
            const std::vector<u8> text = w.bytes_at(titles::text_buffer, titles::text_buffer_size);
            EXPECT_EQ(text.back(), 0) << "the name is terminated";
            w.put_bytes(title::scratch + holder::name, std::vector<u8>(text.begin(), text.begin() + 10));
            const u32 next = w.u32_at(title::next_entry);
            w.call(func_80154598, {next});
            w.call(func_8015466C);
            EXPECT_LE(w.u16_at(rec + title::counter), 0x7FFFu);
        }
        // Swaps and copies through the transfer screen over random slots.
        w.put_s32(game::menu_pairing::first_position, 1);
        for (u32 k = 0; k < 8; k++) {
            w.call(func_80154D3C, {1});
            for (u32 step = 0; step < 2; step++) {
                w.put_s32(game::menu_entry::column, static_cast<s32>(r.next() & 1));
                w.put_s32(game::menu_entry::row, static_cast<s32>(r.next() & 7));
                w.call(func_801555C8, {static_cast<u32>(0x0100 << (r.next() & 3))});
                w.call(func_80154D3C, {5});
            }
            w.call(func_80154CE4, {r.next() & 15});
        }
        for (u32 g = 0; g < std::size(guards); g++) {
            EXPECT_EQ(w.bytes_at(guards[g].at, guards[g].size), before[g]) << "round " << round << " guard " << g;
        }
    }
}

} // namespace
} // namespace title_unpack_fuzz_cases
} // namespace menu_test
