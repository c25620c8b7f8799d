#pragma once

// What only tests reach of the microcode routing: the return to the start.

#include "zarn_host/rsp_routing.hpp"

namespace zarn_host {

// Forgets the counters and the histogram; the audio dump follows the audio_log switch
// unless told otherwise.
void reset_rsp_routing(std::optional<bool> audio_log = std::nullopt);

} // namespace zarn_host
