/*
 * Builds the guest machine that the animation tests run on and records what the tested code asks
 * of its surroundings. Files are gathered first; set_up lays them out as an archive, keeps their
 * start addresses and runs the animation set-up, after which the address helpers and the pose call
 * work on live guest memory. The link wrappers further down note each call and then hand it to the
 * real function. Wrappers and tests share one Neighbours record, which the constructor empties, so
 * results from one machine must be read before the next is built.
 */
#include "animation_world.hpp"

#include "../../sdk/sdk_fixture.hpp"

#include "game/figures/figure_slots.hpp"
#include "game/functions.hpp"
#include "game/kernel/animation/anim_stream_slot.hpp"
#include "game/kernel/animation/animation.hpp"
#include "game/kernel/asset_file_info.hpp"
#include "game/kernel/pi_io_request.hpp"
#include "game/kernel/rom_dma/rom_dma.hpp"
#include "game/kernel/scene_object.hpp"
#include "game/overlay_b/joint_record.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/guest.hpp"
#include "zarn/core/pi.hpp"

#include <gtest/gtest.h>

#include <bit>

namespace animation_test {

namespace anim = game::animation;
namespace slots = game::anim_stream_slot;
namespace object = game::scene_object;

// The wrappers are free functions that receive only guest memory and a context, so the record has
// to be reachable without a machine object.
Neighbours& neighbours() {
    static Neighbours n;
    return n;
}

AnimationWorld::AnimationWorld() {
    neighbours() = Neighbours{};
    // A zeroed descriptor file is present from the start, so a test that never adds one still gets
    // a table; adding a file under the same id replaces it.
    files_[anim::descriptor_file] = std::vector<u8>(descriptor_count * 36, 0);

    sdk_test::place_smooth_trig(*this);
    place_pose_data(*this);
}

void AnimationWorld::add_file(u32 id, std::vector<u8> bytes) {
    files_[id] = std::move(bytes);
}

// The start addresses exist only after this call, and files added later do not reach the ROM that
// has been written.
void AnimationWorld::set_up() {
    starts_ = place_archive(*this, files_, [this](u32 rom, const std::vector<u8>& bytes) { put_rom(rom, bytes); });
    run_animation_set_up(*this);
}

u32 AnimationWorld::rom_start(u32 id) const {
    // An id that was never placed throws std::out_of_range instead of yielding a made-up address.
    return starts_.at(id);
}

u32 AnimationWorld::slot(s32 s) {
    return slots::address(static_cast<u32>(s));
}

u32 AnimationWorld::joint(s32 s, s32 j) {
    return game::joint_record::address(static_cast<u32>(s), static_cast<u32>(j));
}

u32 AnimationWorld::part(s32 s, s32 j) {
    return game::figure_slots::figure_nodes + anim::body_character_size * static_cast<u32>(s) +
           object::size * static_cast<u32>(j);
}

// The table's address is read from guest memory, so this is meaningful only after set_up. Entries
// are 36 bytes: the second animation's descriptor starts 36 bytes in.
u32 AnimationWorld::descriptor(s32 id) const {
    return u32_at(anim::descriptor_table) + 36 * static_cast<u32>(id - anim::first_animation);
}

// The slot's index byte picks one of its two buffer words. The index flips as the stream advances,
// so a result kept across an advance names the buffer before the flip.
u32 AnimationWorld::current_buffer(s32 s) const {
    return u32_at(slots::buffer_word(static_cast<u32>(s), u8_at(slot(s) + slots::buffer_index)));
}

s32 AnimationWorld::held(s32 s, u32 b) const {
    return static_cast<s32>(u32_at(slots::queue(static_cast<u32>(s), b) + vetrin::guest_mesg_queue::valid_count));
}

// Each slot has its own 16-byte request, which is passed on as it stands: a test fills in position
// and facing beforehand and can read back what the builder changed. The guest call takes the
// override address before the flags, the reverse of the parameters here.
u32 AnimationWorld::pose(s32 s, s32 id, s32 frame, u32 flags, u32 override_angles) {
    const u32 request = requests_at + 16 * static_cast<u32>(s);
    call(func_80011488,
         {static_cast<u32>(s), static_cast<u32>(id), static_cast<u32>(frame), request, override_angles, flags});
    return request;
}

std::vector<Call> AnimationWorld::calls_named(const std::string& name) const {
    std::vector<Call> found;
    for (const Call& c : neighbours().calls) {
        if (c.name == name) {
            found.push_back(c);
        }
    }
    return found;
}

void AnimationWorld::put_f64(u32 address, double value) {
    put_u64(address, std::bit_cast<std::uint64_t>(value));
}

AnimationWorld::Vec AnimationWorld::vec_at(u32 address) const {
    return {f32_at(address), f32_at(address + 4), f32_at(address + 8)};
}

void AnimationWorld::put_vec(u32 address, Vec v) {
    put_f32(address, v.x);
    put_f32(address + 4, v.y);
    put_f32(address + 8, v.z);
}

} // namespace animation_test

// ---- Stand-ins for the neighbours not written yet ----

using animation_test::neighbours;
using animation_test::u32;
using namespace guest;

namespace {

// Takes consecutive registers from a0 on. The wrappers call it before the real function, which is
// free to overwrite those registers.
void record(const char* name, guest_context* ctx, unsigned count) {
    std::vector<u32> values;
    for (unsigned i = 0; i < count; i++) {
        values.push_back(reg_u32(ctx, a0 + i));
    }
    neighbours().calls.push_back({name, values});
}

} // namespace

// The runtime's cartridge entry, wrapped at the link: each read is recorded
// with what the slot's queues held when it started, then served by the real
// entry from the fake ROM and its completion delivered at once, so the test can
// see it. Busy answers stand in for a cartridge that is not ready.
extern "C" void __real__Z16start_pi_dma_ctxPhP13guest_context(std::uint8_t* rdram, guest_context* ctx);

// The name carries the mangled signature of the wrapped function, so a change to its parameters
// must be followed here and in the link option.
extern "C" void __wrap__Z16start_pi_dma_ctxPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    namespace rq = game::pi_io_request;
    namespace slots = game::anim_stream_slot;
    auto& n = neighbours();
    // The ROM copy's own pieces (asset tables at set-up) are not the streams' reads.
    const bool rom_copy = reg_u32(ctx, a1) == game::rom_dma::request;
    if (!rom_copy) {
        n.attempts++;
    }
    // With busy_answers at 2 a read takes three attempts: two return 1 and leave no Dma entry, the
    // third is served. The counter then returns to zero, so the next read is refused twice again
    // and two reads make six attempts.
    if (!rom_copy && n.busy_seen < n.busy_answers) {
        n.busy_seen++;
        set_reg(ctx, v0, 1);
        return;
    }
    if (!rom_copy) {
        n.busy_seen = 0;
    }
    const u32 r = reg_u32(ctx, a1);
    // The fields are copied now because the request is guest memory that the caller can reuse for
    // its next read. The counts of -1 remain for a request that belongs to no slot.
    animation_test::Dma dma{reg_u32(ctx, a0),
                            r,
                            reg_u32(ctx, a2),
                            read_u8(rdram, r + rq::priority),
                            read_u32(rdram, r + rq::reply_queue),
                            read_u32(rdram, r + rq::memory),
                            read_u32(rdram, r + rq::device),
                            read_u32(rdram, r + rq::length),
                            {-1, -1}};
    // Requests lie inside the slot records, so the distance from the first one divided by the
    // record size gives the slot. The range test comes first, since the division would otherwise
    // invent a slot for a foreign address.
    const u32 first_request = slots::first + slots::requests;
    if (r >= first_request && r < first_request + slots::count * slots::size) {
        const u32 slot = quot_u32(r - first_request, slots::size);
        for (u32 b = 0; b < 2; b++) {
            dma.held[b] = read_s32(rdram, slots::queue(slot, b) + vetrin::guest_mesg_queue::valid_count);
        }
    }
    if (!rom_copy) {
        n.dmas.push_back(dma);
    }
    // A full queue before the start means an earlier completion was not taken, and the new one
    // would have no place. The check must precede the real call, which can itself lead to a
    // message in that queue.
    if (read_s32(rdram, dma.queue + vetrin::guest_mesg_queue::valid_count) >=
        read_s32(rdram, dma.queue + vetrin::guest_mesg_queue::message_count)) {
        ADD_FAILURE() << "a read was started into a buffer whose last read nobody waited for";
    }
    __real__Z16start_pi_dma_ctxPhP13guest_context(rdram, ctx);
    // Without this the completion would not yet be in the guest queue when the caller goes on, and
    // the counts the tests read would lag behind.
    vetrin::handle_external_messages(rdram);
}

// The figure sound call is real; the link wraps it so the tests see the calls.
extern "C" {
void __real__Z13func_80015E3CPhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __wrap__Z13func_80015E3CPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("sound", ctx, 2);
    __real__Z13func_80015E3CPhP13guest_context(rdram, ctx);
}
}

// The figure code's overlay choice is real; the link wraps it so the tests see the calls.
extern "C" {
void __real__Z13func_800176ACPhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __wrap__Z13func_800176ACPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("expression", ctx, 2);
    __real__Z13func_800176ACPhP13guest_context(rdram, ctx);
}
}

// The rope grab and impulse are real too, wrapped the same way.
extern "C" {
void __real__Z13func_8001E640PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __wrap__Z13func_8001E640PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("cell", ctx, 4);
    __real__Z13func_8001E640PhP13guest_context(rdram, ctx);
}
void __real__Z13func_8001E7F0PhP13guest_context(std::uint8_t* rdram, guest_context* ctx);
void __wrap__Z13func_8001E7F0PhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    record("object", ctx, 3);
    __real__Z13func_8001E7F0PhP13guest_context(rdram, ctx);
}
}
