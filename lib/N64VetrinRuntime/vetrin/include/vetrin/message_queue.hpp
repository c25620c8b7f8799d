#pragma once

// The console's message queues. Guest threads send, jam and receive on queues
// in guest memory; host threads never touch guest memory but post external
// messages, which the running guest thread or the idle thread delivers.

#include <cstddef>
#include <cstdint>

namespace vetrin {

// Fields of the guest message queue record (offsets).
namespace guest_mesg_queue {
inline constexpr std::uint32_t receivers = 0x00;     // u32: head of the blocked receivers' thread queue
inline constexpr std::uint32_t senders = 0x04;       // u32: head of the blocked senders' thread queue
inline constexpr std::uint32_t valid_count = 0x08;   // s32: messages held
inline constexpr std::uint32_t first = 0x0C;         // s32: index of the oldest message
inline constexpr std::uint32_t message_count = 0x10; // s32: capacity
inline constexpr std::uint32_t buffer = 0x14;        // u32: ring of message_count words
} // namespace guest_mesg_queue

// The flag value that makes a send, jam or receive block.
inline constexpr std::int32_t mesg_block = 1;

// A retry message whose queue stays full is dropped once it is this old.
inline constexpr std::int64_t external_retry_limit_ms = 1001;

void osCreateMesgQueue(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t buffer, std::int32_t count);

// 0 when stored, -1 when full and not blocking. On a host thread without the
// game-thread flag the message is posted for delivery and 0 is returned.
std::int32_t send_message(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t message, std::int32_t flag);
// The same, at the head of the queue.
std::int32_t jam_message(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t message, std::int32_t flag);
// 0 and the oldest message stored at out (when out is not 0), -1 when empty and
// not blocking. Only guest threads receive.
std::int32_t receive_message(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t out, std::int32_t flag);

// The queue operations themselves: true when the message was stored or taken.
bool message_queue_send(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t message, bool jam, bool block);
bool message_queue_receive(std::uint8_t* rdram, std::uint32_t queue, std::uint32_t out, bool block);

// Posts a message from any host thread; never blocks. With retry a full queue
// is tried again until the message is about a second old.
void enqueue_external_message(std::uint32_t queue, std::uint32_t message, bool jam, bool retry);

// Delivers the waiting external messages without blocking; every guest send,
// jam and receive does this first.
void handle_external_messages(std::uint8_t* rdram);

// Blocks until an external message waits, then delivers; the idle loop only.
void wait_for_external_message(std::uint8_t* rdram);

// The health_log switch's line, at most once a second; the VI thread calls it on
// every retrace.
void print_queue_health();

// Counts a frame-buffer swap for the health line.
void note_frame_swap();

// Queues whose delivery the VI thread watches.
enum class WatchedQueue { ai, vi };

// Notes that the VI thread posted to queue now.
void note_watched_post(WatchedQueue which, std::uint32_t queue);

struct WatchedQueueStats {
    std::uint32_t delivered;
    std::uint32_t found_full;
    // Largest delay from the VI thread's post to a delivery.
    std::int64_t max_delay_ms;
};
// Takes the statistics of a watched queue and resets them.
WatchedQueueStats take_watched_stats(WatchedQueue which);

} // namespace vetrin
