#pragma once

// For death tests of fault reports on the program's threads: a reporter that
// names the thread that overflowed, and a call that overflows the stack it runs on.

namespace zarn::test {

// Installs a fault reporter that prints "fault report code=<8 hex digits> on
// <thread name>" to standard error: the name of the thread that ran
// overflow_the_stack, else of the thread the report runs on.
void report_faults_by_thread();

// Notes the calling thread's name, then recurses until its stack is gone.
int overflow_the_stack(int depth = 0);

} // namespace zarn::test
