#!/usr/bin/env python3
"""Every source of the build compiled by clang as well, syntax and warnings
only, with the build's own flags.  Exit 77 (a skip) when clang is missing.
A source whose object file is the one clang last passed is not checked
again: the build remade neither it nor a header it reads."""
import json
import os
import shlex
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor


def arguments(entry):
    return shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])


def object_stamp(entry):
    """The build's object file of the entry, as (name, mtime), or None."""
    args = arguments(entry)
    if "-o" not in args[:-1]:
        return None
    path = os.path.join(entry["directory"], args[args.index("-o") + 1])
    try:
        return path, os.stat(path).st_mtime_ns
    except OSError:
        return None


def clang_command(entry, clang):
    # A C source goes to clang's C compiler beside it.
    if entry["file"].endswith(".c"):
        clang = os.path.join(os.path.dirname(clang), os.path.basename(clang).replace("++", ""))
    out = [clang]
    skip = False
    for arg in arguments(entry)[1:]:
        if skip:
            skip = False
        elif arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif arg in ("-c", "-MD", "-MMD") or arg == entry["file"]:
            pass
        else:
            out.append(arg)
    return out + ["-fsyntax-only", entry["file"]]


def main(argv):
    if len(argv) != 2:
        print("usage: clang_syntax.py BUILD_DIR", file=sys.stderr)
        return 2
    clang = shutil.which(os.environ.get("CLANGXX", "clang++"))
    if not clang:
        print("SKIP: clang++ is not installed, so the sources were not compiled with clang")
        return 77
    with open(os.path.join(argv[1], "compile_commands.json")) as f:
        entries = json.load(f)
    passed_file = os.path.join(argv[1], "clang_syntax.passed")
    try:
        with open(passed_file) as f:
            passed = {name: stamp for name, stamp in json.load(f)}
    except (OSError, ValueError):
        passed = {}
    stamps = {e["file"]: object_stamp(e) for e in entries}
    todo = [e for e in entries
            if stamps[e["file"]] is None or passed.get(stamps[e["file"]][0]) != stamps[e["file"]][1]]

    def check(entry):
        run = subprocess.run(clang_command(entry, clang), cwd=entry["directory"],
                             capture_output=True, text=True)
        return entry["file"], run.returncode, run.stderr

    # As many as ctest counts for this test (PROCESSORS in CMakeLists.txt).
    jobs = min(4, len(os.sched_getaffinity(0)))
    bad = 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for file, code, err in pool.map(check, todo):
            if code != 0 or err.strip():
                bad += 1
                print(f"{file}:\n{err}", file=sys.stderr)
            elif stamps[file] is not None:
                passed[stamps[file][0]] = stamps[file][1]
    with open(passed_file + ".tmp", "w") as f:
        json.dump(sorted(passed.items()), f)
    os.replace(passed_file + ".tmp", passed_file)
    if bad:
        print(f"clang: {bad} of {len(entries)} sources have errors or warnings", file=sys.stderr)
        return 1
    print(f"clang: {len(entries)} sources compile without a warning"
          f" ({len(todo)} checked now, the rest unchanged since)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
