#pragma once

// Synthetic tables at the sub-overlay's data addresses the menu's data logic
// reads in place: the pairing table, the code, rule and pair rule value
// tables and the kind-1 records. Every table's values differ from the others'.

#include "guest_machine.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace menu_test {

struct S7DataImage {
    std::vector<std::uint8_t> pairing_first_rows;            // by entry count
    std::vector<std::array<std::uint8_t, 4>> pairing_rows;   // bytes +2, +3 read
    std::vector<std::uint8_t> code_values;                   // by code
    std::vector<std::uint8_t> rule_values;                   // by rule byte 1
    std::vector<std::uint8_t> pair_rule_values;              // by rule byte 13
    std::vector<std::array<std::uint8_t, 7>> kind_1_records; // byte +0 index, +5 code

    void write(zarn::test::GuestMachine& machine) const;
};

// Each table as long as the room before the next: code k (0..3) gives
// 0x40 + 3k, rule value k (0..15) 0x60 + 5k, pair rule value k (0..15)
// 0x90 + 7k; entry count n (0..19) starts at pairing row 2n; pairing row r
// is {r, 0x11 + r, 0x30 + r, 0x50 + r}; no kind-1 records.
S7DataImage standard_s7_data();

} // namespace menu_test
