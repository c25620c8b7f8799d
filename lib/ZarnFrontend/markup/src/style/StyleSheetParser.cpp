/*
 * Turns style-sheet text into rule blocks and logs what it has to drop. ParseStyleSheet first
 * blanks the comments, then a SheetReader walks the result, cuts it into preludes and bodies, and
 * hands them to ParseSelectorList and ParseDeclarations. Problems from all these steps go to one
 * ParseProblems object, which limits the log lines and writes a total when it is destroyed. Line
 * numbers stay right because blanking keeps line breaks and the reader counts each one it passes.
 */
#include "StyleSheetParser.hpp"

#include "StyleText.hpp"

#include "RmlUi/Core/Log.h"
#include "RmlUi/Core/StyleSheetSpecification.h"

#include <algorithm>
#include <memory>

namespace Rml::style {

namespace {

constexpr int problems_logged_one_by_one = 16;
constexpr std::size_t quoted_length = 64;

int count_lines(std::string_view text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// The text with every comment replaced by spaces (line breaks kept, so lines
// still count). Quotes end at their match or the line's end, as in a sheet.
String without_comments(std::string_view text, ParseProblems& problems, int first_line) {
    // Works on a copy of equal length, since the blanks are written over the comment's characters
    // one for one.
    String out(text);
    char quote = 0;
    int line = first_line;
    for (std::size_t i = 0; i < out.size(); i++) {
        const char c = out[i];
        if (c == '\n') {
            line++;
            // A line break ends an open quote, so a lone apostrophe can hide a comment opening
            // only on its own line.
            quote = 0;
        } else if (quote != 0) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            const std::size_t close = out.find("*/", i + 2);
            const std::size_t end = close == String::npos ? out.size() : close + 2;
            if (close == String::npos) {
                problems.Add(line, "comment not closed");
            }
            for (std::size_t k = i; k < end; k++) {
                if (out[k] == '\n') {
                    line++;
                } else {
                    out[k] = ' ';
                }
            }
            // The loop's own increment then lands on the first character after the comment.
            i = end - 1;
        }
    }
    return out;
}

// A cursor over comment-free text. pos and line must move together, so code that jumps over text
// goes through advance_to instead of setting pos itself.
class SheetReader {
public:
    SheetReader(std::string_view in_text, ParseProblems& in_problems, int first_line)
        : text(in_text), problems(in_problems), line(first_line) {}

    void read(RuleList& rules) {
        while (true) {
            skip_space();
            if (pos >= text.size()) {
                return;
            }
            const char c = text[pos];
            if (c == '@') {
                skip_at_rule();
            } else if (c == '}' || c == ';') {
                problems.Add(line, c == '}' ? "stray }" : "stray ;");
                pos++;
            } else {
                rule(rules);
            }
        }
    }

private:
    // end must not lie before pos; the line breaks between the two are added to the line count.
    void advance_to(std::size_t end) {
        line += count_lines(text.substr(pos, end - pos));
        pos = end;
    }

    void skip_space() {
        while (pos < text.size() && is_space(text[pos])) {
            if (text[pos] == '\n') {
                line++;
            }
            pos++;
        }
    }

    // The first of the stop characters at or after from, outside quotes; the
    // text's end when there is none.
    std::size_t find_outside_quotes(std::size_t from, std::string_view stops) const {
        char quote = 0;
        for (std::size_t i = from; i < text.size(); i++) {
            const char c = text[i];
            if (quote != 0) {
                if (c == quote || c == '\n') {
                    quote = 0;
                }
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (stops.find(c) != std::string_view::npos) {
                return i;
            }
        }
        return text.size();
    }

    // The end of the block opened just before from: its matching "}" (blocks
    // inside it nest), or the text's end.
    std::size_t block_end(std::size_t from) const {
        // Starts at one for the brace already passed. From just after the first brace of
        // "{a{b}c}", the inner pair takes depth to 2 and back to 1, and the last brace brings it
        // to 0.
        int depth = 1;
        std::size_t i = from;
        while (true) {
            i = find_outside_quotes(i, "{}");
            if (i >= text.size()) {
                return text.size();
            }
            if (text[i] == '{') {
                depth++;
            } else if (--depth == 0) {
                return i;
            }
            i++;
        }
    }

    void skip_at_rule() {
        const int start_line = line;
        const std::size_t end = find_outside_quotes(pos, ";{}");
        problems.Add(start_line, "at-rule skipped", text.substr(pos, end - pos));
        // An at-rule with a block is skipped up to the matching brace, with nested blocks; one
        // without ends at the stop character, which is consumed too. The std::min calls keep the
        // cursor inside the text when no end was found.
        if (end < text.size() && text[end] == '{') {
            const std::size_t close = block_end(end + 1);
            advance_to(std::min(close + 1, text.size()));
        } else {
            advance_to(std::min(end + 1, text.size()));
        }
    }

    // Reads one rule from its prelude to its closing brace. The cursor moves past the block before
    // the selectors are parsed, so a rule that is then dropped leaves the reader at the start of
    // the next one.
    void rule(RuleList& rules) {
        const int start_line = line;
        const std::size_t open = find_outside_quotes(pos, "{;}");
        const std::string_view prelude = text.substr(pos, open - pos);
        if (open >= text.size() || text[open] != '{') {
            problems.Add(start_line, "selector without a block", trim(prelude));
            // A stray "}" is taken by the main loop; ";" ends the garbage here.
            advance_to(open < text.size() && text[open] == ';' ? open + 1 : open);
            return;
        }
        advance_to(open + 1);
        // Taken after the opening brace, so that line breaks in a long selector list are counted
        // before the declarations are numbered.
        const int body_line = line;
        const std::size_t close = block_end(pos);
        const std::string_view body = text.substr(pos, close - pos);
        // Only logged: the body then runs to the end of the text and its declarations are still
        // used.
        if (close >= text.size()) {
            problems.Add(start_line, "block not closed", trim(prelude));
        }
        advance_to(std::min(close + 1, text.size()));

        auto block = std::make_shared<RuleBlock>();
        String error;
        // One malformed selector drops the whole rule, including the well-formed selectors beside
        // it.
        if (!ParseSelectorList(prelude, block->selectors, error)) {
            problems.Add(start_line, error.c_str(), trim(prelude));
            return;
        }
        ParseDeclarations(body, block->properties, problems, body_line);
        // A block that sets nothing cannot affect an element, so it is left out of the list.
        if (block->properties.GetNumProperties() > 0) {
            rules.push_back(std::move(block));
        }
    }

    std::string_view text;
    ParseProblems& problems;
    std::size_t pos = 0;
    int line;
};

} // namespace

// With 20 problems, the first 16 have been logged singly and this adds one line giving 20 as the
// number.
ParseProblems::~ParseProblems() {
    if (count > problems_logged_one_by_one) {
        Log::Message(Log::LT_WARNING, "%s: %d problems in all.", source.c_str(), count);
    }
}

void ParseProblems::Add(int line, const char* message, std::string_view what) {
    // Counts before testing the limit, so problems that are not logged still reach the total.
    if (++count > problems_logged_one_by_one) {
        return;
    }
    if (what.empty()) {
        Log::Message(Log::LT_WARNING, "%s:%d: %s.", source.c_str(), line, message);
        return;
    }
    const bool cut = what.size() > quoted_length;
    const String quoted(what.substr(0, quoted_length));
    Log::Message(Log::LT_WARNING, "%s:%d: %s: '%s%s'.", source.c_str(), line, message, quoted.c_str(),
                 cut ? "..." : "");
}

void ParseStyleSheet(std::string_view text, const String& source, int first_line, RuleList& rules) {
    ParseProblems problems(source);
    // The reader keeps only a view, so this string has to outlive it.
    const String clean = without_comments(text, problems, first_line);
    SheetReader(clean, problems, first_line).read(rules);
}

// Splits on semicolons outside quotes and nested braces, then passes each name and value to the
// specification. Comments are not recognised here; ParseStyleSheet has blanked them beforehand.
void ParseDeclarations(std::string_view text, PropertyDictionary& properties, ParseProblems& problems, int first_line) {
    int line = first_line;
    std::size_t start = 0;
    char quote = 0;
    int depth = 0;
    for (std::size_t i = 0; i <= text.size(); i++) {
        // The loop runs one step past the end with a made-up semicolon, so a last declaration
        // without one is handled like the others. The i < text.size() tests below let that step
        // through even when a quote or brace is still open.
        const char c = i < text.size() ? text[i] : ';';
        if (quote != 0 && i < text.size()) {
            if (c == quote || c == '\n') {
                quote = 0;
            }
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        if (c == '{') {
            depth++;
        } else if (c == '}' && depth > 0) {
            depth--;
        }
        if (c != ';' || (depth > 0 && i < text.size())) {
            continue;
        }
        const std::string_view declaration = text.substr(start, i - start);
        const std::string_view trimmed = trim(declaration);
        // Line breaks before the first visible character are added, so the report names the line
        // where the declaration starts: with line at 10 and two leading line breaks it gives 12.
        const int declaration_line =
            line + count_lines(declaration.substr(0, static_cast<std::size_t>(trimmed.data() - declaration.data())));
        line += count_lines(declaration);
        start = i + 1;
        if (trimmed.empty()) {
            continue;
        }
        // Splits at the first colon only, so a value may contain colons itself.
        const std::size_t colon = trimmed.find(':');
        const std::string_view name =
            colon == std::string_view::npos ? std::string_view() : trim(trimmed.substr(0, colon));
        const std::string_view value =
            colon == std::string_view::npos ? std::string_view() : trim(trimmed.substr(colon + 1));
        // A missing colon leaves both parts empty, so it is reported here like an empty name, an
        // empty value or a value the property refuses.
        if (name.empty() || value.empty() ||
            !StyleSheetSpecification::ParsePropertyDeclaration(properties, String(name), String(value))) {
            problems.Add(declaration_line, "bad declaration", trimmed);
        }
    }
}

} // namespace Rml::style
