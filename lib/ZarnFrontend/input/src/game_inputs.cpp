/*
 * Supplies the names, descriptions and classifications of game inputs, and turns a binding into
 * text for display with the prompt font's glyphs. The per-input tables are indexed by the
 * GameInput value through game_input_index, which rejects values out of range. binding_to_string
 * picks a glyph source by input type: a map built once for keys, and fixed arrays for controller
 * buttons and axes. The tables are constant after start-up, so lookups change no state.
 */
#include "zarninput/game_inputs.hpp"

#include <array>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace zarninput {

namespace {

// Entries must stand in GameInput order, since the enum value is the index. The same holds for
// display_names and descriptions, so a new input needs an entry at the same place in all three.
// One entry too few still compiles and leaves an empty string at the end.
const std::array<std::string, game_input_count> enum_names{
    "Y_AXIS_POS",
    "Y_AXIS_NEG",
    "X_AXIS_NEG",
    "X_AXIS_POS",
    "A",
    "B",
    "Z",
    "L",
    "R",
    "START",
    "C_UP",
    "C_DOWN",
    "C_LEFT",
    "C_RIGHT",
    "DPAD_UP",
    "DPAD_DOWN",
    "DPAD_LEFT",
    "DPAD_RIGHT",
    "TOGGLE_MENU",
    "ACCEPT_MENU",
    "BACK_MENU",
    "APPLY_MENU",
    "TAB_LEFT_MENU",
    "TAB_RIGHT_MENU",
};

const std::array<std::string, game_input_count> display_names{
    "Up",
    "Down",
    "Left",
    "Right",
    "A",
    "B",
    "Z",
    "L",
    "R",
    "Start",
    "C Up",
    "C Down",
    "C Left",
    "C Right",
    "D-Pad Up",
    "D-Pad Down",
    "D-Pad Left",
    "D-Pad Right",
    "Toggle Menu",
    "Accept (Menu)",
    "Back (Menu)",
    "Apply (Menu)",
    "Tab Left (Menu)",
    "Tab Right (Menu)",
};

// Two of the texts are split over two adjacent literals that the compiler joins into one entry; a
// comma between the halves would shift every later description by one.
const std::array<std::string, game_input_count> descriptions{
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "Open or close this configuration menu from in game.",
    "In the zarn interface, performs the action for the currently highlighted item. Like pressing a button, or "
    "toggling a switch.",
    "In the zarn interface, returns to the header or backs out to a previous menu.",
    "In the zarn interface, if changes are made to a configuration that requires applying your settings, this will "
    "apply the current changes.",
    "In the zarn interface, switches the active tab to the one on the left of the current tab.",
    "In the zarn interface, switches the active tab to the one on the right of the current tab.",
};

// Nothing is hidden at present; an input added here is reported by is_input_hidden with no other
// change.
const std::unordered_set<GameInput> hidden_inputs{};

// Encodes one code point in one to four bytes, without checking for surrogates or values above
// 0x10FFFF. The glyph tables' values all take the three-byte branch: 0xFF21 becomes EF BC A1.
std::string utf8(char32_t code_point) {
    std::string text;
    if (code_point < 0x80) {
        text += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        text += static_cast<char>(0xC0 | (code_point >> 6));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        text += static_cast<char>(0xE0 | (code_point >> 12));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code_point >> 18));
        text += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    }
    return text;
}

// SDL scancodes to the prompt font's key glyphs.
std::unordered_map<std::int32_t, std::string> make_key_glyphs() {
    std::unordered_map<std::int32_t, std::string> glyphs;
    for (std::int32_t code = 4; code <= 29; code++) { // A to Z: fullwidth capitals
        // Letter scancodes are consecutive, so the offset carries over: 7 is D and gives 0xFF24.
        glyphs[code] = utf8(0xFF21 + static_cast<char32_t>(code - 4));
    }
    for (std::int32_t code = 30; code <= 38; code++) { // 1 to 9: fullwidth digits
        glyphs[code] = utf8(0xFF11 + static_cast<char32_t>(code - 30));
    }
    // The 0 key follows 9 in scancode order, but its character comes before 1, so it cannot be
    // part of the loop above.
    glyphs[39] = utf8(0xFF10);
    for (std::int32_t code = 58; code <= 69; code++) { // F1 to F12: circled numbers
        glyphs[code] = utf8(0x2460 + static_cast<char32_t>(code - 58));
    }
    for (std::int32_t code = 104; code <= 115; code++) { // F13 to F24: plain text
        // Code 104 gives "F13" and 115 gives "F24".
        glyphs[code] = "F" + std::to_string(code - 104 + 13);
    }
    // These keys have no common offset to their glyphs and are paired one by one. Even the arrows,
    // 79 to 82, run right, left, down, up, unlike the order of their symbols.
    const std::pair<std::int32_t, char32_t> others[] = {
        {40, 0x242E}, {41, 0x242F}, {42, 0x242D}, {43, 0x242B}, {44, 0x243A}, {57, 0x242C}, {70, 0x2430},
        {71, 0x2431}, {72, 0x2432}, {73, 0x2434}, {74, 0x2435}, {75, 0x2436}, {76, 0x2437}, {77, 0x2438},
        {78, 0x2439}, {79, 0x23F5}, {80, 0x23F4}, {81, 0x23F7}, {82, 0x23F6}, {83, 0x2433},
    };
    for (const auto& [code, glyph] : others) {
        glyphs[code] = utf8(glyph);
    }
    // Left and right Shift share one glyph, and the letter in front tells them apart.
    glyphs[225] = "L" + utf8(0x2429);
    glyphs[229] = "R" + utf8(0x2429);
    // The punctuation keys and the keypad have caps too, so that every key a
    // keyboard player can be given reads as itself; the control, alt and
    // system keys still show as unknown.
    // assumed: a punctuation key is the fullwidth form of its character, as the
    // letters and digits are; a keypad key is "KP" before the cap of its
    // character (Enter's for its Enter), as the shift keys carry their side.
    const std::pair<std::int32_t, char32_t> punctuation[] = {
        {45, 0xFF0D}, {46, 0xFF1D}, {47, 0xFF3B}, {48, 0xFF3D}, {49, 0xFF3C}, {51, 0xFF1B},
        {52, 0xFF07}, {53, 0xFF40}, {54, 0xFF0C}, {55, 0xFF0E}, {56, 0xFF0F},
    };
    for (const auto& [code, glyph] : punctuation) {
        glyphs[code] = utf8(glyph);
    }
    // Operators, Enter, 0 and the decimal point. The keypad's 0 is here because its code, 98,
    // comes after 9, while the digits 1 to 9 are filled in by the loop below.
    const std::pair<std::int32_t, char32_t> keypad[] = {
        {84, 0xFF0F}, {85, 0xFF0A}, {86, 0xFF0D}, {87, 0xFF0B}, {88, 0x242E}, {98, 0xFF10}, {99, 0xFF0E},
    };
    for (const auto& [code, glyph] : keypad) {
        glyphs[code] = "KP" + utf8(glyph);
    }
    for (std::int32_t code = 89; code <= 97; code++) { // keypad 1 to 9
        // Code 89 gives 0xFF11, the digit 1, and 97 gives 0xFF19, the digit 9.
        glyphs[code] = "KP" + utf8(0xFF11 + static_cast<char32_t>(code - 89));
    }
    return glyphs;
}

// Filled during static initialisation, so binding_to_string should not be called from another
// source file's static initialisers, which may run before this one.
const std::unordered_map<std::int32_t, std::string> key_glyphs = make_key_glyphs();

// The position is the controller button number, so entries may not be reordered: button 0 shows
// 0x21A7 and button 20 shows 0x21E7.
constexpr std::array<char32_t, controller_button_count> button_glyphs{
    0x21A7, 0x21A6, 0x21A4, 0x21A5, 0x21FA, 0x21F9, 0x21FB, 0x21BA, 0x21BB, 0x2198, 0x2199,
    0x219F, 0x21A1, 0x219E, 0x21A0, 0x21E5, 0x2276, 0x2277, 0x2278, 0x2279, 0x21E7,
};

// Positive and negative direction of each axis.
constexpr std::array<std::array<char32_t, 2>, controller_axis_count> axis_glyphs{{
    {0x21C0, 0x21BC},
    {0x21C2, 0x21BE},
    {0x21C1, 0x21BD},
    {0x21C3, 0x21BF},
    {0x2196, 0x21DC},
    {0x2197, 0x21DD},
}};

const std::string unknown = "UNKNOWN";

} // namespace

// Every table lookup by GameInput goes through this check, because operator[] on std::array does
// none of its own. A negative value wraps to a huge size_t, so the single comparison catches it as
// well.
std::size_t game_input_index(GameInput input) {
    const auto index = static_cast<std::size_t>(input);
    if (index >= game_input_count) {
        throw std::out_of_range("invalid array<T, N> subscript");
    }
    return index;
}

const std::string& get_game_input_enum_name(GameInput input) {
    return enum_names[game_input_index(input)];
}

const std::string& get_game_input_name(GameInput input) {
    return display_names[game_input_index(input)];
}

const std::string& get_game_input_description(GameInput input) {
    return descriptions[game_input_index(input)];
}

// Relies on the menu inputs being consecutive in the enum; a new one has to be placed between
// these two ends to count.
bool is_menu_input(GameInput input) {
    return input >= GameInput::TOGGLE_MENU && input <= GameInput::TAB_RIGHT_MENU;
}

// The two exceptions open the configuration menu and activate its items, so a user who lost them
// could hardly get back to bind them again.
bool is_input_clearable(GameInput input) {
    return input != GameInput::TOGGLE_MENU && input != GameInput::ACCEPT_MENU;
}

bool is_input_hidden(GameInput input) {
    return hidden_inputs.contains(input);
}

// Gives "UNKNOWN" for a key without a glyph, a button or axis out of range, or an unrecognised
// input type, so a bad id from a stored binding does not throw.
std::string binding_to_string(const InputField& field) {
    switch (field.input_type) {
    case InputType::None: return "";
    case InputType::Keyboard: {
        auto found = key_glyphs.find(field.input_id);
        return found != key_glyphs.end() ? found->second : unknown;
    }
    case InputType::ControllerButton:
        if (field.input_id < 0 || field.input_id >= controller_button_count) {
            return unknown;
        }
        return utf8(button_glyphs[static_cast<std::size_t>(field.input_id)]);
    case InputType::ControllerAxis: {
        // Axis ids count from 1 and carry the direction in their sign, which is why 0 is invalid.
        // The value is widened before negation because the lowest 32-bit integer has no positive
        // counterpart in 32 bits.
        const std::int64_t magnitude = field.input_id < 0 ? -static_cast<std::int64_t>(field.input_id) : field.input_id;
        if (magnitude < 1 || magnitude > controller_axis_count) {
            return unknown;
        }
        // Id -2 has magnitude 2, so it takes row 1 and, being negative, the second column: 0x21BE.
        // Id 2 takes 0x21C2 from the same row.
        return utf8(axis_glyphs[static_cast<std::size_t>(magnitude - 1)][field.input_id < 0 ? 1 : 0]);
    }
    }
    return unknown;
}

} // namespace zarninput
