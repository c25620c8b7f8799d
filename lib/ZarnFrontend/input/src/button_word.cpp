/*
 * Builds the 16-bit button word from a set of mappings or a profile index, ORing in the mask of
 * each pressed input; bits already set stay, so several profiles can share one word.
 */
#include "zarninput/button_word.hpp"

#include "zarninput/controller_read.hpp"

namespace zarninput {

void get_mapping_buttons(std::uint16_t& buttons, int controller, const InputMappings& mappings) {
    for (const auto& [input, mask] : console_button_bits) {
        if (get_binding_pressed(controller, mappings[static_cast<std::size_t>(input)])) {
            buttons = static_cast<std::uint16_t>(buttons | mask);
        }
    }
}

void get_profile_buttons(std::uint16_t& buttons, int controller, std::int32_t profile) {
    if (profile < 0) {
        return;
    }
    get_mapping_buttons(buttons, controller, get_profile_mappings(profile));
}

} // namespace zarninput
