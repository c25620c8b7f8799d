// The game's entry, its main and the boot thread that becomes the idle thread,
// with the small calls other code makes to the scheduler.
#include "system_threads.hpp"

#include "game/kernel/guest_pi_handle.hpp"
#include "game/kernel/rom_dma/rom_dma.hpp"
#include "game/sound/audio_manager.hpp"
#include "vetrin/scheduler.hpp"
#include "zarn/core/low_memory.hpp"
#include "zarn/core/pi.hpp"

using namespace game::boot;
namespace rom_dma = game::rom_dma;

// Entry: clears the BSS, takes the boot stack and goes on in main.
void func_80000400(u8* rdram, guest_context* ctx) {
    zero_words(rdram, bss_start, bss_size);
    set_reg(ctx, sp, game::sound::audio_alt_handle);
    zarn::get_function_for(main_function)(rdram, ctx);
}

void func_80000450(u8*, guest_context*) {}

// Main: sets the audio rate and starts the boot thread with main's argument.
void func_80000460(u8* rdram, guest_context* ctx) {
    const u32 arg = reg_u32(ctx, a0);
    call(rdram, ctx, init_os_ctx);
    call(rdram, ctx, osAiSetFrequency_ctx, {audio_frequency});
    create_and_start(rdram, ctx, boot_thread.record, boot_thread, arg, boot_thread.stack_top, boot_thread.priority);
}

// Boot thread: opens the cartridge, starts the scheduler and the game thread,
// then idles at the lowest priority for the rest of the run.
void func_800004D0(u8* rdram, guest_context* ctx) {
    const u32 game_arg = reg_u32(ctx, a0);
    const Frame frame(ctx, boot_frame.size);
    save_frame(rdram, ctx, frame.address(), boot_frame);

    call(rdram, ctx, noop_8002A380_ctx,
         {pi_manager_priority, pi_manager_queue, pi_manager_slots, pi_manager_slot_count});
    write_u32(rdram, rom_dma::cart_handle, call(rdram, ctx, init_cart_rom_ctx));
    call(rdram, ctx, init_drive_rom_ctx);
    write_u32(rdram, rom_dma::save_handle + game::guest_pi_handle::base, 0);

    const u32 tv = read_u32(rdram, zarn::low_memory::tv_type);
    const u32 mode = tv == 1 ? vi_mode_ntsc : tv == 2 ? vi_mode_mpal : vi_mode_pal;
    call(rdram, ctx, func_80000B30,
         {scheduler, event_thread.stack_top, static_cast<u32>(event_thread.priority), mode, retraces_per_event});

    call(rdram, ctx, func_80022280, {game_arg});
    call(rdram, ctx, set_thread_priority_ctx, {0, static_cast<u32>(idle_priority)});
    call(rdram, ctx, func_80031280);
    vetrin::idle_loop(rdram);
}

// The boot thread's tail, which its idle loop never reaches.
void func_800005B4(u8* rdram, guest_context* ctx) {
    restore_and_pop(rdram, ctx, boot_frame);
}

// Registers retrace client a0 with queue a1.
void func_800005C4(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80000DD8, {scheduler, reg_u32(ctx, a0), reg_u32(ctx, a1)});
}

// Removes retrace client a0.
void func_800005F0(u8* rdram, guest_context* ctx) {
    call(rdram, ctx, func_80000E50, {scheduler, reg_u32(ctx, a0)});
}

// Hands graphics task request a0 to the graphics task thread.
void func_80000614(u8* rdram, guest_context* ctx) {
    send(rdram, ctx, graphics_requests, reg_u32(ctx, a0), block);
}

// v0 = retraces seen so far.
void func_80000648(u8* rdram, guest_context* ctx) {
    set_reg(ctx, v0, read_u32(rdram, scheduler + game::scheduler_record::retrace_count));
}

// v0 = the scheduler record.
void func_80000654(u8*, guest_context* ctx) {
    set_reg(ctx, v0, scheduler);
}
