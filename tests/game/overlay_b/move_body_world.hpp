#pragma once

// The match world for the movement body, its response decision and action
// choices, and the reaction, countdown and side-run bodies: the overlay's
// side tables (each side's angles, positions and masks distinct, so a body
// that reads another table shows), the square's limits, the animations the
// bodies start (12 frames unless a test asks otherwise), actors 0..3 apart
// in play with profiles of their own, actor 0 current with actor 1 linked,
// and the random pool scripted by the test. Calls the tests steer are
// answered at the link (overlay_b_answer); every other routine runs.

#include "overlay_b_animations.hpp"
#include "overlay_b_world.hpp"
#include "scripted_pool.hpp"

#include "game/overlay_b/actor_frame_context.hpp"
#include "game/overlay_b/actor_record.hpp"

#include <map>
#include <string>
#include <vector>

namespace overlay_b_test {

namespace move_world {

inline constexpr u32 block = game::actor_frame_context::address;
// Side tables, by side 0..3.
inline constexpr s32 along_angles[4] = {16, 1040, -2032, -1008};                     // 0x8014E5F0
inline constexpr s32 outward_angles[4] = {2000, -980, -60, 1100};                    // 0x8014E600
inline constexpr s32 corner_angles[4] = {300, 1300, -1700, -700};                    // 0x8014E610
inline constexpr s32 edge_angles[4] = {-300, 700, 1800, -1300};                      // 0x8014E620
inline constexpr u16 side_masks[4] = {0x0010, 0x0020, 0x0040, 0x0080};               // 0x8014E630
inline constexpr float positions_a[4][2] = {{11, 12}, {13, 14}, {15, 16}, {17, 18}}; // 0x8014DF20
inline constexpr float positions_b[4][2] = {{21, 22}, {23, 24}, {25, 26}, {27, 28}}; // 0x8014DF40
inline constexpr float positions_c[4][2] = {{31, 32}, {33, 34}, {35, 36}, {37, 38}}; // 0x8014E5D0
inline constexpr s16 frames = 12;
// What the animation chooser answers unless a test says otherwise.
inline constexpr s16 chosen = 5650;

} // namespace move_world

class MoveBodyWorld : public OverlayBWorld {
public:
    // Animations of other frame counts by id.
    explicit MoveBodyWorld(const std::map<s16, s16>& frames = {});

    static u32 a() { return actor(0); }
    static u32 l() { return actor(1); }
    static u32 profile(u32 i) { return data_at + 0x40 * i; }

    void held(u16 buttons) { put_u16(move_world::block + game::actor_frame_context::buttons_a, buttons); }
    void pressed(u16 buttons) { put_u16(move_world::block + game::actor_frame_context::buttons_b, buttons); }
    void stick(s16 code) {
        put_u16(move_world::block + game::actor_frame_context::stick_active, static_cast<u16>(code));
    }

    s16 half(u32 record, u32 field) const { return static_cast<s16>(u16_at(record + field)); }
    void put_half(u32 record, u32 field, s32 value) { put_u16(record + field, static_cast<u16>(value)); }
    s32 word(u32 record, u32 field) const { return static_cast<s32>(u32_at(record + field)); }
    void put_word(u32 record, u32 field, s32 value) { put_u32(record + field, static_cast<u32>(value)); }

    // Actor record r in state s at sub-step k, as the state step leaves it
    // between frames.
    void put_state(u32 r, s16 s, s16 k);
    // Starts animation id on record r through the game's setter.
    void start(u32 r, s16 id);
    // One call of the body at address `body` for the block: through the function lookup.
    void run(u32 body);

    // The states entered since the log was cleared, in order: {actor, state, form}
    // where form is 'p' (plain), 'h' (next frame) or 'u' (unpairing).
    struct Entry {
        u32 actor;
        u32 state;
        char form;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries() const;
    // The control codes applied, in order.
    std::vector<u32> codes() const;
    // The animations played on record r: {id, mode}.
    std::vector<std::pair<s16, u32>> played(u32 r) const;

    ScriptedPool& pool() { return pool_; }

private:
    MatchAnimations animations_{*this};
    ScriptedPool pool_{*this};
};

void PrintTo(const MoveBodyWorld::Entry& e, std::ostream* out);

} // namespace overlay_b_test
