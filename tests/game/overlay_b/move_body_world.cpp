/*
 * Sets up the guest memory that the movement tests run in and reads the results back out of the
 * call log. The constructor writes the side tables and limits into the ROM's overlay segment,
 * loads the overlay, then fills animations, actors and the frame block in memory. Tests put an
 * actor in a state, run a body by its address and compare what the log recorded. The log and its
 * scripted answers are reached through neighbours(), which outlives one world, so the constructor
 * resets both.
 */
#include "move_body_world.hpp"

#include "overlay_b_neighbours.hpp"

#include "game/overlay_b/animation/actor_animation.hpp"
#include "game/overlay_b/profile_record.hpp"

#include <ostream>

namespace overlay_b_test {

namespace {

namespace actor = game::actor_record;
using namespace move_world;

// Every animation id the bodies start, and the ones tests start them from.
constexpr s16 animation_ids[] = {
    5649, 5650, 5651, 5652, 5684, 5721, 5722, 5727, 5728, 5807, 5808, 5809, 5810, 5811, 5812, 5839,
    5840, 5841, 5842, 5843, 5876, 5877, 5878, 5879, 5880, 5881, 5882, 5883, 5884, 5885, 5886, 5893,
    5894, 5895, 5897, 5899, 5900, 5901, 5903, 5904, 5908, 5909, 5910, 6344, 6581, 6619, 6620,
};

// Writes to the ROM segment, not to guest memory, so it has to run before load_overlay.
void place(RomSegment overlay) {
    for (u32 s = 0; s < 4; s++) {
        overlay.put_u32(0x8014E5F0 + 4 * s, static_cast<u32>(along_angles[s]));
        overlay.put_u32(0x8014E600 + 4 * s, static_cast<u32>(outward_angles[s]));
        overlay.put_u32(0x8014E610 + 4 * s, static_cast<u32>(corner_angles[s]));
        overlay.put_u32(0x8014E620 + 4 * s, static_cast<u32>(edge_angles[s]));
        overlay.put_u16(0x8014E630 + 2 * s, side_masks[s]);
        // Each side has an x, z pair of floats, hence the stride of 8: side 2 of positions_a lies
        // at 0x8014DF30.
        overlay.put_f32s(0x8014DF20 + 8 * s, {positions_a[s][0], positions_a[s][1]});
        overlay.put_f32s(0x8014DF40 + 8 * s, {positions_b[s][0], positions_b[s][1]});
        overlay.put_f32s(0x8014E5D0 + 8 * s, {positions_c[s][0], positions_c[s][1]});
    }
    // Walls far outside the actors, with the wall test's doubles.
    const std::pair<u32, double> doubles[] = {
        {0x801532F0, -5.0},   {0x801532F8, 5.0},    {0x80153300, 0.5},     {0x80153308, 5000.0},
        {0x80153310, 5000.0}, {0x80153318, 5001.0}, {0x80153320, -1000.0}, {0x80153328, 1000.0},
    };
    for (const auto& [address, value] : doubles) {
        overlay.put_f64(address, value);
    }
    // Seventeen records of four floats, 16 bytes apart, the last at 0x8014ED1C. All hold the same
    // limits, so the kind a body looks up does not change the outcome.
    for (u32 kind = 0; kind < 17; kind++) {
        overlay.put_f32s(0x8014EC1C + 16 * kind, {1000.0f, 1000.0f, -1000.0f, -1000.0f});
    }
}

} // namespace

MoveBodyWorld::MoveBodyWorld(const std::map<s16, s16>& other_frames) {
    place(rom().overlay());
    load_overlay();
    for (const s16 id : animation_ids) {
        const auto other = other_frames.find(id);
        // An id missing from other_frames gets the 12 frames of move_world::frames; an id in the
        // map but not in animation_ids is ignored. Naming the parameter frames, as the header
        // does, would hide that constant here.
        animations_.add({.id = id, .frames = other != other_frames.end() ? other->second : frames});
    }
    animations_.set_up();
    for (u32 i = 0; i < 4; i++) {
        // The actors stand at x = -150, -50, 50 and 150, all at z = 30.
        const u32 r = put_actor(i, -150.0f + 100.0f * static_cast<float>(i), 30.0f);
        // Flipping the lowest bit pairs 0 with 1 and 2 with 3, each linked to the other.
        put_u8(r + actor::linked_index, static_cast<u8>(i ^ 1));
        put_u32(r + actor::profile_record, profile(i));
        for (const u32 link :
             {actor::leader_index, actor::aux_link_index, actor::target_index, actor::second_link_index}) {
            put_u8(r + link, actor::no_link);
        }
    }
    put_u8(block + 0x00, 0);
    put_u8(block + 0x01, 1);
    put_u32(block + game::actor_frame_context::current_actor, a());
    put_u32(block + game::actor_frame_context::linked_actor, l());
    // The reset must come before the answer is set, or it would wipe it.
    neighbours() = Neighbours{};
    neighbours().answers["func_8013C3C0"] = {static_cast<u32>(chosen)};
}

// Writes the two fields directly instead of calling a state-entry routine, so entries() does not
// list it.
void MoveBodyWorld::put_state(u32 r, s16 s, s16 k) {
    put_u16(r + actor::state_id, static_cast<u16>(s));
    put_u16(r + actor::sub_step, static_cast<u16>(k));
}

void MoveBodyWorld::start(u32 r, s16 id) {
    call_address(0x8013B744, {r, static_cast<u32>(static_cast<s32>(id)), 0});
}

void MoveBodyWorld::run(u32 body) {
    call_address(body, {block});
}

// Keeps the log's order across the three entry routines; a form of 0 marks a call that is none of
// them and is dropped.
std::vector<MoveBodyWorld::Entry> MoveBodyWorld::entries() const {
    std::vector<Entry> out;
    for (const Call& c : neighbours().calls) {
        const char form = c.name == "func_800F4F50"   ? 'p'
                          : c.name == "func_800F4EC0" ? 'h'
                          : c.name == "func_800F4FE0" ? 'u'
                                                      : 0;
        if (form != 0) {
            out.push_back({c.args[0], c.args[1], form});
        }
    }
    return out;
}

// Codes for every actor are mixed here, since the record in args[0] is not checked.
std::vector<u32> MoveBodyWorld::codes() const {
    std::vector<u32> out;
    for (const Call& c : calls_of("func_8013B5B0")) {
        out.push_back(c.args[1]);
    }
    return out;
}

std::vector<std::pair<s16, u32>> MoveBodyWorld::played(u32 r) const {
    std::vector<std::pair<s16, u32>> out;
    for (const Call& c : calls_of("func_8013B744")) {
        if (c.args[0] == r) {
            out.emplace_back(static_cast<s16>(c.args[1]), c.args[2]);
        }
    }
    return out;
}

void PrintTo(const MoveBodyWorld::Entry& e, std::ostream* out) {
    *out << "{actor 0x" << std::hex << e.actor << std::dec << " state " << e.state << " '" << e.form << "'}";
}

} // namespace overlay_b_test
