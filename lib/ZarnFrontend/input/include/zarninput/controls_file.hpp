#pragma once

// "controls.json": the input profiles and the controller registry from one run
// to the next. The current form carries "version"; a document without it is
// read in the old form of two mapping objects. Written through ".temp" with the
// previous file kept as ".bak"; read with a fallback to the ".bak" copy, as a
// settings file (zarn/settings_file.hpp): a copy that does not parse is reported
// and kept aside.

#include "zarninput/controller_identity.hpp"
#include "zarninput/game_inputs.hpp"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <istream>
#include <string>

namespace zarninput {

inline constexpr int controls_file_version = 3;
inline constexpr const char* controls_file_name = "controls.json";

// Once at start-up, before any other profile: creates "keyboard_sp" (0) and
// "controller_sp" (1), sets the player table and reads the file. True when the
// document was read to its end.
bool load_controls(const std::filesystem::path& path);
// True when the new file replaced the old one.
bool save_controls(const std::filesystem::path& path);

// The mappings object in object[member] into the profile; a game input the
// object lacks gets the device's defaults. False when there is no such member.
bool load_profile_mappings(const nlohmann::json& object, std::int32_t profile, InputDevice device,
                           const std::string& member);
bool read_controls_file(const std::filesystem::path& path, nlohmann::json& document);
// One JSON value from the stream; text after it is ignored, and a number beyond
// the double range reads as the largest double of its sign.
bool parse_json_stream(std::istream& stream, nlohmann::json& document);
bool write_controls_file(const std::filesystem::path& path, const nlohmann::json& document);

nlohmann::json to_json_input_field(const InputField& field);
nlohmann::json to_json_device(InputDevice device);
InputDevice from_json_device(const nlohmann::json& value);
nlohmann::json to_json_controller_guid(const ControllerGuid& guid);
// The hash is computed anew from the four numbers. Throws the JSON library's
// error for a member that is missing, of another type, or a number outside the
// 32-bit unsigned range.
ControllerGuid from_json_controller_guid(const nlohmann::json& value);

} // namespace zarninput
