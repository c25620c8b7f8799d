#pragma once

// The functions mod code may import from the runtime (dependency id "*"),
// besides the heap's "zarn_alloc" and "zarn_free" and the hook getters: the
// calling mod's configuration values, version, save file, paths and the state
// of its dependencies. Each has the shape of a translated function; those that
// act for the calling mod take its index as a third argument, which the loader
// binds through an argument shim. Results go to v0, or to the whole f0 slot
// for a double. No export lets an exception out: a failure leaves 0 there.

#include "zarn/guest_context.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarn::mods {

// The NUL-terminated guest string at a guest address (bytes at address XOR 3).
// It has no length limit but ends where the guest's RAM window ends, and an
// address outside the window reads as "".
std::string read_guest_string(const std::uint8_t* rdram, std::uint32_t address);
// The string whose address is in a0.
std::string read_guest_string(const std::uint8_t* rdram, const guest_context* ctx);

// A copy of the text with its terminating zero in a new block of the mods'
// heap of (length rounded down to a multiple of 16) + 16 bytes, which the mod
// frees. Its guest address, or 0 (nothing written) when the heap has no room.
std::uint32_t write_guest_string(std::uint8_t* rdram, std::string_view text);

// Registers the ten exports below, each in its table, in this order.
void register_config_exports();

} // namespace zarn::mods

// a0: option id. v0: enum index, number truncated toward zero (NaN 0, out of
// range saturated), bool 0 or 1; 0 for a string or an unknown option.
void zarn_get_config_u32(std::uint8_t* rdram, guest_context* ctx, std::size_t mod_index);
// a0: option id. f0: enum index, number, bool 0.0 or 1.0; 0.0 otherwise.
void zarn_get_config_double(std::uint8_t* rdram, guest_context* ctx, std::size_t mod_index);
// a0: option id. v0: a new guest string with a string option's text, else 0.
void zarn_get_config_string(std::uint8_t* rdram, guest_context* ctx, std::size_t mod_index);
// Plain: a0 = a string from zarn_get_config_string; 0 does nothing.
void zarn_free_config_string(std::uint8_t* rdram, guest_context* ctx);
// a0, a1, a2: guest addresses of the words that receive major, minor, patch.
void zarn_get_mod_version(std::uint8_t* rdram, guest_context* ctx, std::size_t mod_index);
// a0: file name. The save file becomes "saves/<mod id>/<name>.bin".
void zarn_change_save_file(std::uint8_t* rdram, guest_context* ctx, std::size_t mod_index);
// Plain. v0: new guest strings with absolute paths; 0 when a path cannot be
// made absolute.
void zarn_get_save_file_path(std::uint8_t* rdram, guest_context* ctx);
void zarn_get_mod_folder_path(std::uint8_t* rdram, guest_context* ctx);
void zarn_get_mod_file_path(std::uint8_t* rdram, guest_context* ctx, std::size_t mod_index);
// a0: mod id. v0: 0 met, 1 not a declared dependency, 2 declared but not
// loaded, 3 loaded with a lower version than required.
void zarn_is_dependency_met(std::uint8_t* rdram, guest_context* ctx, std::size_t mod_index);
