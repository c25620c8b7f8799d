#pragma once

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#endif

namespace zarn::test {

// How a child process ends when it touches memory it may not: SIGSEGV on POSIX,
// the access-violation exception code as exit status on Windows.
inline auto KilledByMemoryFault() {
#ifdef _WIN32
    return testing::ExitedWithCode(static_cast<int>(0xC0000005u));
#else
    return testing::KilledBySignal(SIGSEGV);
#endif
}

} // namespace zarn::test
