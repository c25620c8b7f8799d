/*
 * Builds sample tables as plain containers and copies them into a guest machine's memory at the
 * addresses named by the match and season headers. standard_s7_data fills the match tables, and
 * season_s7_data starts from that result and fills its nested season tables. S7DataImage::write
 * stores the match part first and then hands over to SeasonTables::write. Vectors left empty write
 * nothing, so guest memory at their addresses keeps its contents.
 */
#include "s7_data_image.hpp"

#include "game/menu/match/match_setup.hpp"
#include "game/menu/season.hpp"

#include <utility>

namespace menu_test {

namespace match = game::menu_match;
namespace season = game::menu_season;

namespace {

// Row r starts at at + stride * r. The default stride packs rows end to end; a larger one would
// leave the bytes between rows untouched.
template <std::size_t N>
void put_rows(zarn::test::GuestMachine& machine, std::uint32_t at, const std::vector<std::array<std::uint8_t, N>>& rows,
              std::uint32_t stride = N) {
    for (std::size_t r = 0; r < rows.size(); r++) {
        machine.put_bytes(at + static_cast<std::uint32_t>(stride * r),
                          std::vector<std::uint8_t>(rows[r].begin(), rows[r].end()));
    }
}

} // namespace

void SeasonTables::write(zarn::test::GuestMachine& machine) const {
    put_rows(machine, match::kind_1_records, roster_rows);
    put_rows(machine, season::default_pairs, pair_rows);
    // Only one byte is stored per default_holder_size step, so any other bytes of an entry stay as
    // they were.
    for (std::size_t k = 0; k < holders.size(); k++) {
        machine.put_u8(season::default_holders + static_cast<std::uint32_t>(season::default_holder_size * k),
                       holders[k]);
    }
    for (std::size_t w = 0; w < weeks.size(); w++) {
        machine.put_u16(season::week_table + static_cast<std::uint32_t>(2 * w), weeks[w]);
    }
    put_rows(machine, season::pick_groups, pick_groups);
    put_rows(machine, season::roster_groups, roster_groups);
    put_rows(machine, season::pair_groups, pair_groups);
    // The list is taken by value so that the end marker goes into a copy and this const method
    // leaves the members unchanged. Two exchanges become three rows, the last being {exchange_end,
    // 0}. An empty list writes no marker either.
    auto exchanges = [&](std::uint32_t at, std::vector<std::array<std::uint8_t, 2>> list) {
        if (!list.empty()) {
            list.push_back({season::exchange_end, 0});
            put_rows(machine, at, list);
        }
    };
    exchanges(season::roster_exchanges, roster_exchanges);
    exchanges(season::pair_exchanges, pair_exchanges);
    put_rows(machine, season::challenger_groups, challengers);
    // Codes are signed here but stored as raw 16-bit words, so -1 reaches memory as 0xFFFF.
    for (std::size_t n = 0; n < event_rows.size(); n++) {
        machine.put_u16(season::event_rows + static_cast<std::uint32_t>(2 * n),
                        static_cast<std::uint16_t>(event_rows[n]));
    }
    for (std::size_t n = 0; n < footers.size(); n++) {
        machine.put_u16(season::footer_closed + static_cast<std::uint32_t>(2 * n), footers[n]);
    }
    machine.put_bytes(season::code_kinds, code_kinds);
    machine.put_bytes(season::pass_patterns, pass_patterns);
    for (std::size_t k = 0; k < mode_bases.size(); k++) {
        machine.put_u16(season::mode_bases + static_cast<std::uint32_t>(2 * k), mode_bases[k]);
    }
    // The count is fixed at two, so both entries of each table are written on every call, even
    // when the season vectors are empty.
    for (std::uint32_t l = 0; l < 2; l++) {
        machine.put_u8(season::move_wins_group + l, move_wins[l]);
        machine.put_u8(season::move_percentage_group + l, move_percentages[l]);
    }
}

void S7DataImage::write(zarn::test::GuestMachine& machine) const {
    machine.put_bytes(match::pairing_first_rows, pairing_first_rows);
    for (std::size_t r = 0; r < pairing_rows.size(); r++) {
        machine.put_bytes(match::pairing_rows + static_cast<std::uint32_t>(4 * r),
                          std::vector<std::uint8_t>(pairing_rows[r].begin(), pairing_rows[r].end()));
    }
    machine.put_bytes(match::code_values, code_values);
    machine.put_bytes(match::rule_values, rule_values);
    machine.put_bytes(match::pair_rule_values, pair_rule_values);
    for (std::size_t n = 0; n < kind_1_records.size(); n++) {
        machine.put_bytes(match::kind_1_records + static_cast<std::uint32_t>(match::kind_1_record_size * n),
                          std::vector<std::uint8_t>(kind_1_records[n].begin(), kind_1_records[n].end()));
    }
    // This has to come last: roster_rows go to the same address as kind_1_records, so where both
    // are filled the season rows overwrite the records.
    season.write(machine);
}

S7DataImage standard_s7_data() {
    S7DataImage d;
    for (std::uint8_t k = 0; k < 16; k++) {
        d.code_values.push_back(static_cast<std::uint8_t>(0x40 + 3 * k));
        d.rule_values.push_back(static_cast<std::uint8_t>(0x60 + 5 * k));
        d.pair_rule_values.push_back(static_cast<std::uint8_t>(0x90 + 7 * k));
    }
    // Sized so a table of code or rule values never reaches the next one's address.
    d.code_values.resize(4);
    d.rule_values.resize(16);
    // The values run 0, 2, up to 38, all below the 40 pairing rows built next.
    for (std::uint8_t n = 0; n < 20; n++) {
        d.pairing_first_rows.push_back(static_cast<std::uint8_t>(2 * n));
    }
    // The first byte equals the row number and the others add it to different bases, which makes a
    // misread row or column visible: row 5 holds 0x05, 0x16, 0x35, 0x55.
    for (std::uint8_t r = 0; r < 40; r++) {
        d.pairing_rows.push_back({r, static_cast<std::uint8_t>(0x11 + r), static_cast<std::uint8_t>(0x30 + r),
                                  static_cast<std::uint8_t>(0x50 + r)});
    }
    return d;
}

S7DataImage season_s7_data() {
    S7DataImage d = standard_s7_data();
    SeasonTables& t = d.season;
    constexpr std::uint8_t unmet_wins = 200;
    constexpr std::uint8_t unmet_percentage = 101;
    constexpr std::uint8_t weight = 25;
    const std::uint8_t optional[10] = {45, 4, 46, 5, 47, 48, 49, 0, 0, 0};
    // Rows 0 to 38 get indices 6 to 44 in order; rows 39 to 48 take theirs from optional, whose
    // last three are 0.
    for (std::uint8_t k = 0; k < 49; k++) {
        const std::uint8_t index = k < 39 ? static_cast<std::uint8_t>(k + 6) : optional[k - 39];
        t.roster_rows.push_back({index, 0, 1, unmet_wins, unmet_percentage, 0, weight});
    }
    // Each row names two consecutive indices, from 50 and 51 up to 90 and 91, so none overlaps the
    // roster indices above.
    for (std::uint8_t p = 0; p < 21; p++) {
        t.pair_rows.push_back({static_cast<std::uint8_t>(50 + 2 * p), static_cast<std::uint8_t>(51 + 2 * p), 1,
                               unmet_wins, unmet_percentage, 0, weight});
    }
    // Values 41 to 44 are the indices of roster rows 35 to 38, while 50 and 51 are those of the
    // first pair row.
    t.holders = {44, 50, 43, 42, 41, 51};
    // Entries must start at zero because flags are ORed in below. Blocks span nine weeks, 1 to 9
    // through 46 to 54, leaving week 0 without a flag.
    t.weeks.assign(56, 0);
    for (std::uint32_t start = 1; start < 55; start += 9) {
        t.weeks[start] |= season::week_block_start;
        t.weeks[start + 8] |= season::week_block_end;
    }
    // Week 55 opens a block that has no end flag, since the table stops there.
    t.weeks[55] = season::week_block_start;
    const std::pair<std::uint32_t, std::uint16_t> titles[] = {{5, 0x400},  {14, 0x600}, {22, 0x300},
                                                              {31, 0x500}, {35, 0x200}, {40, 0x400},
                                                              {44, 0x600}, {49, 0x500}, {53, 0x300}};
    for (const auto& [week, week_class] : titles) {
        t.weeks[week] |= week_class;
    }
    // Each entry is a row count followed by the first row. The groups adjoin: {7, 32} ends at row
    // 38 and {10, 39} covers the ten optional rows, making 49. The pair groups cover their 21 rows
    // the same way.
    t.roster_groups = {{8, 0}, {8, 8}, {8, 16}, {8, 24}, {7, 32}, {10, 39}};
    t.pair_groups = {{4, 0}, {4, 4}, {4, 8}, {5, 12}, {4, 17}};
    t.roster_exchanges = {{0, 1}, {20, 21}};
    t.pair_exchanges = {{0, 1}};
    // All 26 slots must exist before the indexed writes below; slots not set there keep a count of
    // zero.
    t.pick_groups.assign(26, {0, 0});
    for (std::size_t g = 0; g < t.roster_groups.size(); g++) {
        t.pick_groups[g] = t.roster_groups[g];
    }
    // One group spanning the 39 roster rows that precede the optional ones; slot 23 likewise spans
    // all 21 pair rows.
    t.pick_groups[10] = {39, 0};
    for (std::size_t g = 0; g < t.pair_groups.size(); g++) {
        t.pick_groups[16 + g] = t.pair_groups[g];
    }
    t.pick_groups[23] = {21, 0};
    t.challengers = {{4, 40, 3, 40}, {3, 50, 2, 30}, {2, 40, 1, 40}, {1, 40, 0, 40}, {0, 50, 1, 30}};
    // Each pass appends ten codes, so the flat list holds 480 and pass v begins at entry 10 * v.
    // Even passes end in 0x1401 and odd ones in -1, so changing the number of codes per pass would
    // shift every later row.
    for (std::uint32_t v = 0; v < 48; v++) {
        const bool even = v % 2 == 0;
        const std::int16_t singles[5] = {0x0000, 0x0100, 0x0280, 0x0302,
                                         static_cast<std::int16_t>(even ? 0x0405 : 0x0400)};
        for (std::int16_t code : singles) {
            t.event_rows.push_back(code);
        }
        for (std::uint32_t r = 0; r < 4; r++) {
            t.event_rows.push_back(static_cast<std::int16_t>(0x1001 + 0x100 * r));
        }
        t.event_rows.push_back(static_cast<std::int16_t>(even ? 0x1401 : -1));
    }
    t.code_kinds = {0x00, 0x01, 0x03, 0x04, 0x05, 0x10, 0x21, 0x30, 0x40, 0x50, 0x33, 0x80, 0x81, 0x83, 0x06};
    // Pads the 15 listed values with zeros to 24 entries.
    t.code_kinds.resize(24, 0);
    t.pass_patterns = {0, 0x10, 0x20, 0x30, 0x40, 0x50, 0, 0x80, 0x81, 0x83, 0xFF, 1, 3, 0, 2, 0};
    t.mode_bases = {0x0110, 0x0120, 0x0110, 0x0110, 0x0140, 0x0110, 0x0110, 0x0110};
    // Two values are added per pass, so entry i is 0x7000 + i, from 0x7000 to 0x701F, and each
    // word shows its own position.
    for (std::uint16_t n = 0; n < 16; n++) {
        t.footers.push_back(static_cast<std::uint16_t>(0x7000 + 2 * n));
        t.footers.push_back(static_cast<std::uint16_t>(0x7001 + 2 * n));
    }
    t.move_wins = {5, 4};
    t.move_percentages = {5, 4};
    return d;
}

} // namespace menu_test
