#pragma once

// The menu's character models on overlay A's four model slots: the menu world
// with the slot block, the real animation head table and the game's loader;
// the model layer's builders and the animation streamer are wrapped at the
// link and record their calls (slot_world.hpp), the object-record copy and
// the loader are recorded on their way. The dispatch the section-2 fragment
// continues at is recorded at the link with the registers and frame it gets.

#include "menu_world.hpp"
#include "slot_world.hpp"

#include "game/menu/selection/character_models.hpp"
#include "game/overlay_a/characters/model_slot.hpp"

#include <array>
#include <vector>

namespace model_test {

using namespace menu_test;
using slot_test::Call;
using slot_test::calls;
using slot_test::calls_named;
namespace ms = game::model_slot;
namespace models = game::menu_models;

inline constexpr u32 paths_at = 0x80AC0000;
inline constexpr u32 path_stride = 0x100;

// The section's doubles, each its own value.
inline constexpr double k_heading = 0.087890625; // 360 / 4096
inline constexpr double k_turn = 0.0029296875;
inline constexpr double k_zoom = 0.5;
inline constexpr double k_orbit = 0.000244140625; // 1 / 4096

struct Vec3 {
    float x;
    float y;
    float z;
};

struct PathPoint {
    s16 x;
    s16 z;
    u16 flags;
};

// What the dispatch got from the section-2 fragment on its last entry.
struct FragmentSeen {
    int entries = 0;
    u32 sp = 0;
    u32 s0 = 0;
    std::array<u32, 5> saved{}; // sp + 0x18 .. + 0x28
    u32 v0 = 0;                 // whether the case is valid
    u32 k = 0;                  // the case, in v1
    u32 t0 = 0;
    std::vector<u32> cases; // of every entry, in order
};
FragmentSeen& fragment();

class ModelWorld : public MenuWorld {
public:
    ModelWorld();

    u32 slot(u32 i) const { return slot_test::block_at + ms::size * i; }
    s16 half(u32 i, u32 field) const { return static_cast<s16>(u16_at(slot(i) + field)); }
    void set_half(u32 i, u32 field, s16 v) { put_u16(slot(i) + field, static_cast<u16>(v)); }
    float f32(u32 i, u32 field) const { return f32_at(slot(i) + field); }

    // The mode word, and the previous frame's copy (the same unless given).
    void set_mode(s32 mode);
    void set_mode(s32 mode, s32 previous);
    // Character and variant words of slot n.
    void wants(u32 n, s32 id, u32 variant = 0);
    // Slot n showing character id, loaded, shown and wanted as it is.
    void shown(u32 n, s16 id, u16 variant = 0);
    // func_8012DB64 for slot n with its words, as overlay A calls it.
    void update(u32 n);
    void put_path(u32 number, const std::vector<PathPoint>& points);
    void put_position(u32 n, float x, float y, float z);
    void put_word(u32 base, u32 n, u32 value) { put_u32(models::slot_word(base, n), value); }
    u32 word(u32 base, u32 n) const { return u32_at(models::slot_word(base, n)); }
    std::vector<std::string> builder_names() const;
    // The reference for a placed point: the SDK's matrix of a turn by ry
    // degrees about y moved by t, applied to p.
    Vec3 placed(float ry, Vec3 t, Vec3 p);
};

} // namespace model_test
