#pragma once

// The OS layer's side of the audio interface: it keeps the output rate and turns
// the host output's queue length into the answers the console's audio
// interface gives. The host's table is the one set_audio_callbacks stored.

#include "vetrin/callbacks.hpp"

#include <cstdint>

namespace vetrin {

// At the OS layer's start-up: the host output and the current rate go to 48000 Hz.
void audio_init();

// Tells the host the new rate and keeps it as the current one; the interface
// then holds no buffer.
void audio_set_frequency(std::uint32_t rate);
std::uint32_t audio_frequency();

// Hands byte_count / 2 samples at a guest address to the host, in guest memory
// order (the host output undoes the word order); they are the last buffer.
void audio_queue_buffer(std::uint8_t* rdram, std::uint32_t address, std::uint32_t byte_count);

// The console's audio interface holds at most two buffers, the one playing and
// the next; it stands for the host output's queue beyond what the host takes
// ahead of playing (512 frames). Busy: it holds more than the buffer handed
// over last, so part of the one before as well.
bool audio_is_busy();

// Bytes of the buffer playing still to play: of the frames the interface
// holds, those before the last buffer when it holds two. An empty slot counts
// as 100 bytes queued.
std::uint32_t audio_remaining_bytes();

} // namespace vetrin
