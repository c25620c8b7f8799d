#!/usr/bin/env python3
"""Checks that every guest address has one name in the game's headers.

Usage: check_guest_names.py [--list] HEADER_DIR

Reads every .hpp under HEADER_DIR, finds each named constant whose value is a
guest address (a literal 0x80000001..0x807FFFFF, or another constant of the
headers, or integer arithmetic over such constants and literals), and
reports each address that two definitions name, under one name or two: an
alias (a constant defined as another) is a second name too. A range's
bound past its end (a name ending in _end, or a stack's top, ending in
stack_top) is no name of the word there: the word belongs to what follows.
The overlays share load addresses, so an address at or above the overlays'
load address belongs to the overlay whose headers name it: mode overlay B's
headers (overlay_b/) form one space, sub-overlay S6's (s6/) another from the
sub-overlays' load address on, and the rest (overlay A and the menu
sub-overlay) a third. Below the overlays every header shares one space.

Exit status 0 when every address has one name, 1 otherwise (each finding on
standard output). --list prints every definition found, for a search.
"""

import os
import re
import sys

GUEST_LOW, GUEST_HIGH = 0x80000001, 0x80800000
OVERLAYS = 0x800E1B90
SUB_OVERLAYS = 0x8011C900

DEFINITION = re.compile(
    r"\b(?:static\s+|inline\s+)*constexpr\s+(?:const\s+)?[\w:]+\s+(\w+)\s*=\s*([^;{}]*?)\s*;"
)
# Integer arithmetic over literals and names: what the headers' address constants use.
CAST = re.compile(r"static_cast<[\w:]+>")
ARITHMETIC = re.compile(r"^[\w:\s+\-*()<>|&]*$")
TOKEN = re.compile(r"0[xX][0-9A-Fa-f]+[uUlL]*|\d+[uUlL]*|(?:::)?[A-Za-z_]\w*(?:::[A-Za-z_]\w*)*|<<|>>|[+\-*()|&]")
NAMESPACE_OPEN = re.compile(r"\bnamespace\s+([\w:]+)\s*\{")
NAMESPACE_ALIAS = re.compile(r"\bnamespace\s+(\w+)\s*=\s*((?:::)?[\w:]+)\s*;")
# Names of a range's bound past its end.
BOUND = re.compile(r"(?:_end|stack_top)$")
RECORD_OPEN = re.compile(r"\b(?:struct|class|union)\s+(\w+)[^;{]*\{")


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


class Definition:
    def __init__(self, scope, name, expression, path, line):
        self.scope = scope  # the enclosing namespaces and records, outermost first
        self.name = name
        self.expression = expression
        self.path = path
        self.line = line
        self.value = None

    def qualified(self):
        return "::".join(self.scope + [self.name])


def scan(path, text, definitions, aliases):
    """Adds the file's named constants (those outside functions) to definitions."""
    text = strip_comments(text)
    # Scope stack: (kind, names) per open brace; kind is "namespace", "record" or "block".
    stack = []
    pos = 0
    tokens = re.compile(r"[{};]")
    statement_start = 0
    for m in tokens.finditer(text):
        statement = text[statement_start:m.end()]
        line = text.count("\n", 0, statement_start + len(statement) - len(statement.lstrip())) + 1
        inside_function = any(kind == "block" for kind, _ in stack)
        if m.group() == "{":
            opened = NAMESPACE_OPEN.search(statement)
            record = RECORD_OPEN.search(statement)
            if opened and opened.end() == len(statement):
                stack.append(("namespace", opened.group(1).split("::")))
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
                alias = NAMESPACE_ALIAS.search(statement)
                if alias:
                    aliases["::".join(scope + [alias.group(1)])] = alias.group(2).lstrip(":")
                d = DEFINITION.search(statement)
                if d:
                    expression = " ".join(d.group(2).split())
                    definitions.append(Definition(scope, d.group(1), expression, path, line))
            statement_start = m.end()
        pos = m.end()


def resolve(definitions, aliases):
    """Evaluates each definition that is a literal or a reference to another."""
    by_name = {}
    for d in definitions:
        by_name.setdefault(d.qualified(), d)

    def unalias(name):
        parts = name.split("::")
        for k in range(len(parts), 0, -1):
            head = "::".join(parts[:k])
            if head in aliases:
                return unalias("::".join([aliases[head]] + parts[k:]))
        return name

    def lookup(scope, name):
        for k in range(len(scope), -1, -1):
            candidate = unalias("::".join(scope[:k] + [name]))
            if candidate in by_name:
                return by_name[candidate]
        return None

    def value_of(d, seen):
        if d.value is not None or d in seen:
            return d.value
        seen.add(d)
        expression = CAST.sub("", d.expression)
        if not ARITHMETIC.match(expression):
            return None
        terms = []
        for token in TOKEN.findall(expression):
            if token[0].isdigit():
                terms.append(str(int(token.rstrip("uUlL"), 0)))
            elif token[0].isalpha() or token[0] in "_:":
                target = lookup(d.scope, token.lstrip(":"))
                if target is None or value_of(target, seen) is None:
                    return None
                terms.append(str(target.value))
            else:
                terms.append(token)
        try:
            d.value = eval(" ".join(terms), {"__builtins__": {}}) & 0xFFFFFFFF
        except (SyntaxError, ZeroDivisionError, TypeError):
            return None
        return d.value

    for d in definitions:
        value_of(d, set())


def space_of(d, root):
    """The address space a definition's address lies in (see the module's text)."""
    if d.value < OVERLAYS:
        return "main"
    part = os.path.relpath(d.path, root).replace(os.sep, "/")
    if "/overlay_b/" in "/" + part:
        return "overlay B"
    if "/s6/" in "/" + part and d.value >= SUB_OVERLAYS:
        return "sub-overlay S6"
    return "overlay A"


def check(root, listing=False):
    definitions, aliases = [], {}
    for folder, _, files in sorted(os.walk(root)):
        for f in sorted(files):
            if f.endswith(".hpp"):
                path = os.path.join(folder, f)
                with open(path, encoding="utf-8") as handle:
                    scan(path, handle.read(), definitions, aliases)
    resolve(definitions, aliases)
    addresses = [d for d in definitions if d.value is not None and GUEST_LOW <= d.value < GUEST_HIGH]
    findings = []
    by_address = {}
    for d in addresses:
        if BOUND.search(d.name):
            continue
        by_address.setdefault((space_of(d, root), d.value), []).append(d)
    for (space, value), named in sorted(by_address.items(), key=lambda kv: (kv[0][1], kv[0][0])):
        if len(named) > 1:
            where = ", ".join(f"{d.qualified()} ({os.path.relpath(d.path, root)}:{d.line})" for d in named)
            findings.append(f"0x{value:08X} ({space}) has {len(named)} names: {where}")
    if listing:
        for d in sorted(addresses, key=lambda d: (d.value, d.qualified())):
            print(f"0x{d.value:08X} {space_of(d, root)}: {d.qualified()} {os.path.relpath(d.path, root)}:{d.line}")
    return findings


def main(argv):
    listing = "--list" in argv
    args = [a for a in argv if a != "--list"]
    if len(args) != 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    findings = check(args[0], listing)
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
