// SDK routines whose bodies are empty here. The cache steps the game takes
// around its transfers have nothing to do on a host whose guest memory is one
// coherent block; the others are never called. Each keeps its entry so callers,
// mods and hooks find it at its address.
#include "game/functions.hpp"
#include "zarn/guest.hpp"

// Data-cache step after a transfer filled a0..a0+a1.
void func_8002F480(std::uint8_t*, guest_context*) {}

// Instruction-cache step over code just loaded at a0..a0+a1.
void func_8002F530(std::uint8_t*, guest_context*) {}

// Data-cache step before a device reads a0..a0+a1.
void func_8002F5B0(std::uint8_t*, guest_context*) {}

// Whole data-cache step.
void func_8002F630(std::uint8_t*, guest_context*) {}

void func_80032A50(std::uint8_t*, guest_context*) {}

void func_80036770(std::uint8_t*, guest_context*) {}

void func_80036780(std::uint8_t*, guest_context*) {}

void func_80036CC4(std::uint8_t*, guest_context*) {}

void func_80036CDC(std::uint8_t*, guest_context*) {}

void func_80037680(std::uint8_t*, guest_context*) {}

void func_800376A0(std::uint8_t*, guest_context*) {}

void func_800376D0(std::uint8_t*, guest_context*) {}

void func_800376E0(std::uint8_t*, guest_context*) {}

void func_80037970(std::uint8_t*, guest_context*) {}

void func_800379D0(std::uint8_t*, guest_context*) {}
