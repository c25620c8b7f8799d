#pragma once

// S6's step machine on the model-slot world (S6 loaded, the slot block in
// place): synthetic step, scene-entry, backdrop and caption tables in the
// overlay's data, the sequence as S6's init leaves it, the seven nodes under
// overlay A's root, and a frame that sets the tick word and runs the
// dispatcher. The sound, music, colour, scene-load, light, text and camera
// services are wrapped at the link and record their calls (see
// slot_world.hpp's calls()); the cheap ones also run.

#include "slot_world.hpp"

#include <array>
#include <initializer_list>

namespace step_test {

using namespace slot_test;
using guest::s16;
using guest::s32;

struct Step {
    u8 kind = 0;
    u8 parameter = 0;
    u16 flags = 0;
    u16 duration = 0;
    u16 camera = 0;
    s16 entry = 0;
    s16 backdrop = 0;
    std::array<u32, 4> cast{};
};

struct SceneEntry {
    std::array<u32, 4> pictures{};
    std::array<u16, 4> delays{};
    u16 image = 0;
    u16 bound = 0;
};

struct Backdrop {
    s16 scene = 0;
    s16 layer_set = 0;
    u32 flags = 0;
};

// Where the fixtures keep the caption-pair lists and the draw-node pool.
inline constexpr u32 lists_at = 0x804E0000;
inline constexpr u32 node_pool_at = 0x80900000;

class StepWorld : public SlotWorld {
public:
    StepWorld();

    void step(u32 i, const Step& s);
    void scene_entry(u32 i, const SceneEntry& e);
    void backdrop(u32 i, const Backdrop& b);
    // Caption-pair table entries {key, list}, ended by key 0.
    void caption_pairs(std::initializer_list<std::pair<u16, std::vector<u16>>> pairs);

    // One frame of the dispatcher after `ticks` ticks, with pending command `command`.
    void frame(s32 ticks = 2, s32 command = 0);
    // The step effects alone at step time t (units of 2 ticks) and frame count n.
    void effects_at(s32 t, s32 n = 0);

    s32 s32_at(u32 a) const { return static_cast<s32>(u32_at(a)); }
    s16 s16_at(u32 a) const { return static_cast<s16>(u16_at(a)); }
    u32 picture(u32 i) const;
};

// The recorded calls of one service: their first `arity` arguments.
std::vector<std::vector<u32>> args_of(const std::string& name);
// The ids of the recorded sound effects, in order.
std::vector<u32> sounds();

} // namespace step_test

// Wrappers of guest functions at the link (-Wl,--wrap): recorded only, or
// recorded and then run.
#define STEP_SPY(address, name, regs, stack)                                                                 \
    extern "C" void __wrap__Z13func_##address##PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) { \
        slot_test::record_call(name, rdram, ctx, regs, stack);                                               \
    }
#define STEP_PASS(address, name, regs, stack)                                                                \
    extern "C" void __real__Z13func_##address##PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);  \
    extern "C" void __wrap__Z13func_##address##PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) { \
        slot_test::record_call(name, rdram, ctx, regs, stack);                                               \
        __real__Z13func_##address##PhP13guest_context(rdram, ctx);                                           \
    }
