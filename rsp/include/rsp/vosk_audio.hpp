#pragma once

// The game's audio microcode, translated: walks the task's command list over
// DMEM and guest memory. Returns 1 after the last command, 3 on a jump target
// the translation does not know.

#include "vetrin/callbacks.hpp"

#include <cstdint>

zarn::MicrocodeFn vosk_audio_ucode;
