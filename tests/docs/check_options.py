"""Checks that every option soliton-run --help lists is documented.

Runs the program with --help, takes every option a line of the listing
begins with, and looks for each in the manual (docs/manual/*.md, as
a whole name) and in the manual
page (packaging/soliton-run.1.in, where troff writes it \\-\\-name). Prints
each option missing from either and fails if any is.

With --self-test it checks that the check catches an option missing: from a
text naming every listed option, as the manual and as the manual page, it
leaves each option out in turn and expects it reported, though others
begin with its name (--kink and --kinks, --max-angle and
--max-angle-mode, --save-state and --save-state-at).

Usage: check_options.py [--self-test] SOLITON_RUN SOURCE_ROOT
"""

import glob
import os
import re
import subprocess
import sys

LISTED = re.compile(r"^ {2,4}(--[a-z][a-z0-9-]*)", re.M)


def listed_options(program):
    result = subprocess.run([program, "--help"], capture_output=True, text=True, check=True)
    options = list(dict.fromkeys(LISTED.findall(result.stdout)))
    if len(options) < 10:
        raise SystemExit(f"{program} --help lists only {len(options)} options: is it the listing still?")
    return options


def mentions(text, option):
    """option is in text as a whole name: not followed by a letter, a digit, a
    dash or troff's dash (\\-), so that --kinks does not stand for --kink."""
    return re.search(re.escape(option) + r"(?![a-z0-9]|\\?-)", text) is not None


def missing(options, manual, page):
    """The faults: each option absent from the manual or the manual page."""
    faults = []
    for option in options:
        if not mentions(manual, option):
            faults.append(f"{option} is not in docs/manual/")
        if not mentions(page, option.replace("-", "\\-")):
            faults.append(f"{option} is not in packaging/soliton-run.1.in")
    return faults


def read_sources(root):
    manual = ""
    for path in sorted(glob.glob(os.path.join(root, "docs", "manual", "*.md"))):
        with open(path, encoding="utf-8") as f:
            manual += f.read() + "\n"
    with open(os.path.join(root, "packaging", "soliton-run.1.in"), encoding="utf-8") as f:
        page = f.read()
    return manual, page


def self_test(options):
    def manual(names):
        return " ".join(names) + "\n"

    def page(names):
        return " ".join(name.replace("-", "\\-") for name in names) + "\n"

    faults = []
    if missing(options, manual(options), page(options)):
        faults.append("a text naming every option is reported as missing some")
    for option in options:
        others = [name for name in options if name != option]
        lost = missing([option], manual(others), page(options))
        if lost != [f"{option} is not in docs/manual/"]:
            faults.append(f"an option left out of the manual is not caught: {option} gives {lost}")
        lost = missing([option], manual(options), page(others))
        if lost != [f"{option} is not in packaging/soliton-run.1.in"]:
            faults.append(f"an option left out of the manual page is not caught: {option} gives {lost}")
    return faults


def main(args):
    testing = args[:1] == ["--self-test"]
    if testing:
        args = args[1:]
    if len(args) != 2:
        raise SystemExit(__doc__)
    options = listed_options(args[0])
    if testing:
        faults = self_test(options)
    else:
        faults = missing(options, *read_sources(args[1]))
    for fault in faults:
        print(fault)
    if not faults:
        print(f"{len(options)} options" + (": each one missing is caught" if testing else
                                           ", each in the manual and the manual page"))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
