#include "vetrin/input.hpp"

namespace vetrin {

// The input table's storage, until the OS layer's store of all host tables is
// linked: its definitions replace these.

namespace {
InputCallbacks input_table{};
}

[[gnu::weak]] void set_input_callbacks(const InputCallbacks* callbacks) {
    input_table = callbacks != nullptr ? *callbacks : InputCallbacks{};
}

[[gnu::weak]] const InputCallbacks& input_callbacks() {
    return input_table;
}

} // namespace vetrin
