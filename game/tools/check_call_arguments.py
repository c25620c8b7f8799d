#!/usr/bin/env python3
"""Finds guest calls that leave an argument the callee reads to chance.

For every translated function, and every helper that takes the guest context,
the checker derives from its body which argument registers it reads as its
caller left them: a0..a3, f12 and f14, and the argument words from sp + 16. A
read counts when it comes before the body sets that register itself or makes a
guest call (after which any argument register may hold something else), or
when the body set it only in a branch that the read is not in. The reads of a
helper, and of a routine a body continues into directly, count for the body
that calls it with those registers untouched.

Then, for every guest call in the sources, it takes what the call sets: the
call's argument list (call, guest::call, call_address of a known address,
call_f32, a draw list's hand_on, and the helpers that take the function they
call, with the arguments they give it), and the registers set since the
previous guest call in the same body (set_reg, set_f32, argument words placed
on the stack, and what helpers leave set). A call_address target may be a
literal address or a named constant of the folders (check_guest_names.py
works out its value); where the overlays share the address, the constant's
folder says whose routine it names, as that check counts the address spaces.
A callee that reads more than that is a hit:

  stale       an earlier guest call in the same body (or the body itself) has
              changed the register, so the callee reads what was left there;
  inherited   nothing in the body touched the register before the call: the
              callee reads the caller's own incoming value;
  one-branch  the body set the register only in a branch (an if, an else or a
              switch, braced or not) that the call is not in.

A body that reads an argument register after one of its own guest calls, with
no set of it in between (later in the body, or on the next turn of a loop that
makes the call; a call in a branch that returns does not count), reads what
that call left: a hit of the kind

  read-after-call  line of the read, the body, the call before it (a helper's
                   name, or the guest functions), the register.

A continuation (a body that ends by running another entry on its registers,
as `func_X(rdram, ctx)`) passes its incoming registers on by design: it is a
hit only where the body changed the register before.

Calls through a function pointer that is not one of a list of named functions
cannot be followed and are not checked.

Every hit is printed as one tab-separated line:

  file:line  caller  callee  registers  kind

usage: check_call_arguments.py [--review FILE] SOURCE-FOLDER...

With --review, the hits listed in FILE (lines "caller<TAB>callee<TAB>registers
<TAB>reason"; # starts a comment) are accepted; the exit status is 1 when a
hit is not listed or a listed one no longer occurs, and 0 otherwise.
"""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_guest_names  # noqa: E402  (the game's named constants, for call_address)

ARG_REGS = ["a0", "a1", "a2", "a3"]
FLOAT_REGS = {"12": "f12", "14": "f14"}
ALL_REGS = frozenset(ARG_REGS + ["f12", "f14"])
STACK_BASE = 0x10
STACK_WORDS = frozenset("sp+0x%X" % (STACK_BASE + 4 * k) for k in range(32))

KEYWORDS = {"if", "for", "while", "switch", "return", "catch", "sizeof", "static_assert", "decltype", "alignof",
            "case", "else", "do", "new", "delete", "throw", "operator"}

# Helpers that build the list they hand on out of a fixed prefix of their own
# and the argument list they were given: the number of prefix registers.
FORWARDING_PREFIX = {"animate": 1}


# ---- Source text ----

def strip_comments(text):
    """Blanks comments, string and character literals, keeping line breaks."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + "".join(ch if ch == "\n" else " " for ch in text[i + 1:j]) + (c if j < n else ""))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def matching(text, i, open_ch, close_ch):
    """Index of the bracket that closes the one at i, or -1."""
    depth = 0
    for j in range(i, len(text)):
        if text[j] == open_ch:
            depth += 1
        elif text[j] == close_ch:
            depth -= 1
            if depth == 0:
                return j
    return -1


def split_args(text):
    """Top-level comma-separated parts of an argument text."""
    parts = []
    depth = 0
    cur = []
    for ch in text:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append("".join(cur).strip())
            cur = []
        else:
            cur.append(ch)
    last = "".join(cur).strip()
    if last:
        parts.append(last)
    return parts


def param_names(params):
    names = []
    for p in split_args(params):
        p = p.split("=")[0].strip()
        m = re.search(r"([A-Za-z_]\w*)\s*$", p)
        names.append(m.group(1) if m else "")
    return names


def list_slots(count, first=0):
    """Slots that a list of count arguments fills, from argument number first on."""
    slots = set()
    for i in range(first, first + count):
        slots.add(ARG_REGS[i] if i < 4 else "sp+0x%X" % (STACK_BASE + 4 * (i - 4)))
    return slots


def reg_slot(token):
    token = token.strip()
    if token.startswith("guest::"):
        token = token[len("guest::"):]
    if token in ARG_REGS:
        return token
    return FLOAT_REGS.get(token)


def stack_slot(offset_text):
    try:
        value = int(offset_text.strip().rstrip("uU"), 0)
    except ValueError:
        return None
    if value < STACK_BASE:
        return None
    # A half or a byte of an argument word stands for the word.
    return "sp+0x%X" % (value & ~3)


def slot_order(slot):
    order = {"a0": 0, "a1": 1, "a2": 2, "a3": 3, "f12": 4, "f14": 5}
    if slot in order:
        return (order[slot], 0)
    return (9, int(slot[3:], 16))


# ---- Functions ----

class Function:
    def __init__(self, name, params, body, body_start, path, text):
        self.name = name
        self.params = params
        self.body = body
        self.body_start = body_start
        self.path = path
        self.text = text
        self.events = []          # (offset, kind, payload), in body order
        # Summary, worked out over all functions:
        self.reads = set()        # slots read as the caller left them
        self.clobbers = False     # makes a guest call
        self.leaves = set()       # registers set after its last guest call
        # Function parameters: name -> (position, how it is called)
        self.function_params = {}
        self._blocks = None

    def blocks(self):
        if self._blocks is None:
            self._blocks = blocks_of(self.body)
        return self._blocks

    def only_in_branch(self, offset, seen_from):
        """Whether the statement at offset runs only on some paths through the
        place seen_from: it lies in a branch that seen_from does not, or it is
        the braceless body of an if or an else."""
        for open_, close, kind in self.blocks():
            if kind == "branch" and open_ < offset < close and not open_ < seen_from < close:
                return True
        return braceless_branch(self.body, offset)

    def returns_before(self, offset, seen_from):
        """Whether the statement at offset lies in a branch, not holding
        seen_from, that ends in a return: no path through it reaches seen_from."""
        for open_, close, kind in self.blocks():
            if kind == "branch" and open_ < offset < close and not open_ < seen_from < close:
                last = self.body[:close].rstrip()
                start = max(self.body.rfind(";", 0, len(last) - 1), self.body.rfind("{", 0, len(last) - 1),
                            self.body.rfind("}", 0, len(last) - 1))
                if last.endswith(";") and re.match(r"\s*return\b", self.body[start + 1:len(last)]):
                    return True
        return False

    def loops_around(self, offset):
        """The loop blocks that hold offset, innermost last."""
        return [(o, c) for o, c, kind in self.blocks() if kind == "loop" and o < offset < c]

    def line_of(self, offset):
        return self.text.count("\n", 0, self.body_start + offset) + 1


DEF_RE = re.compile(r"(?m)^(?P<indent>[ \t]*)(?P<head>[^;{}()#=]*?)\b(?P<name>[A-Za-z_]\w*)\s*\(")
LAMBDA_RE = re.compile(r"\bauto\s+(\w+)\s*=\s*\[[^\]]*\]\s*\(")

CALL_NAMES = r"(?:guest::)?(?:call|call_address|call_f32)"
ANY_CALL_RE = re.compile(r"(?<![\w.>])" + CALL_NAMES + r"\(\s*rdram_?\s*,\s*ctx_?\s*,")


def find_functions(path, text):
    """Function definitions (and named lambdas) that take the guest context or make guest calls."""
    clean = strip_comments(text)
    found = []

    def add(name, open_paren):
        close_paren = matching(clean, open_paren, "(", ")")
        if close_paren < 0:
            return
        params = clean[open_paren + 1:close_paren]
        rest = clean[close_paren + 1:close_paren + 200]
        mm = re.match(r"\s*(mutable\s*)?(const\s*)?(noexcept\s*)?(->\s*[\w:<>]+\s*)?\{", rest)
        if not mm:
            return
        brace = close_paren + 1 + mm.end() - 1
        end = matching(clean, brace, "{", "}")
        if end < 0:
            return
        body = clean[brace + 1:end]
        if "guest_context" not in params and "hand_on(" not in body and not ANY_CALL_RE.search(body):
            return
        found.append(Function(name, params, body, brace + 1, path, text))

    for m in DEF_RE.finditer(clean):
        name = m.group("name")
        head = m.group("head").strip()
        if name in KEYWORDS or not head or head.split(" ")[0] in KEYWORDS:
            continue
        if head.endswith((".", "->", "::", "!", "&&", "||", "<", ">", "+", "-", "*", "/", ",")) or "return" in head:
            continue
        add(name, m.end() - 1)
    for m in LAMBDA_RE.finditer(clean):
        add(m.group(1), m.end() - 1)
    return found


READ_RE = re.compile(r"\breg_(?:u32|s32|u16|s16|u8|s8|f32|f64|u64|s64)\(\s*ctx_?\s*,\s*([\w:]+)\s*\)")
ARG_F32_RE = re.compile(r"\barg_f32\(\s*ctx_?\s*,\s*([\w:]+)\s*\)")
PAIR_RE = re.compile(r"\breg_pair\(\s*ctx_?\s*,\s*([\w:]+)\s*,\s*([\w:]+)\s*\)")
LOOP_READ_RE = re.compile(r"\breg_\w+\(\s*ctx_?\s*,\s*(?:guest::)?a0\s*\+\s*(?:static_cast<\w+>\()?(\w+)\)?\s*\)")
STACK_READ_RE = re.compile(r"\bstack_(?:arg|f32)\(\s*rdram_?\s*,\s*ctx_?\s*,\s*([^)]+)\)")
SP_READ_RE = re.compile(r"\bread_(?:u32|s32|f32|u16|s16|u8|s8)\(\s*rdram_?\s*,\s*(?:guest::)?reg_u32\(\s*ctx_?\s*,"
                        r"\s*(?:guest::)?sp\s*\)\s*\+\s*(0x[0-9A-Fa-f]+|\d+)\s*\)")
SP_ALIAS_RE = re.compile(r"\bconst\s+(?:u32|std::uint32_t)\s+(\w+)\s*=\s*(?:guest::)?reg_u32\(\s*ctx_?\s*,"
                         r"\s*(?:guest::)?sp\s*\)\s*;")
SP_DERIVED_RE = re.compile(r"\b(?:const\s+)?(?:u32|std::uint32_t|auto)\s+(\w+)\s*=\s*(?:guest::)?reg_u32\(\s*ctx_?\s*,"
                           r"\s*(?:guest::)?sp\s*\)")
STACK_WRITE_RE = re.compile(r"\bwrite_(?:u32|s32|f32|u16|s16|u8|s8)\(\s*rdram_?\s*,\s*([^;]*?),[^,;]*\)\s*;")
WRITE_RE = re.compile(r"\bset_reg\(\s*ctx_?\s*,\s*([\w:]+)\s*,")
FWRITE_RE = re.compile(r"\bset_f(?:32|64)\(\s*ctx_?\s*,\s*(\d+)\s*,")

FUNC_TOKEN = r"(?:zarn::)?[A-Za-z_]\w*"
CALL_RE = re.compile(r"(?<![\w.>])(?:guest::)?call\(\s*rdram_?\s*,\s*ctx_?\s*,\s*(" + FUNC_TOKEN + r")\s*(,|\))")
CALL_ADDR_RE = re.compile(r"(?<![\w.>])(?:guest::)?call_address\(\s*rdram_?\s*,\s*ctx_?\s*,\s*([^,)]+)\s*(,|\))")
CALL_F32_RE = re.compile(r"(?<![\w.>])(?:guest::)?call_f32\(\s*rdram_?\s*,\s*ctx_?\s*,\s*(" + FUNC_TOKEN + r")\s*,")
HAND_ON_RE = re.compile(r"\.hand_on\(\s*(" + FUNC_TOKEN + r")\s*,")
DIRECT_RE = re.compile(r"(?<![\w.>:])(" + FUNC_TOKEN + r")\(\s*rdram_?\s*,\s*ctx_?\s*\)")
NAMED_CALL_RE = re.compile(r"(?<![\w:])([A-Za-z_]\w*)\(")
FUNC_NAME_RE = re.compile(r"(?:zarn::)?(func_[0-9A-F]{8}\w*)")
FOR_LIST_RE = re.compile(r"for\s*\(\s*(?:zarn::)?GuestFunction\s*\*\s*(\w+)\s*:\s*\{([^}]*)\}")
TERNARY_RE = re.compile(r"(?:zarn::)?GuestFunction\s*\*\s*(\w+)\s*=\s*([^;]*);")


class Call:
    def __init__(self, start, end, callees, sets, how, helper=None, path=None):
        self.path = path          # the calling function's file
        self.start = start
        self.end = end            # the call takes effect here, after its arguments
        self.callees = callees    # guest functions (or helper) it runs
        self.sets = set(sets)     # slots its own argument list sets
        self.how = how
        self.helper = helper      # for how == "helper": the helper's name


def brace_list(body, start):
    """The parts of the list {...} at start (after blanks), or None."""
    i = start
    while i < len(body) and body[i] in " \t\n":
        i += 1
    if i < len(body) and body[i] == "{":
        end = matching(body, i, "{", "}")
        return split_args(body[i + 1:end])
    return None


def call_end(body, start):
    open_paren = body.find("(", start)
    close = matching(body, open_paren, "(", ")")
    return close + 1 if close >= 0 else start + 1


def blocks_of(body):
    """The braced blocks of a body as (open, close, kind): "branch" for the
    blocks of an if, an else and a switch, "loop" for those of a for, a while
    and a do, "lambda" for a lambda's body, "other" for the rest (plain blocks
    and brace lists)."""
    blocks = []
    for i, c in enumerate(body):
        if c != "{":
            continue
        close = matching(body, i, "{", "}")
        if close < 0:
            continue
        before = body[:i].rstrip()
        kind = "other"
        if re.search(r"\belse$", before):
            kind = "branch"
        elif re.search(r"\bdo$", before):
            kind = "loop"
        elif before.endswith(")") or re.search(r"\)\s*(?:mutable|->\s*[\w:<>]+)$", before):
            end = before.rfind(")")
            depth = 0
            start = -1
            for j in range(end, -1, -1):
                if before[j] == ")":
                    depth += 1
                elif before[j] == "(":
                    depth -= 1
                    if depth == 0:
                        start = j
                        break
            head = before[:start].rstrip() if start >= 0 else ""
            if re.search(r"\b(?:if|switch)$", head):
                kind = "branch"
            elif re.search(r"\b(?:for|while)$", head):
                kind = "loop"
            elif head.endswith("]"):
                kind = "lambda"
        blocks.append((i, close, kind))
    return blocks


def braceless_branch(body, offset):
    """Whether the statement at offset is the braceless body of an if or an else."""
    start = max(body.rfind(";", 0, offset), body.rfind("{", 0, offset), body.rfind("}", 0, offset))
    head = body[start + 1:offset].strip()
    if re.fullmatch(r"else", head):
        return True
    m = re.match(r"(?:else\s+)?if\s*\(", head)
    if not m:
        return False
    close = matching(head, m.end() - 1, "(", ")")
    return close >= 0 and head[close + 1:].strip() == ""


def local_function_names(body):
    """Function-pointer locals bound to named functions: for-range lists and initialisers."""
    names = {}
    for m in FOR_LIST_RE.finditer(body):
        names[m.group(1)] = FUNC_NAME_RE.findall(m.group(2))
    for m in TERNARY_RE.finditer(body):
        listed = FUNC_NAME_RE.findall(m.group(2))
        if listed:
            names[m.group(1)] = listed
    return names


def callee_names(token, local, functions):
    token = token.replace("zarn::", "")
    if token in local:
        return local[token]
    if token in functions and token.startswith("func_"):
        return [token]
    return []


class Model:
    def __init__(self):
        self.functions = {}       # name -> [Function]
        self.all = []
        self.addresses = {}       # 0x800E1B90 -> the functions at that address (one per section)
        self.names = None         # the named constants of the folders (check_guest_names.Names)
        self.helpers = {}         # name -> [Function] of the helpers taking a guest function
        self.accepted = {}        # (caller, callee) -> registers a review accepts there

    def at_address(self, fn, token):
        """The functions a call_address target stands for: a literal address or
        a named constant as fn's file sees it. Where the overlays share the
        address, the constant's own folder says whose function it names (a
        name of overlay B's for overlay B's, of S6's for S6's, any other for
        the rest); a literal stands for every function there."""
        value, named = self.names.value_in(fn.path, token) if self.names else (None, None)
        found = list(self.addresses.get(value, [])) if value is not None else []
        if named is not None and len(found) > 1:
            space = check_guest_names.space_of(named)
            section = {"overlay B": ("_s9",), "sub-overlay S6": ("_s6",)}.get(space)
            kept = [f for f in found if f.endswith(section)] if section else [
                f for f in found if not f.endswith(("_s9", "_s6"))]
            found = kept or found
        return found

    def resolve(self, name, path):
        """The definitions a name stands for where path uses it: a guest function
        anywhere; a helper in the same file, else in a header."""
        found = self.functions.get(name, [])
        if name.startswith("func_"):
            return found
        own = [f for f in found if f.path == path]
        if own:
            return own
        return [f for f in found if f.path.endswith(".hpp")]

    def load(self, folders):
        for folder in folders:
            for root, _, files in os.walk(folder):
                for f in sorted(files):
                    if not f.endswith((".cpp", ".hpp")):
                        continue
                    path = os.path.join(root, f)
                    with open(path, encoding="utf-8") as fh:
                        text = fh.read()
                    for fn in find_functions(path, text):
                        self.functions.setdefault(fn.name, []).append(fn)
                        self.all.append(fn)
        for name in sorted(self.functions):
            m = re.fullmatch(r"func_([0-9A-F]{8})(?:_\w+)?", name)
            if m:
                self.addresses.setdefault(int(m.group(1), 16), []).append(name)
        self.names = check_guest_names.Names(folders)
        for fn in self.all:
            names = param_names(fn.params)
            for i, p in enumerate(split_args(fn.params)):
                if "GuestFunction" in p and "*" in p and i < len(names):
                    fn.function_params[names[i]] = i
            if fn.function_params:
                self.helpers.setdefault(fn.name, []).append(fn)
        for fn in self.all:
            self.scan(fn)

    def scan(self, fn):
        body = fn.body
        ev = []
        for rx in (READ_RE, ARG_F32_RE):
            for m in rx.finditer(body):
                slot = reg_slot(m.group(1))
                if slot:
                    ev.append((m.start(), "read", slot))
        for m in PAIR_RE.finditer(body):
            for g in (1, 2):
                slot = reg_slot(m.group(g))
                if slot:
                    ev.append((m.start(), "read", slot))
        for m in LOOP_READ_RE.finditer(body):
            # A loop over the argument registers: as many as the loop's bound, else all four.
            bound = re.search(r"for\s*\(\s*\w+\s+" + m.group(1) + r"\s*=\s*0\s*;\s*" + m.group(1) +
                              r"\s*<\s*(\d+)", body)
            count = min(int(bound.group(1)), 4) if bound else 4
            for r in ARG_REGS[:count]:
                ev.append((m.start(), "read", r))
        for rx in (STACK_READ_RE, SP_READ_RE):
            for m in rx.finditer(body):
                slot = stack_slot(m.group(1))
                if slot:
                    ev.append((m.start(), "read", slot))
        for m in SP_ALIAS_RE.finditer(body):
            alias = m.group(1)
            for r in re.finditer(r"\b(?:read_\w+\(\s*rdram_?\s*,|stack_(?:arg|f32)\(\s*rdram_?\s*,)\s*" + alias +
                                 r"\s*(?:\+|,)\s*(0x[0-9A-Fa-f]+|\d+)\b", body[m.end():]):
                at = m.end() + r.start()
                slot = stack_slot(r.group(1))
                if not slot:
                    continue
                ev.append((at, "read", slot))
                # Words read in a loop: alias + first + 4 * i for i below a count.
                tail = body[m.end() + r.end():m.end() + r.end() + 40]
                loop = re.match(r"\s*\+\s*4\s*\*\s*(\w+)", tail)
                if loop:
                    bound = re.search(r"for\s*\(\s*\w+\s+" + loop.group(1) + r"\s*=\s*0\s*;\s*" + loop.group(1) +
                                      r"\s*<\s*(\d+)", body)
                    if bound:
                        first = int(r.group(1), 0)
                        for k in range(1, int(bound.group(1))):
                            ev.append((at, "read", "sp+0x%X" % (first + 4 * k)))
        # Argument words the body places on the stack itself for a call it makes:
        # through the stack pointer, a local taken from it, or a frame's address.
        aliases = [m.group(1) for m in SP_DERIVED_RE.finditer(body)]
        for m in STACK_WRITE_RE.finditer(body):
            target = m.group(1)
            if re.search(r"reg_u32\(\s*ctx_?\s*,\s*(?:guest::)?sp\s*\)|\.address\(", target) or any(
                    re.search(r"\b" + a + r"\b", target) for a in aliases):
                ev.append((m.start(), "write", "stack"))
        for rx in (WRITE_RE, FWRITE_RE):
            for m in rx.finditer(body):
                slot = reg_slot(m.group(1))
                if slot:
                    ev.append((m.start(), "write", slot))
        for call in self.find_calls(fn):
            ev.append((call.end, "call", call))
        ev.sort(key=lambda e: (e[0], {"read": 0, "write": 1, "call": 2}[e[1]]))
        fn.events = ev

    def find_calls(self, fn):
        body = fn.body
        local = local_function_names(body)
        calls = []
        seen = set()

        def add(call):
            calls.append(call)
            seen.add(call.start)

        for m in CALL_RE.finditer(body):
            args = brace_list(body, m.end()) if m.group(2) == "," else []
            token = m.group(1).replace("zarn::", "")
            if token in fn.function_params:
                continue
            count = len(args) if args is not None else None
            names = callee_names(token, local, self.functions)
            add(Call(m.start(), call_end(body, m.start()), names,
                     list_slots(count) if count is not None else set(ALL_REGS | STACK_WORDS), "call"))
        for m in CALL_ADDR_RE.finditer(body):
            args = brace_list(body, m.end()) if m.group(2) == "," else []
            add(Call(m.start(), call_end(body, m.start()), self.at_address(fn, m.group(1)),
                     list_slots(len(args or [])), "call_address"))
        for m in CALL_F32_RE.finditer(body):
            add(Call(m.start(), call_end(body, m.start()), callee_names(m.group(1), local, self.functions), {"f12"},
                     "call_f32"))
        for m in HAND_ON_RE.finditer(body):
            args = brace_list(body, m.end())
            add(Call(m.start(), call_end(body, m.start()), callee_names(m.group(1), local, self.functions),
                     list_slots(1 + len(args or [])), "hand_on"))
        for m in DIRECT_RE.finditer(body):
            token = m.group(1).replace("zarn::", "")
            if token in fn.function_params or token in ("call", "call_address", "call_f32"):
                continue
            if token.startswith("func_") or token in local:
                add(Call(m.start(), call_end(body, m.start()), callee_names(token, local, self.functions), set(),
                         "direct"))
        for m in NAMED_CALL_RE.finditer(body):
            name = m.group(1)
            if m.start() in seen or name.startswith("func_") or name in ("call", "call_address", "call_f32",
                                                                          "hand_on"):
                continue
            if not self.resolve(name, fn.path):
                continue
            open_paren = m.end() - 1
            close = matching(body, open_paren, "(", ")")
            if close < 0:
                continue
            args = split_args(body[open_paren + 1:close])
            takes_ctx = any(re.fullmatch(r"ctx_?", a) for a in args)
            is_helper = any(f.function_params for f in self.resolve(name, fn.path))
            if not takes_ctx and not is_helper:
                continue
            add(Call(m.start(), close + 1, [name], set(), "helper", helper=name, path=fn.path))
        return calls

    # ---- Summaries ----

    def helper_sets(self, helper_name, path, site_args):
        """For a site of a helper that takes guest functions: [(callee, slots set)] it runs."""
        out = []
        for helper in self.resolve(helper_name, path):
            if not helper.function_params:
                continue
            for param, position in helper.function_params.items():
                # A method or lambda site may lack the leading rdram and ctx.
                offsets = [position]
                if len(site_args) < len(split_args(helper.params)):
                    offsets.append(position - (len(split_args(helper.params)) - len(site_args)))
                passed = None
                for p in offsets:
                    if 0 <= p < len(site_args) and FUNC_NAME_RE.fullmatch(site_args[p]):
                        passed = FUNC_NAME_RE.fullmatch(site_args[p]).group(1)
                        site_offset = p - position
                        break
                if passed is None:
                    continue
                sets = self.param_call_sets(helper, param, site_args, site_offset)
                out.append((passed, sets))
        return out

    def param_call_sets(self, helper, param, site_args, site_offset):
        """Slots set where helper calls its function parameter param (the fewest over its calls)."""
        names = param_names(helper.params)
        lists = {n for n, p in zip(names, split_args(helper.params)) if "initializer_list" in p}
        if helper.name in FORWARDING_PREFIX and lists:
            index = names.index(next(iter(lists))) + site_offset
            given = brace_list(site_args[index], 0) if 0 <= index < len(site_args) else []
            return list_slots(FORWARDING_PREFIX[helper.name] + len(given or []))
        result = None
        body = helper.body
        pattern = re.compile(r"(?<![\w.>])(?:guest::)?call\(\s*rdram_?\s*,\s*ctx_?\s*,\s*" + param +
                             r"\s*(,\s*(\{|\w+)|\))|(?<![\w.>:])" + param + r"\(\s*rdram_?\s*,\s*ctx_?\s*\)")
        for m in pattern.finditer(body):
            touched = self.touched_before(helper, m.start())
            if m.group(1) is None or m.group(1) == ")":
                sets = set()
            elif m.group(2) == "{":
                sets = list_slots(len(brace_list(body, m.start(2)) or []))
            elif m.group(2) in lists:
                index = names.index(m.group(2)) + site_offset
                given = brace_list(site_args[index], 0) if 0 <= index < len(site_args) else []
                sets = list_slots(len(given or []))
            else:
                prefix = FORWARDING_PREFIX.get(helper.name)
                list_param = next(iter(lists), None)
                if prefix is None or list_param is None:
                    sets = set(ALL_REGS | STACK_WORDS)
                else:
                    index = names.index(list_param) + site_offset
                    given = brace_list(site_args[index], 0) if 0 <= index < len(site_args) else []
                    sets = list_slots(prefix + len(given or []))
            sets |= touched
            result = sets if result is None else result & sets
        return result if result is not None else set(ALL_REGS | STACK_WORDS)

    def touched_before(self, fn, offset, split=False):
        """Registers set since the last guest call before offset in fn's body.
        With split, (set on every path to offset, set on some only)."""
        touched, maybe = set(), set()
        for at, kind, payload in fn.events:
            if at >= offset:
                break
            if kind == "write":
                if fn.only_in_branch(at, offset):
                    maybe.add(payload)
                else:
                    touched.add(payload)
            elif kind == "call":
                if self.call_clobbers(payload):
                    touched = set(self.call_leaves(payload))
                    maybe = set()
                else:
                    touched |= self.call_leaves(payload)
        if "stack" in touched:
            touched |= STACK_WORDS
        if "stack" in maybe:
            maybe |= STACK_WORDS
        if split:
            return touched, maybe - touched
        return touched | maybe

    def call_clobbers(self, call):
        if call.how in ("call", "call_address", "call_f32", "hand_on", "direct"):
            return True
        return any(f.clobbers for f in self.resolve(call.helper, call.path))

    def call_leaves(self, call):
        if call.how != "helper":
            return set()
        out = None
        for f in self.resolve(call.helper, call.path):
            out = set(f.leaves) if out is None else out & f.leaves
        return out or set()

    def site_reads(self, call, caller=None):
        """What the call's callees read beyond what the call expression sets. A
        reviewed call's accepted registers do not count as reads of its caller."""
        if call.how == "helper":
            helper_reads = set()
            for f in self.resolve(call.helper, call.path):
                helper_reads |= f.reads
            return helper_reads - self.accepted.get((caller, call.helper), set())
        needed = set()
        for name in call.callees:
            for f in self.functions.get(name, []):
                needed |= f.reads - self.accepted.get((caller, name), set())
        return needed - call.sets

    def summarise(self):
        for _ in range(20):
            changed = False
            for fn in self.all:
                reads, clobbers, leaves = self.summary_of(fn)
                if (reads, clobbers, leaves) != (fn.reads, fn.clobbers, fn.leaves):
                    fn.reads, fn.clobbers, fn.leaves = reads, clobbers, leaves
                    changed = True
            if not changed:
                return

    def summary_of(self, fn):
        reads = set()
        written = set()
        # Registers set in a branch, with where: a later read outside that
        # branch may still read what the caller left.
        branch_writes = {}
        clobbers = False
        leaves = set()
        for at, kind, payload in fn.events:
            if kind == "read":
                if payload not in written:
                    if not any(not fn.only_in_branch(w, at) for w in branch_writes.get(payload, [])):
                        reads.add(payload)
            elif kind == "write":
                if payload == "stack":
                    written |= STACK_WORDS
                elif fn.only_in_branch(at, len(fn.body)):
                    branch_writes.setdefault(payload, []).append(at)
                    leaves.add(payload)
                else:
                    written.add(payload)
                    leaves.add(payload)
            else:
                call = payload
                for slot in self.site_reads(call, fn.name):
                    if slot not in written:
                        reads.add(slot)
                if self.call_clobbers(call):
                    clobbers = True
                    written |= ALL_REGS
                    leaves = set(self.call_leaves(call))
                else:
                    leaves |= self.call_leaves(call)
                    written |= self.call_leaves(call)
        leaves.discard("stack")
        return reads, clobbers, leaves

    # ---- Hits ----

    def hits(self):
        out = []
        for fn in self.all:
            for at, kind, call in fn.events:
                if kind != "call":
                    continue
                targets = []
                if call.how == "helper":
                    if not any(f.function_params for f in self.resolve(call.helper, fn.path)):
                        continue
                    open_paren = fn.body.find("(", call.start)
                    site_args = split_args(fn.body[open_paren + 1:call.end - 1])
                    for callee, sets in self.helper_sets(call.helper, fn.path, site_args):
                        targets.append((callee, sets, True))
                else:
                    touched, maybe = self.touched_before(fn, call.end, split=True)
                    for callee in call.callees:
                        targets.append((callee, call.sets | touched, False))
                for callee, sets, through_helper in targets:
                    needed = set()
                    for f in self.functions.get(callee, []):
                        needed |= f.reads
                    missing = needed - sets
                    if not missing:
                        continue
                    one_branch = missing & maybe if not through_helper else set()
                    if one_branch:
                        out.append((fn.path, fn.line_of(call.start), fn.name, callee,
                                    ",".join(sorted(one_branch, key=slot_order)), "one-branch"))
                        missing -= one_branch
                        if not missing:
                            continue
                    if through_helper:
                        kind_of = "stale"
                    else:
                        earlier = [e for e in fn.events if e[0] < call.end and e is not (at, kind, call)]
                        changed = any(e[1] == "write" and e[2] in missing for e in earlier) or any(
                            e[1] == "call" and e[2] is not call and self.call_clobbers(e[2]) for e in earlier)
                        kind_of = "stale" if changed else "inherited"
                        if call.how == "direct" and kind_of == "inherited":
                            continue
                    out.append((fn.path, fn.line_of(call.start), fn.name, callee,
                                ",".join(sorted(missing, key=slot_order)), kind_of))
            out.extend(self.reads_after_calls(fn))
        return sorted(set(out))

    def call_name(self, call):
        if call.how == "helper":
            return [call.helper]
        return call.callees or ["(a function it is handed)"]

    def reads_after_calls(self, fn):
        """The argument registers fn reads after a guest call of its own has
        left them to that call: later in the body, or on a later turn of a loop
        that makes the call."""
        out = []
        events = fn.events
        for i, (at, kind, slot) in enumerate(events):
            if kind != "read" or slot not in ALL_REGS:
                continue
            clobber = None
            for e_at, e_kind, payload in reversed(events[:i]):
                if e_kind == "write" and payload == slot and not fn.only_in_branch(e_at, at):
                    break
                if e_kind == "call" and self.call_clobbers(payload) and not fn.returns_before(e_at, at):
                    clobber = payload
                    break
            if clobber is None:
                # A loop that makes a call after the read runs the read again
                # after it, unless the loop sets the register before the read.
                for open_, close in reversed(fn.loops_around(at)):
                    inside = [e for e in events if open_ < e[0] < close]
                    set_first = any(e[1] == "write" and e[2] == slot and e[0] < at and
                                    not fn.only_in_branch(e[0], at) for e in inside)
                    later = [e[2] for e in inside if e[1] == "call" and e[0] > at and self.call_clobbers(e[2])]
                    if later and not set_first:
                        clobber = later[0]
                        break
            if clobber is None:
                continue
            for name in self.call_name(clobber):
                out.append((fn.path, fn.line_of(at), fn.name, name, slot, "read-after-call"))
        return out


def read_review(path):
    accepted = {}
    with open(path, encoding="utf-8") as fh:
        for n, line in enumerate(fh, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            cells = line.split("\t")
            if len(cells) < 4 or not cells[3].strip():
                sys.stderr.write("%s:%d: a reviewed call needs caller, callee, registers and a reason\n" % (path, n))
                sys.exit(2)
            accepted[(cells[0], cells[1], cells[2])] = cells[3]
    return accepted


def main(argv):
    review = None
    folders = []
    i = 0
    while i < len(argv):
        if argv[i] == "--review" and i + 1 < len(argv):
            review = argv[i + 1]
            i += 2
        else:
            folders.append(argv[i])
            i += 1
    if not folders:
        sys.stderr.write(__doc__)
        return 2
    model = Model()
    accepted = read_review(review) if review else None
    for (caller, callee, regs) in (accepted or {}):
        model.accepted.setdefault((caller, callee), set()).update(regs.split(","))
    model.load(folders)
    model.summarise()
    found = model.hits()
    status = 0
    seen = set()
    for path, line, caller, callee, regs, kind in found:
        key = (caller, callee, regs)
        seen.add(key)
        listed = accepted is not None and key in accepted
        if accepted is not None and not listed:
            status = 1
        print("%s:%d\t%s\t%s\t%s\t%s%s" % (path, line, caller, callee, regs, kind, "\treviewed" if listed else ""))
    if accepted is not None:
        for key in sorted(set(accepted) - seen):
            print("no longer found\t%s\t%s\t%s" % key)
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
