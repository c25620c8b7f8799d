/*
 * Lays out a small set of zero-terminated strings in guest memory, together with the pointer,
 * length and record tables that lead to them, so that text code can run against known words. The
 * constructor does the filling through put_string and put_message; a test can call both again
 * later to replace a text. The remaining helpers run guest functions through w, read the string
 * slot table back, and measure text by calling the guest's own layout function.
 */
#pragma once

// A menu world with the texts the composers and text panels read: message
// texts at their resident glyph entries, the section's fixed texts, the digit
// table, list headers, move records and option names, all short and distinct.

#include "menu_drawing.hpp"

#include "game/functions.hpp"
#include "game/kernel/text/text_string_record.hpp"
#include "game/menu/editors/entry_panel.hpp"
#include "game/menu/frame/layers.hpp"
#include "game/menu/menu_selection_state.hpp"
#include "game/menu/drawers/texts.hpp"
#include "game/overlay_a/images/glyphs.hpp"
#include "game/overlay_a/save/setup_entries.hpp"

#include <string>
#include <vector>

namespace menu_test {

// Offsets in use from here: the buffer at 0, width_of's scratch text at 0x100, the fixed names
// from 0x200, option names from 0x800, grid rows from 0xA00 and message texts from 0x1000. A new
// text has to fit between these.
inline constexpr u32 text_data_at = 0x80A80000; // texts of the text tests
inline constexpr u32 buffer_at = text_data_at;  // a buffer composer's destination
inline constexpr u32 name_a = text_data_at + 0x200;
inline constexpr u32 name_b = text_data_at + 0x300;
inline constexpr u32 empty_at = text_data_at + 0x400;
inline constexpr u32 char_at = text_data_at + 0x410;
inline constexpr u32 message_texts_at = text_data_at + 0x1000; // 64 bytes per message put

class MenuTexts : public MenuDrawing {
protected:
    MenuTexts() {
        namespace texts = game::menu_texts;
        put_string(0x8003DFBC, "0123456789ABCDEF");
        put_string(game::menu_layers::plate_no_text, "");
        put_string(game::menu_layers::plate_pair_prefix, " & ");
        put_string(game::menu_layers::plate_name_prefix, "by ");
        put_string(texts::unit_suffix, "pt");
        put_string(texts::ordinal_other, "th");
        put_string(texts::ordinal_1, "st");
        put_string(texts::ordinal_2, "nd");
        put_string(texts::ordinal_3, "rd");
        put_string(texts::round_suffix_a, "rd");
        put_string(texts::round_suffix_b, "nd");
        put_string(texts::extra_suffix, "+");
        put_string(texts::move_separator, ": ");
        put_string(texts::quote_open, "\"");
        put_string(texts::minute_suffix, "mm");
        put_string(game::setup_entries::table_header, "Cup");
        put_string(name_a, "Ann");
        put_string(name_b, "Bea");
        put_string(empty_at, "");
        put_string(char_at, "Q");
        // One header size past the start, so the text belongs to list 1; the move record below is
        // number 3 in the same way.
        put_string(game::menu_entry::slot_records + texts::list_header_size, "List B");
        put_string(texts::move_records + texts::move_record_size * 3, "Dan");
        // For i = 2, "Opt2" goes to text_data_at + 0x820, its address to the third pointer and 4
        // to the third length. The length leaves out the terminator and holds because i stays a
        // single digit.
        for (u32 i = 0; i < 6; i++) {
            const u32 name = text_data_at + 0x800 + 16 * i;
            put_string(name, "Opt" + std::to_string(i));
            w.put_u32(texts::option_names + 4 * i, name);
            w.put_u8(texts::option_lengths + i, 4);
            const u32 row = text_data_at + 0xA00 + 64 * i;
            put_string(row, "fixed " + std::to_string(i));
            w.put_u32(texts::fixed_grid + 4 * i, row);
        }
        // Entries are halfwords holding message ids: moves 2 and 3 lead to the "Jab" and "Kick"
        // messages put below.
        w.put_u16(texts::move_names + 2 * 2, 0x1C2);
        w.put_u16(texts::move_names + 2 * 3, 0x1C3);
        w.put_u16(game::menu_selection_state::entry_count, 1);
        const std::vector<std::pair<u32, const char*>> messages = {
            {0x2A5, "Game"},    {0x2A6, "Round"},   {0x2A7, "Rounds"}, {0x2A8, "Match"},  {0x2A9, "Leg"},
            {0x2AA, "Set"},     {0x2AB, "Bout"},    {0x2D0, "m"},      {0x2D5, "Idx3"},   {0x2E1, "Final"},
            {0x2E2, " single"}, {0x2E3, " double"}, {0x2E6, "2nd"},    {0x2F5, "Red"},    {0x302, "Blue"},
            {0x304, "Hold"},    {0x1AB, "none"},    {0x1DE, " own"},   {0x1DF, " other"}, {0x1E0, " after"},
            {0x1C2, "Jab"},     {0x1C3, "Kick"},
        };
        for (const auto& [id, text] : messages) {
            put_message(id, text);
        }
    }

    // Writes byte by byte, so any address will do whatever its alignment. An empty string still
    // writes its terminator.
    void put_string(u32 at, const std::string& s) {
        for (std::size_t i = 0; i < s.size(); i++) {
            w.put_u8(at + static_cast<u32>(i), static_cast<u8>(s[i]));
        }
        w.put_u8(at + static_cast<u32>(s.size()), 0);
    }
    // Message id's text: a resident glyph entry pointing at it.
    u32 put_message(u32 id, const std::string& text) {
        // The text area is packed from the first resident code, while the table is indexed by the
        // full id. The third resident message therefore has its text at message_texts_at + 128. An
        // id below the first resident code would wrap the unsigned subtraction, and a text over 63
        // characters runs into the next message's place.
        const u32 at = message_texts_at + 64 * (id - game::glyphs::first_resident_code);
        put_string(at, text);
        w.put_u32(game::glyphs::resident_table + 4 * id, at);
        return at;
    }
    u32 message_text(u32 id) const { return w.u32_at(game::glyphs::resident_table + 4 * id); }

    // Takes its arguments as a vector so that a test can build them at run time; those after the
    // fourth are dropped.
    u32 call(zarn::GuestFunction* f, const std::vector<u32>& args) {
        switch (args.size()) {
        case 0: return w.call(f, {});
        case 1: return w.call(f, {args[0]});
        case 2: return w.call(f, {args[0], args[1]});
        case 3: return w.call(f, {args[0], args[1], args[2]});
        default: return w.call(f, {args[0], args[1], args[2], args[3]});
        }
    }

    u32 slot_table() const { return w.u32_at(game::text::string_table); }
    bool is_slot(u32 at) const {
        namespace slot = game::text_string_record;
        // The lower bound is tested first, so the subtraction can't wrap. An address inside a
        // record fails the remainder test: only the start of a slot counts.
        return at >= slot_table() && at < slot_table() + slot::table_size && (at - slot_table()) % slot::size == 0;
    }
    u32 slots_in_use() const {
        namespace slot = game::text_string_record;
        u32 n = 0;
        for (u32 i = 0; i < slot::count; i++) {
            n += w.u32_at(slot_table() + slot::size * i + slot::first_key) != 0 ? 1 : 0;
        }
        return n;
    }
    // Claims every slot with keys no composer uses.
    void fill_slots() {
        // The first key grows with i, so no two calls ask for the same pair of keys.
        for (u32 i = 0; i < game::text_string_record::count; i++) {
            w.call(func_80006F48, {0x7000000u + i, 99});
        }
    }
    // Pixel width of the first n characters of a text in the menu font: the x
    // of the layout word at byte n.
    u32 width_of(const std::string& s, std::size_t n = std::string::npos) {
        // Overwrites the scratch text of the previous call; 255 characters fit before name_a. With
        // "Cup" and n = 2 the count passed is 2, without n it is 3, and only the low half of the
        // returned word is kept.
        put_string(text_data_at + 0x100, s);
        const u32 count = static_cast<u32>(n == std::string::npos ? s.size() : n);
        return w.call(func_800086B0, {text_data_at + 0x100, 0, count}) & 0xFFFFu;
    }
};

} // namespace menu_test
