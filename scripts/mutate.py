#!/usr/bin/env python3
"""One-line mutations of a source file, each built and tested on its own.

A mutant changes one spot of one line the way a slip would: a comparison
flipped (== and !=, < and <=, > and >=), && and || swapped, one side of an
&& or || dropped, a ! dropped, + 1 and - 1 swapped, an integer constant moved
by one, true and false swapped, a whole statement dropped. For each mutant
the file is changed, the test program rebuilt and the chosen tests run; a
mutant that no test fails on survives and is listed. A mutant that does not
build is counted apart (the compiler caught it, not the suite). The file is
always put back as it was, and the build made whole again at the end.

Run by hand, never from the test command:

  scripts/mutate.py src/editor/drawing_tools.cpp --lines 100-130 \\
      --tests 'DrawingTools|PixelEditor'
  scripts/mutate.py FILE --list                 # the mutants, not run
  scripts/mutate.py FILE --only 3,17 --tests R  # some of them
  scripts/mutate.py FILE --show 17              # one mutant as a diff
  scripts/mutate.py FILE --sample 40 --tests R  # 40 of them, drawn at random

The build directory (default build/) must be configured with BUILD_TESTING.
"""

import argparse
import difflib
import os
import random
import re
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Mutant:
    def __init__(self, line, start, end, new, what):
        self.line, self.start, self.end, self.new, self.what = line, start, end, new, what

    def apply(self, lines):
        text = lines[self.line - 1]
        out = list(lines)
        out[self.line - 1] = text[: self.start] + self.new + text[self.end :]
        return out

    def describe(self, lines):
        # A dropped statement is shown as it was; any other change as it is now.
        shown = lines if self.new == ";" else self.apply(lines)
        return "%d: %s: %s" % (self.line, self.what, shown[self.line - 1].strip())


def code_part(text):
    """The line with string and character literals blanked and any // comment
    cut, so that operators are looked for in code only; positions are kept."""
    out, i, quote = [], 0, None
    while i < len(text):
        c = text[i]
        if quote:
            if c == "\\":
                out.append("  ")
                i += 2
                continue
            out.append(" " if c != quote else c)
            if c == quote:
                quote = None
        elif c in "\"'":
            quote = c
            out.append(c)
        elif text.startswith("//", i):
            break
        else:
            out.append(c)
        i += 1
    return "".join(out)


# Pairs of spellings a slip turns into each other.
SWAPS = [
    (r"==", "!="),
    (r"!=", "=="),
    # Comparisons stand between blanks; template brackets do not.
    (r"(?<= )<=(?= )", "<"),
    (r"(?<= )>=(?= )", ">"),
    (r"(?<= )<(?= )", "<="),
    (r"(?<= )>(?= )", ">="),
    (r"&&", "||"),
    (r"\|\|", "&&"),
    (r"\+ 1\b", "- 1"),
    (r"- 1\b", "+ 1"),
    (r"\btrue\b", "false"),
    (r"\bfalse\b", "true"),
]


def operand_span(code, at, length, side):
    """The operand left or right of the && or || at `at`: up to the nearest
    && or || of the same nesting, or the enclosing bracket."""
    depth, i = 0, at - 1 if side == "left" else at + length
    step = -1 if side == "left" else 1
    while 0 <= i < len(code):
        c = code[i]
        if c in ")]" if side == "left" else c in "([":
            depth += 1
        elif c in "([" if side == "left" else c in ")]":
            if depth == 0:
                break
            depth -= 1
        elif depth == 0 and (code[i : i + 2] in ("&&", "||") or code[i - 1 : i + 1] in ("&&", "||")):
            break
        elif depth == 0 and c in ";,?:{}" and not code.startswith("::", i) and not code.startswith("::", i - 1):
            break
        i += step
    return (i + 1, at) if side == "left" else (at + length, i)


def mutants_of_line(number, text):
    code = code_part(text)
    stripped = code.strip()
    if not stripped or stripped.startswith("#"):
        return []
    found = []
    for pattern, new in SWAPS:
        for m in re.finditer(pattern, code):
            found.append(Mutant(number, m.start(), m.end(), new, "%s -> %s" % (m.group(0), new)))
    for m in re.finditer(r"&&|\|\|", code):
        for side in ("left", "right"):
            a, b = operand_span(code, m.start(), 2, side)
            if side == "left":
                start, end = a, m.end()
            else:
                start, end = m.start(), b
            if code[start:end].strip() in ("&&", "||"):
                continue
            found.append(Mutant(number, start, end, "", "drop the %s side of %s" % (side, m.group(0))))
    for m in re.finditer(r"!(?!=)(?=[\w(])", code):
        found.append(Mutant(number, m.start(), m.end(), "", "drop !"))
    for m in re.finditer(r"(?<![\w.])(\d+)(?![\w.])", code):
        value = int(m.group(1))
        found.append(Mutant(number, m.start(), m.end(), str(value + 1), "%d -> %d" % (value, value + 1)))
    # A statement of its own on the line: a call or an assignment.
    if (
        stripped.endswith(";")
        and not re.match(r"(return|break|continue|case|default|using|namespace|typedef|static_assert)\b", stripped)
        and not re.match(r"(const\s+)?[\w:<>,\s*&]+\s+\w+\s*(=|\{|\(|;)", stripped)
        and stripped.count("(") == stripped.count(")")
        and not stripped.startswith("}")
    ):
        lead = len(text) - len(text.lstrip())
        found.append(Mutant(number, lead, len(text.rstrip("\n")), ";", "drop the statement"))
    return found


def all_mutants(lines, ranges):
    out = []
    for n, text in enumerate(lines, 1):
        if ranges and not any(a <= n <= b for a, b in ranges):
            continue
        out.extend(mutants_of_line(n, text))
    return out


def parse_ranges(spec):
    ranges = []
    for part in filter(None, (spec or "").split(",")):
        a, _, b = part.partition("-")
        ranges.append((int(a), int(b or a)))
    return ranges


def build(build_dir, target, jobs):
    r = subprocess.run(
        ["cmake", "--build", build_dir, "--target", target, "-j%d" % jobs],
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    return r.returncode == 0


def tests_pass(build_dir, regex, timeout, jobs):
    r = subprocess.run(
        ["ctest", "--test-dir", build_dir, "-R", regex, "-j%d" % jobs, "--timeout", str(timeout),
         "--stop-on-failure"],
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        text=True,
    )
    if "No tests were found" in r.stdout:
        sys.exit("no test matches %r" % regex)
    return r.returncode == 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("file", help="the source file, relative to the tree's root or absolute")
    ap.add_argument("--lines", help="line ranges to mutate, as 10-40,55 (default: every line)")
    ap.add_argument("--tests", help="ctest -R regular expression of the tests to run")
    ap.add_argument("--only", help="the mutants' numbers to run, as 3,17")
    ap.add_argument("--sample", type=int, help="run this many of the mutants, drawn at random")
    ap.add_argument("--seed", type=int, default=1, help="the draw's seed, so that a sample can be run again")
    ap.add_argument("--list", action="store_true", help="list the mutants and stop")
    ap.add_argument("--show", type=int, help="show one mutant as a diff and stop")
    ap.add_argument("--build-dir", default=os.path.join(ROOT, "build"))
    ap.add_argument("--target", default="zorbit_tests", help="what to rebuild for each mutant")
    ap.add_argument("--timeout", type=int, default=60, help="seconds a test may take")
    ap.add_argument("--jobs", type=int, default=4, help="parallel build and test jobs (the machine is shared)")
    args = ap.parse_args()

    path = args.file if os.path.isabs(args.file) else os.path.join(ROOT, args.file)
    with open(path) as f:
        original = f.read()
    lines = original.splitlines(keepends=True)
    mutants = all_mutants(lines, parse_ranges(args.lines))

    if args.list:
        for i, m in enumerate(mutants, 1):
            print("%4d  %s" % (i, m.describe(lines)))
        return
    if args.show:
        m = mutants[args.show - 1]
        sys.stdout.writelines(difflib.unified_diff(lines, m.apply(lines), args.file, args.file + " (mutant)"))
        return
    if not args.tests:
        ap.error("--tests is needed to run the mutants")

    chosen = [int(n) for n in args.only.split(",")] if args.only else list(range(1, len(mutants) + 1))
    if args.sample and args.sample < len(chosen):
        chosen = sorted(random.Random(args.seed).sample(chosen, args.sample))
    if not build(args.build_dir, args.target, args.jobs) or not tests_pass(
        args.build_dir, args.tests, args.timeout, args.jobs
    ):
        sys.exit("the tests fail before any mutation; mend that first")

    killed, survived, unbuilt = [], [], []
    try:
        for i in chosen:
            m = mutants[i - 1]
            with open(path, "w") as f:
                f.write("".join(m.apply(lines)))
            began = time.time()
            if not build(args.build_dir, args.target, args.jobs):
                unbuilt.append(i)
                verdict = "does not build"
            elif tests_pass(args.build_dir, args.tests, args.timeout, args.jobs):
                survived.append(i)
                verdict = "SURVIVED"
            else:
                killed.append(i)
                verdict = "killed"
            print("%4d  %-14s %5.0fs  %s" % (i, verdict, time.time() - began, m.describe(lines)), flush=True)
    finally:
        with open(path, "w") as f:
            f.write(original)
        build(args.build_dir, args.target, args.jobs)

    print(
        "\n%s: %d of its %d mutants run, %d killed, %d survived, %d did not build"
        % (args.file, len(chosen), len(mutants), len(killed), len(survived), len(unbuilt))
    )
    for i in survived:
        print("  survived %4d  %s" % (i, mutants[i - 1].describe(lines)))
    sys.exit(1 if survived else 0)


if __name__ == "__main__":
    main()
