"""Runs a test program, and then compiles the source files that it has left in the folder SNIPPET_FOLDER.

usage: compile.py COMPILER INCLUDE_FOLDER COMMAND...
"""

import os
import subprocess
import sys
import tempfile
from pathlib import Path


def main(compiler, include_folder, *command):
    with tempfile.TemporaryDirectory() as folder:
        status = subprocess.call(command, env={**os.environ, "SNIPPET_FOLDER": folder})
        if status != 0 or "--gtest_list_tests" in command:
            return status
        sources = sorted(Path(folder).glob("*.cpp"))
        if not sources:
            return "The test has left nothing to compile."
        return subprocess.call([compiler, "-std=c++20", "-fsyntax-only", "-I", include_folder, *sources])


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
