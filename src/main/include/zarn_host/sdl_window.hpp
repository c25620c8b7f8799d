#pragma once

// The program window on SDL and the main thread's frame pump, with optional
// virtual test pads (the virtual_pads switch).

#include "vetrin/callbacks.hpp"

#include <SDL.h>

#include <cstdint>

namespace zarn_host {

inline constexpr int window_width = 1280;
inline constexpr int window_height = 960;

// Starts SDL's video, joystick and game-controller subsystems; returns no gfx data.
void* init_sdl_video();

// Creates the program's window and keeps it; its native handle and the calling thread's id.
vetrin::NativeWindow create_window(void* gfx_data);

// The window create_window made, or null.
SDL_Window* program_window();

// Serves the virtual pads, then drains the window and input events.
void update_frame(void* gfx_data);

// The pad count the virtual_pads switch asks for: 0 to 4.
int virtual_pad_count(const char* text);

// Attaches and opens that many virtual game-controller pads; returns how many opened.
int attach_virtual_pads(int count);

// Pad i holds its button i for 500 ms of every 2000 ms, the pads 250 ms apart.
void serve_virtual_pads(std::uint64_t ticks_ms);
bool virtual_pad_button_pressed(int pad, std::uint64_t ticks_ms);

// The opened pad, or null.
SDL_Joystick* virtual_pad(int pad);

} // namespace zarn_host
