#!/usr/bin/env python3
"""The check that every guest address has one name in the game's headers:
its findings on two small header trees, and on the game's own headers."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(ROOT, "game", "tools", "check_guest_names.py")


def run(folder):
    r = subprocess.run([sys.executable, SCRIPT, folder], capture_output=True, text=True)
    return r.returncode, r.stdout.splitlines()


class GuestNames(unittest.TestCase):
    def test_one_name_per_address_passes(self):
        # Addresses named once; a flag bit, a commented-out line, a string,
        # a constant inside a function and a range's bound past its end are
        # no definitions; the overlays' own words at a shared load address
        # are told apart by the folder.
        code, out = run(os.path.join(HERE, "guest_names", "clean"))
        self.assertEqual(code, 0, out)
        self.assertEqual(out, ["every guest address has one name"])

    def test_second_names_are_each_reported(self):
        code, out = run(os.path.join(HERE, "guest_names", "doubled"))
        self.assertEqual(code, 1, out)
        findings = [l for l in out if " has " in l]
        self.assertEqual(len(findings), 5, out)
        self.assertEqual(out[-1], "5 guest addresses defined more than once")
        by_key = {" ".join(l.split()[:2]): l for l in findings}
        # A literal under a second name.
        self.assertIn("0x8008DC00 (main) has 2 names", by_key["0x8008DC00 (main)"])
        self.assertIn("game::shared_words::option_word", by_key["0x8008DC00 (main)"])
        self.assertIn("game::menu_words::mode_options (game/overlay_a/menu_words.hpp:11)", by_key["0x8008DC00 (main)"])
        # An alias, and a sum over two lines that comes to a named address.
        self.assertIn("game::menu_words::slots", by_key["0x8009B0C0 (main)"])
        self.assertIn("game::menu_words::low_half (game/overlay_a/menu_words.hpp:15)", by_key["0x8008DC02 (main)"])
        self.assertIn("game::shared_words::option_low", by_key["0x8008DC02 (main)"])
        # One address in two spaces: overlay A's fade word twice in its space
        # and overlay B's clock twice in its own are two findings.
        self.assertEqual(sum(1 for l in findings if l.startswith("0x8011B0D4 (overlay A) has 2 names")), 1, out)
        self.assertEqual(sum(1 for l in findings if l.startswith("0x8011B0D4 (overlay B) has 2 names")), 1, out)
        for l in findings:
            if l.startswith("0x8011B0D4 (overlay A)"):
                self.assertIn("game::menu_more::fade", l)
                self.assertNotIn("match_words", l)
            if l.startswith("0x8011B0D4 (overlay B)"):
                self.assertIn("game::match_words::clock_copy", l)
                self.assertNotIn("menu", l)

    def test_the_game_headers_name_each_address_once(self):
        code, out = run(os.path.join(ROOT, "game", "include"))
        self.assertEqual(code, 0, "\n".join(out))


if __name__ == "__main__":
    unittest.main()
