#pragma once

// A guest machine for the animation code: a synthetic asset archive in the fake
// ROM holding the descriptor file and animation files made of key frames, a
// skeleton and a body of scene objects per slot, the game data the pose code
// reads, a cartridge DMA entry that records its requests and completes them at
// once, and stand-ins for the neighbours not written yet (vertex banks,
// expressions and the attachment and shared object tables); the figure sound
// call is real and recorded on its way.

#include "../assets/kernel_world.hpp"
#include "animation_data.hpp"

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

inline constexpr u32 requests_at = 0x80710000; // PoseRequest records
inline constexpr u32 scratch_at = 0x80720000;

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
    std::vector<Call> calls; // vertex banks, sounds, expressions, attachments, objects
    int busy_answers = 0;    // DMA starts answered "busy" before each one served
    int busy_seen = 0;
    int attempts = 0; // DMA starts, busy ones included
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

private:
    std::map<u32, std::vector<u8>> files_;
    std::map<u32, u32> starts_;
};

} // namespace animation_test
