#!/usr/bin/env python3
"""The tool that prints where a translated function is written: by name and
by address on a small table and tree, its failures, and every row of the
game's own table found once."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(ROOT, "game", "tools", "find_function.py")
TREE = os.path.join(HERE, "find_function")


def run(*arguments, tree=True):
    options = ["--table", os.path.join(TREE, "functions.tsv"), "--src", os.path.join(TREE, "src")] if tree else []
    r = subprocess.run([sys.executable, SCRIPT, *options, *arguments], capture_output=True, text=True)
    return r.returncode, r.stdout.splitlines()


class FindFunction(unittest.TestCase):
    def test_a_name_prints_its_file_and_line(self):
        code, out = run("func_80000460")
        self.assertEqual(code, 0, out)
        self.assertEqual(out, ["func_80000460\tsection 1\t0x80000460\tentry\ttests/game/find_function/src/kernel.cpp:6"])

    def test_an_address_two_sections_share_prints_both(self):
        for address in ("800F63D0", "0x800F63D0"):
            code, out = run(address)
            self.assertEqual(code, 0, out)
            self.assertEqual([line.split("\t")[0] for line in out], ["func_800F63D0_s4", "func_800F63D0_s9"])
            self.assertTrue(out[1].endswith("src/menu/overlays.cpp:3"), out)

    def test_a_native_row_names_no_file(self):
        code, out = run("func_80000470")
        self.assertEqual(code, 0, out)
        self.assertIn("(native: served by the runtime)", out[0])

    def test_a_row_without_definition_and_an_unknown_name_fail(self):
        self.assertEqual(run("func_800F63E0")[0], 1)
        self.assertEqual(run("func_80001234")[0], 1)
        code, out = run("--all")
        self.assertEqual(code, 1)
        self.assertIn("func_800F63E0\tsection 9\t0x800F63E0\tfunc\tno definition", out)

    def test_every_function_of_the_game_is_written_once(self):
        code, out = run("--all", tree=False)
        self.assertEqual(code, 0, "\n".join(l for l in out if "game/src" not in l and "native" not in l))


if __name__ == "__main__":
    unittest.main()
