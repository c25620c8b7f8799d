#pragma once

// A guest machine for the graphics kernel: stand-ins for the OS entries and the
// neighbours not written yet (one message queue model, a synthetic cartridge,
// task requests captured as they reach the frame task thread), and helpers that
// build scene objects, draw nodes and frame requests.

#include "guest_machine.hpp"

#include "game/kernel/graphics/graphics.hpp"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace graphics_test {

using u32 = std::uint32_t;
using u16 = std::uint16_t;
using u8 = std::uint8_t;

// Where the fixtures place their data; clear of the game's fixed globals and frame buffers.
inline constexpr u32 objects_at = 0x80500000;
inline constexpr u32 object_stride = 0x100;
inline constexpr u32 lists_at = 0x80700000;    // objects' display lists
inline constexpr u32 vertices_at = 0x80710000; // vertex buffers
inline constexpr u32 requests_at = 0x80720000; // FrameRequest records
inline constexpr u32 scratch_at = 0x80730000;
inline constexpr u32 channels_at = 0x80740000; // the sound driver's channels
// Scheduler messages the fake OS delivers to the graphics thread.
inline constexpr u32 retrace_message = 0x8004C020;
inline constexpr u32 pre_nmi_message = 0x8004C040;

// Thrown by a blocking receive with nothing left to deliver: ends a thread under test.
struct ThreadStopped {};

// One call into a stand-in, with its register and stack arguments.
struct Call {
    std::string name;
    std::vector<u32> args;
};

// A graphics task as the frame task thread received it.
struct Submission {
    u32 request; // the RspTaskRequest
    u32 flags;
    u32 frame_buffer;
    std::array<u32, 16> task; // the OSTask words
    std::vector<u32> words;   // its display list
    bool done = false;
};

class GraphicsWorld : public zarn::test::GuestMachine {
public:
    GraphicsWorld();
    ~GraphicsWorld();

    // ---- What the stand-ins saw and do ----
    std::vector<Call> calls;
    std::map<u32, std::deque<u32>> queues;
    std::vector<Submission> submissions;
    std::vector<u8> rom;             // the synthetic cartridge, from ROM address 0
    std::deque<u32> requests;        // FrameRequest (or 0) handed to the graphics thread, in order
    std::deque<u32> thread_messages; // messages for the thread's queue before the default policy
    int idle_deliveries = 0;

    // The sound driver with its 28 channels, the first `count` voiced ones
    // playing notes held for ever. Between two of the game's counts of playing
    // channels the driver runs one frame, as the audio thread would.
    void play_sounds(u32 count);

    // The names of the calls made, in order, without the ones listed.
    std::vector<std::string> trace(std::initializer_list<const char*> skipped = {}) const;
    std::vector<Call> calls_named(const std::string& name) const;

    // When the thread's queue is empty: the next scripted message, else the oldest
    // unfinished task completes, else a retrace; ends the thread when idle too long.
    u32 thread_queue_message();

    // ---- Scene helpers ----

    // Runs the graphics start-up with the set-up flag set.
    void start_up(u32 tv_type = 0);
    // Game data the frame builder reads: identity class remap and a view limit.
    void place_frame_data(double view_limit = 1.0);
    // A drawn scene object with one node in the object table; its view matrix is a
    // translation by (index, 2 index, 3 index) so every node's fixed matrix differs.
    u32 add_object(u8 draw_class, u32 type, float vx = 0.0f, float vy = 0.0f, float vz = 0.0f, u32 display_list = 0);
    u32 object(int index) const { return objects_at + object_stride * static_cast<u32>(index); }
    u32 node_of(u32 scene_object) const;
    u32 frame_request(u16 norm = 0x1234, u8 clear_mode = 0, u8 first_band = 0);

    int objects = 0;
};

GraphicsWorld& world();

// Float matrices in guest memory, sixteen elements row by row.
using Matrix = std::array<float, 16>;
Matrix matrix_at(const GraphicsWorld& m, u32 address);
void put_matrix(GraphicsWorld& m, u32 address, const Matrix& values);

} // namespace graphics_test
