#include "animation_world.hpp"

#include "../../sdk/sdk_fixture.hpp"

#include "game/anim_stream_slot.hpp"
#include "game/asset_file_info.hpp"
#include "game/functions.hpp"
#include "game/joint_record.hpp"
#include "game/kernel/animation.hpp"
#include "game/kernel/assets.hpp"
#include "game/kernel/graphics.hpp"
#include "game/kernel/rom_dma.hpp"
#include "game/pi_io_request.hpp"
#include "game/scene_object.hpp"
#include "vetrin/message_queue.hpp"
#include "zarn/guest.hpp"
#include "zarn/pi.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <numbers>

namespace animation_test {

namespace anim = game::animation;
namespace slots = game::anim_stream_slot;
namespace assets = game::assets;
namespace object = game::scene_object;

Neighbours& neighbours() {
    static Neighbours n;
    return n;
}

std::vector<u8> encode_joint(const JointKey& key) {
    u32 w = (key.rz & 0x3FF) << 12 | (key.ry & 0x3FF) << 2 | (key.rx & 0x3FF) >> 8;
    if (key.kind != JointKey::Position::none) {
        w |= 1u << 23;
    }
    if (key.kind == JointKey::Position::delta) {
        w |= 1u << 22;
    }
    std::vector<u8> bytes = {static_cast<u8>(w >> 16), static_cast<u8>(w >> 8), static_cast<u8>(w),
                             static_cast<u8>(key.rx)};
    const auto magnitude = [](s32 v) { return static_cast<u32>(v < 0 ? -v : v); };
    if (key.kind == JointKey::Position::absolute) {
        const u32 u = (key.z < 0 ? 1u : 0u) << 23 | (magnitude(key.z) & 0x1FF) << 14 | (key.y < 0 ? 1u : 0u) << 13 |
                      (magnitude(key.y) & 0x3FF) << 3 | (key.x < 0 ? 1u : 0u) << 2 | (magnitude(key.x) & 0x3FF) >> 8;
        for (u32 shift : {16u, 8u, 0u}) {
            bytes.push_back(static_cast<u8>(u >> shift));
        }
        bytes.push_back(static_cast<u8>(magnitude(key.x)));
    } else if (key.kind == JointKey::Position::delta) {
        for (s32 v : {key.x, key.y, key.z}) {
            bytes.push_back(static_cast<u8>((v < 0 ? 0x80u : 0u) | (magnitude(v) & 0x7F)));
        }
    }
    return bytes;
}

std::vector<u8> encode_key_frame(const KeyFrame& frame) {
    std::vector<u8> bytes;
    for (const JointKey& key : frame) {
        const std::vector<u8> joint = encode_joint(key);
        bytes.insert(bytes.end(), joint.begin(), joint.end());
    }
    EXPECT_LE(bytes.size(), anim::piece_size) << "a key frame must fit one piece";
    return bytes;
}

KeyFrame simple_key_frame(u32 base) {
    KeyFrame frame{};
    for (u32 j = 1; j <= 19; j++) {
        JointKey& key = frame[j - 1];
        key.rx = base;
        key.ry = base + 1;
        key.rz = base + 2;
        if (AnimationWorld::parent_table[j] == 0) {
            key.kind = JointKey::Position::absolute;
            key.x = static_cast<s32>(base);
        }
    }
    return frame;
}

std::vector<u8> animation_file(u16 timing, s16 frames, const std::vector<KeyFrame>& pieces, u32 last_size) {
    std::vector<u8> bytes = {static_cast<u8>(timing >> 8), static_cast<u8>(timing),
                             static_cast<u8>(static_cast<u16>(frames) >> 8), static_cast<u8>(frames)};
    for (std::size_t i = 0; i < pieces.size(); i++) {
        std::vector<u8> piece = encode_key_frame(pieces[i]);
        const bool last = i + 1 == pieces.size();
        piece.resize(last && last_size != 0 ? last_size : anim::piece_size, 0);
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    return bytes;
}

AnimationWorld::AnimationWorld() {
    neighbours() = Neighbours{};
    files_[anim::descriptor_file] = std::vector<u8>(descriptor_count * 36, 0);

    sdk_test::place_smooth_trig(*this);
    put_f32(game::graphics::degrees_to_radians, static_cast<float>(std::numbers::pi / 180.0));

    put_f64(anim::rotation_unit, 1.0);
    put_f64(anim::delta_unit, 0.5);
    put_f64(anim::facing_scale, 360.0 / 4096.0);
    put_f64(anim::override_offset, 90.0);
    put_f64(anim::centroid_scale, 1.0);
    put_f64(anim::duration_scale, 0.5);
    put_f64(anim::scale_step, 1.0 / 128.0);
    put_f64(anim::scale_base, 0.0);
    for (const anim::WrapConstants& w : {anim::ease_wrap, anim::interpolation_wrap}) {
        put_f64(w.limit, 180.0);
        put_f64(w.period, 360.0);
        put_f64(w.floor, -180.0);
        put_f64(w.flip_limit, 1000.0);
    }
    const float interpolation[3] = {0.5f, 0.25f, 0.75f};
    for (u32 p = 0; p < 3; p++) {
        put_f32(anim::interpolation_factors + 4 * p, interpolation[p]);
    }
    for (u32 s = 0; s < anim::ease_steps; s++) {
        put_f32(anim::ease_factors + 4 * s, 0.5f);
    }

    // Skeleton: identity order, one joint with a scale group.
    for (u32 j = 0; j < anim::joint_count; j++) {
        put_u8(anim::pivots + 2 * j, static_cast<u8>(j));
        put_u8(anim::pivots + 2 * j + 1, static_cast<u8>(-static_cast<s32>(j)));
        put_u8(anim::joint_order + j, static_cast<u8>(j));
        put_u8(anim::parents + j, static_cast<u8>(parent_table[j]));
        put_u8(anim::scale_groups + j, j == 4 ? 0 : 0xFF);
    }
    for (u32 k = 0; k < 4; k++) {
        put_f32(anim::variant_scale_x + 4 * k, 1.0f + static_cast<float>(k));
        put_f32(anim::variant_scale_y + 4 * k, 1.0f);
        put_f32(anim::variant_scale_z + 4 * k, 1.0f);
        put_f32(anim::variant_y_offsets + 4 * k, 0.0f);
        put_f32(anim::variant_z_offsets + 4 * k, 0.0f);
        put_f32(group_offsets_at + 4 * k, 0.0f);
    }
    put_u32(anim::group_x_offsets, group_offsets_at);

    // Bodies: part 0 the root, parts 1 to 19 its children, two vertices each.
    for (s32 s = 0; s < 4; s++) {
        for (s32 j = 0; j < 20; j++) {
            const u32 p = part(s, j);
            put_u32(p + object::parent, j == 0 ? 0 : part(s, 0));
            put_u32(p + object::first_child, j == 0 ? part(s, 1) : 0);
            put_u32(p + object::next_sibling, j == 0 || j == 19 ? 0 : part(s, j + 1));
            if (j == 0) {
                continue;
            }
            const u32 v = vertices_at + 0x1000 * static_cast<u32>(s) + 0x40 * static_cast<u32>(j);
            const auto h = [](s32 value) { return static_cast<u16>(value); };
            put_halves(v, {h(j), h(2 * j), h(-j)});
            put_halves(v + 16, {h(3 * j), h(-j), h(j)});
            put_u32(p + object::vertices, v);
            put_u8(p + object::vertex_count, 2);
        }
    }
}

void AnimationWorld::add_file(u32 id, std::vector<u8> bytes) {
    files_[id] = std::move(bytes);
}

void AnimationWorld::set_up() {
    const u32 offsets = asset_tables_at;
    const u32 sizes = offsets + assets::offset_table_bytes;
    put_u32(assets::offset_table, offsets);
    put_u32(assets::size_table, sizes);
    u32 offset = 0x40;
    for (u32 id = 1; id <= assets::file_count; id++) {
        put_u32(offsets + 4 * (id - 1), offset);
        u32 size = 0;
        if (auto it = files_.find(id); it != files_.end()) {
            size = static_cast<u32>(it->second.size());
            starts_[id] = assets::rom_archive_base + offset;
            put_rom(assets::rom_archive_base + offset, it->second);
            offset += (size + 1) & ~1u;
        }
        put_u32(sizes + 4 * (id - 1), size);
    }
    put_u32(offsets + 4 * assets::file_count, offset);

    put_u32(anim::head_table_pending, 1);
    call(func_80010DDC);
    call(func_800110C0);
    for (u32 s = 0; s < 4; s++) {
        call(func_80013C48, {s, 0x80});
    }
}

u32 AnimationWorld::rom_start(u32 id) const {
    return starts_.at(id);
}

u32 AnimationWorld::slot(s32 s) {
    return slots::address(static_cast<u32>(s));
}

u32 AnimationWorld::joint(s32 s, s32 j) {
    return game::joint_record::address(static_cast<u32>(s), static_cast<u32>(j));
}

u32 AnimationWorld::part(s32 s, s32 j) {
    return anim::body_parts + anim::body_character_size * static_cast<u32>(s) + object::size * static_cast<u32>(j);
}

u32 AnimationWorld::descriptor(s32 id) const {
    return u32_at(anim::descriptor_table) + 36 * static_cast<u32>(id - anim::first_animation);
}

u32 AnimationWorld::current_buffer(s32 s) const {
    return u32_at(slots::buffer_word(static_cast<u32>(s), u8_at(slot(s) + slots::buffer_index)));
}

s32 AnimationWorld::held(s32 s, u32 b) const {
    return static_cast<s32>(u32_at(slots::queue(static_cast<u32>(s), b) + vetrin::guest_mesg_queue::valid_count));
}

u32 AnimationWorld::pose(s32 s, s32 id, s32 frame, u32 flags, u32 override_angles) {
    const u32 request = requests_at + 16 * static_cast<u32>(s);
    call(func_80011488, {static_cast<u32>(s), static_cast<u32>(id), static_cast<u32>(frame), request,
                         override_angles, flags});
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

extern "C" void __wrap__Z16start_pi_dma_ctxPhP13guest_context(std::uint8_t* rdram, guest_context* ctx) {
    namespace rq = game::pi_io_request;
    namespace slots = game::anim_stream_slot;
    auto& n = neighbours();
    // The ROM copy's own pieces (asset tables at set-up) are not the streams' reads.
    const bool rom_copy = reg_u32(ctx, a1) == game::rom_dma::request;
    if (!rom_copy) {
        n.attempts++;
    }
    if (!rom_copy && n.busy_seen < n.busy_answers) {
        n.busy_seen++;
        set_reg(ctx, v0, 1);
        return;
    }
    if (!rom_copy) {
        n.busy_seen = 0;
    }
    const u32 r = reg_u32(ctx, a1);
    animation_test::Dma dma{reg_u32(ctx, a0),
                            r,
                            reg_u32(ctx, a2),
                            read_u8(rdram, r + rq::priority),
                            read_u32(rdram, r + rq::reply_queue),
                            read_u32(rdram, r + rq::memory),
                            read_u32(rdram, r + rq::device),
                            read_u32(rdram, r + rq::length),
                            {-1, -1}};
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
    if (read_s32(rdram, dma.queue + vetrin::guest_mesg_queue::valid_count) >=
        read_s32(rdram, dma.queue + vetrin::guest_mesg_queue::message_count)) {
        ADD_FAILURE() << "a read was started into a buffer whose last read nobody waited for";
    }
    __real__Z16start_pi_dma_ctxPhP13guest_context(rdram, ctx);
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
