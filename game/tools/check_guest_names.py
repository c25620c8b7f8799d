#!/usr/bin/env python3
"""Checks that every guest address has one name in the game's code.

Usage: check_guest_names.py [--list] FOLDER...

Reads every .hpp and .cpp under each FOLDER (the game's headers and its
sources together: game/include game/src), finds each named constant outside
a function whose value is a guest address (a literal 0x80000001..0x807FFFFF,
or another constant, or integer arithmetic over such constants and
literals), and reports each address that two definitions name, under one
name or two: an alias (a constant defined as another) is a second name too.
Names are looked up as the compiler would find them: through the enclosing
namespaces, namespace aliases, using-directives and using-declarations; what
a source file declares (its anonymous namespace, its aliases) is its own.
A range's bound past its end (a name ending in _end, or a stack's top,
ending in stack_top) is no name of the word there: the word belongs to what
follows. Nor is a game::shared_word given as another name (another use of a
work word, game/shared_word.hpp), nor an element of a constant array (the
array names a table of addresses); --list shows both, marked. The overlays share load addresses, so an address at or above the
overlays' load address belongs to the overlay whose files name it: mode
overlay B's (a folder overlay_b/) form one space, sub-overlay S6's (s6/)
another from the sub-overlays' load address on, and the rest (overlay A and
the menu sub-overlay) a third. Below the overlays every file shares one
space.

Exit status 0 when every address has one name, 1 otherwise (each finding on
standard output), 2 without a folder, for a folder that does not exist or one
with no .hpp or .cpp file in it. --list prints every definition found, for a
search.
"""

import os
import re
import sys

# The game's image starts at 0x80000400: the code names no word below it, and a
# value there is a flag word with the top bit set.
GUEST_LOW, GUEST_HIGH = 0x80000400, 0x80800000
OVERLAYS = 0x800E1B90
SUB_OVERLAYS = 0x8011C900
EXTENSIONS = (".hpp", ".cpp")

DEFINITION = re.compile(r"\b(?:static\s+|inline\s+)*constexpr\s+(?:const\s+)?([\w:]+)\s+(\w+\s*=.*)$", re.S)
# The type of a second use of a word another use names (game/shared_word.hpp).
SHARED = re.compile(r"^(?:(?:::)?game::)?shared_word$")
DECLARATOR = re.compile(r"^(\w+)\s*=\s*(.*)$", re.S)
ARRAY_OPEN = re.compile(r"\b(?:static\s+|inline\s+)*constexpr\s+(?:const\s+)?[\w:]+\s+(\w+)\s*\[[^\]]*\]\s*=\s*\{$")
# Integer arithmetic over literals and names: what the address constants use.
CAST = re.compile(r"static_cast<[\w:]+>")
ARITHMETIC = re.compile(r"^[\w:\s+\-*()<>|&\[\]]*$")
NAME = r"(?:::)?[A-Za-z_]\w*(?:::[A-Za-z_]\w*)*(?:\[\d+\])?"
TOKEN = re.compile(r"0[xX][0-9A-Fa-f]+[uUlL]*|\d+[uUlL]*|" + NAME + r"|<<|>>|[+\-*()|&]")
NAMESPACE_OPEN = re.compile(r"\bnamespace\s+([\w:]+)\s*\{")
ANONYMOUS_OPEN = re.compile(r"\bnamespace\s*\{")
NAMESPACE_ALIAS = re.compile(r"\bnamespace\s+(\w+)\s*=\s*((?:::)?[\w:]+)\s*;")
USING_DIRECTIVE = re.compile(r"\busing\s+namespace\s+((?:::)?[\w:]+)\s*;")
USING_DECLARATION = re.compile(r"\busing\s+((?:::)?\w+(?:::\w+)+)\s*;")
# Names of a range's bound past its end.
BOUND = re.compile(r"(?:_end|stack_top)$")
RECORD_OPEN = re.compile(r"\b(?:struct|class|union)\s+(\w+)[^;{]*\{")
ANONYMOUS = "(anonymous)"


def strip_comments(text):
    """The text with comments and string literals blanked, lines kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def split_top_level(text):
    """The text cut at the commas outside brackets."""
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in "(<[":
            depth += 1
        elif c in ")>]":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return parts


class File:
    """One scanned file: where it lies, and what it declares for itself."""

    def __init__(self, path, root, shown):
        self.path = path
        self.root = root
        self.shown = shown  # the path as findings print it
        self.source = path.endswith(".cpp")
        self.aliases = {}  # qualified alias name -> target, seen by this file only
        self.using = []  # (scope, namespace) of each using-directive


class Definition:
    def __init__(self, source, scope, name, expression, line, element=False, shared=False):
        self.file = source
        self.scope = scope  # the enclosing namespaces and records, outermost first
        self.name = name
        self.expression = expression
        self.line = line
        self.element = element  # an element of a constant array, named name[i]
        self.shared = shared  # a shared_word given as another name
        self.value = None

    def key(self):
        return "::".join(self.scope + [self.name])

    def qualified(self):
        return "::".join([ANONYMOUS if s.startswith(ANONYMOUS) else s for s in self.scope] + [self.name])

    def where(self):
        return f"{self.file.shown}:{self.line}"


def scan(source, text, definitions, aliases):
    """Adds the file's named constants (those outside functions) to definitions."""
    text = strip_comments(text)
    # Scope stack: (kind, names) per open brace; kind is "namespace", "record" or "block".
    stack = []
    tokens = re.compile(r"[{};]")
    statement_start = 0
    # A source file's own aliases are seen by it alone; a header's by every file.
    own_aliases = source.aliases if source.source else aliases
    skip_to = 0
    for m in tokens.finditer(text):
        if m.start() < skip_to:
            continue
        statement = text[statement_start:m.end()]
        line = text.count("\n", 0, statement_start + len(statement) - len(statement.lstrip())) + 1
        inside_function = any(kind == "block" for kind, _ in stack)
        array = ARRAY_OPEN.search(statement) if m.group() == "{" and not inside_function else None
        if array:
            close = text.find("}", m.end())
            close = len(text) if close < 0 else close
            scope = [n for _, names in stack for n in names]
            for i, element in enumerate(split_top_level(text[m.end():close])):
                if element.strip():
                    expression = " ".join(element.split())
                    definitions.append(Definition(source, scope, f"{array.group(1)}[{i}]", expression, line, True))
            end = text.find(";", close)
            skip_to = len(text) if end < 0 else end + 1
            statement_start = skip_to
        elif m.group() == "{":
            opened = NAMESPACE_OPEN.search(statement)
            anonymous = ANONYMOUS_OPEN.search(statement)
            record = RECORD_OPEN.search(statement)
            if opened and opened.end() == len(statement):
                stack.append(("namespace", opened.group(1).split("::")))
            elif anonymous and anonymous.end() == len(statement):
                stack.append(("namespace", [f"{ANONYMOUS} {source.path}"]))
            elif record and record.end() == len(statement) and not inside_function:
                stack.append(("record", [record.group(1)]))
            else:
                stack.append(("block", []))
            statement_start = m.end()
        elif m.group() == "}":
            if stack:
                stack.pop()
            statement_start = m.end()
        else:
            if not inside_function:
                scope = [n for _, names in stack for n in names]
                anonymous_scope = any(s.startswith(ANONYMOUS) for s in scope)
                table = source.aliases if anonymous_scope else own_aliases
                alias = NAMESPACE_ALIAS.search(statement)
                if alias:
                    table["::".join(scope + [alias.group(1)])] = alias.group(2).lstrip(":")
                used = USING_DIRECTIVE.search(statement)
                if used:
                    source.using.append((scope, used.group(1).lstrip(":")))
                declared = USING_DECLARATION.search(statement)
                if declared and not used:
                    target = declared.group(1).lstrip(":")
                    table["::".join(scope + [target.split("::")[-1]])] = target
                d = DEFINITION.search(statement[:-1])
                if d:
                    for part in split_top_level(d.group(2)):
                        declarator = DECLARATOR.match(part.strip())
                        if declarator:
                            expression = " ".join(declarator.group(2).split())
                            names = any(t[0].isalpha() or t[0] in "_:" for t in TOKEN.findall(expression))
                            shared = bool(SHARED.match(d.group(1))) and names
                            definitions.append(Definition(source, scope, declarator.group(1), expression, line,
                                                          shared=shared))
            statement_start = m.end()


class Names:
    """The named constants of a set of folders, each worked out to its value
    where it can be: the definitions, and the lookup of a name as a file
    sees it."""

    def __init__(self, roots):
        self.definitions, self.aliases, self.files = [], {}, {}
        for path, root, shown in files_under(roots):
            source = File(path, root, shown)
            self.files[os.path.abspath(path)] = source
            with open(path, encoding="utf-8") as handle:
                scan(source, handle.read(), self.definitions, self.aliases)
        self.by_key = {}
        for d in self.definitions:
            self.by_key.setdefault(d.key(), d)
        for d in self.definitions:
            self.value_of(d, set())

    def unalias(self, source, name, depth=0):
        parts = name.split("::")
        for k in range(len(parts), 0, -1):
            head = "::".join(parts[:k])
            target = source.aliases.get(head, self.aliases.get(head))
            if target is not None and depth < 16:
                return self.unalias(source, "::".join([target] + parts[k:]), depth + 1)
        return name

    def lookup(self, source, scope, name):
        """The definition a name used in source inside scope stands for, or None."""
        for k in range(len(scope), -1, -1):
            candidate = self.unalias(source, "::".join(scope[:k] + [name]))
            if candidate in self.by_key:
                return self.by_key[candidate]
        for used_in, namespace in source.using:
            if scope[: len(used_in)] == used_in:
                candidate = self.unalias(source, "::".join([self.unalias(source, namespace), name]))
                if candidate in self.by_key:
                    return self.by_key[candidate]
        return None

    def evaluate(self, source, scope, expression, seen):
        """The value of an expression of literals and names, or None."""
        expression = CAST.sub("", expression)
        if not ARITHMETIC.match(expression):
            return None
        terms = []
        for token in TOKEN.findall(expression):
            if token[0].isdigit():
                terms.append(str(int(token.rstrip("uUlL"), 0)))
            elif token[0].isalpha() or token[0] in "_:":
                target = self.lookup(source, scope, token.lstrip(":"))
                if target is None or self.value_of(target, seen) is None:
                    return None
                terms.append(str(target.value))
            else:
                terms.append(token)
        try:
            return eval(" ".join(terms), {"__builtins__": {}}) & 0xFFFFFFFF
        except (SyntaxError, ZeroDivisionError, TypeError):
            return None

    def value_of(self, d, seen):
        if d.value is not None or d in seen:
            return d.value
        seen.add(d)
        d.value = self.evaluate(d.file, d.scope, d.expression, seen)
        return d.value

    def scopes_of(self, source):
        """The scopes a file's code may be written in: its file scope, its
        anonymous namespace and the namespaces it defines constants in."""
        scopes = {tuple(d.scope) for d in self.definitions if d.file is source}
        scopes |= {tuple(scope) for scope, _ in source.using}
        scopes.add((f"{ANONYMOUS} {source.path}",))
        return [[]] + [list(scope) for scope in sorted(scopes, key=lambda scope: (-len(scope), scope))]

    def value_in(self, path, expression):
        """The value of an expression written in the file at path, and the
        definition it names when it is one name; (None, None) when it is no
        constant."""
        source = self.files.get(os.path.abspath(path))
        if source is None:
            return None, None
        expression = expression.strip()
        for scope in self.scopes_of(source):
            value = self.evaluate(source, scope, expression, set())
            if value is not None:
                named = self.lookup(source, scope, expression.lstrip(":")) if re.fullmatch(NAME, expression) else None
                return value, named
        return None, None


def space_of(d):
    """The address space a definition's address lies in (see the module's text)."""
    if d.value < OVERLAYS:
        return "main"
    part = "/" + os.path.relpath(d.file.path, d.file.root).replace(os.sep, "/")
    if "/overlay_b/" in part:
        return "overlay B"
    if "/s6/" in part and d.value >= SUB_OVERLAYS:
        return "sub-overlay S6"
    return "overlay A"


def files_under(roots):
    """Every file to check, as (path, root, shown); shown is relative to the one
    folder given, or to the folders' common parent."""
    base = roots[0] if len(roots) == 1 else os.path.commonpath([os.path.abspath(r) for r in roots])
    found = []
    for root in roots:
        for folder, subfolders, files in os.walk(root):
            subfolders.sort()
            for f in sorted(files):
                if f.endswith(EXTENSIONS):
                    path = os.path.join(folder, f)
                    found.append((path, root, os.path.relpath(os.path.abspath(path), os.path.abspath(base))))
    return found


def check(roots, listing=False):
    definitions = Names(roots).definitions
    addresses = [d for d in definitions if d.value is not None and GUEST_LOW <= d.value < GUEST_HIGH]
    findings = []
    by_address = {}
    for d in addresses:
        if BOUND.search(d.name) or d.element or d.shared:
            continue
        by_address.setdefault((space_of(d), d.value), []).append(d)
    for (space, value), named in sorted(by_address.items(), key=lambda kv: (kv[0][1], kv[0][0])):
        if len(named) > 1:
            where = ", ".join(f"{d.qualified()} ({d.where()})" for d in named)
            findings.append(f"0x{value:08X} ({space}) has {len(named)} names: {where}")
    if listing:
        for d in sorted(addresses, key=lambda d: (d.value, d.qualified(), d.where())):
            kind = " (array element)" if d.element else " (shared word)" if d.shared else ""
            print(f"0x{d.value:08X} {space_of(d)}: {d.qualified()}{kind} {d.where()}")
    return findings


def main(argv):
    listing = "--list" in argv
    roots = [a for a in argv if a != "--list"]
    if not roots:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for root in roots:
        if not os.path.isdir(root):
            print(f"check_guest_names.py: {root}: no such folder", file=sys.stderr)
            return 2
        if not files_under([root]):
            print(f"check_guest_names.py: {root}: no .hpp or .cpp file to check", file=sys.stderr)
            return 2
    findings = check(roots, listing)
    if listing:
        return 0
    for f in findings:
        print(f)
    if findings:
        print(f"{len(findings)} guest addresses defined more than once")
        return 1
    print("every guest address has one name")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
