#pragma once

// Counts the SI event messages the serial emulation posts: through the events
// service when it is linked, otherwise through a stand-in for it.

namespace zarn::test {

int si_done_posts();

} // namespace zarn::test
