#pragma once

// What the markup layer asks of its host, over SDL: elapsed time, the mouse
// cursor and the clipboard; and the translation of SDL events and keycodes
// into the markup context's input calls. Used on the UI thread only.

#include "RmlUi/Core/Input.h"
#include "RmlUi/Core/SystemInterface.h"

#include <SDL2/SDL.h>

#include <cstdint>

namespace Rml {
class Context;
} // namespace Rml

namespace zarnui {

class SystemInterface_SDL : public Rml::SystemInterface {
public:
    SystemInterface_SDL();
    ~SystemInterface_SDL() override;

    void set_window(SDL_Window* in_window) { window = in_window; }

    double GetElapsedTime() override;
    void SetMouseCursor(const Rml::String& cursor_name) override;
    void SetClipboardText(const Rml::String& text) override;
    void GetClipboardText(Rml::String& text) override;

    // The context's answer whether the event was left unconsumed; true for
    // events the context is not told about.
    static bool translate_sdl_event(Rml::Context& context, const SDL_Event& event);
    // 0 for keycodes the markup layer has no identifier for.
    static Rml::Input::KeyIdentifier convert_key(std::int32_t sdl_key);

    SDL_Window* window = nullptr;
    SDL_Cursor* cursor_default = nullptr;
    SDL_Cursor* cursor_move = nullptr;
    SDL_Cursor* cursor_pointer = nullptr;
    SDL_Cursor* cursor_resize = nullptr;
    SDL_Cursor* cursor_cross = nullptr;
    SDL_Cursor* cursor_text = nullptr;
    SDL_Cursor* cursor_unavailable = nullptr;
};

} // namespace zarnui
