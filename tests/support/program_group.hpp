#pragma once

// A started program and every process it starts, as one process group: the
// windows they show (found through the X server's resource extension, which
// knows the process behind each window, so that programs running side by side
// on one display and windows without a process id of their own, such as SDL's
// error box, are told apart), and their end.

#include "program_window.hpp"

#include <sys/types.h>

#include <vector>

struct _XDisplay;

namespace zarn::test {

// Makes this process the one that orphans of its children are handed to, so
// that it can reap what a killed program left behind.
void adopt_orphans();

// The viewable top-level windows of the processes in the group.
std::vector<unsigned long> group_windows(pid_t group);

// Ends every process of the group (the leader included) and reaps them: the
// leader's exit status as waitpid gives it, or -1 when it was reaped before.
int end_group(pid_t group);

// Whether a process of the group is still there (a zombie counts).
bool group_alive(pid_t group);

// The window's width, 0 when it cannot be read.
int window_width(unsigned long window);
// Where the window's top left corner lies on the screen; false when it cannot be read.
bool window_origin(unsigned long window, int& x, int& y);

// Brings the pointer to rest at (x, y) in the window without moving it over
// the window: a window of the test's own laid over it takes the move and then
// goes, as when a window over it closes. Whether the cover could be made.
bool rest_pointer_on(unsigned long window, int x, int y);

// Another program's window kept in its own pixels (redirected by the Composite
// extension while this lives), so that a picture of it never shows the windows
// of programs that overlap it on the same display.
class RedirectedWindow {
public:
    explicit RedirectedWindow(unsigned long window);
    ~RedirectedWindow();
    RedirectedWindow(const RedirectedWindow&) = delete;
    RedirectedWindow& operator=(const RedirectedWindow&) = delete;

    // Empty when the window cannot be read.
    Shot shot() const;

private:
    _XDisplay* display = nullptr;
    unsigned long window = 0;
};

} // namespace zarn::test
