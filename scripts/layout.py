"""The house layout of a C++ file: what clang-format gives with .clang-format,
except that a test's table row keeps its string values on one line.

clang-format always breaks between two string literals of a << chain
(`<< "de" << "Printed"`), which would spread every row of a QtTest data table
over several lines; those breaks are taken back when the joined line fits.
Standard library only.
"""
import re
import shutil
import subprocess

COLUMN_LIMIT = 120
_ENDS_WITH_LITERAL = re.compile(r'"\s*$')
_STARTS_WITH_LITERAL_OPERAND = re.compile(r'^\s*<< "')


def join_literal_rows(text):
    lines = text.split("\n")
    out = []
    for line in lines:
        if (out and _STARTS_WITH_LITERAL_OPERAND.match(line) and _ENDS_WITH_LITERAL.search(out[-1])
                and "//" not in out[-1]):
            joined = out[-1].rstrip() + " " + line.lstrip()
            if len(joined) <= COLUMN_LIMIT:
                out[-1] = joined
                continue
        out.append(line)
    return "\n".join(out)


def clang_format():
    return shutil.which("clang-format")


def laid_out(path, ranges=None, cwd=None, tool=None):
    """The file's text in the house layout; with ranges [(first, last), ...]
    only those lines are laid out. Raises OSError or CalledProcessError when
    clang-format cannot run."""
    args = [tool or clang_format(), "--style=file", *[f"--lines={a}:{b}" for a, b in ranges or []], path]
    done = subprocess.run(args, cwd=cwd, capture_output=True, check=True)
    return join_literal_rows(done.stdout.decode("utf-8"))
