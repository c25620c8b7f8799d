#!/usr/bin/env python3
"""The check that each of the controller's button bits has one definition:
its findings on a small tree with a second definition of each kind planted,
a tree with none, its refusals, and the game's own headers, sources and tests."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(ROOT, "game", "tools", "check_pad_bits.py")
TREES = os.path.join(HERE, "pad_bits")


def run(*arguments):
    r = subprocess.run([sys.executable, SCRIPT, *arguments], capture_output=True, text=True)
    return r.returncode, r.stdout.splitlines(), r.stderr


class PadBits(unittest.TestCase):
    def test_names_that_are_no_button_bit_pass(self):
        code, out, _ = run(os.path.join(TREES, "clean"))
        self.assertEqual(code, 0, out)
        self.assertEqual(out, ["every button bit has one definition"])

    def test_each_planted_definition_is_reported(self):
        code, out, _ = run(os.path.join(TREES, "planted"))
        self.assertEqual(code, 1, out)
        self.assertEqual(out[-1], "7 button bits defined outside game/sdk/pad_buttons.hpp")
        found = {line.split(": ")[1].split(" = ")[0] for line in out[:-1]}
        # A constant, one under a role's name, a constexpr inside a function,
        # an enumerator and a macro; not pad_count, nor an enumerator under
        # a name that is no button's.
        self.assertEqual(found, {"pad_a", "button_start", "pad_back", "z_button", "START", "BTN_L", "r_button"})
        self.assertIn("menu.cpp:6: pad_a = 0x8000 defines the A button's bit again", "\n".join(out))

    def test_the_header_itself_is_listed_not_reported(self):
        code, out, _ = run("--list", os.path.join(TREES, "clean"))
        self.assertEqual(code, 0)
        self.assertEqual(len([l for l in out if "pad_buttons.hpp" in l]), 14, out)

    def test_refusals(self):
        self.assertEqual(run()[0], 2)
        self.assertEqual(run(os.path.join(TREES, "no such folder"))[0], 2)

    def test_the_game_defines_each_button_bit_once(self):
        # The benchmarks, the fuzz targets and the game's tests too, less this
        # check's own trees.
        tests = os.path.join(ROOT, "tests", "game")
        folders = [os.path.join(ROOT, f) for f in ("game/include", "game/src", "bench", "fuzz")]
        folders += [os.path.join(tests, f) for f in sorted(os.listdir(tests))
                    if f != "pad_bits" and os.path.isdir(os.path.join(tests, f))]
        code, out, _ = run(*folders)
        self.assertEqual(code, 0, "\n".join(out))


if __name__ == "__main__":
    unittest.main()
