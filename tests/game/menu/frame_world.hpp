#pragma once

// The selection world with what one frame of the menu logic reaches: the
// section-8 pieces between the logic and its navigation block as stand-ins
// that follow their chain, recording stand-ins for the screen steps and
// overlay A's command logic not written yet, and the logic's guest frame set
// up the way the navigation entries expect to find it.

#include "selection_world.hpp"

#include <array>

namespace menu_test {

// The caller's registers the logic's frame keeps: s0..s5, then ra.
inline constexpr std::array<u32, 7> caller_registers = {0x51000000, 0x51000001, 0x51000002, 0x51000003,
                                                        0x51000004, 0x51000005, 0x8011EB44};

// The six halfwords the cell-position stand-in writes: three (x, y) points.
extern std::array<s16, 6> grid_points;

class FrameWorld : public SelectionWorld {
public:
    FrameWorld();

    // Screen s current with its cursor on item c.
    void show(u32 screen, u32 cursor);
    // Item j of panel n: flags, description type byte, action code and
    // navigation bytes (up, down, left, right).
    void nav(u32 panel, u32 j, u8 up, u8 down, u8 left, u8 right);
    void action(u32 panel, u32 j, s16 code);
    void count(u32 panel, u8 items);
    void buttons(u16 held, u16 fresh, u16 pressed);

    // Puts the caller's registers, runs the main logic and checks nothing.
    void run_logic();
    // Enters a navigation entry inside a frame of the main logic as it would
    // be left at the hand-over: s1, s2, s3 as given, the caller's registers saved.
    void enter(zarn::GuestFunction* fn, u32 s1, u32 s2, u32 s3);
    // The caller's stack pointer and whether sp, ra and s0..s5 came back.
    u32 caller_sp() const { return caller_sp_; }
    bool caller_restored() const;

    // The sounds played, in order (sound effect ids of the play call).
    std::vector<u32> sounds() const;

private:
    u32 caller_sp_ = 0;
};

} // namespace menu_test
