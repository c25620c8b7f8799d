#pragma once

// The cartridge's save memory: a host buffer that cartridge DMA reads and
// writes, and a save thread that writes the buffer to "saves/<name>.bin" in the
// data folder after the game has written to it. A burst of writes less than the
// quiet window apart is saved with one file write. The same thread writes the
// Controller Pak image back.

#include "zarn/core/game.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace zarn {

// Bytes of save memory a save type has; 0 for None and unknown values.
std::size_t save_size_for_type(SaveType type);

// Whether text can name a save file or a save subfolder: one plain file-name
// component (no separator, not "." or "..", not absolute, no drive or NUL).
bool is_plain_file_name(std::string_view text);

// At game start: the save file becomes "saves/<current game id>.bin", the buffer
// takes the current game's save type size, the file is loaded and the save
// thread starts. A save folder that cannot be made (a read-only data folder)
// does not stop the game: its writes fail and are told.
void init_saving(std::uint8_t* rdram);

// Composes data folder / "saves" / [subfolder /] name + ".bin"; an empty
// subfolder is left out. The caller checks the names.
void set_save_file_path(std::string_view subfolder, std::string_view name);
std::filesystem::path get_save_file_path();

// Creates the save folder and reads the file (or its ".bak" copy) into the
// buffer, no file giving all zeros. A copy of another size than the buffer's,
// or one that cannot be read, is damaged: it is kept aside as ".damaged" (see
// read_fixed_size_file) and the player is told; without a whole copy the
// damaged one fills only its length.
void load_save_file();

// Sizes the buffer (new bytes zero, a shorter size truncates).
void resize_save_buffer(std::size_t size);
std::size_t save_buffer_size();

// Copies guest bytes into the buffer and wakes the save thread. Bytes that fall
// outside the buffer are dropped.
void save_write_from_guest(const std::uint8_t* rdram, std::uint32_t guest_address, std::uint32_t offset,
                           std::uint32_t count);
void save_write(const void* source, std::uint32_t offset, std::uint32_t count);
// Copies bytes out of the buffer; bytes outside it read as zero.
void save_read(void* destination, std::uint32_t offset, std::uint32_t count);

// Switches the save file: waits until the writes made so far are saved under
// the old path, then sets the new path and loads it. Refused (false, nothing
// changed) unless the subfolder is empty or a plain file name and the name is
// a plain file name.
bool change_save_file(std::string_view subfolder, std::string_view name);

// The work of the mods' "zarn_change_save_file" export: a0 holds the guest
// address of the file name and the calling mod's id names the subfolder; the
// same name checks apply.
void change_save_file_for_mod(std::uint8_t* rdram, guest_context* ctx, std::string_view mod_id);

// Writes the buffer to the current path through the backup scheme; on failure
// the user is told and the next write tries again.
bool write_save_file();

// Stops the save thread and joins it; writes signalled before the call are
// saved first, the Controller Pak image's with them. Calling it from the save
// thread throws std::system_error.
void join_save_thread();

// Wakes the save thread for a change of the Controller Pak image, which it
// writes back with the same pass as the save data. False (nothing queued) when
// no save thread runs.
bool queue_pak_write_back();

} // namespace zarn
