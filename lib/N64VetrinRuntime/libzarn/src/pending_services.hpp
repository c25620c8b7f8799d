#pragma once

// Services the SDK entries call whose owners have not landed yet: the save
// buffer, the controller start-up and the VI and event bindings. Each resolves
// to a weak placeholder that ends the process until the real one is linked.

#include <cstddef>
#include <cstdint>

namespace zarn {

// Guest bytes into the save buffer under the save mutex; wakes the save thread.
void save_write_from_guest(const std::uint8_t* rdram, std::uint32_t ram_address, std::uint32_t save_offset,
                           std::uint32_t size);
// Save buffer bytes into a host buffer under the save mutex.
void save_read(void* destination, std::uint32_t offset, std::uint32_t count);
// The save buffer's length in bytes.
std::size_t save_buffer_size();

} // namespace zarn

namespace vetrin {

std::int32_t get_connected_device_info(std::uint8_t* rdram, std::uint32_t queue, std::uint8_t* bit_pattern,
                                       std::uint32_t status);

void osSetEventMesg(std::uint8_t* rdram, std::int32_t event, std::uint32_t queue, std::uint32_t message);
void osViSetEvent(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t message, std::uint32_t retrace_count);
void set_vi_mode(std::uint8_t* rdram, std::uint32_t mode);
void set_vi_special_features(std::uint32_t features);
void set_vi_black(std::uint32_t flag);
std::uint32_t get_current_framebuffer();
std::uint32_t get_next_framebuffer();

} // namespace vetrin
