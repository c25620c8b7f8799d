// Default contents of the 13 checksummed blocks of the save image, the
// record-by-record repair of block 0, the stock and user settings records by
// index and the default button rows.
#include "game/overlay_a/save/button_assignment_row.hpp"
#include "game/overlay_a/save/character_save_extension.hpp"
#include "game/overlay_a/save/character_save_record.hpp"
#include "game/functions.hpp"
#include "game/menu/match/match_setup.hpp"
#include "game/menu/match/option_panels.hpp"
#include "game/overlay_a/save/block_defaults.hpp"
#include "game/overlay_a/save/character_saves.hpp"
#include "game/overlay_a/save/list_areas.hpp"
#include "game/overlay_a/save/options_block.hpp"
#include "game/overlay_a/save/save_image.hpp"
#include "game/overlay_a/save/list_header.hpp"
#include "game/overlay_a/save/settings_record.hpp"
#include "save_access.hpp"
#include "save_records.hpp"
#include "zarn/guest.hpp"

using namespace guest;
using namespace game::block_defaults;
using namespace game::save_records;
using game::save_access::image_at;
namespace saved = game::character_save_record;
namespace extension = game::character_save_extension;
namespace options = game::options_block;
namespace map = game::save_image;
namespace settings = game::settings_record;
namespace row = game::button_assignment_row;
namespace areas = game::list_areas;

namespace {

GUEST_INLINE u32 record_at(const u8* rdram, u32 c) {
    return image_at(rdram) + game::character_saves::records + saved::size * c;
}
GUEST_INLINE u32 extension_at(const u8* rdram, u32 c) {
    return image_at(rdram) + game::character_saves::extensions + extension::size * c;
}

GUEST_INLINE bool record_sealed(u8* rdram, guest_context* ctx, u32 at, u32 summed) {
    return call(rdram, ctx, func_800EFC00, {at, summed}) == read_u32_unaligned(rdram, at + summed);
}

// Character c's saved record built afresh from its sub-records and record.
GUEST_INLINE void rebuild_record(u8* rdram, guest_context* ctx, u32 c) {
    const u32 at = record_at(rdram, c);
    for (u32 part = 0; part < saved::part_count; part++) {
        store_character_part(rdram, ctx, c, at, part);
    }
    store_character_fields(rdram, ctx, at, call(rdram, ctx, func_8000A708, {c}));
}

GUEST_INLINE void rebuild_extension(u8* rdram, guest_context* ctx, u32 c) {
    store_character_extension(rdram, ctx, extension_at(rdram, c), call(rdram, ctx, func_8000A708, {c}));
}

constexpr u32 first_extension = static_cast<u32>(extension::first_index);
constexpr u32 last_extension = static_cast<u32>(extension::last_index);

// The eight default codes and the closing byte at destination.
GUEST_INLINE void default_button_row(u8* rdram, u32 destination) {
    for (u32 i = 0; i < row::code_count; i++) {
        write_u8(rdram, destination + i, read_u8(rdram, button_defaults + i));
    }
    write_u8(rdram, destination + row::code_count, button_row_last);
}

// Block 1: the kept values, the stock records in the user slots, the default
// options, button rows and names.
GUEST_INLINE void options_defaults(u8* rdram, guest_context* ctx) {
    const u32 image = image_at(rdram);
    write_u16(rdram, image + options::kept_half, kept_half_default);
    write_u32(rdram, image + options::saved_word, 0);
    write_u32(rdram, image + options::kept_word, kept_word_default);
    {
        Frame copy(ctx, settings::size);
        for (u32 k = 0; k < stock_user_records; k++) {
            call(rdram, ctx, func_80031450, {stock_settings_record(k), copy.address(), settings::size});
            call(rdram, ctx, func_800F1790,
                 {image + map::user_settings + settings::packed_size * k, copy.address(), k});
        }
    }
    call(rdram, ctx, func_80031450, {option_defaults, game::menu_match::option_0, option_byte_count});
    store_option_bits(rdram);
    for (u32 port = 0; port < options::port_count; port++) {
        call(rdram, ctx, func_800EF4DC, {port});
        call(rdram, ctx, func_800F26C0, {game::menu_options::layout_records + row::size * port, port});
    }
    for (u32 n = 0; n < options::name_count; n++) {
        const u32 buffer = options::name_buffers + options::name_buffer_size * n;
        call(rdram, ctx, func_80031770, {buffer, options::name_buffer_size});
        // A name holds 12 characters; the buffer keeps its terminator.
        const u32 text = read_u32(rdram, options::default_names + 4 * n);
        for (u32 i = 0; i < options::name_size; i++) {
            const u8 c = read_u8(rdram, text + i);
            if (c == 0) {
                break;
            }
            write_u8(rdram, buffer + i, c);
        }
        call(rdram, ctx, func_80007158, {image + options::names + options::name_size * n, buffer, options::name_size});
    }
}

} // namespace

// Checks every character record of block 0 against its own checksum and
// rebuilds the ones that fail.
void func_800EF1E8(u8* rdram, guest_context* ctx) {
    for (u32 c = 0; c < saved::count; c++) {
        if (!record_sealed(rdram, ctx, record_at(rdram, c), saved::summed)) {
            rebuild_record(rdram, ctx, c);
        }
    }
    for (u32 c = first_extension; c <= last_extension; c++) {
        if (!record_sealed(rdram, ctx, extension_at(rdram, c), extension::summed)) {
            rebuild_extension(rdram, ctx, c);
        }
    }
}

// A default button row at a0; nothing calls it.
void func_800EF398_s4(u8* rdram, guest_context* ctx) {
    default_button_row(rdram, reg_u32(ctx, a0));
}

// Settings record a0 into the 19 bytes at a1: a stock record, or from 11 on a
// user slot unpacked with its slot number as byte 0.
void func_800EF3D0(u8* rdram, guest_context* ctx) {
    const s32 index = reg_s32(ctx, a0);
    const u32 destination = reg_u32(ctx, a1);
    if (index >= map::first_user_record) {
        const u32 slot = static_cast<u32>(index - map::first_user_record);
        call(rdram, ctx, func_800F1848,
             {image_at(rdram) + map::user_settings + settings::packed_size * slot, destination});
        write_u8(rdram, destination + settings::kind, static_cast<u8>(slot));
    } else {
        call(rdram, ctx, func_80031450, {stock_settings_record(static_cast<u32>(index)), destination, settings::size});
    }
}

// Settings record a0 into the live record.
void func_800EF454(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_800EF3D0, {reg_u32(ctx, a0), map::live_settings});
}

// Port a0's button row at its defaults.
void func_800EF4DC(u8* rdram, guest_context* ctx) {
    default_button_row(rdram, game::menu_options::layout_records + row::size * reg_u32(ctx, a0));
}

// Writes block a0's default contents into the image; nothing for a block
// outside 0 to 12.
void func_800EF528(u8* rdram, guest_context* ctx) {
    const u32 block = reg_u32(ctx, a0);
    if (block >= block_count) {
        return;
    }
    const u32 image = image_at(rdram);
    if (cleared[block].size != 0) {
        call(rdram, ctx, func_80031770, {image + cleared[block].offset, cleared[block].size});
    }
    switch (block) {
    case block_characters:
        for (u32 c = 0; c < saved::count; c++) {
            rebuild_record(rdram, ctx, c);
        }
        for (u32 c = first_extension; c <= last_extension; c++) {
            rebuild_extension(rdram, ctx, c);
        }
        break;
    case block_options: options_defaults(rdram, ctx); break;
    case block_list_areas:
        for (u32 j = 0; j < areas::count; j++) {
            write_u8(rdram, image + areas::areas + areas::area_size * j + areas::empty_mark, game::list_header::empty);
        }
        break;
    case block_cleared:
        call(rdram, ctx, func_80031450,
             {stock_settings_record(setup_stock_record), map::live_settings, settings::size});
        break;
    case block_setup:
        call(rdram, ctx, func_800F1790,
             {image + map::setup_settings, stock_settings_record(setup_stock_record), setup_stock_record});
        break;
    case block_member_lists:
        call(rdram, ctx, func_8000A124);
        call(rdram, ctx, func_800F1044);
        break;
    default: break;
    }
}
