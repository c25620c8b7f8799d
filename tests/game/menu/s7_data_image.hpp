#pragma once

// Synthetic tables at the sub-overlay's data addresses the menu's data logic
// reads in place: the pairing table, the code, rule and pair rule value
// tables and the kind-1 records. Every table's values differ from the others'.

#include "guest_machine.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace menu_test {

// The season tables; empty ones are not written.
struct SeasonTables {
    std::vector<std::array<std::uint8_t, 7>> roster_rows; // 49: index, -, thresholds +2..+4, code, weight
    std::vector<std::array<std::uint8_t, 7>> pair_rows;   // 21: the two indexes, thresholds, -, weight
    std::vector<std::uint8_t> holders;                    // 6, one per 3-byte entry
    std::vector<std::uint16_t> weeks;                     // one per week
    std::vector<std::array<std::uint8_t, 2>> pick_groups; // by slot-code group: count, first
    std::vector<std::array<std::uint8_t, 2>> roster_groups;
    std::vector<std::array<std::uint8_t, 2>> pair_groups;
    std::vector<std::array<std::uint8_t, 2>> roster_exchanges; // the end mark is added
    std::vector<std::array<std::uint8_t, 2>> pair_exchanges;
    std::vector<std::array<std::uint8_t, 4>> challengers; // by title index
    std::vector<std::int16_t> event_rows;                 // ten slot codes per event
    std::vector<std::uint16_t> footers;                   // kinds from the first footer pair on
    std::vector<std::uint8_t> code_kinds;                 // kind byte by slot code & 0x1F (24 before the groups)
    std::vector<std::uint8_t> pass_patterns;              // 16
    std::vector<std::uint16_t> mode_bases;                // 8, by match kind
    std::array<std::uint8_t, 2> move_wins{};              // result group by list
    std::array<std::uint8_t, 2> move_percentages{};

    void write(zarn::test::GuestMachine& machine) const;
};

struct S7DataImage {
    std::vector<std::uint8_t> pairing_first_rows;            // by entry count
    std::vector<std::array<std::uint8_t, 4>> pairing_rows;   // bytes +2, +3 read
    std::vector<std::uint8_t> code_values;                   // by code
    std::vector<std::uint8_t> rule_values;                   // by rule byte 1
    std::vector<std::uint8_t> pair_rule_values;              // by rule byte 13
    std::vector<std::array<std::uint8_t, 7>> kind_1_records; // byte +0 index, +5 code
    SeasonTables season;                                     // kind-1 records share the roster rows

    void write(zarn::test::GuestMachine& machine) const;
};

// Each table as long as the room before the next: code k (0..3) gives
// 0x40 + 3k, rule value k (0..15) 0x60 + 5k, pair rule value k (0..15)
// 0x90 + 7k; entry count n (0..19) starts at pairing row 2n; pairing row r
// is {r, 0x11 + r, 0x30 + r, 0x50 + r}; no kind-1 records.
S7DataImage standard_s7_data();

// A consistent season: roster place k of the fixed 39 holds index k + 6
// (6..44), the optional places 39..48 hold 45, 4, 46, 5, 47, 48, 49 and three
// empty ones; pair p is (50 + 2p, 51 + 2p); every pick weight 25 and no
// position threshold met; the holders 44, (50, 51), 43, 42, 41; blocks of
// nine weeks from week 1 (block ends 9, 18, .., 54, a block start at 55),
// title weeks 5, 14, 22, 31, 35, 40, 44, 49, 53; roster groups of 8, 8, 8,
// 8, 7 places and the optional ten; pair groups of 4, 4, 4, 5 and 4 pairs;
// slot-code groups 0..5 the roster groups, 10 the fixed roster, 16..20 the
// pair groups, 23 all pairs, the others empty; event v's row: codes of
// groups 0..4 (bit 0x80 on match 2) and 16..19, then group 20 for even v or
// none for odd v, each code with its kind index (below); footer pair n =
// {0x7000 + 2n, 0x7001 + 2n}. Kind index k gives 0x00, 0x01, 0x03, 0x04,
// 0x05, 0x10, 0x21, 0x30, 0x40, 0x50, 0x33, 0x80, 0x81, 0x83, 0x06 for k =
// 0..14; passes 1..5 take titles 1..5, 7..9 the flagged kinds 0x80, 0x81,
// 0x83, 11..14 the kinds 1, 3, 0, 2; the mode halfword starts as 0x0110,
// with 0x0120 for pair matches and 0x0140 for the many-entrant kind.
S7DataImage season_s7_data();

} // namespace menu_test
