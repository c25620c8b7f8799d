#pragma once

// What the input layer asks of the UI, the configuration menus and the mod
// menu, which plug in here when they start, and the general settings page it
// reads the stick dead zone, rumble strength and mouse sensitivity from.
// A null slot is a service that is not there: the UI takes no input away, no
// event is queued, the cursor is shown, the prompts and the modal do nothing.

#include "zarn/config/config.hpp"

#include <SDL.h>

#include <string>
#include <vector>

namespace zarninput {

struct UiServices {
    // True while a shown UI context takes the input away from the game.
    bool (*is_context_capturing_input)();
    // Copies the event into the UI thread's queue.
    void (*queue_event)(const SDL_Event& event);
    // Switches the UI to mouse input.
    void (*set_mouse_input_mode)();
    // The UI's wish for a visible cursor.
    bool (*get_cursor_visible)();
    // Flips the graphics page between windowed and fullscreen.
    void (*toggle_fullscreen)();
    // "Are you sure you want to quit?"
    void (*open_quit_game_prompt)();
    void (*close_assign_players_modal)();
    // Tells the controls page, when one exists, to redraw players and bindings.
    void (*mark_bindings_changed)();
    // Installs dropped mod and texture-pack files.
    void (*drop_files)(const std::vector<std::u16string>& paths);
    // Refreshes the mod menu when it exists.
    void (*update_mod_menu)();
};

// Set before the input layer's threads run.
void set_ui_services(const UiServices& services);
const UiServices& ui_services();

// The general page ("joystick_deadzone", "rumble_strength", "mouse_sensitivity");
// null while it does not exist. The page must outlive its use here.
void set_general_config(zarn::config::Config* general);
zarn::config::Config* general_config();

// The page's committed values (a value that is not a number counts as 0); the
// dead zone and the rumble strength are clamped to their range, 0 to 100.
// Without the page the dead zone is 5 and the other two options are absent.
double get_joystick_deadzone();
bool has_rumble_strength_option();
double get_rumble_strength();
bool has_mouse_sensitivity_option();
double get_mouse_sensitivity();

} // namespace zarninput
