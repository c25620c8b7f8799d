/*
 * Checks the texts and predicates that describe game inputs and their bindings. Names and
 * descriptions come from a table that throws for an input outside it, whereas the predicates
 * answer for values past the menu inputs too, and binding_to_string() turns a field it cannot name
 * into "UNKNOWN". Selected bindings are compared with exact UTF-8 bytes, and a final count over
 * the key codes catches keys that were added or lost.
 */
#include "zarninput/game_inputs.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using zarninput::GameInput;
using zarninput::InputField;
using zarninput::InputType;

// The UTF-8 bytes of one code point, spelled out independently of the code under test.
std::string u8(const char* bytes) {
    // A call such as u8("...") reaches this function: the language's u8 prefix applies only when
    // the quote follows it directly.
    return bytes;
}

TEST(GameInputs, NamesAndDescriptionsOfTheTable) {
    struct Row {
        GameInput input;
        const char* enum_name;
        const char* name;
    };
    // A sample from different parts of the table, enough to reveal a shifted entry near one of
    // them, but not a check of each input.
    const Row rows[] = {
        {GameInput::Y_AXIS_POS, "Y_AXIS_POS", "Up"},
        {GameInput::X_AXIS_NEG, "X_AXIS_NEG", "Left"},
        {GameInput::START, "START", "Start"},
        {GameInput::C_RIGHT, "C_RIGHT", "C Right"},
        {GameInput::DPAD_LEFT, "DPAD_LEFT", "D-Pad Left"},
        {GameInput::ACCEPT_MENU, "ACCEPT_MENU", "Accept (Menu)"},
        {GameInput::TAB_RIGHT_MENU, "TAB_RIGHT_MENU", "Tab Right (Menu)"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(zarninput::get_game_input_enum_name(row.input), row.enum_name);
        EXPECT_EQ(zarninput::get_game_input_name(row.input), row.name);
    }
    EXPECT_EQ(zarninput::get_game_input_description(GameInput::B), "");
    EXPECT_EQ(zarninput::get_game_input_description(GameInput::TOGGLE_MENU),
              "Open or close this configuration menu from in game.");
    EXPECT_EQ(zarninput::get_game_input_description(GameInput::BACK_MENU),
              "In the zarn interface, returns to the header or backs out to a previous menu.");
}

TEST(GameInputs, AnInputPastTheLastThrowsTheFixedText) {
    // The unary plus turns each lambda into a plain function pointer. Without it the three would
    // have different types and the loop could not deduce one for the list. The values cover the
    // first one past the end, one far beyond it and a negative one.
    for (auto call : {+[] { zarninput::get_game_input_name(GameInput::COUNT); },
                      +[] { zarninput::get_game_input_enum_name(static_cast<GameInput>(99)); },
                      +[] { zarninput::get_game_input_description(static_cast<GameInput>(-1)); }}) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& error) {
            // The text is compared as well as the type, so a lookup that throws std::out_of_range
            // with other wording fails.
            EXPECT_STREQ(error.what(), "invalid array<T, N> subscript");
        }
    }
}

TEST(GameInputs, MenuClearableAndHiddenPredicates) {
    // Runs past 23, the last menu input, to show that the predicates do not throw there: 24 and 25
    // are neither menu inputs nor hidden, and count as clearable.
    for (std::uint32_t i = 0; i <= 25; i++) {
        const auto input = static_cast<GameInput>(i);
        EXPECT_EQ(zarninput::is_menu_input(input), i >= 18 && i <= 23) << i;
        // Clearing is refused for two inputs alone, 18 and 19; the other menu inputs may be left
        // without a binding.
        EXPECT_EQ(zarninput::is_input_clearable(input), i != 18 && i != 19) << i;
        EXPECT_FALSE(zarninput::is_input_hidden(input)) << i;
    }
}

TEST(GameInputs, BindingTexts) {
    struct Case {
        InputField field;
        std::string text;
    };
    // Runs of keys are tested at both ends. Letters go from code 4 at U+FF21 to 29 at U+FF3A, 25
    // steps on either side, while the digits start with 1 at code 30 and put 0 last, at 39,
    // although its character U+FF10 comes first. For a controller axis the sign picks the
    // direction, so 1 and -1 have different glyphs and 0 has none. INT32_MIN is listed because its
    // negation does not fit in 32 bits, which a lookup that simply flips the sign would get wrong.
    const Case cases[] = {
        {{InputType::None, 0}, ""},
        {{InputType::None, 44}, ""},
        {{InputType::Keyboard, 4}, u8("\xEF\xBC\xA1")},  // A: U+FF21
        {{InputType::Keyboard, 29}, u8("\xEF\xBC\xBA")}, // Z: U+FF3A
        {{InputType::Keyboard, 30}, u8("\xEF\xBC\x91")}, // 1: U+FF11
        {{InputType::Keyboard, 39}, u8("\xEF\xBC\x90")}, // 0: U+FF10
        {{InputType::Keyboard, 58}, u8("\xE2\x91\xA0")}, // F1: U+2460
        {{InputType::Keyboard, 69}, u8("\xE2\x91\xAB")}, // F12: U+246B
        {{InputType::Keyboard, 104}, "F13"},
        {{InputType::Keyboard, 110}, "F19"},
        {{InputType::Keyboard, 115}, "F24"},
        {{InputType::Keyboard, 40}, u8("\xE2\x90\xAE")},   // Return: U+242E
        {{InputType::Keyboard, 44}, u8("\xE2\x90\xBA")},   // Space: U+243A
        {{InputType::Keyboard, 82}, u8("\xE2\x8F\xB6")},   // Up: U+23F6
        {{InputType::Keyboard, 225}, u8("L\xE2\x90\xA9")}, // left shift: L U+2429
        {{InputType::Keyboard, 229}, u8("R\xE2\x90\xA9")},
        {{InputType::Keyboard, 224}, "UNKNOWN"}, // left control
        {{InputType::Keyboard, 228}, "UNKNOWN"}, // right control
        {{InputType::Keyboard, 226}, "UNKNOWN"}, // left alt
        {{InputType::Keyboard, 227}, "UNKNOWN"}, // left system key
        {{InputType::Keyboard, 50}, "UNKNOWN"},  // the key only other layouts have
        // Punctuation: the fullwidth form of the character.
        {{InputType::Keyboard, 45}, u8("\xEF\xBC\x8D")}, // -: U+FF0D
        {{InputType::Keyboard, 46}, u8("\xEF\xBC\x9D")}, // =: U+FF1D
        {{InputType::Keyboard, 47}, u8("\xEF\xBC\xBB")}, // [: U+FF3B
        {{InputType::Keyboard, 48}, u8("\xEF\xBC\xBD")}, // ]: U+FF3D
        {{InputType::Keyboard, 49}, u8("\xEF\xBC\xBC")}, // backslash: U+FF3C
        {{InputType::Keyboard, 51}, u8("\xEF\xBC\x9B")}, // ;: U+FF1B
        {{InputType::Keyboard, 52}, u8("\xEF\xBC\x87")}, // ': U+FF07
        {{InputType::Keyboard, 53}, u8("\xEF\xBD\x80")}, // `: U+FF40
        {{InputType::Keyboard, 54}, u8("\xEF\xBC\x8C")}, // ,: U+FF0C
        {{InputType::Keyboard, 55}, u8("\xEF\xBC\x8E")}, // .: U+FF0E
        {{InputType::Keyboard, 56}, u8("\xEF\xBC\x8F")}, // /: U+FF0F
        // The keypad: KP before the cap of the key's character.
        {{InputType::Keyboard, 84}, u8("KP\xEF\xBC\x8F")}, // keypad /
        {{InputType::Keyboard, 85}, u8("KP\xEF\xBC\x8A")}, // keypad *: U+FF0A
        {{InputType::Keyboard, 86}, u8("KP\xEF\xBC\x8D")}, // keypad -
        {{InputType::Keyboard, 87}, u8("KP\xEF\xBC\x8B")}, // keypad +: U+FF0B
        {{InputType::Keyboard, 88}, u8("KP\xE2\x90\xAE")}, // keypad Enter: Return's U+242E
        {{InputType::Keyboard, 89}, u8("KP\xEF\xBC\x91")}, // keypad 1: U+FF11
        {{InputType::Keyboard, 97}, u8("KP\xEF\xBC\x99")}, // keypad 9: U+FF19
        {{InputType::Keyboard, 98}, u8("KP\xEF\xBC\x90")}, // keypad 0: U+FF10
        {{InputType::Keyboard, 99}, u8("KP\xEF\xBC\x8E")}, // keypad .
        {{InputType::Keyboard, 100}, "UNKNOWN"},
        {{InputType::Keyboard, -1}, "UNKNOWN"},
        {{InputType::ControllerButton, 0}, u8("\xE2\x86\xA7")},  // U+21A7
        {{InputType::ControllerButton, 16}, u8("\xE2\x89\xB6")}, // U+2276
        {{InputType::ControllerButton, 20}, u8("\xE2\x87\xA7")}, // U+21E7
        {{InputType::ControllerButton, 21}, "UNKNOWN"},
        {{InputType::ControllerButton, -1}, "UNKNOWN"},
        {{InputType::ControllerAxis, 1}, u8("\xE2\x87\x80")},  // U+21C0
        {{InputType::ControllerAxis, -1}, u8("\xE2\x86\xBC")}, // U+21BC
        {{InputType::ControllerAxis, 6}, u8("\xE2\x86\x97")},  // U+2197
        {{InputType::ControllerAxis, -6}, u8("\xE2\x87\x9D")}, // U+21DD
        {{InputType::ControllerAxis, 0}, "UNKNOWN"},
        {{InputType::ControllerAxis, 7}, "UNKNOWN"},
        {{InputType::ControllerAxis, INT32_MIN}, "UNKNOWN"},
        {{static_cast<InputType>(2), 4}, "UNKNOWN"},
        {{static_cast<InputType>(5), 0}, "UNKNOWN"},
    };
    for (const Case& c : cases) {
        // The type and id go into the message because many rows share the text "UNKNOWN", which
        // alone would not tell which one failed.
        EXPECT_EQ(zarninput::binding_to_string(c.field), c.text)
            << static_cast<int>(c.field.input_type) << " " << c.field.input_id;
    }
}

TEST(GameInputs, EveryKeyOfTheGlyphTableAndNoOther) {
    int known = 0;
    // 512 is the size of SDL's scancode range, so the loop takes in codes far beyond the last key
    // with a glyph.
    for (std::int32_t code = 0; code < 512; code++) {
        // A key counts as known when its text is anything but "UNKNOWN", so a key that yielded an
        // empty text would be counted too.
        known += zarninput::binding_to_string({InputType::Keyboard, code}) != "UNKNOWN" ? 1 : 0;
    }
    // 82 keys, the 11 punctuation keys and the 16 of the keypad.
    EXPECT_EQ(known, 82 + 11 + 16);
}

} // namespace
