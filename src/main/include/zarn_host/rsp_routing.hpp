#pragma once

// Which translated microcode runs an RSP task that is not a display list. Runs
// on the "SP Task Thread" only; its counters are plain statics.

#include "vetrin/callbacks.hpp"
#include "vetrin/os_task.hpp"

#include <cstdint>
#include <optional>

namespace zarn_host {

// Audio tasks run the game's audio microcode; any other type the no-op one.
zarn::MicrocodeFn* route_rsp_task(const OSTask* task);

// Does nothing; the task counts as finished.
int noop_ucode(std::uint8_t* rdram, std::uint32_t ucode_address);

// Prints what the current audio task asks for, then runs the audio microcode.
int dump_audio_task(std::uint8_t* rdram, std::uint32_t ucode_address);

// The diagnostics dump_audio_task prints before it runs the microcode.
void report_audio_task(const std::uint8_t* rdram);

} // namespace zarn_host
