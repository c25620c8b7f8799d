#pragma once

#include <chrono>

namespace zarn_host {

// Every wait of the diagnostic threads goes through here, so tests need not sit through them.
using SleepFunction = void (*)(std::chrono::milliseconds duration);

void set_diagnostic_sleep(SleepFunction sleep); // null restores the real sleep
void diagnostic_sleep(std::chrono::milliseconds duration);

} // namespace zarn_host
