#pragma once

namespace platform {

struct ComStart {
    bool usable = false;    // COM can be used on this thread
    bool must_stop = false; // this start owes a stop_com on the same thread
};

// Starts COM on the calling thread, apartment-threaded without OLE1 DDE, for the
// native file dialogs. A thread already started in another mode counts as usable.
ComStart start_com();
void stop_com();

} // namespace platform
