/*
 * Reports which code writes to a chosen guest word, using hardware write breakpoints set on each
 * thread. start_write_watch parses the address from a debug switch, installs the hit handler and
 * starts a detached thread. That thread owns a WriteWatch, waits until the guest memory base is
 * known, then looks for new threads to arm every 300 ms until the machine refuses. Hits arrive in
 * write_watch_handler, which shares the watched word and the hit counter with the rest through
 * atomics.
 */
#include "zarn_host/write_watch.hpp"
#include "zarn_host/write_watch_testing.hpp"

#include "whole_number.hpp"
#include "zarn_host/diagnostic_sleep.hpp"
#include "zarn_host/guest_memory_base.hpp"

#include "platform/crash.hpp"
#include "platform/thread_inspection.hpp"
#include "platform/threads.hpp"
#include "zarn/guest.hpp"
#include "platform/debug_switches.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace zarn_host {

namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t hits_with_stack = 12;
constexpr std::size_t stack_frames_per_hit = 13;
constexpr std::uintptr_t program_span = 0x10000000;

// Host address of the word being watched, null before guest memory exists and after the owning
// WriteWatch is gone.
std::atomic<const std::uint32_t*> watched_word{nullptr};
std::atomic<std::uint64_t> hits{0};

unsigned long long program_offset(const void* address) {
    return static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address) - platform::program_base());
}

} // namespace

// The 0x prefix is removed because from_chars does not accept one: "0x80001234" and "80001234"
// give the same address. A lone "0x", trailing characters or a value over 32 bits give nothing.
std::optional<std::uint32_t> parse_watch_address(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
    }
    return whole_number<std::uint32_t>(std::string(text).c_str(), 16);
}

std::uint64_t write_watch_hit_count() {
    return hits.load();
}

void reset_write_watch_hit_count() {
    hits.store(0);
}

void write_watch_handler(const platform::WatchHit& hit) {
    const std::uint32_t* word = watched_word.load();
    // The volatile read makes the compiler load the word from memory at this point. Without a
    // watched word the report shows 0.
    const std::uint32_t value_now = word != nullptr ? *static_cast<const volatile std::uint32_t*>(word) : 0;
    // fetch_add returns the count before the increment, so the first hit is number 1. Hits 1 to 12
    // print a stack; from the 13th on there is just the line below, which keeps a busy word from
    // flooding the log.
    const std::uint64_t number = hits.fetch_add(1) + 1;
    std::fprintf(stderr, "[vosk][ww] watch hit: rip=VoskZarnmolded+0x%llX tid=%lu value_now=%08X\n",
                 program_offset(hit.instruction), static_cast<unsigned long>(hit.thread_id),
                 static_cast<unsigned>(value_now));
    if (number > hits_with_stack) {
        return;
    }
    const std::size_t count = std::min(hit.frames.size(), stack_frames_per_hit);
    for (std::size_t i = 0; i < count; ++i) {
        const auto offset = reinterpret_cast<std::uintptr_t>(hit.frames[i]) - platform::program_base();
        // Drops frames outside the program. An address below the program base wraps to a huge
        // unsigned offset, so this one comparison covers both sides.
        if (offset < program_span) {
            std::fprintf(stderr, "[vosk][ww]   bt[%d]=VoskZarnmolded+0x%llX\n", static_cast<int>(i),
                         static_cast<unsigned long long>(offset));
        }
    }
}

WriteWatch::WriteWatch(std::uint32_t guest_address, ArmFunction arm) : guest_address_(guest_address), arm_(arm) {}

WriteWatch::~WriteWatch() {
    for (std::uint64_t thread : armed_) {
        platform::disarm_write_watch(thread);
    }
    const auto* word = static_cast<const std::uint32_t*>(host_address_);
    // Clears the pointer only if it still names this object's word, so a newer watch on another
    // word keeps its own.
    watched_word.compare_exchange_strong(word, nullptr);
}

void WriteWatch::wait_for_guest_memory() {
    std::uint8_t* rdram = guest_memory_base();
    while (rdram == nullptr) {
        diagnostic_sleep(100ms);
        rdram = guest_memory_base();
    }
    // The hardware watches whole aligned words, the guest's word order matches the host's.
    const std::uint32_t word_address = guest_address_ & ~3u;
    // Address 0x80001236 is watched as the word at 0x80001234; the log line below still shows the
    // address as it was asked for.
    host_address_ = guest::word_ptr(rdram, word_address);
    watched_word.store(static_cast<const std::uint32_t*>(host_address_));
    std::fprintf(stderr, "[vosk][ww] watching vram 0x%08X at host %p\n", static_cast<unsigned>(guest_address_),
                 host_address_);
}

// Returns false once the machine has refused, which ends the caller's loop, and true in every
// other case, including when there is no host address yet.
bool WriteWatch::arm_new_threads() {
    if (refused_) {
        return false;
    }
    if (host_address_ == nullptr) {
        return true;
    }
    const std::vector<std::uint64_t> threads = platform::list_process_threads();
    // A thread that ended gives its id back to the system; a later thread may get it.
    for (auto it = armed_.begin(); it != armed_.end();) {
        // The binary search relies on list_process_threads returning its ids in ascending order.
        // Ids that have vanished are dropped so that a new thread reusing one is armed afresh.
        if (!std::binary_search(threads.begin(), threads.end(), *it)) {
            platform::disarm_write_watch(*it);
            it = armed_.erase(it);
        } else {
            ++it;
        }
    }
    const std::uint64_t self = platform::current_thread_id();
    for (std::uint64_t thread : threads) {
        if (thread == self || armed_.contains(thread)) {
            continue;
        }
        const platform::WatchArmResult result = arm_(thread, host_address_);
        switch (result.status) {
        case platform::WatchArmStatus::armed: armed_.insert(thread); break;
        // The thread is not recorded as armed, so the next pass tries it again.
        case platform::WatchArmStatus::retry: break;
        case platform::WatchArmStatus::refused:
            std::fprintf(stderr, "[vosk][ww] this machine refuses hardware write breakpoints (%s); write watch off\n",
                         result.reason.c_str());
            refused_ = true;
            return false;
        }
    }
    return true;
}

void write_watch_thread(std::uint32_t guest_address) {
    WriteWatch watch(guest_address);
    watch.wait_for_guest_memory();
    // When the loop ends, the destructor of watch disarms the threads armed so far.
    while (watch.arm_new_threads()) {
        diagnostic_sleep(300ms);
    }
}

bool start_write_watch() {
    const char* text = platform::debug_switches::text(platform::debug_switches::write_watch);
    if (text == nullptr) {
        return false;
    }
    std::fprintf(stderr, "[vosk][ww] armed, target vram %s\n", text);
    const std::optional<std::uint32_t> address = parse_watch_address(text);
    if (!address) {
        std::fprintf(stderr, "[vosk][ww] not a hexadecimal guest address: %s; write watch off\n", text);
        return false;
    }
    // Installed before the thread starts, so the handler is in place before any breakpoint can
    // fire.
    platform::set_write_watch_handler(write_watch_handler);
    platform::start_thread(write_watch_thread, *address).detach();
    return true;
}

} // namespace zarn_host
