/*
 * Turns markup text into elements in one forward pass, without recursion. ParseInto runs a Parser,
 * whose Run gathers character data in a buffer and hands whatever starts with '<' to ReadMarkup,
 * which picks the reader for a comment, CDATA section, declaration or tag. A stack of open
 * elements stands in for recursion: its last entry receives new text and children. Buffered text
 * must be flushed before the stack changes or a child is appended, or it would land in the wrong
 * place.
 */
#include "RmlParser.hpp"

#include "core/EventDispatcher.hpp"

#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/Factory.h"
#include "RmlUi/Core/Log.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Rml::markup {

namespace {

// Bounds the search for the ';' after an ampersand, so text full of lone ampersands is not scanned
// to its end for each of them.
constexpr std::size_t longest_entity = 32;

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}
bool is_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_name_start(char c) {
    return is_alpha(c) || c == '_' || c == ':';
}
bool is_name_char(char c) {
    return is_name_start(c) || is_digit(c) || c == '-' || c == '.';
}

// Checks nothing: the caller passes a code point up to 0x10FFFF that is no surrogate. The no-break
// space 0xA0 takes the second branch: 0xA0 >> 6 is 2, which gives the bytes 0xC2 0xA0.
void append_utf8(String& out, std::uint32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

// "#65", "#x41": a code point that UTF-8 can carry (no surrogates, not 0).
bool decode_numeric(std::string_view digits, std::uint32_t& code_point) {
    int base = 10;
    if (!digits.empty() && (digits.front() == 'x' || digits.front() == 'X')) {
        base = 16;
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return false;
    }
    std::uint32_t value = 0;
    for (const char c : digits) {
        std::uint32_t digit = 0;
        if (is_digit(c)) {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return false;
        }
        value = value * static_cast<std::uint32_t>(base) + digit;
        // Checked after each digit, so value is at most 0x10FFFF before the next multiplication
        // and cannot wrap, however many digits follow. "x41" goes from 4 to 4 * 16 + 1 = 65.
        if (value > 0x10FFFF) {
            return false;
        }
    }
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) {
        return false;
    }
    code_point = value;
    return true;
}

// Writes to out only on success, so append_decoded can still put the ampersand itself there after
// a false. Names are compared with their case: "LT" is unknown.
bool decode_entity(std::string_view name, String& out) {
    static constexpr std::pair<std::string_view, std::uint32_t> named[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0},
    };
    std::uint32_t code_point = 0;
    if (!name.empty() && name.front() == '#') {
        if (!decode_numeric(name.substr(1), code_point)) {
            return false;
        }
    } else {
        bool known = false;
        for (const auto& [entity, value] : named) {
            if (entity == name) {
                code_point = value;
                known = true;
                break;
            }
        }
        if (!known) {
            return false;
        }
    }
    append_utf8(out, code_point);
    return true;
}

// Appends raw with its entities decoded; an ampersand that starts no entity stays.
void append_decoded(String& out, std::string_view raw) {
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t amp = raw.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(i));
            return;
        }
        out.append(raw.substr(i, amp - i));
        // One character more than the longest name, so the ';' after a name of 32 characters is
        // still inside the window.
        const std::string_view rest = raw.substr(amp + 1, longest_entity + 1);
        const std::size_t semicolon = rest.find(';');
        if (semicolon != std::string_view::npos && decode_entity(rest.substr(0, semicolon), out)) {
            // For "&amp;" at 0 the semicolon is at 3 in rest, so reading goes on at 0 + 1 + 3 + 1
            // = 5. What was decoded is not read again, so it cannot form a second entity.
            i = amp + 1 + semicolon + 1;
        } else {
            out += '&';
            // Only the ampersand is consumed, because a real entity may follow directly, as in
            // "&&gt;".
            i = amp + 1;
        }
    }
}

// Keeps views into the markup text, for the input and for the tag names on the stack, so the text
// must outlive the object.
class Parser {
public:
    Parser(Element* parent, std::string_view rml) : in(rml) { open.push_back({parent, {}}); }

    void Run() {
        while (pos < in.size()) {
            if (in[pos] != '<') {
                std::size_t next = in.find('<', pos);
                if (next == std::string_view::npos) {
                    next = in.size();
                }
                append_decoded(text, in.substr(pos, next - pos));
                pos = next;
            } else {
                ReadMarkup();
            }
        }
        FlushText();
        // open[0] is the element parsed into and is never popped. Whatever lies above it was left
        // open, and counts as one problem at any depth.
        if (open.size() > 1) {
            Problem("a tag is not closed");
        }
        if (problems > 0) {
            Log::Message(Log::LT_WARNING, "Markup read with %d problem(s), the first: %s.", problems,
                         first_problem.c_str());
        }
    }

private:
    bool StartsWith(std::string_view prefix) const { return in.substr(pos, prefix.size()) == prefix; }

    void Problem(const String& what) {
        if (problems++ == 0) {
            first_problem = what;
        }
    }

    // Text collects until a tag opens or closes or the input ends, so the text on both sides of a
    // comment or CDATA section ends up in one element.
    void FlushText() {
        if (!text.empty()) {
            Factory::InstanceElementText(open.back().first, text);
            text.clear();
        }
    }

    // Skips to just after terminator, or to the end (reporting what was left open).
    void SkipPast(std::string_view terminator, const char* unterminated) {
        const std::size_t end = in.find(terminator, pos);
        if (end == std::string_view::npos) {
            Problem(unterminated);
            pos = in.size();
        } else {
            pos = end + terminator.size();
        }
    }

    std::string_view ReadName(std::size_t& at) const {
        const std::size_t start = at;
        if (at < in.size() && is_name_start(in[at])) {
            while (at < in.size() && is_name_char(in[at])) {
                at++;
            }
        }
        return in.substr(start, at - start);
    }

    void SkipSpace(std::size_t& at) const {
        while (at < in.size() && is_space(in[at])) {
            at++;
        }
    }

    void ReadMarkup() {
        // The longer openings are tested first: a comment and a CDATA section also begin with "<!"
        // and would otherwise end at the first '>' inside them.
        if (StartsWith("<!--")) {
            pos += 4;
            SkipPast("-->", "a comment is not closed");
        } else if (StartsWith("<![CDATA[")) {
            pos += 9;
            const std::size_t end = in.find("]]>", pos);
            const std::size_t stop = end == std::string_view::npos ? in.size() : end;
            // CDATA joins the buffer without entity decoding. If its end marker is missing, the
            // rest of the input is its content.
            text.append(in.substr(pos, stop - pos));
            if (end == std::string_view::npos) {
                Problem("a CDATA section is not closed");
                pos = in.size();
            } else {
                pos = end + 3;
            }
        } else if (StartsWith("<!") || StartsWith("<?")) {
            SkipPast(">", "a declaration is not closed");
        } else if (StartsWith("</")) {
            ReadClosingTag();
        } else if (pos + 1 < in.size() && is_name_start(in[pos + 1])) {
            ReadOpeningTag();
        } else {
            // A '<' that starts no tag is text, as in "a < b". Stepping over it keeps Run moving.
            text += '<';
            pos++;
        }
    }

    void ReadClosingTag() {
        std::size_t at = pos + 2;
        const std::string_view name = ReadName(at);
        pos = at;
        SkipPast(">", "a closing tag is not complete");
        // Flushed while the element that the text stands in is still on top of the stack.
        FlushText();
        // Entry 0 has no name and is not compared. With div and p open, a closing div matches at i
        // = 1, and resize(1) drops both, so the open p ends there too.
        for (std::size_t i = open.size() - 1; i > 0; i--) {
            if (open[i].second == name) {
                open.resize(i);
                return;
            }
        }
        Problem("</" + String(name) + "> closes no open tag");
    }

    // Reads the whole tag before it touches the stack or the text buffer, so an incomplete tag can
    // be dropped without a trace in either.
    void ReadOpeningTag() {
        std::size_t at = pos + 1;
        const std::string_view name = ReadName(at);
        XMLAttributes attributes;
        bool self_closing = false;
        bool complete = false;
        while (at < in.size()) {
            SkipSpace(at);
            if (at >= in.size()) {
                break;
            }
            const char c = in[at];
            if (c == '>') {
                at++;
                complete = true;
                break;
            }
            if (c == '/') {
                at++;
                if (at < in.size() && in[at] == '>') {
                    at++;
                    self_closing = true;
                    complete = true;
                    break;
                }
                continue;
            }
            if (c == '<') {
                break; // a new tag starts before this one ended
            }
            const std::size_t name_start = at;
            while (at < in.size() && !is_space(in[at]) && in[at] != '=' && in[at] != '>' && in[at] != '/' &&
                   in[at] != '<') {
                at++;
            }
            const std::string_view attribute = in.substr(name_start, at - name_start);
            if (attribute.empty()) {
                at++; // a stray '='
                continue;
            }
            String value;
            // Looks past spaces for '=' on a copy of the position. In "checked id=x" none follows
            // the first name, so checked gets an empty value and id is read next.
            std::size_t after_name = at;
            SkipSpace(after_name);
            if (after_name < in.size() && in[after_name] == '=') {
                at = after_name + 1;
                SkipSpace(at);
                if (at < in.size() && (in[at] == '"' || in[at] == '\'')) {
                    const std::size_t end = in.find(in[at], at + 1);
                    if (end == std::string_view::npos) {
                        at = in.size();
                        break;
                    }
                    append_decoded(value, in.substr(at + 1, end - at - 1));
                    at = end + 1;
                } else {
                    const std::size_t value_start = at;
                    // An unquoted value may contain '/', as in src=a/b, but stops before "/>" so
                    // that the tag can still close itself.
                    while (at < in.size() && !is_space(in[at]) && in[at] != '>' &&
                           !(in[at] == '/' && at + 1 < in.size() && in[at + 1] == '>')) {
                        at++;
                    }
                    append_decoded(value, in.substr(value_start, at - value_start));
                }
            }
            attributes[String(attribute)] = Variant(std::move(value));
        }
        // After a break on '<' this leaves pos on that character, so Run reads it as the next tag.
        pos = at;
        if (!complete) {
            Problem("the tag <" + String(name) + "> is not complete");
            return;
        }
        FlushText();
        // Documents are made by contexts only; a body tag in markup is a plain element.
        const String tag(name);
        ElementPtr element = Factory::InstanceElement(open.back().first, tag == "body" ? "*" : tag, tag, attributes);
        // Only the tag itself is skipped: what it encloses goes to the element that was already
        // open.
        if (!element) {
            Problem("no element could be made for <" + tag + ">");
            return;
        }
        Element* made = open.back().first->AppendChild(std::move(element));
        // A br takes no content, so it is not left open, whether written with a slash or without.
        if (!self_closing && tag != "br") {
            open.push_back({made, name});
        }
    }

    std::string_view in;
    std::size_t pos = 0;
    std::vector<std::pair<Element*, std::string_view>> open; // open[0]: the element parsed into
    String text;
    int problems = 0;
    String first_problem;
};

} // namespace

// Elements are appended as they are read, so parent already holds the first ones while later tags
// are parsed. A null parent means the text is not read.
void ParseInto(Element* parent, std::string_view rml) {
    if (parent == nullptr) {
        return;
    }
    // Element code run while building (instancers, attribute handlers) cannot free
    // what the parser still holds.
    EventDispatcher::HoldReleases hold;
    Parser(parent, rml).Run();
}

} // namespace Rml::markup
