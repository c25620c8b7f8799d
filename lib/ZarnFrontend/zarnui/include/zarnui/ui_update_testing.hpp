#pragma once

// What only tests reach of the UI's frame: the return to the start and a clock
// of their own.

#include "zarnui/ui_update.hpp"

namespace zarnui {

void set_ui_clock(UiClock clock);

// The frame state of a fresh process: no held key, no size given, the cursor
// hidden, the hint and the menu's log line not yet written, the queues empty
// and open (tests).
void reset_ui_frame_state();

} // namespace zarnui
