#include "platform/file_notices.hpp"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <utility>
#include <vector>

namespace zarn {

namespace {

// assumed: the headers of the two boxes and the lines for files that cannot be
// stored; the lines for damaged files follow the settings reader's own form.
constexpr const char* damaged_header = "Some of your files could not be read";
constexpr const char* not_written_header = "Some changes could not be saved";
// "{file}" and "{reason}" stand for the path and the system's reason.
constexpr std::string_view not_written_line =
    "\"{file}\" could not be saved ({reason}); the file on disk is as it was.";
constexpr std::string_view not_written_new_line =
    "\"{file}\" could not be saved ({reason}); there is no copy of it on disk yet.";
constexpr std::string_view folder_in_place_line =
    "\"{file}\" could not be saved: a folder stands where the file belongs.";
constexpr std::string_view folder_line =
    "The data folder \"{file}\" cannot be written ({reason}): settings, saves and mods are not kept until it can.";

// One file's entry: what it is, then (on a line of its own in the box) why and
// what happens instead; the log has both on one line.
struct Waiting {
    FileNoticeKind kind;
    std::string heading;
    std::string detail;
};

struct Notices {
    std::mutex mutex;
    std::vector<Waiting> lines;
};

// Never destroyed: save threads joined while the process exits still tell the
// player, and a first use there must not register a destructor with the exit
// that is running (the Windows runtime waits on its own exit lock for that).
Notices& notices() {
    static Notices* const instance = new Notices;
    return *instance;
}

// The length of the UTF-8 sequence of a printable character at the start of
// the text, 0 for a byte that starts none.
std::size_t printable_length(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return lead >= 0x20 && lead != 0x7F ? 1 : 0;
    }
    std::size_t length = 0;
    char32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; i++) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool overlong = code < smallest[length];
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // C1 control characters are as unprintable as the C0 ones.
    const bool control = code >= 0x80 && code < 0xA0;
    return overlong || surrogate || control || code > 0x10FFFF ? 0 : length;
}

std::string formatted(std::string_view form, const std::string& file, const std::string& reason) {
    std::string text(form);
    for (const auto& [mark, value] :
         {std::pair{std::string_view("{reason}"), &reason}, std::pair{std::string_view("{file}"), &file}}) {
        if (const std::size_t at = text.find(mark); at != std::string::npos) {
            text.replace(at, mark.size(), *value);
        }
    }
    return text;
}

void tell_entry(FileNoticeKind kind, std::string_view heading, std::string_view detail) {
    Waiting entry{kind, printable_text(heading), printable_text(detail)};
    const std::string logged = entry.heading + (entry.detail.empty() ? "" : " " + entry.detail);
    std::fprintf(stderr, "%s\n", logged.c_str());
    std::fflush(stderr);
    Notices& n = notices();
    std::lock_guard lock(n.mutex);
    const bool waiting = std::any_of(n.lines.begin(), n.lines.end(), [&](const Waiting& w) {
        return w.kind == kind && w.heading == entry.heading && w.detail == entry.detail;
    });
    if (!waiting) {
        n.lines.push_back(std::move(entry));
    }
}

} // namespace

std::string capitalised(std::string_view text) {
    std::string out(text);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') {
        out[0] = static_cast<char>(out[0] - 'a' + 'A');
    }
    return out;
}

std::string printable_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = printable_length(text);
        if (length == 0) {
            out += '?';
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

std::string shown_path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return printable_text(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
}

void tell_player(FileNoticeKind kind, std::string_view line) {
    tell_entry(kind, line, "");
}

void tell_damaged_file(std::string_view what, const std::filesystem::path& file, std::string_view reason,
                       const std::filesystem::path& kept, std::string_view keep_error, std::string_view instead) {
    const std::string heading = std::string(what) + " \"" + shown_path(file) + "\" cannot be read.";
    std::string detail = capitalised(reason);
    if (!kept.empty()) {
        detail += ". It is kept as \"" + shown_path(kept) + "\"";
    } else if (!keep_error.empty()) {
        detail += ", and it could not be kept aside (" + std::string(keep_error) + ")";
    }
    detail += instead;
    detail += ".";
    tell_entry(FileNoticeKind::Damaged, heading, detail);
}

void tell_unwritten_file(const std::filesystem::path& file, const std::error_code& reason) {
    // Said of the file as the failed write left it: the old file stays whole,
    // a new one is not there at all, and a folder in its place is the reason.
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::symlink_status(file, error).type();
    std::string_view form = not_written_line;
    if (type == std::filesystem::file_type::directory) {
        form = folder_in_place_line;
    } else if (type == std::filesystem::file_type::not_found) {
        form = not_written_new_line;
    }
    tell_player(FileNoticeKind::NotWritten, formatted(form, shown_path(file), reason.message()));
}

void tell_unwritten_change(const std::filesystem::path& file, std::string_view contents,
                           const std::error_code& reason) {
    std::ifstream stream(file, std::ios::in | std::ios::binary);
    std::string stored(contents.size() + 1, '\0');
    stream.read(stored.data(), static_cast<std::streamsize>(stored.size()));
    stored.resize(static_cast<std::size_t>(stream.gcount()));
    if (stream.is_open() && stored == contents) {
        std::fprintf(stderr, "[qzv] %s was not written again (%s); it already holds the same contents\n",
                     shown_path(file).c_str(), reason.message().c_str());
        return;
    }
    tell_unwritten_file(file, reason);
}

void tell_unwritable_data_folder(const std::filesystem::path& folder, const std::error_code& reason) {
    tell_player(FileNoticeKind::NotWritten, formatted(folder_line, shown_path(folder), reason.message()));
}

std::optional<FileNotice> take_file_notice() {
    Notices& n = notices();
    std::lock_guard lock(n.mutex);
    if (n.lines.empty()) {
        return std::nullopt;
    }
    FileNotice notice;
    notice.kind = n.lines.front().kind;
    notice.header = notice.kind == FileNoticeKind::Damaged ? damaged_header : not_written_header;
    std::vector<Waiting> rest;
    for (Waiting& waiting : n.lines) {
        if (waiting.kind == notice.kind) {
            // Each file's entry set apart from the next by an empty line.
            notice.text += (notice.text.empty() ? "" : "\n\n") + waiting.heading;
            if (!waiting.detail.empty()) {
                notice.text += "\n" + waiting.detail;
            }
        } else {
            rest.push_back(std::move(waiting));
        }
    }
    n.lines = std::move(rest);
    return notice;
}

bool file_notices_waiting() {
    Notices& n = notices();
    std::lock_guard lock(n.mutex);
    return !n.lines.empty();
}

} // namespace zarn
