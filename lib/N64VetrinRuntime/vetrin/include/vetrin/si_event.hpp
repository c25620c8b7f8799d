#pragma once

// The one events service the serial emulation needs: after every transfer it
// posts the message the game bound to the SI event (event 5).

namespace vetrin {

// Posts the SI binding's message as an external message (retried while the
// queue is full) when a queue is bound; nothing otherwise.
void send_si_done();

} // namespace vetrin
