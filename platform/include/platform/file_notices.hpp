#pragma once

// What went wrong with the player's own files: a save, pak or settings file
// that is damaged, a file whose new contents could not be stored, a data
// folder that cannot be written. Any thread may tell; each line goes to
// standard error (the log) at once and waits for the UI, which shows the
// waiting lines of one kind in one box over the launcher, the configuration
// window or the game. Lines hold no text copied from a file unfiltered.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zarn {

enum class FileNoticeKind : std::uint8_t {
    Damaged,    // there, but it could not be used
    NotWritten, // its new contents are not stored
};

// Queues one line (made printable). A line equal to one still waiting is
// dropped, so one fault told from several places is told once.
void tell_player(FileNoticeKind kind, std::string_view line);

// `what` names the kind of file ("Settings file", "Save file"); `reason` says
// what is wrong with it; `kept` is where it was moved (empty when it stayed,
// then `keep_error` says why); `instead` what is used in its place, starting
// with "; " (or empty). The box gives the file's name a line of its own, the
// reason and the rest the line below; the log has both on one line.
void tell_damaged_file(std::string_view what, const std::filesystem::path& file, std::string_view reason,
                       const std::filesystem::path& kept, std::string_view keep_error, std::string_view instead);

// The file's new contents could not be stored, for the reason given; said of
// the file as the failed write left it: the old one whole, none on disk yet,
// or a folder standing where it belongs.
void tell_unwritten_file(const std::filesystem::path& file, const std::error_code& reason);

// The same for new contents that were meant to replace the file: when the file
// already holds exactly those bytes nothing is lost, and the failure only goes
// to the log (a page written again unchanged as the window opens).
void tell_unwritten_change(const std::filesystem::path& file, std::string_view contents, const std::error_code& reason);

// Nothing can be stored in the data folder.
void tell_unwritable_data_folder(const std::filesystem::path& folder, const std::error_code& reason);

struct FileNotice {
    FileNoticeKind kind = FileNoticeKind::Damaged;
    std::string header;
    std::string text; // the files' entries, an empty line between two
};

// Takes every waiting line of the kind told first, as one notice; nothing when
// no line waits.
std::optional<FileNotice> take_file_notice();
bool file_notices_waiting();

// The text with every byte that is not part of a printable UTF-8 character
// (control characters, broken sequences) replaced by '?'.
std::string printable_text(std::string_view text);

// A path as the player reads it: UTF-8 whatever the system's narrow encoding,
// made printable.
std::string shown_path(const std::filesystem::path& path);

// The text with its first letter, when a lower-case ASCII one, in upper case:
// a reason told as a sentence of its own.
std::string capitalised(std::string_view text);

} // namespace zarn
