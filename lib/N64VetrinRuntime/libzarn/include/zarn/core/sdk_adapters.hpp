#pragma once

// Entries of the game's function table that stand for console SDK routines.
// Each reads the routine's arguments from the guest registers (a0 to a3, then
// the guest stack from sp + 16), calls the native service and leaves the result
// where the routine would: 32-bit results sign-extended in v0 unless noted,
// 64-bit results split into v0 (upper) and v1 (lower). Entries without a result
// leave v0 as the caller had it. The cartridge entries are in zarn/pi.hpp and
// the audio entries in zarn/ai.hpp. All are defined weak, so that a test of
// game code may stand in for an entry; the section table lists them with no
// trap of their own.

#include "zarn/guest_context.hpp"

#include <cstdint>

// Interrupt and manager entries that have nothing to do here.
void noop_8002A250_ctx(std::uint8_t* rdram, guest_context* ctx);
void noop_8002A2C0_ctx(std::uint8_t* rdram, guest_context* ctx);
void noop_8002A2E0_ctx(std::uint8_t* rdram, guest_context* ctx);
void noop_8002A380_ctx(std::uint8_t* rdram, guest_context* ctx);
void noop_80031CC0_ctx(std::uint8_t* rdram, guest_context* ctx);
void noop_80031F00_ctx(std::uint8_t* rdram, guest_context* ctx);
void noop_80032B90_ctx(std::uint8_t* rdram, guest_context* ctx);
void set_vi_y_scale_ctx(std::uint8_t* rdram, guest_context* ctx);
void init_os_ctx(std::uint8_t* rdram, guest_context* ctx);

// v0 = 0: no task ever yielded; the cartridge interface is never busy.
void zero_80031F20_ctx(std::uint8_t* rdram, guest_context* ctx);
void zero_result_ctx(std::uint8_t* rdram, guest_context* ctx);

// v0 = the physical address, zero-extended.
void virtual_to_physical_ctx(std::uint8_t* rdram, guest_context* ctx);

void osCreateMesgQueue_ctx(std::uint8_t* rdram, guest_context* ctx);
void jam_message_ctx(std::uint8_t* rdram, guest_context* ctx);
void receive_message_ctx(std::uint8_t* rdram, guest_context* ctx);
void send_message_ctx(std::uint8_t* rdram, guest_context* ctx);

void osCreateThread_ctx(std::uint8_t* rdram, guest_context* ctx);
void get_thread_priority_ctx(std::uint8_t* rdram, guest_context* ctx);
void set_thread_priority_ctx(std::uint8_t* rdram, guest_context* ctx);
void start_thread_ctx(std::uint8_t* rdram, guest_context* ctx);
void osDestroyThread_ctx(std::uint8_t* rdram, guest_context* ctx);

// The 64-bit OS time in v0 (upper) and v1 (lower); the count register in v0,
// zero-extended.
void get_time_ctx(std::uint8_t* rdram, guest_context* ctx);
void get_cpu_count_ctx(std::uint8_t* rdram, guest_context* ctx);

// Events and the video interface.
void osSetEventMesg_ctx(std::uint8_t* rdram, guest_context* ctx);
void get_current_framebuffer_ctx(std::uint8_t* rdram, guest_context* ctx);
void get_next_framebuffer_ctx(std::uint8_t* rdram, guest_context* ctx);
void osViSetEvent_ctx(std::uint8_t* rdram, guest_context* ctx);
void set_vi_mode_ctx(std::uint8_t* rdram, guest_context* ctx);
void set_vi_special_features_ctx(std::uint8_t* rdram, guest_context* ctx);
void set_vi_black_ctx(std::uint8_t* rdram, guest_context* ctx);

// Controller start-up: the bit pattern of connected controllers goes to the
// byte at a1.
void init_controllers_ctx(std::uint8_t* rdram, guest_context* ctx);
