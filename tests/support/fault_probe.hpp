#pragma once

// For death tests of fault reports on the program's threads: a reporter that
// names the thread it runs on, and a call that overflows the stack it runs on.

namespace zarn::test {

// Installs a fault reporter that prints "fault report code=<8 hex digits> on
// <thread name>" to standard error.
void report_faults_by_thread();

// Recurses until the calling thread's stack is gone.
int overflow_the_stack(int depth = 0);

} // namespace zarn::test
