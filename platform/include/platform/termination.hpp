#pragma once

// The system asking the program to end: a termination or interrupt signal (a
// desktop logout, `kill`, Ctrl+C) on POSIX, a console's Ctrl+C or Ctrl+Break
// on Windows. Once the handler is in place such a request only raises a flag,
// which the program's own loop reads and answers the way it answers Quit.

namespace platform {

// Takes the requests over from the system's default (which ends the process
// at once). A second request while the first is still being answered ends the
// process the system's way.
void install_termination_handler();

// Whether a request has come since the handler was installed.
bool termination_requested();

} // namespace platform
