#include "character_world.hpp"

#include "cartridge.hpp"
#include "game/functions.hpp"
#include "game/kernel/assets.hpp"
#include "game/kernel/characters/character_definition.hpp"
#include "game/kernel/characters/characters.hpp"
#include "game/kernel/graphics/graphics.hpp"
#include "game/kernel/heap/heap.hpp"
#include "zarn/guest.hpp"
#include "zarn/sections.hpp"

namespace character_test {

namespace chars = game::characters;
namespace def = game::character_definition;
namespace assets = game::assets;

namespace {

// Every file id has a ROM slot of this size in the fake archive.
constexpr u32 asset_slot = 0x1000;

u32 asset_rom(u32 id) {
    return assets::rom_archive_base + asset_slot * id;
}

// Inverse of asset_rom for any address inside a slot, since the division drops the remainder: base
// + 0x2010 gives id 2.
u32 asset_id_at(u32 rom) {
    return (rom - assets::rom_archive_base) / asset_slot;
}

} // namespace

// The wrappers below get no world object, so the log has to be reachable from a plain function.
Neighbours& neighbours() {
    static Neighbours state;
    return state;
}

namespace {

constexpr u32 group_sources_at = 0x80438000;

std::vector<u8> guest_bytes(const std::uint8_t* rdram, u32 address, std::size_t size) {
    std::vector<u8> bytes(size);
    guest::copy_from_guest(rdram, address, bytes.data(), size);
    return bytes;
}

void record_call(std::vector<Neighbours::Call>& calls, std::uint8_t* rdram, guest_context* ctx, u32 size_a,
                 unsigned reg_b, u32 size_b) {
    Neighbours::Call call;
    for (unsigned r = guest::a0; r <= guest::a3; r++) {
        call.args.push_back(guest::reg_u32(ctx, r));
    }
    call.bytes_a = guest_bytes(rdram, guest::reg_u32(ctx, guest::a0), size_a);
    if (size_b != 0) {
        call.bytes_b = guest_bytes(rdram, guest::reg_u32(ctx, reg_b), size_b);
    }
    calls.push_back(std::move(call));
}

// Mode overlay A stand-ins, reached through the lookup.
void fake_pack_colours(std::uint8_t* rdram, guest_context* ctx) {
    record_call(neighbours().pack_colours, rdram, ctx, 57, 0, 0);
    const u32 image = guest::reg_u32(ctx, guest::a0);
    const u32 sub = guest::reg_u32(ctx, guest::a1);
    // Image bytes 0 to 20 land at 45 to 65 of the sub-record, whose 66 bytes end there, and image
    // byte 54 goes just before them at 44.
    for (u32 i = 0; i < 21; i++) {
        guest::write_u8(rdram, sub + 45 + i, guest::read_u8(rdram, image + i));
    }
    guest::write_u8(rdram, sub + 44, guest::read_u8(rdram, image + 54));
}

// The output does not depend on the input: 19 bytes of 0xB0 mark where the profile went, as 0xA1
// marks the items.
void fake_pack_profile(std::uint8_t* rdram, guest_context* ctx) {
    record_call(neighbours().pack_profile, rdram, ctx, 100, 0, 0);
    guest::fill_guest(rdram, guest::reg_u32(ctx, guest::a1), 0xB0, 19);
}

void fake_pack_items(std::uint8_t* rdram, guest_context* ctx) {
    record_call(neighbours().pack_items, rdram, ctx, 338, 0, 0);
    guest::fill_guest(rdram, guest::reg_u32(ctx, guest::a1), 0xA1, 154);
}

// Cannot use record_call, which takes its first snapshot at a0; here the two images are at a1 and
// a2.
void fake_complete_record(std::uint8_t* rdram, guest_context* ctx) {
    Neighbours::Call call;
    call.args = {guest::reg_u32(ctx, guest::a0), guest::reg_u32(ctx, guest::a1), guest::reg_u32(ctx, guest::a2)};
    call.bytes_a = guest_bytes(rdram, call.args[1], 40);
    call.bytes_b = guest_bytes(rdram, call.args[2], 200);
    neighbours().complete_record.push_back(std::move(call));
}

void fake_report_record(std::uint8_t* rdram, guest_context* ctx) {
    Neighbours::Call call;
    call.args = {guest::reg_u32(ctx, guest::a0), guest::reg_u32(ctx, guest::a1), guest::reg_u32(ctx, guest::a2)};
    call.bytes_a = guest_bytes(rdram, call.args[2], 4);
    neighbours().report_record.push_back(std::move(call));
}

// Answers with a value that names the field, so field 5 gives 0x1005. The profile and item readers
// share this function and one log; only the area in a0 tells their calls apart.
void fake_read_field(std::uint8_t*, guest_context* ctx) {
    neighbours().read_field.push_back({{guest::reg_u32(ctx, guest::a0), guest::reg_u32(ctx, guest::a1)}, {}, {}});
    guest::set_reg(ctx, guest::v0, 0x1000 + guest::reg_u32(ctx, guest::a1));
}

} // namespace

CharacterWorld::CharacterWorld(Block block) {
    // Also puts fail_allocations_from back to -1, so a failure asked for by one test does not
    // reach the next.
    neighbours() = Neighbours{};
    cartridge::insert(*this);
    zarn::init_function_map();
    const bool s2 = block == Block::section2;
    // These entries go in after the map is initialised. The same three addresses lead to one copy
    // of the block or the other, so a test can run unchanged against both.
    zarn::set_function(chars::style_continuation, s2 ? func_8003B4D0_s2 : func_8003B4D0_s3);
    zarn::set_function(0x8003B628, s2 ? func_8003B628_s2 : func_8003B628_s3);
    zarn::set_function(0x8003B644, s2 ? func_8003B644_s2 : func_8003B644_s3);
    zarn::set_function(chars::overlay_pack_colours, fake_pack_colours);
    zarn::set_function(chars::overlay_pack_profile, fake_pack_profile);
    zarn::set_function(chars::overlay_pack_items, fake_pack_items);
    zarn::set_function(chars::overlay_complete_record, fake_complete_record);
    zarn::set_function(chars::overlay_report_record, fake_report_record);
    zarn::set_function(chars::overlay_read_profile, fake_read_field);
    zarn::set_function(chars::overlay_read_item, fake_read_field);

    // The game's table has a definition in every entry; these hold ids of a class of their own.
    for (int i = 0; i < static_cast<int>(chars::definition_count); i++) {
        define(i, static_cast<u16>(0x100 + i));
        name(i, "");
        sub_definitions(i, 0);
    }
    // An archive of empty stored files.
    const u32 offsets = asset_tables_at;
    const u32 sizes = offsets + assets::offset_table_bytes;
    put_u32(assets::offset_table, offsets);
    put_u32(assets::size_table, sizes);
    for (u32 k = 0; k < assets::offset_word_count; k++) {
        // Entry k belongs to id k + 1, which makes this the same address that asset_rom gives: id
        // 3 is entry 2, at 0x3000.
        put_u32(offsets + 4 * k, asset_slot * (k + 1));
    }
    // Eleven empty groups.
    for (u32 r = 0; r < chars::group_count; r++) {
        const u32 entry = chars::group_source_table + chars::group_source_size * r;
        put_u32(entry + chars::group_source_indices, group_sources_at);
        put_u8(entry + chars::group_source_count, 0);
        put_u32(entry + chars::group_source_name, group_sources_at + 0x100);
    }
}

// Ids start at 1, as the size entry is id - 1. The size is stored before the bytes are moved away.
// A file longer than asset_slot would run into the slot of the next id.
void CharacterWorld::put_asset(u32 id, std::vector<u8> bytes) {
    put_u32(u32_at(assets::size_table) + 4 * (id - 1), static_cast<u32>(bytes.size()));
    fake_rom::put(asset_rom(id), std::move(bytes));
}

CharacterWorld::~CharacterWorld() {
    zarn::init_function_map();
}

u32 CharacterWorld::define(int index, u16 id) {
    const u32 address = definition(index);
    put_u32(chars::definition_table + 4u * static_cast<u32>(index), address);
    put_u16(address + def::id, id);
    return address;
}

// The definition only holds a pointer to the text. Names are 512 bytes apart, so a text must fit
// in that, and index 128 would already reach sub_definitions_at.
void CharacterWorld::name(int index, const std::string& text) {
    const u32 address = names_at + 512u * static_cast<u32>(index);
    put_string(address, text);
    put_u32(definition(index) + def::name, address);
}

void CharacterWorld::sub_definitions(int index, u8 seed) {
    for (u32 sub = 0; sub < 4; sub++) {
        const u32 address = sub_definitions_at + 256u * static_cast<u32>(index) + 36u * sub;
        for (u32 b = 0; b < 36; b++) {
            // Steps of 40 between sub-definitions of 36 bytes keep all 144 bytes different, even
            // where they wrap past 255. Seed 1, sub-definition 2, byte 3 gives 1 + 80 + 3 = 84.
            // Seed 0 means all zero.
            put_u8(address + b, seed == 0 ? 0 : static_cast<u8>(seed + 40 * sub + b));
        }
        put_u32(definition(index) + def::sub_definitions + 4 * sub, address);
    }
}

u32 CharacterWorld::give_regular_block() {
    put_u32(chars::regular_record_block, 0x80500000);
    return 0x80500000;
}

// Returns the record block; the sub-record block is the one at 0x80510000.
u32 CharacterWorld::give_custom_blocks() {
    put_u32(chars::custom_sub_record_block, 0x80510000);
    put_u32(chars::custom_record_block, 0x80520000);
    return 0x80520000;
}

// Follows the block pointer at the time of the call, so a block must be in place first. Records
// are 188 bytes apart.
u32 CharacterWorld::regular_record(int index) const {
    return u32_at(chars::regular_record_block) + 188u * static_cast<u32>(index);
}

void CharacterWorld::fill_bytes(u32 address, u8 value, u32 size) {
    guest::fill_guest(rdram(), address, value, size);
}

void CharacterWorld::fill_defaults() {
    for (u32 i = 0; i < 66; i++) {
        put_u8(chars::default_sub_record + i, static_cast<u8>(i + 1));
    }
    fill_bytes(chars::default_record, 0xC0, 188);
}

bool CharacterWorld::defaults_are_zero() const {
    return bytes_at(chars::default_sub_record, 66) == std::vector<u8>(66, 0) &&
           bytes_at(chars::default_record, 188) == std::vector<u8>(188, 0);
}

} // namespace character_test

// ---- The kernel's heap and ROM copy, watched ----
//
// The link wraps the real functions: every call made to them reaches these
// first, which record it and pass it on.

using character_test::neighbours;
using character_test::u32;

extern "C" {

// The linker wraps by symbol name, so these carry the mangled names of the C++ functions. A
// changed parameter list changes the mangled name, and these have to follow.
void __real__Z13func_80000898PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_800009A0PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __real__Z13func_80000660PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);

void __wrap__Z13func_80000898PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    auto& n = neighbours();
    const u32 size = guest::reg_u32(ctx, guest::a0);
    // Allocations count from 0: with 1, the first succeeds and every later one answers 0. Refused
    // requests are logged too, with address 0.
    if (n.fail_allocations_from >= 0 && static_cast<int>(n.allocations.size()) >= n.fail_allocations_from) {
        guest::set_reg(ctx, guest::v0, 0);
    } else {
        __real__Z13func_80000898PhP13guest_context(rdram, ctx);
    }
    n.allocations.push_back({size, guest::reg_u32(ctx, guest::v0)});
}

void __wrap__Z13func_800009A0PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    const u32 block = guest::reg_u32(ctx, guest::a0);
    neighbours().frees.push_back(block);
    // Blocks from give_regular_block and give_custom_blocks never came from the heap, so they are
    // only logged. A null pointer is still passed on.
    if (block == 0 || (block > game::heap::arena && block <= game::heap::arena_end)) {
        __real__Z13func_800009A0PhP13guest_context(rdram, ctx);
    }
}

void __wrap__Z13func_80000660PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    const u32 rom = guest::reg_u32(ctx, guest::a0);
    neighbours().loads.push_back(
        {character_test::asset_id_at(rom), guest::reg_u32(ctx, guest::a1), guest::reg_u32(ctx, guest::a2)});
    __real__Z13func_80000660PhP13guest_context(rdram, ctx);
}

} // extern "C"
