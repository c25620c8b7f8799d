#pragma once

// What only tests reach of the task threads: whether the VI thread runs.

#include "vetrin/rsp_tasks.hpp"

namespace vetrin {

// Whether events_init started the VI thread and it has not been joined yet.
bool is_vi_thread_started();

} // namespace vetrin
