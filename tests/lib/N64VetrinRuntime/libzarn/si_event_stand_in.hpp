#pragma once

// Counts the SI event messages the serial emulation posts, standing in for the
// events service in these tests.

namespace zarn::test {

int si_done_posts();

} // namespace zarn::test
