#include "platform/termination.hpp"

#include <windows.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<bool> termination_asked{false};

BOOL WINAPI on_termination_request(DWORD kind) {
    switch (kind) {
    // A console's close, logoff and shutdown end the process once the handler
    // returns, whatever it answers: those stay the system's.
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        // Asked again while the first answer is still on its way: the
        // system's own default, which ends the process.
        return termination_asked.exchange(true) ? FALSE : TRUE;
    default: return FALSE;
    }
}

} // namespace

void install_termination_handler() {
    SetConsoleCtrlHandler(on_termination_request, TRUE);
}

bool termination_requested() {
    return termination_asked.load();
}

} // namespace platform
