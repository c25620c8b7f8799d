#pragma once

// The opened controllers behind controllers.hpp and the one lock over them,
// held also while SDL is asked about a listed controller.

#include "zarninput/controllers.hpp"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace zarninput {

struct ControllerTable {
    std::mutex mutex;
    std::unordered_map<std::int32_t, ControllerState> opened;
    std::vector<SDL_GameController*> list;
};

ControllerTable& controller_table();

// The joystick instance id of a controller handle; -1 without a joystick.
std::int32_t instance_id_of(SDL_GameController* controller);

} // namespace zarninput
