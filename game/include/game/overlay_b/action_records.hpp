#pragma once

// The actors' action tables: for each of the four actors 548 slots in four
// parallel arrays of the main segment (the slot's action kind, the index of
// its record in the game's record file, the variant number of a primary slot
// and the 32-byte ActionRecord itself), the packed set-up blocks they are
// built from, and the sources the builder reads: the schema lists, widths
// and code tables of the main segment, the overlay's fixed, derived,
// presence and feature lists and the two asset files.

#include <cstdint>

namespace game::action_records {

inline constexpr std::uint32_t slot_count = 548;
inline constexpr std::uint32_t primary_slots = 292; // slots 0..291; 292..547 hold variants
inline constexpr std::uint32_t variant_count = slot_count - primary_slots;

// Per-actor arrays, n = actor table index 0..3.
inline constexpr std::uint32_t action_kinds = 0x80086210u;      // s16, 0 empty
inline constexpr std::uint32_t action_record_ids = 0x80096370u; // u16
inline constexpr std::uint32_t half_table_stride = 0x448;
inline constexpr std::uint32_t action_variant_slots = 0x8009C530u; // u8
inline constexpr std::uint32_t variant_table_stride = 0x224;
inline constexpr std::uint32_t action_records = 0x8009FDC0u; // ActionRecord
inline constexpr std::uint32_t record_table_stride = 0x4480;

inline constexpr std::uint32_t kind_at(std::uint32_t n, std::uint32_t slot) {
    return action_kinds + half_table_stride * n + 2 * slot;
}
inline constexpr std::uint32_t record_id_at(std::uint32_t n, std::uint32_t slot) {
    return action_record_ids + half_table_stride * n + 2 * slot;
}
inline constexpr std::uint32_t variant_at(std::uint32_t n, std::uint32_t slot) {
    return action_variant_slots + variant_table_stride * n + slot;
}

// ActionRecord, 32 bytes.
inline constexpr std::uint32_t record_size = 32;
inline constexpr std::uint32_t record_at(std::uint32_t n, std::uint32_t slot) {
    return action_records + record_table_stride * n + record_size * slot;
}
// Each field has one name; where other routines of the overlay know a field
// by another name or by what they use it for, that stands in brackets after
// its comment.
inline constexpr std::uint32_t reach = 0x02;         // s16: in scale units
inline constexpr std::uint32_t pairing_kind = 0x04;  // s16: the pair start's kind, the follow-up's hit [record_hit]
inline constexpr std::uint32_t cleared_bytes = 0x06; // +0x06..+0x1A cleared by the builder
inline constexpr std::uint32_t cleared_byte_count = 21;
inline constexpr std::uint32_t strength = 0x06;              // s8
inline constexpr std::uint32_t own_meter_change = 0x07;      // s8
inline constexpr std::uint32_t receiver_meter_change = 0x08; // s8
inline constexpr std::uint32_t level_byte_b = 0x09;   // u8: non-zero enables the statistics' first test [action_level]
inline constexpr std::uint32_t level_byte_a = 0x0A;   // u8 [action_chance]
inline constexpr std::uint32_t own_trait = 0x0B;      // s8: index of the actor's trait the action raises
inline constexpr std::uint32_t receiver_trait = 0x0C; // s8: index of the receiver's trait [the trait slot]
// s8[]: the first entry is the glide's start joint and names the model node
// of the contact point [contact_node]
inline constexpr std::uint32_t contact_parts = 0x0D;
inline constexpr std::uint32_t joint_select = 0x10;    // s8: the partner's joint an approach aims at
inline constexpr std::uint32_t contact_class = 0x11;   // s8: the contact class of the acting action [class_byte]
inline constexpr std::uint32_t trait_drops = 0x12;     // s8[5]: taken off the receiver's trait bytes
inline constexpr std::uint32_t contact_variant = 0x17; // s8: non-zero lets the reaction take its variant [variant_byte]
inline constexpr std::uint32_t meter_step = 0x18;      // s8: the meter change of a miss [miss_meter_step]
inline constexpr std::uint32_t action_bits = 0x1C;     // u32 [action flags, flags, record word]
inline constexpr std::uint32_t variant_bits = 0x1E;    // u8: inside action_bits
inline constexpr std::uint32_t flagged_action = 0x8000;      // action_bits: becomes action_entry_flags bit 0
inline constexpr std::uint32_t measured_action = 0x02000000; // action_bits: set by the reach pass's steps 15 and 16
inline constexpr std::uint32_t recorded_only = 0x2000;       // action_bits
inline constexpr std::uint8_t gets_variant = 0x1E;           // variant_bits

// The packed set-up blocks: an action selection at +0x00, a profile at +0xC8.
inline constexpr std::uint32_t packed_setup_blocks = 0x8008DC34u;
inline constexpr std::uint32_t packed_block_size = 244;
inline constexpr std::uint32_t packed_profile = 0xC8;

// Main-segment sources of the builder.
inline constexpr std::uint32_t action_schema_lists = 0x8003CB94u; // three u32 addresses
inline constexpr std::uint32_t schema_entry_size = 10;            // {s16 slot, s16 table[4]}
inline constexpr std::uint32_t action_value_widths = 0x8003CBA0u; // s16 per code table
inline constexpr std::uint32_t action_code_tables = 0x8003DA70u;  // u32 address of u16 kinds per code table

// Overlay lists.
inline constexpr std::uint32_t fixed_action_list = 0x8014EFA0u; // {s16 slot, s16 table, s16 value}
inline constexpr std::uint32_t fixed_action_list_b = 0x8014EFF4u;
inline constexpr std::uint32_t derived_action_list = 0x8014F018u; // {s16 source, s16 k, u16 step}
inline constexpr std::uint32_t list_entry_size = 6;
inline constexpr std::uint32_t presence_list = 0x8014F108u; // {s16 slot, 2 bytes, u32 bits}
inline constexpr std::uint32_t feature_list = 0x8014F190u;
inline constexpr std::uint32_t bits_entry_size = 8;
inline constexpr std::int16_t list_end = -1;

// The asset files: the records, and the record index of each action kind.
inline constexpr std::uint16_t record_asset = 941;
inline constexpr std::uint16_t index_asset = 943;
inline constexpr std::uint32_t record_buffer_size = 0xD4E0;
inline constexpr std::uint32_t index_buffer_size = 0x6632;
inline constexpr std::uint32_t record_capacity = record_buffer_size / record_size; // 1703
inline constexpr std::uint32_t kind_capacity = index_buffer_size / 2;              // 13081

// profile_bits that choose the schema list and the extra steps.
inline constexpr std::uint32_t second_schema = 0x2;
inline constexpr std::uint32_t third_schema = 0x4;
// The slot whose kind the third schema spreads over the next seven.
inline constexpr std::uint32_t spread_slot = 73;
inline constexpr std::uint32_t spread_count = 8;

} // namespace game::action_records
