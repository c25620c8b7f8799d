#pragma once

// The console's events as messages, the video interface state the game builds,
// and the "VI Thread" that stands in for the retrace: absolute 60 Hz ticks that
// turn the VI state into register values, send the retrace and audio messages,
// queue a screen update and run the host's per-retrace callback. All setters and
// getters take the events mutex.

#include <cstdint>

namespace vetrin {

// Event numbers the OS layer posts; every other number is accepted and ignored.
namespace os_event {
inline constexpr std::int32_t sp = 4; // RSP task done
inline constexpr std::int32_t si = 5; // serial transfer done
inline constexpr std::int32_t ai = 6; // audio interface, once per retrace
inline constexpr std::int32_t dp = 9; // display list taken
} // namespace os_event

// VI state flags.
inline constexpr std::uint32_t vi_flag_black = 0x20;
inline constexpr std::uint32_t vi_flag_repeat_line = 0x40;

// The frame buffers cleared in turn before the game starts.
inline constexpr std::uint32_t placeholder_framebuffer_a = 0x80700000u;
inline constexpr std::uint32_t placeholder_framebuffer_b = 0x80725800u;
inline constexpr std::uint32_t placeholder_control = 0x311Eu;

// Words of the game's 80-byte VI mode record the OS layer reads (field 0 only).
namespace vi_mode {
inline constexpr unsigned control = 1;
inline constexpr unsigned width = 2;
inline constexpr unsigned burst = 3;
inline constexpr unsigned v_sync = 4;
inline constexpr unsigned h_sync = 5;
inline constexpr unsigned leap = 6;
inline constexpr unsigned h_start = 7;
inline constexpr unsigned x_scale = 8;
inline constexpr unsigned origin = 10;
inline constexpr unsigned y_scale = 11;
inline constexpr unsigned v_start = 12;
inline constexpr unsigned v_burst = 13;
inline constexpr unsigned v_intr = 14;
inline constexpr unsigned word_count = 20;
} // namespace vi_mode

// The VI registers in the console's order.
struct ViRegisters {
    std::uint32_t status;
    std::uint32_t origin;
    std::uint32_t width;
    std::uint32_t v_intr;
    std::uint32_t v_current; // never written
    std::uint32_t burst;
    std::uint32_t v_sync;
    std::uint32_t h_sync;
    std::uint32_t leap;
    std::uint32_t h_start;
    std::uint32_t v_start;
    std::uint32_t v_burst;
    std::uint32_t x_scale;
    std::uint32_t y_scale;

    bool operator==(const ViRegisters&) const = default;
};
static_assert(sizeof(ViRegisters) == 14 * 4);

// The cached and uncached segments map onto physical memory; other addresses pass.
constexpr std::uint32_t virtual_to_physical(std::uint32_t address) {
    return address >= 0x80000000u && address <= 0xBFFFFFFFu ? (address & 0x1FFFFFFFu) : address;
}

// Binds an event to a queue (0 unbinds).
void osSetEventMesg(std::uint8_t* rdram, std::int32_t event, std::uint32_t queue, std::uint32_t message);
// The retrace message goes to queue every retrace_count retraces.
void osViSetEvent(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t message, std::uint32_t retrace_count);
// The frame buffer shown from the next retrace on.
void swap_vi_buffer(std::uint8_t* rdram, std::uint32_t framebuffer);
// The guest VI mode record used from the next retrace on.
void set_vi_mode(std::uint8_t* rdram, std::uint32_t mode);
void set_vi_special_features(std::uint32_t features);
// Blanks the screen from the next retrace on when the low byte is not 0.
void set_vi_black(std::uint32_t flag);
std::uint32_t get_current_framebuffer();
std::uint32_t get_next_framebuffer();

// Posts the SI event's message (retried while the queue is full), when bound.
void send_si_done();
// Count an SP or DP completion and post its event's message, when bound.
void post_sp_done();
void post_dp_done();

namespace renderer {
// The block the renderer presents from; written only on the "Gfx Thread".
ViRegisters* get_vi_registers();
} // namespace renderer

// Guest memory for the VI thread's diagnostics (the events start-up sets it).
void set_events_rdram(std::uint8_t* rdram);

// The "VI Thread": ticks until the exit flag is set.
void vi_thread();

} // namespace vetrin
