#include "s7_data_image.hpp"

#include "game/menu/match_setup.hpp"

namespace menu_test {

namespace match = game::menu_match;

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
    for (std::uint8_t n = 0; n < 20; n++) {
        d.pairing_first_rows.push_back(static_cast<std::uint8_t>(2 * n));
    }
    for (std::uint8_t r = 0; r < 40; r++) {
        d.pairing_rows.push_back({r, static_cast<std::uint8_t>(0x11 + r), static_cast<std::uint8_t>(0x30 + r),
                                  static_cast<std::uint8_t>(0x50 + r)});
    }
    return d;
}

} // namespace menu_test
