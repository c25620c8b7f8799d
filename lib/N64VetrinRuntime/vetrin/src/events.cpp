/*
 * Emulates the video retrace and posts the messages the game bound to console events. Game calls
 * change the next of two display states; on each tick the VI thread queues the previous tick's
 * registers for the gfx thread, turns the next state into new registers, flips the two states and,
 * once the game runs, posts the retrace and audio messages. Finished tasks and serial transfers
 * post through bindings guarded by the same mutex. Messages are posted with that mutex held, and
 * it is not recursive, so nothing reached from a post may call a locking function of this file.
 */
#include "vetrin/events.hpp"
#include "vetrin/events_testing.hpp"

#include "csv_log.hpp"
#include "env_switches.hpp"
#include "vetrin/callbacks.hpp"
#include "vetrin/message_queue.hpp"
#include "vetrin/rsp_tasks.hpp"
#include "vetrin/threads.hpp"
#include "vetrin/time.hpp"
#include "zarn/guest.hpp"

#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace vetrin {

namespace {

// Shown before the game sets a mode of its own: 320 x 240, 16-bit colour.
constexpr std::array<std::uint32_t, vi_mode::word_count> placeholder_mode = {
    0x02000000u, 0x311Eu, 0x140u,      0x03E52239u, 0x20Du, 0xC15u, 0x0C150C15u, 0x006C02ECu, 0x200u,      0u,
    0x280u,      0x400u,  0x002501FFu, 0x000E0204u, 2u,     0x280u, 0x400u,      0x002501FFu, 0x000E0204u, 2u};

// The guest address of the game's mode word, shown in the tick line.
constexpr std::uint32_t game_mode_word = 0x80034834u;

// What the game asked for, before it becomes register values. The mode is a pointer and not a
// copy, so its words are read at the tick and the record has to stay valid while either state
// names it.
struct ViState {
    // Host address of the mode record's first word; words are host words.
    const std::uint8_t* mode = nullptr;
    std::uint32_t framebuffer = 0;
    std::uint32_t queue = 0;
    std::uint32_t message = 0;
    std::uint32_t flags = 0;
    // Starts as the mode's control word and is then changed by the special features, which is why
    // the status register is filled from here and not from the mode.
    std::uint32_t control = 0;
    // Ticks from one retrace message to the next; 0 acts like 1.
    std::uint32_t retrace_count = 1;
};

// A queue of 0 means nothing is bound and no message goes out.
struct Binding {
    std::uint32_t queue = 0;
    std::uint32_t message = 0;
};

// Everything the events mutex guards.
struct EventsState {
    std::mutex mutex;
    Binding sp;
    Binding si;
    Binding ai;
    Binding dp;
    std::array<ViState, 2> vi;
    int current = 0;
    std::uint32_t sp_done = 0;
    std::uint32_t dp_done = 0;
    // The VI thread writes it; others read a copy.
    ViRegisters registers{};

    ViState& current_state() { return vi[static_cast<std::size_t>(current)]; }
    // current is 0 or 1, so the exclusive or names the other slot.
    ViState& next_state() { return vi[static_cast<std::size_t>(current ^ 1)]; }
};

// Only the VI thread touches these.
struct ViThreadState {
    std::atomic<std::uint64_t> counter{0};
    // Ticks left until the next retrace message; at 1 the coming tick posts it.
    std::uint32_t countdown = 1;
    bool second_placeholder = false;
    std::uint32_t started_ticks = 0;
    bool null_mode_reported = false;
    std::uint32_t scan_ticks = 0;
    std::uint32_t scan_blacks = 0;
    std::uint32_t scan_changes = 0;
    // Limits the origin lines over the whole run, so it is not cleared with the 60-tick totals.
    std::uint32_t origin_lines = 0;
    std::uint32_t last_origin = 0;
};

// Never destroyed: host threads may still post while the process ends.
EventsState& events() {
    static EventsState* state = new EventsState;
    return *state;
}

// Runs f on the state under the events mutex.
template <typename F>
auto locked(F&& f) {
    // The plain auto return type makes the result a copy taken under the lock, so callers never
    // hold a reference into the guarded state. f must not call locked again.
    EventsState& s = events();
    std::lock_guard lock(s.mutex);
    return f(s);
}

ViThreadState& vi_thread_state() {
    static ViThreadState* state = new ViThreadState;
    return *state;
}

ViRegisters renderer_registers{};
std::atomic<std::uint8_t*> diagnostics_rdram{nullptr};
std::atomic<std::int32_t> swap_count{0};

detail::CsvLog swap_log{"qzv_swap_log.csv"};
detail::CsvLog vistate_log{"qzv_vistate_log.csv"};

// The index counts 32-bit words. A null record reads as 0, which lets set_vi_mode accept mode 0
// without a case of its own.
std::uint32_t mode_word(const std::uint8_t* mode, unsigned index) {
    if (mode == nullptr) {
        return 0;
    }
    std::uint32_t word;
    std::memcpy(&word, mode + 4u * index, sizeof(word));
    return word;
}

const std::uint8_t* placeholder_mode_record() {
    return reinterpret_cast<const std::uint8_t*>(placeholder_mode.data());
}

// The caller holds the events mutex. The completion is counted even when no queue is bound, so the
// counters tell finished tasks and not messages sent.
void post_done(const Binding& binding, std::uint32_t& counter) {
    counter++;
    if (binding.queue != 0) {
        enqueue_external_message(binding.queue, binding.message, false, true);
    }
}

// Turns the next state into register values and makes it current.
void update_vi_state(ViThreadState& t, bool game_started) {
    EventsState& s = events();
    std::lock_guard lock(s.mutex);
    ViState& next = s.next_state();
    // Without a mode there is no flip and the registers keep their last values. The report is
    // printed once, or it would repeat on every tick.
    if (next.mode == nullptr) {
        if (!t.null_mode_reported) {
            t.null_mode_reported = true;
            std::fprintf(stderr,
                         "[qzv][vi] update_vi: next_state->mode is NULL (cur_state=%d field=%d game_started=%d) - "
                         "skipping\n",
                         s.current, 0, game_started ? 1 : 0);
        }
        return;
    }
    const std::uint8_t* mode = next.mode;
    // Repeating a line drops the mode's origin offset and sets the vertical scale to 0, so
    // scan-out stays on the first line of the framebuffer.
    const bool repeat_line = (next.flags & vi_flag_repeat_line) != 0;
    const std::uint32_t origin =
        virtual_to_physical(next.framebuffer) + (repeat_line ? 0u : mode_word(mode, vi_mode::origin));
    // Black leaves the framebuffer alone and takes away the horizontal picture range;
    // scan_statistics recognises black ticks by this 0.
    const std::uint32_t h_start = (next.flags & vi_flag_black) != 0 ? 0u : mode_word(mode, vi_mode::h_start);
    const std::uint32_t y_scale = repeat_line ? 0u : mode_word(mode, vi_mode::y_scale);
    if (detail::present_lum_enabled()) {
        vistate_log.append("%.1f,%d,0x%X,0x%X,0x%X\n", detail::ms_from_ns(now_ns()), s.current, s.vi[0].framebuffer,
                           s.vi[1].framebuffer, origin);
    }
    ViRegisters& r = s.registers;
    r.status = next.control;
    r.origin = origin;
    r.width = mode_word(mode, vi_mode::width);
    r.burst = mode_word(mode, vi_mode::burst);
    r.v_sync = mode_word(mode, vi_mode::v_sync);
    r.h_sync = mode_word(mode, vi_mode::h_sync);
    r.leap = mode_word(mode, vi_mode::leap);
    r.x_scale = mode_word(mode, vi_mode::x_scale);
    r.h_start = h_start;
    r.v_start = mode_word(mode, vi_mode::v_start);
    r.v_burst = mode_word(mode, vi_mode::v_burst);
    r.v_intr = mode_word(mode, vi_mode::v_intr);
    r.y_scale = y_scale;
    // After the flip the next slot holds the state shown before. Without the copy that follows, a
    // game that only swaps its framebuffer would bring back that older mode, control word and
    // flags.
    s.current ^= 1;
    // The game's next changes build on what is now shown.
    s.next_state() = s.current_state();
}

void scan_statistics(ViThreadState& t, const ViRegisters& r) {
    const bool log = detail::vi_log_enabled();
    t.scan_ticks++;
    if (r.h_start == 0) {
        t.scan_blacks++;
    }
    // last_origin starts at 0, so the first origin other than 0 counts as a change too.
    if (r.origin != t.last_origin) {
        t.scan_changes++;
        if (t.origin_lines < 200) {
            t.origin_lines++;
            if (log) {
                std::fprintf(stderr, "[qzv][scan] vi=%llu origin 0x%08X -> 0x%08X hstart=0x%X\n",
                             static_cast<unsigned long long>(t.counter.load(std::memory_order_relaxed)), t.last_origin,
                             r.origin, r.h_start);
            }
        }
        t.last_origin = r.origin;
    }
    if (t.scan_ticks < 60) {
        return;
    }
    const WatchedQueueStats ai = take_watched_stats(WatchedQueue::ai);
    const WatchedQueueStats vi = take_watched_stats(WatchedQueue::vi);
    if (log) {
        std::fprintf(stderr,
                     "[qzv][scan] 60 VIs: origin-changes=%d blacks=%d | ai del=%d drop=%d maxlat=%lldms | vi del=%d "
                     "drop=%d maxlat=%lldms\n",
                     static_cast<int>(t.scan_changes), static_cast<int>(t.scan_blacks), static_cast<int>(ai.delivered),
                     static_cast<int>(ai.found_full), static_cast<long long>(ai.max_delay_ms),
                     static_cast<int>(vi.delivered), static_cast<int>(vi.found_full),
                     static_cast<long long>(vi.max_delay_ms));
    }
    // The totals restart whether or not the log is on, so each printed line covers 60 ticks.
    t.scan_ticks = 0;
    t.scan_blacks = 0;
    t.scan_changes = 0;
}

// The retrace and audio messages of a tick while the game runs.
void post_retrace_messages(ViThreadState& t) {
    EventsState& s = events();
    std::lock_guard lock(s.mutex);
    const ViState& current = s.current_state();
    // Prints on the 1st, 61st and 121st tick after the game started, and so on.
    if (detail::vi_log_enabled() && t.started_ticks % 60 == 0) {
        std::uint8_t* rdram = diagnostics_rdram.load(std::memory_order_acquire);
        std::fprintf(stderr,
                     "[qzv][vi] tick %d: gamemode=0x%X fb=0x%08X | state=0x%X hstart=0x%X origin=0x%X dpc=%d | "
                     "vimq=0x%X vimsg=0x%X rc=%d aimq=0x%X\n",
                     static_cast<int>(t.started_ticks + 1),
                     rdram != nullptr ? guest::read_u32(rdram, game_mode_word) : 0u, current.framebuffer, current.flags,
                     s.registers.h_start, s.registers.origin, static_cast<int>(s.dp_done), current.queue,
                     current.message, static_cast<int>(current.retrace_count), s.ai.queue);
    }
    t.started_ticks++;
    // With a retrace count of 3 the first tick posts and sets the countdown to 3, the next two
    // lower it to 2 and 1, and the fourth posts again. The countdown also runs while no queue is
    // bound, and a new retrace count takes effect when it is next reloaded.
    if (t.countdown > 1) {
        t.countdown--;
    } else {
        if (current.queue != 0) {
            note_watched_post(WatchedQueue::vi, current.queue);
            enqueue_external_message(current.queue, current.message, false, false);
        }
        t.countdown = current.retrace_count < 2 ? 1 : current.retrace_count;
    }
    // The audio message does not follow the retrace countdown; it goes out on every tick while the
    // game runs.
    if (s.ai.queue != 0) {
        note_watched_post(WatchedQueue::ai, s.ai.queue);
        enqueue_external_message(s.ai.queue, s.ai.message, false, false);
    }
}

} // namespace

// A later call for the same event replaces the binding, and a queue of 0 removes it. Events other
// than these four are logged and otherwise ignored.
void osSetEventMesg(std::uint8_t*, std::int32_t event, std::uint32_t queue, std::uint32_t message) {
    std::fprintf(stderr, "[qzv][osSetEventMesg] event=%d mq=0x%X msg=0x%X\n", event, queue, message);
    EventsState& s = events();
    std::lock_guard lock(s.mutex);
    switch (event) {
    case os_event::sp: s.sp = {queue, message}; break;
    case os_event::si: s.si = {queue, message}; break;
    case os_event::ai: s.ai = {queue, message}; break;
    case os_event::dp: s.dp = {queue, message}; break;
    default: break;
    }
}

void osViSetEvent(std::uint8_t*, std::uint32_t queue, std::uint32_t message, std::uint32_t retrace_count) {
    std::fprintf(stderr, "[qzv][osViSetEvent] mq=0x%X msg=0x%X retrace_count=%u\n", queue, message, retrace_count);
    EventsState& s = events();
    std::lock_guard lock(s.mutex);
    // Both states get the binding, so it holds from the next tick on and no flip can bring back an
    // old one.
    for (ViState& state : s.vi) {
        state.queue = queue;
        state.message = message;
        state.retrace_count = retrace_count;
    }
}

void swap_vi_buffer(std::uint8_t*, std::uint32_t framebuffer) {
    note_frame_swap();
    const std::int32_t n = swap_count.fetch_add(1, std::memory_order_relaxed) + 1;
    if (n <= 30) {
        std::fprintf(stderr, "[qzv][viswap#%d] fb=0x%08X\n", n, framebuffer);
    }
    if (detail::present_lum_enabled()) {
        swap_log.append("%.1f,0x%X\n", detail::ms_from_ns(now_ns()), framebuffer);
    }
    EventsState& s = events();
    std::lock_guard lock(s.mutex);
    // Takes effect at the next tick. Of two swaps between ticks the later one wins and the earlier
    // buffer is never shown.
    s.next_state().framebuffer = framebuffer;
}

void set_vi_mode(std::uint8_t* rdram, std::uint32_t mode) {
    const std::uint8_t* record = mode != 0 ? guest::word_ptr(rdram, mode) : nullptr;
    EventsState& s = events();
    std::lock_guard lock(s.mutex);
    ViState& next = s.next_state();
    next.mode = record;
    // Setting a mode drops the special features chosen before, so a game has to set them after the
    // mode.
    next.control = mode_word(record, vi_mode::control);
}

// The bits come in pairs, on and then off, and are tested in rising order. With both bits of a
// pair set, off wins: 0x03 sets 0x08 and clears it again. Features without a bit in the call keep
// their setting.
void set_vi_special_features(std::uint32_t features) {
    EventsState& s = events();
    std::lock_guard lock(s.mutex);
    ViState& next = s.next_state();
    std::uint32_t& control = next.control;
    if ((features & 0x01u) != 0) {
        control |= 0x08u;
    }
    if ((features & 0x02u) != 0) {
        control &= ~0x08u;
    }
    if ((features & 0x04u) != 0) {
        control |= 0x04u;
    }
    if ((features & 0x08u) != 0) {
        control &= ~0x04u;
    }
    if ((features & 0x10u) != 0) {
        control |= 0x10u;
    }
    if ((features & 0x20u) != 0) {
        control &= ~0x10u;
    }
    // This pair trades the mode's 0x300 bits for 0x10000 and back. With a mode control word of
    // 0x311E, 0x40 gives 0x1301E; 0x80 then clears 0x10000 and fetches 0x100 from the mode record,
    // which gives 0x311E again.
    if ((features & 0x40u) != 0) {
        control = (control & ~0x10300u) | 0x10000u;
    }
    if ((features & 0x80u) != 0) {
        control = (control & ~0x10000u) | (mode_word(next.mode, vi_mode::control) & 0x300u);
    }
}

void set_vi_black(std::uint32_t flag) {
    EventsState& s = events();
    std::lock_guard lock(s.mutex);
    ViState& next = s.next_state();
    // Only the low byte counts, so 0x100 turns black off.
    if ((flag & 0xFFu) != 0) {
        next.flags |= vi_flag_black;
    } else {
        next.flags &= ~vi_flag_black;
    }
}

// The buffer of the last state turned into registers. The gfx thread is sent those registers one
// tick later.
std::uint32_t get_current_framebuffer() {
    return locked([](EventsState& s) { return s.current_state().framebuffer; });
}

std::uint32_t get_next_framebuffer() {
    return locked([](EventsState& s) { return s.next_state().framebuffer; });
}

// Unlike the task completions, serial transfers are not counted.
void send_si_done() {
    EventsState& s = events();
    std::lock_guard lock(s.mutex);
    if (s.si.queue != 0) {
        enqueue_external_message(s.si.queue, s.si.message, false, true);
    }
}

void post_sp_done() {
    locked([](EventsState& s) { post_done(s.sp, s.sp_done); });
}

void post_dp_done() {
    locked([](EventsState& s) { post_done(s.dp, s.dp_done); });
}

std::uint32_t sp_done_count() {
    return locked([](EventsState& s) { return s.sp_done; });
}

std::uint32_t dp_done_count() {
    return locked([](EventsState& s) { return s.dp_done; });
}

namespace renderer {
ViRegisters* get_vi_registers() {
    return &renderer_registers;
}
} // namespace renderer

// The address serves the tick line's game mode word; while it is null that line shows 0.
void set_events_rdram(std::uint8_t* rdram) {
    diagnostics_rdram.store(rdram, std::memory_order_release);
}

// Counter 90 at 60 Hz gives 1500000 microseconds, so 1.5 s after the start. A deadline that has
// passed, or lies 2 s or more ahead, becomes now, so the thread ticks at once and cannot sleep for
// long on a counter that does not fit the clock.
std::int64_t vi_deadline_ns(std::uint64_t vi_counter, std::int64_t start_ns, std::int64_t now) {
    const std::uint64_t rate = 60u * static_cast<std::uint64_t>(get_retrace_rate_multiplier());
    const std::uint64_t us = vi_counter * 1000000u / rate;
    const std::int64_t deadline = start_ns + static_cast<std::int64_t>(us) * 1000;
    if (deadline < now || deadline - now >= 2'000'000'000) {
        return now;
    }
    return deadline;
}

void vi_retrace() {
    ViThreadState& t = vi_thread_state();
    const std::int64_t now = now_ns();
    std::int64_t since = now - get_start_time();
    if (since < 0) {
        since = 0;
    }
    // The tick falls on its 1/60 s boundary; a late tick skips the ones it missed.
    const std::uint64_t rate = 60u * static_cast<std::uint64_t>(get_retrace_rate_multiplier());
    const auto elapsed = static_cast<std::uint64_t>(since);
    // Whole seconds and the rest are scaled apart to keep the products small. At 0.51 s and 60 Hz
    // the rest gives 30, and adding 1 names tick 31, the next boundary.
    t.counter.store((elapsed / 1000000000u) * rate + (elapsed % 1000000000u) * rate / 1000000000u + 1u,
                    std::memory_order_relaxed);

    const bool game_started = is_game_started();
    // Copied before update_vi_state overwrites the registers; read later, it would present the new
    // state a tick early.
    const ViRegisters shown = vi_thread_registers();
    if (!game_started) {
        const std::uint32_t framebuffer = t.second_placeholder ? placeholder_framebuffer_b : placeholder_framebuffer_a;
        t.second_placeholder = !t.second_placeholder;
        // Written anew on every tick, so a mode or framebuffer set before the game counts as
        // started is overridden. The two buffers alternate, which changes the origin each time.
        locked([framebuffer](EventsState& s) {
            ViState& next = s.next_state();
            next.mode = placeholder_mode_record();
            next.control = placeholder_control;
            next.framebuffer = framebuffer;
        });
        post_gfx_action(DummyWorkloadAction{framebuffer});
    }
    // A state is presented one tick after it became current.
    post_gfx_action(ScreenUpdateAction{detail::ms_from_ns(now), shown});
    update_vi_state(t, game_started);
    print_queue_health();
    scan_statistics(t, vi_thread_registers());
    if (game_started) {
        post_retrace_messages(t);
    }
    // Runs on the VI thread after the mutex is released, so it may call this file's locking
    // functions, but a slow callback delays the next tick.
    if (auto* callback = event_callbacks().vi_callback) {
        callback();
    }
}

void vi_thread() {
    set_native_thread_name("VI Thread");
    set_native_thread_priority(4);
    if (exit_requested()) {
        return;
    }
    vi_thread_state().countdown = 1;
    for (;;) {
        // On the first pass the counter is 0, so the deadline is the process start, which has
        // passed, and the first tick comes at once.
        sleep_until(vi_deadline_ns(vi_counter(), get_start_time(), now_ns()));
        vi_retrace();
        // Checked once per tick, so a thread that joins this one may wait for the current sleep
        // and one more retrace.
        if (exit_requested()) {
            return;
        }
    }
}

std::uint64_t vi_counter() {
    return vi_thread_state().counter.load(std::memory_order_relaxed);
}

ViRegisters vi_thread_registers() {
    return locked([](EventsState& s) { return s.registers; });
}

void reset_events() {
    EventsState& s = events();
    {
        std::lock_guard lock(s.mutex);
        s.sp = {};
        s.si = {};
        s.ai = {};
        s.dp = {};
        s.vi = {};
        s.current = 0;
        s.sp_done = 0;
        s.dp_done = 0;
        s.registers = {};
    }
    // These fields have no lock, so a reset is for times when no VI thread runs. The rdram address
    // and the open logs are kept.
    ViThreadState& t = vi_thread_state();
    t.counter.store(0, std::memory_order_relaxed);
    t.countdown = 1;
    t.second_placeholder = false;
    t.started_ticks = 0;
    t.null_mode_reported = false;
    t.scan_ticks = 0;
    t.scan_blacks = 0;
    t.scan_changes = 0;
    t.origin_lines = 0;
    t.last_origin = 0;
    renderer_registers = {};
    swap_count.store(0, std::memory_order_relaxed);
}

} // namespace vetrin
