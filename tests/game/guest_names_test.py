#!/usr/bin/env python3
"""The check that every guest address has one name in the game's code: its
findings on two small trees of headers and sources, its refusals, and the
game's own headers and sources."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCRIPT = os.path.join(ROOT, "game", "tools", "check_guest_names.py")
TREES = os.path.join(HERE, "guest_names")


def run(*arguments):
    r = subprocess.run([sys.executable, SCRIPT, *arguments], capture_output=True, text=True)
    return r.returncode, r.stdout.splitlines(), r.stderr


class GuestNames(unittest.TestCase):
    def test_one_name_per_address_passes(self):
        # Addresses named once; a flag bit, a commented-out line, a string,
        # a constant inside a function and a range's bound past its end are
        # no definitions; the overlays' own words at a shared load address
        # are told apart by the folder. In the sources: the same names,
        # aliases and anonymous namespaces in two files are each file's own;
        # names reached through a using-directive, a using-declaration or an
        # array's element, a shared word given as another name and a flag
        # word with the top bit set are no second names.
        code, out, _ = run(os.path.join(TREES, "clean"))
        self.assertEqual(code, 0, out)
        self.assertEqual(out, ["every guest address has one name"])

    def test_second_names_are_each_reported(self):
        for folders in ([os.path.join(TREES, "doubled")],
                        [os.path.join(TREES, "doubled", "game"), os.path.join(TREES, "doubled", "src")]):
            with self.subTest(folders=folders):
                self.check_doubled(folders)

    def check_doubled(self, folders):
        code, out, _ = run(*folders)
        self.assertEqual(code, 1, out)
        findings = [l for l in out if " has " in l]
        self.assertEqual(len(findings), 9, out)
        self.assertEqual(out[-1], "9 guest addresses defined more than once")
        by_key = {l.split(" has ")[0]: l for l in findings}
        # Each finding by its address and space, with names it must list.
        expected = [
            # A literal under a second name.
            ("0x8008DC00 (main)", ["game::shared_words::option_word",
                                   "game::menu_words::mode_options (game/overlay_a/menu_words.hpp:11)"]),
            # An alias, and a sum over two lines that comes to a named address.
            ("0x8009B0C0 (main)", ["game::menu_words::slots"]),
            ("0x8008DC02 (main)", ["game::menu_words::low_half (game/overlay_a/menu_words.hpp:15)",
                                   "game::shared_words::option_low"]),
            # One address in two spaces: overlay A's fade word twice in its
            # space and overlay B's clock twice in its own are two findings.
            ("0x8011B0D4 (overlay A)", ["game::menu_more::fade"]),
            ("0x8011B0D4 (overlay B)", ["game::match_words::clock_copy"]),
            # A shared word given as a literal is a name like any other.
            ("0x8011B0E0 (overlay A)", ["game::menu_more::mode_again"]),
            # The sources' second names: through a using-directive, the second
            # declarator of a definition through the file's alias, and one
            # name defined in two files.
            ("0x8008DC04 (main)", ["(anonymous)::next_word (src/menu/menu_steps.cpp:12)",
                                   "game::shared_words::option_next (game/shared_words.hpp:12)"]),
            ("0x8009DF78 (main)", ["(anonymous)::colours (src/menu/menu_steps.cpp:13)"]),
            ("0x8016F14A (overlay B)", ["(anonymous)::trait (src/overlay_b/trait_a.cpp:6)",
                                        "(anonymous)::trait (src/overlay_b/trait_b.cpp:5)"]),
        ]
        for key, names in expected:
            self.assertIn(key, by_key, out)
            self.assertIn(" has 2 names: ", by_key[key])
            for name in names:
                self.assertIn(name, by_key[key])
        self.assertNotIn("match_words", by_key["0x8011B0D4 (overlay A)"])
        self.assertNotIn("menu", by_key["0x8011B0D4 (overlay B)"])

    def test_the_listing_marks_shared_words_and_array_elements(self):
        code, out, _ = run("--list", os.path.join(TREES, "clean"))
        self.assertEqual(code, 0, out)
        self.assertIn("0x8012A000 overlay A: game::panel_words::season_mask (shared word) game/menu/panel_words.hpp:13",
                      out)
        self.assertIn("0x80130000 overlay B: game::match_words::tables[0] (array element) game/overlay_b/match_words.hpp:11",
                      out)
        self.assertIn("0x80130000 overlay B: (anonymous)::first_table src/overlay_b/match_steps.cpp:16", out)

    def test_nothing_to_check_is_no_pass(self):
        # A folder that is not there, or one without a header or a source,
        # checked nothing: that is an error, not a clean result.
        with tempfile.TemporaryDirectory() as empty:
            with open(os.path.join(empty, "notes.txt"), "w", encoding="utf-8") as f:
                f.write("no code here\n")
            missing = os.path.join(empty, "no_such_folder")
            cases = [
                ([missing], "no such folder"),
                ([empty], "no .hpp or .cpp file to check"),
                ([os.path.join(TREES, "clean"), missing], "no such folder"),
            ]
            for arguments, said in cases:
                with self.subTest(arguments=arguments):
                    code, out, err = run(*arguments)
                    self.assertEqual(code, 2, out)
                    self.assertNotIn("every guest address has one name", out)
                    self.assertIn(said, err)
        code, out, err = run()
        self.assertEqual(code, 2)
        self.assertIn("Usage:", err)

    def test_the_game_names_each_address_once(self):
        code, out, _ = run(os.path.join(ROOT, "game", "include"), os.path.join(ROOT, "game", "src"))
        self.assertEqual(code, 0, "\n".join(out))
        self.assertEqual(out, ["every guest address has one name"])


if __name__ == "__main__":
    unittest.main()
