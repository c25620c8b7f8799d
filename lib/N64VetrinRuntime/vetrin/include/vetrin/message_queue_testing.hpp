#pragma once

// What only tests reach of the message queues: the external messages waiting.

#include "vetrin/message_queue.hpp"

namespace vetrin {

// External messages waiting for delivery (approximate).
std::size_t external_message_count();

} // namespace vetrin
