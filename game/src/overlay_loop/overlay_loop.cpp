// The game thread: starts the graphics, sound and controller services and the
// asset table, then loads and enters the mode overlays for good, in the order
// the menus steer through the loop flags. After each loop call it checks that
// the stack pointer and the descriptor bases survived, reports when they did not
// and puts the bases back.
#include "game/overlay_loop/overlay_loop.hpp"

#include "game/functions.hpp"
#include "game/saved_registers.hpp"
#include "zarn/guest.hpp"

#include <cstdio>

using namespace guest;
using namespace game::overlay_loop;
namespace descriptor_word = game::overlay_descriptor;

namespace {

// The 64-byte frame: the five stack arguments of the loader and the runner,
// then the caller's registers.
constexpr u32 frame_size = 0x40;
constexpr u32 frame_arguments = 0x10;
constexpr u32 frame_saved = 0x28;
constexpr unsigned frame_registers[] = {s0, s1, s2, s3, ra};

// Descriptor 1 lives in s3, 2 in s2, 3 in s1 and 4 in s0.
constexpr unsigned base_register(u32 number) {
    return s3 - (number - 1);
}
GUEST_INLINE u64 base_value(u32 number) {
    return static_cast<u64>(static_cast<s64>(static_cast<s32>(descriptor(number) + base_register_offset)));
}

GUEST_INLINE bool bases_intact(const guest_context* ctx) {
    for (u32 number = 1; number <= descriptor_count; number++) {
        if (reg_u64(ctx, base_register(number)) != base_value(number)) {
            return false;
        }
    }
    return true;
}

GUEST_INLINE void set_bases(guest_context* ctx) {
    for (u32 number = 1; number <= descriptor_count; number++) {
        set_reg64(ctx, base_register(number), base_value(number));
    }
}

// The loop's calls are calls 4 to 10 of the routine; the start-up's four carry no probe.
constexpr int first_probed_call = 4;
constexpr int probed_calls = 7;

struct Probe {
    u64 first_sp = 0;
    u32 hits = 0;
};
// Touched only by the game thread.
Probe probes[probed_calls];

GUEST_INLINE bool report_hit(u32 hits) {
    return hits <= 50 || (hits & 0xFFu) == 0;
}

void probe(guest_context* ctx, int site) {
    Probe& p = probes[site - first_probed_call];
    const u64 sp_now = reg_u64(ctx, sp);
    if (p.first_sp == 0) {
        p.first_sp = sp_now;
    } else if (sp_now != p.first_sp) {
        std::fprintf(stderr, "[vosk][sreg] SP DRIFT site=after_%d sp=%016llX first-seen=%016llX\n", site,
                     static_cast<unsigned long long>(sp_now), static_cast<unsigned long long>(p.first_sp));
    }
    if (bases_intact(ctx)) {
        return;
    }
    p.hits++;
    if (report_hit(p.hits)) {
        std::fprintf(stderr,
                     "[vosk][sreg] site=after_%d hits=%u s0=%016llX s1=%016llX s2=%016llX s3=%016llX "
                     "sp=%016llX\n",
                     site, p.hits, static_cast<unsigned long long>(reg_u64(ctx, s0)),
                     static_cast<unsigned long long>(reg_u64(ctx, s1)),
                     static_cast<unsigned long long>(reg_u64(ctx, s2)),
                     static_cast<unsigned long long>(reg_u64(ctx, s3)), static_cast<unsigned long long>(sp_now));
    }
    set_bases(ctx);
}

// Hands one descriptor's nine words to the loader or the runner: four in a0..a3,
// five in the argument words above the current stack pointer, the last read
// through the base register. Written where sp is now, so a call after a stack
// drift still finds its arguments where it looks for them.
void call_with_descriptor(u8* rdram, guest_context* ctx, zarn::GuestFunction* func, u32 number, int site) {
    const u32 d = descriptor(number);
    const u32 arguments = reg_u32(ctx, sp) + frame_arguments;
    for (u32 word = 4; word < descriptor_word::word_count - 1; word++) {
        write_u32(rdram, arguments + 4 * (word - 4), read_u32(rdram, d + 4 * word));
    }
    const u32 last = reg_u32(ctx, base_register(number)) + base_register_offset;
    write_u32(rdram, arguments + 0x10, read_u32(rdram, last));
    call(rdram, ctx, func,
         {read_u32(rdram, d + descriptor_word::rom_start), read_u32(rdram, d + descriptor_word::rom_end),
          read_u32(rdram, d + descriptor_word::load_address), read_u32(rdram, d + descriptor_word::first_range_start)});
    probe(ctx, site);
}

GUEST_INLINE u32 loop_flags(const u8* rdram) {
    return read_u32(rdram, overlay_loop_flags);
}

} // namespace

// Creates the game thread with the boot thread's argument and starts it.
void func_80022280(u8* rdram, guest_context* ctx) {
    const u32 argument = reg_u32(ctx, a0);
    call(rdram, ctx, osCreateThread_ctx,
         {thread_record, thread_id, thread_entry, argument, thread_stack_top, thread_priority});
    call(rdram, ctx, start_thread_ctx, {thread_record});
}

// The game thread's body; never returns.
void func_800222D8(u8* rdram, guest_context* ctx) {
    const Frame frame(ctx, frame_size);
    game::save_registers(rdram, ctx, frame.address(frame_saved), frame_registers);

    call(rdram, ctx, func_80001410);
    call(rdram, ctx, func_80003720);
    call(rdram, ctx, func_800044D0);
    call(rdram, ctx, func_80003CC0);
    set_bases(ctx);

    for (;;) {
        call_with_descriptor(rdram, ctx, func_80000744, 1, 4);
        if ((loop_flags(rdram) & skip_descriptor_2) == 0) {
            call_with_descriptor(rdram, ctx, func_80000744, 2, 5);
            call_with_descriptor(rdram, ctx, func_80000870, 2, 6);
        }
        if ((loop_flags(rdram) & skip_descriptor_3) == 0) {
            call_with_descriptor(rdram, ctx, func_80000744, 3, 7);
            call_with_descriptor(rdram, ctx, func_80000870, 3, 8);
        }
        if ((loop_flags(rdram) & skip_descriptor_4) != 0) {
            continue;
        }
        call_with_descriptor(rdram, ctx, func_80000744, 4, 9);
        call_with_descriptor(rdram, ctx, func_80000870, 4, 10);
    }
}

void game::overlay_loop::reset_probes() {
    for (Probe& p : probes) {
        p = Probe{};
    }
}

// The game thread's epilogue: reloads the caller's registers and drops the frame.
// Nothing reaches it.
void func_80022518(u8* rdram, guest_context* ctx) {
    const u32 frame = reg_u32(ctx, sp);
    game::restore_registers(rdram, ctx, frame + frame_saved, frame_registers);
    set_reg(ctx, sp, frame + frame_size);
}
