#pragma once

#include "platform/write_watch.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>

namespace zarn_host {

// The guest address in the text of the write_watch switch: hexadecimal, "0x" optional.
std::optional<std::uint32_t> parse_watch_address(std::string_view text);

// Reports one write to the watched word; the first hits also get their stack.
void write_watch_handler(const platform::WatchHit& hit);

// Arms hardware write breakpoints on one guest word in every thread of the process.
class WriteWatch {
public:
    using ArmFunction = platform::WatchArmResult (*)(std::uint64_t thread_id, const void* address);

    explicit WriteWatch(std::uint32_t guest_address, ArmFunction arm = platform::arm_write_watch);
    ~WriteWatch();
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;

    // Polls every 100 ms until guest memory exists, then names the watched word's host address.
    void wait_for_guest_memory();

    // Arms the threads not armed yet, all but the calling one. False once the machine refused
    // breakpoints, which it says once.
    bool arm_new_threads();

    const void* host_address() const { return host_address_; }

private:
    std::uint32_t guest_address_;
    ArmFunction arm_;
    const void* host_address_ = nullptr;
    std::set<std::uint64_t> armed_;
    bool refused_ = false;
};

// Waits for guest memory, then arms new threads every 300 ms for as long as the machine lets it.
void write_watch_thread(std::uint32_t guest_address);

// When the write_watch switch is set: installs write_watch_handler and starts write_watch_thread,
// detached. True when started.
bool start_write_watch();

} // namespace zarn_host
