"""scripts/check-layers on the project as it is, and on copies with a bad include planted."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

PROJECT = os.environ.get("RIGMORA_SOURCE_DIR",
                         os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
SCRIPT = os.path.join(PROJECT, "scripts", "check-layers")
CHECKED = ["support", "document", "images", "scene", "widgets", "view", "editing", "timeline",
           "sources", "exchange", "tools", "app", "testsupport", "docs"]


def run(root, table=None):
    command = [sys.executable, SCRIPT, "--root", root]
    if table:
        command += ["--table", table]
    return subprocess.run(command, capture_output=True, text=True)


def plant(path, line):
    """Puts line after the file's first line and returns the planted line's number."""
    with open(path, encoding="utf-8") as source:
        lines = source.read().split("\n")
    lines.insert(1, line)
    with open(path, "w", encoding="utf-8") as source:
        source.write("\n".join(lines))
    return 2


class CheckLayersTest(unittest.TestCase):
    def test_the_project_passes(self):
        result = run(PROJECT)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("all allowed", result.stdout)

    def test_a_planted_bad_include_fails_with_its_file_and_line(self):
        cases = [
            ("document/Skeleton.h", '#include "app/Unit1.h"',
             "document/ may not include app/Unit1.h"),
            ("editing/TransformEdit.cpp", "#include <QString>",
             "std-only editing/ includes <QString>"),
            ("timeline/InBetween.cpp", '#include "scene/SceneViewer.h"',
             "timeline/ may not include scene/SceneViewer.h"),
            ("view/MarkerTree.cpp", '#include "scene/SceneViewer.h"',
             "std-only view/ includes window header scene/SceneViewer.h"),
            ("support/StrMan.h", '#include "document/Skeleton.h"',
             "support/ may not include document/Skeleton.h"),
            ("exchange/NewFeature.cpp", '#include "editing/EditSession.h"', None),
        ]
        for file, include, message in cases:
            with self.subTest(file=file), tempfile.TemporaryDirectory() as root:
                for folder in CHECKED:
                    shutil.copytree(os.path.join(PROJECT, folder), os.path.join(root, folder))
                path = os.path.join(root, file)
                if not os.path.exists(path):
                    with open(path, "w") as out:
                        out.write("// a new file\n")
                line = plant(path, include)
                result = run(root)
                if message is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    continue
                self.assertEqual(result.returncode, 1)
                self.assertIn(f"{file}:{line}: {message}", result.stderr)

    def test_a_cycle_fails_even_when_every_edge_is_allowed(self):
        with tempfile.TemporaryDirectory() as root:
            table = os.path.join(root, "layers.md")
            with open(table, "w") as out:
                out.write("<!-- layers -->\n| folder | may include | kind |\n|---|---|---|\n"
                          "| `a` | `b` | Qt |\n| `b` | `a` | Qt |\n<!-- /layers -->\n")
            for folder, other in (("a", "b"), ("b", "a")):
                os.mkdir(os.path.join(root, folder))
                with open(os.path.join(root, folder, "X.h"), "w") as out:
                    out.write(f'#pragma once\n#include "{other}/X.h"\n')
            result = run(root, table)
            self.assertEqual(result.returncode, 1)
            self.assertIn("a/X.h:2: folder cycle a -> b -> a", result.stderr)
            self.assertIn("layer table: folder cycle a -> b -> a", result.stderr)

    def test_a_folder_missing_from_the_table_fails(self):
        with tempfile.TemporaryDirectory() as root:
            for folder in CHECKED:
                shutil.copytree(os.path.join(PROJECT, folder), os.path.join(root, folder))
            os.mkdir(os.path.join(root, "curves"))
            with open(os.path.join(root, "curves", "Curve.h"), "w") as out:
                out.write("#pragma once\n")
            result = run(root)
            self.assertEqual(result.returncode, 1)
            self.assertIn("curves/Curve.h:1: folder curves/ is not in the layer table",
                          result.stderr)


if __name__ == "__main__":
    unittest.main()
