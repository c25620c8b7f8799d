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
    return bytes;
}

TEST(GameInputs, NamesAndDescriptionsOfTheTable) {
    struct Row {
        GameInput input;
        const char* enum_name;
        const char* name;
    };
    const Row rows[] = {
        {GameInput::Y_AXIS_POS, "Y_AXIS_POS", "Up"},         {GameInput::X_AXIS_NEG, "X_AXIS_NEG", "Left"},
        {GameInput::START, "START", "Start"},                {GameInput::C_RIGHT, "C_RIGHT", "C Right"},
        {GameInput::DPAD_LEFT, "DPAD_LEFT", "D-Pad Left"},   {GameInput::ACCEPT_MENU, "ACCEPT_MENU", "Accept (Menu)"},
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
    for (auto call : {+[] { zarninput::get_game_input_name(GameInput::COUNT); },
                      +[] { zarninput::get_game_input_enum_name(static_cast<GameInput>(99)); },
                      +[] { zarninput::get_game_input_description(static_cast<GameInput>(-1)); }}) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "invalid array<T, N> subscript");
        }
    }
}

TEST(GameInputs, MenuClearableAndHiddenPredicates) {
    for (std::uint32_t i = 0; i <= 25; i++) {
        const auto input = static_cast<GameInput>(i);
        EXPECT_EQ(zarninput::is_menu_input(input), i >= 18 && i <= 23) << i;
        EXPECT_EQ(zarninput::is_input_clearable(input), i != 18 && i != 19) << i;
        EXPECT_FALSE(zarninput::is_input_hidden(input)) << i;
    }
}

TEST(GameInputs, BindingTexts) {
    struct Case {
        InputField field;
        std::string text;
    };
    const Case cases[] = {
        {{InputType::None, 0}, ""},
        {{InputType::None, 44}, ""},
        {{InputType::Keyboard, 4}, u8("\xEF\xBC\xA1")},        // A: U+FF21
        {{InputType::Keyboard, 29}, u8("\xEF\xBC\xBA")},       // Z: U+FF3A
        {{InputType::Keyboard, 30}, u8("\xEF\xBC\x91")},       // 1: U+FF11
        {{InputType::Keyboard, 39}, u8("\xEF\xBC\x90")},       // 0: U+FF10
        {{InputType::Keyboard, 58}, u8("\xE2\x91\xA0")},       // F1: U+2460
        {{InputType::Keyboard, 69}, u8("\xE2\x91\xAB")},       // F12: U+246B
        {{InputType::Keyboard, 104}, "F13"},
        {{InputType::Keyboard, 110}, "F19"},
        {{InputType::Keyboard, 115}, "F24"},
        {{InputType::Keyboard, 40}, u8("\xE2\x90\xAE")},       // Return: U+242E
        {{InputType::Keyboard, 44}, u8("\xE2\x90\xBA")},       // Space: U+243A
        {{InputType::Keyboard, 82}, u8("\xE2\x8F\xB6")},       // Up: U+23F6
        {{InputType::Keyboard, 225}, u8("L\xE2\x90\xA9")},     // left shift: L U+2429
        {{InputType::Keyboard, 229}, u8("R\xE2\x90\xA9")},
        {{InputType::Keyboard, 224}, "UNKNOWN"},               // left control
        {{InputType::Keyboard, 89}, "UNKNOWN"},                // keypad
        {{InputType::Keyboard, -1}, "UNKNOWN"},
        {{InputType::ControllerButton, 0}, u8("\xE2\x86\xA7")}, // U+21A7
        {{InputType::ControllerButton, 16}, u8("\xE2\x89\xB6")}, // U+2276
        {{InputType::ControllerButton, 20}, u8("\xE2\x87\xA7")}, // U+21E7
        {{InputType::ControllerButton, 21}, "UNKNOWN"},
        {{InputType::ControllerButton, -1}, "UNKNOWN"},
        {{InputType::ControllerAxis, 1}, u8("\xE2\x87\x80")},   // U+21C0
        {{InputType::ControllerAxis, -1}, u8("\xE2\x86\xBC")},  // U+21BC
        {{InputType::ControllerAxis, 6}, u8("\xE2\x86\x97")},   // U+2197
        {{InputType::ControllerAxis, -6}, u8("\xE2\x87\x9D")},  // U+21DD
        {{InputType::ControllerAxis, 0}, "UNKNOWN"},
        {{InputType::ControllerAxis, 7}, "UNKNOWN"},
        {{InputType::ControllerAxis, INT32_MIN}, "UNKNOWN"},
        {{static_cast<InputType>(2), 4}, "UNKNOWN"},
        {{static_cast<InputType>(5), 0}, "UNKNOWN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zarninput::binding_to_string(c.field), c.text)
            << static_cast<int>(c.field.input_type) << " " << c.field.input_id;
    }
}

TEST(GameInputs, EveryKeyOfTheGlyphTableAndNoOther) {
    int known = 0;
    for (std::int32_t code = 0; code < 512; code++) {
        known += zarninput::binding_to_string({InputType::Keyboard, code}) != "UNKNOWN" ? 1 : 0;
    }
    EXPECT_EQ(known, 82);
}

} // namespace
