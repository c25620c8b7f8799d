#pragma once

// A guest machine for the animation code: a synthetic asset archive in the fake
// ROM holding the descriptor file and animation files made of key frames, a
// skeleton and a body of scene objects per slot, the game data the pose code
// reads, a cartridge DMA entry that records its requests and completes them at
// once, and stand-ins for the neighbours not written yet (vertex banks,
// expressions and the attachment and shared object tables); the figure sound
// call is real and recorded on its way.

#include "../assets/kernel_world.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace animation_test {

using guest::s16;
using guest::s32;
using guest::u16;
using guest::u32;
using guest::u8;

inline constexpr u32 asset_tables_at = 0x80600000;
inline constexpr u32 vertices_at = 0x80700000;
inline constexpr u32 requests_at = 0x80710000; // PoseRequest records
inline constexpr u32 scratch_at = 0x80720000;
inline constexpr u32 group_offsets_at = 0x80730000;
inline constexpr u32 descriptor_count = 4671;

// One joint of a key frame: rotation steps (10 bits each) and an optional
// position, absolute (magnitudes of 10, 10 and 9 bits) or a delta (7 bits each).
struct JointKey {
    enum class Position { none, absolute, delta };
    u32 rx = 0, ry = 0, rz = 0;
    Position kind = Position::none;
    s32 x = 0, y = 0, z = 0;
};
using KeyFrame = std::array<JointKey, 19>; // joints 1 to 19

std::vector<u8> encode_joint(const JointKey& key);
// The joints' bytes, at most one 98-byte piece.
std::vector<u8> encode_key_frame(const KeyFrame& frame);
// A key frame whose joints all carry rotation (base, base + 1, base + 2) and,
// for joints attached to the root, the absolute position (base, 0, 0).
KeyFrame simple_key_frame(u32 base);

// A file: head halfwords, then the pieces, each padded to 98 bytes except the
// last, which keeps last_size bytes (98 when 0).
std::vector<u8> animation_file(u16 timing, s16 frames, const std::vector<KeyFrame>& pieces, u32 last_size = 0);

// A cartridge read as the stand-in saw it, with the messages the slot's two
// queues held when it started.
struct Dma {
    u32 handle;
    u32 request;
    u32 direction;
    u32 priority;
    u32 queue;
    u32 ram;
    u32 device;
    u32 length;
    std::array<s32, 2> held;
};

struct Call {
    std::string name;
    std::vector<u32> args;
    bool operator==(const Call&) const = default;
};

inline void PrintTo(const Call& c, std::ostream* out) {
    kernel_test::PrintTo(kernel_test::Call{c.name, c.args}, out);
}

struct Neighbours {
    std::vector<Dma> dmas;
    std::vector<Call> calls;   // vertex banks, sounds, expressions, attachments, objects
    int busy_answers = 0;      // DMA starts answered "busy" before each one served
    int busy_seen = 0;
    int attempts = 0;          // DMA starts, busy ones included
};

Neighbours& neighbours();

class AnimationWorld : public kernel_test::KernelMachine {
public:
    AnimationWorld();

    // ---- The archive; files must be added before set_up ----
    void add_file(u32 id, std::vector<u8> bytes);
    // Writes the asset tables and the ROM, builds the head table and runs the
    // animation set-up; every slot gets the scale setting 0x80 (factor 1).
    void set_up();
    u32 rom_start(u32 id) const;

    // ---- Addresses ----
    static u32 slot(s32 s);
    static u32 joint(s32 s, s32 j);
    static u32 part(s32 s, s32 j);
    u32 descriptor(s32 id) const;
    u32 current_buffer(s32 s) const;
    s32 held(s32 s, u32 b) const; // messages waiting in the slot's queue of buffer b

    // ---- Calls ----
    // The pose builder for one frame; returns the PoseRequest used.
    u32 pose(s32 s, s32 id, s32 frame, u32 flags = 0, u32 override_angles = 0);
    std::vector<Call> calls_named(const std::string& name) const;

    // ---- Game data ----
    void put_f64(u32 address, double value);
    struct Vec {
        float x, y, z;
    };
    Vec vec_at(u32 address) const;
    void put_vec(u32 address, Vec v);
    // The skeleton every test uses: joint 1 on the root, joint 2 on joint 1,
    // joint 3 on joint 2, joints 4 to 19 on joint 1; pivot j = (j, -j).
    static constexpr std::array<s32, 20> parent_table = {0, 0, 1, 2, 1, 1, 1, 1, 1, 1,
                                                          1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

private:
    std::map<u32, std::vector<u8>> files_;
    std::map<u32, u32> starts_;
};

} // namespace animation_test
