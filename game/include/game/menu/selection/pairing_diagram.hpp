#pragma once

// Guest globals of the pairing diagram: the selector and layout tables by
// entry count (section data), the animated diagram's state words and colour
// tables, and the diagram record its drawer takes.

#include <array>
#include <cstdint>

namespace game::menu_diagram {

inline constexpr std::uint32_t record_size = 80; // one pairing's points
inline constexpr std::int32_t first_total = 9;
inline constexpr std::int32_t last_total = 16;
inline constexpr std::int32_t first_single = 3;
inline constexpr std::int32_t last_single = 8;

// By total 9..16: selector table, layout tables A and B.
inline constexpr std::array<std::uint32_t, 8> selectors{0x8016AB44u, 0x8016AB54u, 0x8016AB64u, 0x8016AB78u,
                                                        0x8016AB8Cu, 0x8016ABA4u, 0x8016ABBCu, 0x8016ABD8u};
inline constexpr std::array<std::uint32_t, 8> layouts_a{0x8016ADB8u, 0x8016ADB8u, 0x8016AF0Cu, 0x8016AF0Cu,
                                                        0x8016B0B0u, 0x8016B0B0u, 0x8016B2A4u, 0x8016B2A4u};
inline constexpr std::array<std::uint32_t, 8> layouts_b{0x8016B4E8u, 0x8016B5ECu, 0x8016B5ECu, 0x8016B740u,
                                                        0x8016B740u, 0x8016B8E4u, 0x8016B8E4u, 0x8016BAD8u};
// One group by its count 3..8, always form A.
inline constexpr std::array<std::uint32_t, 6> single_layouts{0x8016AC00u, 0x8016ACB4u, 0x8016ADB8u,
                                                             0x8016AF0Cu, 0x8016B0B0u, 0x8016B2A4u};
inline constexpr std::uint8_t selector_form_a = 1;

// Point offsets of the two forms inside a record.
inline constexpr std::array<std::uint32_t, 6> form_a{0x00, 0x04, 0x28, 0x2C, 0x3C, 0x40};
inline constexpr std::array<std::uint32_t, 6> form_b{0x08, 0x0C, 0x30, 0x34, 0x1C, 0x20};

// State of the animated diagram.
inline constexpr std::uint32_t blink = 0x8016AB20u;      // s32: bit 0
inline constexpr std::uint32_t laid_total = 0x8016AB28u; // s32
inline constexpr std::uint32_t laid_n0 = 0x8016AB2Cu;
inline constexpr std::uint32_t laid_n1 = 0x8016AB30u;
inline constexpr std::uint32_t step = 0x8016AB34u;       // s32: -1 finished
inline constexpr std::uint32_t frames = 0x8016AB38u;     // s32
inline constexpr std::uint32_t start_mode = 0x8016AB3Cu; // s32: 0, 1 or 2
inline constexpr std::uint32_t pad = 0x800951AAu;        // u16, main segment
inline constexpr std::uint16_t pad_start_b_high = 0x7FFF;
inline constexpr std::int32_t step_frames = 64;
inline constexpr std::int32_t half_step = 32;

// Colour tables, four u32 (one per quad corner): the first while unmarked.
inline constexpr std::uint32_t colours_low = 0x8016A3C0u; // entry types 0 and 1
inline constexpr std::uint32_t colours_low_marked = 0x8016A4C0u;
inline constexpr std::uint32_t colours_high = 0x8016A440u; // entry types 2 and 3
inline constexpr std::uint32_t colours_high_marked = 0x8016A540u;

// The diagram record: the two group counts and the alpha of the diagram.
inline constexpr std::uint32_t n0 = 0x00;    // s32
inline constexpr std::uint32_t n1 = 0x04;    // s32: 0 = one group
inline constexpr std::uint32_t alpha = 0x0B; // u8
// Assumed: the rest of the record, as this drawer lays it out.
inline constexpr std::uint32_t vertex_next = 0x0C; // u32: next free vertex of the caller's area
inline constexpr std::uint32_t vertex_end = 0x10;  // u32: end of that area
inline constexpr std::uint32_t lists = 0x14;       // u32 x 2: entry lists drawn, by group
inline constexpr std::uint32_t originals = 0x1C;   // u32 x 2: their stored forms, copied in on a new layout

// One 20-byte entry of a group's list.
inline constexpr std::uint32_t entry_size = 20;
inline constexpr std::uint32_t entry_x0 = 0x00; // f32 offsets of the quad's corners from its point
inline constexpr std::uint32_t entry_y0 = 0x04;
inline constexpr std::uint32_t entry_x1 = 0x08;
inline constexpr std::uint32_t entry_y1 = 0x0C;
inline constexpr std::uint32_t entry_type = 0x10;  // u8
inline constexpr std::uint32_t entry_index = 0x11; // u8: its pairing record in the group's layout table
inline constexpr std::uint32_t entry_mark = 0x12;  // u8
inline constexpr std::uint32_t entry_more = 0x13;  // u8: 1 while more entries follow
// Assumed: a list holds at most this many entries.
inline constexpr std::uint32_t entries_max = 16;

} // namespace game::menu_diagram
