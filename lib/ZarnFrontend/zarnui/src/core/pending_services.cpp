// The prompt context's set-up for programs that link the UI core without the prompt.

#include "zarnui/config_pages.hpp"
#include "zarnui/ui_state.hpp"

#include <string>

namespace zarnui {

__attribute__((weak)) void init_prompt_context() {}

} // namespace zarnui
