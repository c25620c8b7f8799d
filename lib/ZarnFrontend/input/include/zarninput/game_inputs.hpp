#pragma once

// The vocabulary of the input layer: what a binding names (a key, a controller
// button or an axis direction), the device kinds profiles are made for, and the
// 24 game inputs a binding can drive, with their names, texts and the glyphs
// that show a binding on screen.

#include <cstddef>
#include <cstdint>
#include <string>

namespace zarninput {

// Kind of a binding; 2 is never used, and any value not listed binds nothing.
enum class InputType : std::uint32_t {
    None = 0,
    Keyboard = 1,         // id: SDL scancode
    ControllerButton = 3, // id: SDL game-controller button 0 to 20
    ControllerAxis = 4,   // id: +(axis + 1) for the positive direction, -(axis + 1) for the negative one
};

struct InputField {
    InputType input_type = InputType::None;
    std::int32_t input_id = 0;

    bool operator==(const InputField&) const = default;
};

enum class InputDevice : std::uint32_t {
    Controller = 0,
    Keyboard = 1,
    None = 2,
};

enum class GameInput : std::uint32_t {
    Y_AXIS_POS = 0,
    Y_AXIS_NEG,
    X_AXIS_NEG,
    X_AXIS_POS,
    A,
    B,
    Z,
    L,
    R,
    START,
    C_UP,
    C_DOWN,
    C_LEFT,
    C_RIGHT,
    DPAD_UP,
    DPAD_DOWN,
    DPAD_LEFT,
    DPAD_RIGHT,
    TOGGLE_MENU,
    ACCEPT_MENU,
    BACK_MENU,
    APPLY_MENU,
    TAB_LEFT_MENU,
    TAB_RIGHT_MENU,
    COUNT, // also "no game input"
};

inline constexpr std::size_t game_input_count = static_cast<std::size_t>(GameInput::COUNT);

// SDL's game-controller button and axis counts.
inline constexpr int controller_button_count = 21;
inline constexpr int controller_axis_count = 6;

// The position of a game input in the per-input tables; std::out_of_range
// "invalid array<T, N> subscript" for 24 and above.
std::size_t game_input_index(GameInput input);

// Each throws std::out_of_range "invalid array<T, N> subscript" for 24 and above.
const std::string& get_game_input_enum_name(GameInput input);
const std::string& get_game_input_name(GameInput input);
// Empty for the console's inputs (0 to 17).
const std::string& get_game_input_description(GameInput input);

bool is_menu_input(GameInput input);
// False for TOGGLE_MENU and ACCEPT_MENU, which are reset instead of cleared.
bool is_input_clearable(GameInput input);
// Always false: every input has a row on the controls page.
bool is_input_hidden(GameInput input);

// The UTF-8 text of the binding in the prompt font: a glyph, "F13" to "F24",
// "UNKNOWN" for what has no glyph, empty for the empty binding.
std::string binding_to_string(const InputField& field);

} // namespace zarninput
