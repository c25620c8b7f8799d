#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// Ids of every thread of this process in ascending order, numbered as current_thread_id numbers them.
std::vector<std::uint64_t> list_process_threads();

// Stops another thread of this process for a moment and copies return addresses of its stack,
// innermost first. The count, or nothing when the thread could not be reached in time.
std::optional<std::size_t> capture_thread_stack(std::uint64_t thread_id, std::span<void*> frames);

} // namespace platform
