#pragma once

// Settings files (configuration pages, mod configurations, "controls.json") as
// a user may have edited or damaged them. One out-of-range number does not cost
// the rest of the file, and a file that cannot be used is reported and kept
// where no save reaches it, so that neither the next save nor the one after
// makes the damaged bytes the backup or drops them.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace zarn {

// Larger files are refused unread. assumed: far above any real settings file (a
// page holds well under a kilobyte, "controls.json" about 8 KB a profile, so this
// is some 500 profiles); parsing a file of this size takes about a second at worst.
inline constexpr std::uintmax_t settings_file_size_limit = 4u << 20;

// What may follow the document in the text.
enum class TrailingText { Refused, Ignored };

// Parses one JSON value. A number beyond the range of a double reads as the
// largest finite double of its sign, so one such number does not refuse the
// whole text; every reader then treats it as the huge number it is. False, with
// what was wrong in `error` (one line of printable text), when the text is no
// JSON.
bool parse_settings_json(std::string_view text, nlohmann::json& document, TrailingText trailing, std::string& error);

// The same over the rest of an open stream, read up to the size limit; false,
// with why, when the stream cannot be read, holds more or is no JSON.
bool parse_settings_stream(std::istream& stream, nlohmann::json& document, TrailingText trailing, std::string& error);

// Why a parsed document cannot be used, or nothing when it can.
using SettingsDocumentCheck = std::function<std::optional<std::string>(const nlohmann::json&)>;

// The check of a file whose top level is an object, as every settings file's is.
std::optional<std::string> top_level_object_problem(const nlohmann::json& document);

// Reads the settings file at the path, or its ".bak" copy when the file itself
// does not read; false when neither does, and the caller's defaults stay. A file
// that is missing is no fault. Each of the two that is there but cannot be used
// is told to the player (zarn/file_notices.hpp) in one line that names it (as
// `what`, such as "Settings file") and says what was wrong. One that is damaged
// (larger than the limit, no JSON, or refused by the check) is moved to the
// first free name of path + ".damaged", ".damaged.2", ..., which no save
// writes, so the next save cannot make it the backup; the other copy stays as
// it is.
bool read_settings_file(const std::filesystem::path& path, nlohmann::json& document, TrailingText trailing,
                        const SettingsDocumentCheck& check = {}, std::string_view what = "Settings file");

} // namespace zarn
