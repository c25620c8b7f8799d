#pragma once

// The event and VI services the SDK entries call, until the events service is
// linked: each resolves to a weak placeholder that ends the process.

#include <cstdint>

namespace vetrin {

void osSetEventMesg(std::uint8_t* rdram, std::int32_t event, std::uint32_t queue, std::uint32_t message);
void osViSetEvent(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t message, std::uint32_t retrace_count);
void set_vi_mode(std::uint8_t* rdram, std::uint32_t mode);
void set_vi_special_features(std::uint32_t features);
void set_vi_black(std::uint32_t flag);
std::uint32_t get_current_framebuffer();
std::uint32_t get_next_framebuffer();

} // namespace vetrin
