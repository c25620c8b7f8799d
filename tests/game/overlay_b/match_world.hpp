#pragma once

// A whole match on the HUD world: the HUD's tables as hud_frames.hpp places
// them, the graphics start-up and its queues as the game's boot leaves them,
// the pause menu's images and tables, and the graphics thread answering each
// frame request at once (the link wraps the runtime's send entry; the
// requests it took are kept in order).

#include "heap_view.hpp"
#include "hud_frames.hpp"

#include "game/overlay_b/match/match_loop.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace match_world {

using namespace hud_frames;
namespace loop = game::match_loop;
namespace pm = game::pause_menu;

// The request words the graphics thread took, in order (0: a step without drawing).
std::vector<u32>& frame_requests();
// What the pads hold from the next read on.
std::array<u16, 4>& held_buttons();
// When set, the graphics thread's drawing of a frame: it runs once a frame
// request is taken, with the request's FrameRequest (0: a step without drawing).
std::function<void(u8* rdram, guest_context* ctx, u32 request)>& frame_drawing();
// When set, the graphics task thread: it takes each task request handed to it.
std::function<void(u8* rdram, u32 task_request)>& task_taken();

// The pause menu's tables as the tests give them: image 1320 + k at
// (100 + 2k, 50 + k); item n highlighted by image 1357 - n, its arrow at image
// 1333 + n; the panel opening by the offsets below.
inline constexpr s16 image_x(u32 k) {
    return static_cast<s16>(100 + 2 * k);
}
inline constexpr s16 image_y(u32 k) {
    return static_cast<s16>(50 + k);
}
inline constexpr s8 opening_offsets[7] = {0, 5, 10, 20, 35, 50, 60};

// What the four pads hold by frame, and the phase machine's step by frame.
using PadScript = std::map<u32, std::array<u16, 4>>;
using PhaseScript = std::function<void(u32 frame, u8* rdram)>;

class MatchFrame : public HudFrame {
protected:
    MatchFrame();
    ~MatchFrame() override;

    // Slot i's model id (negative: empty), and its variant word.
    void put_model(u32 i, s16 id, u32 variant = 0);
    // Pad i's newly pressed buttons for the next read.
    void press(u32 i, u16 buttons);
    // File id of the archive holds bytes, from the next load on.
    void put_file(u32 id, const std::vector<u8>& bytes);

    // The heap set up, so that counts of its blocks walk one arena.
    void start_heap();

    // A match through the overlay's entry, scripted frame by frame: pads[f]
    // is what the four pads hold at frame f's read (nothing when absent), and
    // phase(f) runs as the phase machine's step in frame f. Frame f is the
    // loop's iteration f; the teardown's read comes after the last.
    void run_match(const PadScript& pads, const PhaseScript& phase);
    // The calls recorded in each frame of the last match (the set-up's in none).
    std::vector<std::vector<Call>> frames() const;
    u32 frame_now() const { return frame_; }

    // The heap's allocated blocks, in address order.
    std::vector<heap_view::Block> allocated() const;

private:
    void put_game_data();
    void put_venue_tables();
    u32 frame_ = 0;
};

} // namespace match_world
