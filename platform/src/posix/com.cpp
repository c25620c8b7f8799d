#include "platform/com.hpp"

namespace platform {

ComStart start_com() {
    return {true, false};
}

void stop_com() {}

} // namespace platform
