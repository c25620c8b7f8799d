#include "zarn/config/settings_file.hpp"

#include "platform/backup_files.hpp"
#include "platform/file_notices.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace zarn {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* largest_double = "1.7976931348623157e308";
// A reason longer than this is cut: a parse error may quote a long token.
constexpr std::size_t reason_length_limit = 200;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Whether the JSON number token is finite in magnitude but beyond the double
// range. Anything that is no JSON number is left for the parser to refuse.
bool overflows_double(std::string_view token) {
    std::size_t p = 0;
    if (p < token.size() && token[p] == '-') {
        p++;
    }
    const std::size_t integer_start = p;
    while (p < token.size() && is_digit(token[p])) {
        p++;
    }
    const std::size_t integer_end = p;
    if (integer_end == integer_start) {
        return false;
    }
    std::size_t fraction_start = p;
    std::size_t fraction_end = p;
    if (p < token.size() && token[p] == '.') {
        fraction_start = ++p;
        while (p < token.size() && is_digit(token[p])) {
            p++;
        }
        fraction_end = p;
        if (fraction_end == fraction_start) {
            return false;
        }
    }
    long long exponent = 0;
    if (p < token.size() && (token[p] == 'e' || token[p] == 'E')) {
        p++;
        bool negative = false;
        if (p < token.size() && (token[p] == '+' || token[p] == '-')) {
            negative = token[p] == '-';
            p++;
        }
        const std::size_t digits_start = p;
        while (p < token.size() && is_digit(token[p])) {
            // Saturated far beyond any double exponent.
            exponent = std::min(exponent * 10 + (token[p] - '0'), 1'000'000'000'000LL);
            p++;
        }
        if (p == digits_start) {
            return false;
        }
        exponent = negative ? -exponent : exponent;
    }
    if (p != token.size()) {
        return false;
    }
    // The value is 0.d... x 10^magnitude with d its first non-zero digit.
    long long leading_zeros = 0;
    bool all_zero = true;
    for (std::size_t i = integer_start; i < fraction_end && all_zero; i++) {
        if (i == integer_end) {
            i = fraction_start;
            if (i == fraction_end) {
                break;
            }
        }
        if (token[i] != '0') {
            all_zero = false;
        } else {
            leading_zeros++;
        }
    }
    if (all_zero) {
        return false;
    }
    const long long magnitude = static_cast<long long>(integer_end - integer_start) - leading_zeros + exponent;
    if (magnitude != 309) {
        return magnitude > 309;
    }
    // Between 1e308 and 1e309: the parser itself decides, as it rounds.
    try {
        const json value = json::parse(token);
        return !value.is_number();
    } catch (const json::out_of_range&) {
        return true;
    } catch (const json::exception&) {
        return false;
    }
}

// The end of the run of characters a number token may hold.
std::size_t number_end(std::string_view text, std::size_t p) {
    while (p < text.size() && (is_digit(text[p]) || text[p] == '-' || text[p] == '+' || text[p] == '.' ||
                               text[p] == 'e' || text[p] == 'E')) {
        p++;
    }
    return p;
}

// The text with every number beyond the double range written as the largest
// finite double of its sign; strings are copied as they stand.
std::string with_saturated_numbers(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t p = 0;
    while (p < text.size()) {
        const char c = text[p];
        if (c == '"') {
            std::size_t end = p + 1;
            while (end < text.size() && text[end] != '"') {
                end += text[end] == '\\' ? 2 : 1;
            }
            end = std::min(end + 1, text.size());
            out.append(text.substr(p, end - p));
            p = end;
        } else if (c == '-' || is_digit(c)) {
            const std::size_t end = number_end(text, p);
            const std::string_view token = text.substr(p, end - p);
            if (overflows_double(token)) {
                if (token.front() == '-') {
                    out += '-';
                }
                out += largest_double;
            } else {
                out.append(token);
            }
            p = end;
        } else {
            out += c;
            p++;
        }
    }
    return out;
}

// The parser's message as one short line of printable text, without the part
// that quotes the text it last read.
std::string describe(const json::exception& error) {
    std::string text = error.what();
    if (const std::size_t prefix = text.find("] "); prefix != std::string::npos) {
        text.erase(0, prefix + 2);
    }
    if (const std::size_t quoted = text.find("; last read: "); quoted != std::string::npos) {
        const std::size_t expected = text.rfind("; expected ");
        text.erase(quoted, expected != std::string::npos && expected > quoted ? expected - quoted : std::string::npos);
    }
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) {
            c = '?';
        }
    }
    if (text.size() > reason_length_limit) {
        text.resize(reason_length_limit);
        text += "...";
    }
    return text;
}

// What the parser's failure means to a player, without its terms. assumed:
// these words, and the "not a settings file: " they follow.
std::string plain_reason(const json::exception& error, std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return "it is empty";
    }
    const auto* parse = dynamic_cast<const json::parse_error*>(&error);
    if (parse == nullptr) {
        return "it holds a value no setting can take";
    }
    const std::string what = error.what();
    const std::string at = " at byte " + std::to_string(parse->byte);
    // The parser takes a NUL byte for the end of the text: one where it stopped is no text.
    if (parse->byte >= 1 && parse->byte <= text.size() && text[parse->byte - 1] == '\0') {
        return "it holds bytes that are not text" + at;
    }
    if (what.find("unexpected end of input") != std::string::npos) {
        return "it ends early";
    }
    if (what.find("expected end of input") != std::string::npos) {
        return "more follows where it should end" + at;
    }
    if (what.find("UTF-8") != std::string::npos || what.find("control character") != std::string::npos) {
        return "it holds bytes that are not text" + at;
    }
    return "its text goes wrong" + at;
}

struct ParseFailure {
    std::string plain;  // what it means
    std::string detail; // the parser's own words
};

void parse_once(std::string_view text, json& document, TrailingText trailing) {
    json result;
    nlohmann::detail::json_sax_dom_parser<json> builder(result, true);
    json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, trailing == TrailingText::Refused);
    document = std::move(result);
}

bool parse_judged(std::string_view text, json& document, TrailingText trailing, ParseFailure& failure) {
    const auto failed = [&](const json::exception& error, std::string_view parsed) {
        failure = {plain_reason(error, parsed), describe(error)};
        return false;
    };
    try {
        parse_once(text, document, trailing);
        return true;
    } catch (const json::out_of_range& error) {
        // A number beyond the double range: read again with it saturated.
        constexpr int number_overflow = 406;
        if (error.id != number_overflow) {
            return failed(error, text);
        }
    } catch (const json::exception& error) {
        return failed(error, text);
    }
    const std::string saturated = with_saturated_numbers(text);
    try {
        parse_once(saturated, document, trailing);
        return true;
    } catch (const json::exception& error) {
        return failed(error, saturated);
    }
}

enum class Outcome {
    read,
    missing,
    unusable, // there, but its bytes could not be looked at
    damaged,  // its bytes were judged and found wanting
};

enum class TextRead { read, too_large, failed };

// The rest of the stream into text, up to the size limit.
TextRead read_bounded_text(std::istream& stream, std::string& text) {
    std::array<char, 1 << 14> chunk;
    while (stream.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || stream.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(stream.gcount()));
        if (text.size() > settings_file_size_limit) {
            return TextRead::too_large;
        }
    }
    return stream.bad() ? TextRead::failed : TextRead::read;
}

struct Judgement {
    Outcome outcome = Outcome::missing;
    std::string reason;
    fs::path kept;          // where a damaged file went
    std::string keep_error; // why it could not go there
};

Judgement judge(const fs::path& path, json& document, TrailingText trailing, const SettingsDocumentCheck& check) {
    Judgement j;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (!fs::exists(status)) {
        return j;
    }
    if (!fs::is_regular_file(status)) {
        j.outcome = Outcome::unusable;
        j.reason = fs::is_directory(status) ? "a folder stands where the file belongs" : "it is not a regular file";
        return j;
    }
    // A size taken from the text read is only known to pass the limit.
    auto too_large = [&](std::optional<std::uintmax_t> size) {
        j.outcome = Outcome::damaged;
        const std::string limit = std::to_string(settings_file_size_limit);
        j.reason = size
                       ? "it holds " + std::to_string(*size) + " bytes, more than the " + limit + " a settings file may"
                       : "it holds more than the " + limit + " bytes a settings file may";
        return j;
    };
    const std::uintmax_t size = fs::file_size(path, error);
    if (!error && size > settings_file_size_limit) {
        return too_large(size);
    }
    std::ifstream stream(path, std::ios::in | std::ios::binary);
    if (!stream.is_open()) {
        j.outcome = Outcome::unusable;
        j.reason = std::string("it cannot be opened: ") + std::strerror(errno);
        return j;
    }
    // Read up to the limit whatever the size said: the file may have grown since.
    std::string text;
    text.reserve(static_cast<std::size_t>(error ? 0 : size));
    switch (read_bounded_text(stream, text)) {
    case TextRead::read: break;
    case TextRead::too_large: return too_large(std::nullopt);
    case TextRead::failed:
        j.outcome = Outcome::unusable;
        j.reason = "reading it failed";
        return j;
    }
    json parsed;
    ParseFailure failure;
    if (!parse_judged(text, parsed, trailing, failure)) {
        j.outcome = Outcome::damaged;
        j.reason = "not a settings file: " + failure.plain + " (" + failure.detail + ")";
        return j;
    }
    if (check) {
        if (std::optional<std::string> refused = check(parsed)) {
            j.outcome = Outcome::damaged;
            j.reason = "not a settings file: " + *refused;
            return j;
        }
    }
    document = std::move(parsed);
    j.outcome = Outcome::read;
    return j;
}

void keep_aside(const fs::path& path, Judgement& j) {
    std::error_code error;
    j.kept = keep_damaged_file(path, error);
    if (error) {
        j.keep_error = error.message();
    }
}

void report(std::string_view what, const fs::path& path, const Judgement& j, const char* fallback) {
    tell_damaged_file(what, path, j.reason, j.kept, j.keep_error, fallback);
}

} // namespace

std::optional<std::string> top_level_object_problem(const json& document) {
    if (document.is_object()) {
        return std::nullopt;
    }
    return std::string("its top level is not an object");
}

bool parse_settings_json(std::string_view text, json& document, TrailingText trailing, std::string& error) {
    ParseFailure failure;
    if (parse_judged(text, document, trailing, failure)) {
        return true;
    }
    error = std::move(failure.detail);
    return false;
}

bool parse_settings_stream(std::istream& stream, json& document, TrailingText trailing, std::string& error) {
    if (!stream.good()) {
        error = "it cannot be opened";
        return false;
    }
    std::string text;
    switch (read_bounded_text(stream, text)) {
    case TextRead::read: break;
    case TextRead::too_large:
        error = "it holds more than the " + std::to_string(settings_file_size_limit) + " bytes a settings file may";
        return false;
    case TextRead::failed: error = "reading it failed"; return false;
    }
    return parse_settings_json(text, document, trailing, error);
}

bool read_settings_file(const fs::path& path, json& document, TrailingText trailing, const SettingsDocumentCheck& check,
                        std::string_view what) {
    const fs::path backup = with_suffix(path, ".bak");
    Judgement own = judge(path, document, trailing, check);
    if (own.outcome == Outcome::read) {
        return true;
    }
    Judgement copy = judge(backup, document, trailing, check);
    for (auto [file, j] : {std::pair{&path, &own}, std::pair{&backup, &copy}}) {
        if (j->outcome == Outcome::damaged) {
            keep_aside(*file, *j);
        }
    }
    const bool from_backup = copy.outcome == Outcome::read;
    const char* fallback = from_backup ? "; its backup is used instead" : "; the defaults are used instead";
    if (own.outcome != Outcome::missing) {
        report(what, path, own, fallback);
    }
    if (copy.outcome != Outcome::missing && !from_backup) {
        report(what, backup, copy, own.outcome == Outcome::missing ? fallback : "");
    }
    return from_backup;
}

} // namespace zarn
