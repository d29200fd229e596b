#!/usr/bin/env python3
"""Fails when a file includes one of a layer above its own, when a layer
includes tools/, tests/ or bench/, or when a file of the build lies in a
folder the README's tables do not name.

What a file includes is what the compiler resolved, not what its text says:
each source's dependency file from the build, and for each header of the
tree the compiler's own dependency list of that header alone (a header only
included from above would otherwise hide what it includes).  So a relative
path, angle brackets, a macro, spacing or a file name of any ending make no
difference.

Usage: layer_includes.py SOURCE_DIR BUILD_DIR [COMPILER]"""
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HEADER_ENDINGS = (".h", ".hh", ".hpp", ".hxx", ".inc", ".ipp", ".tcc")


def readme_tables(readme):
    """The layer folders bottom first, and the folders beside them."""
    layers, beside, table = [], [], None
    with open(readme, encoding="utf-8") as f:
        for line in f:
            if line.startswith("<!-- layers, bottom first -->"):
                table = layers
                continue
            if table is None:
                continue
            if line.startswith("| beside |"):
                table = beside
            cell = re.match(r"^\| `([a-z_]+)/` \|", line)
            if cell:
                table.append(cell.group(1))
            elif not line.strip() and table is beside and beside:
                break
            elif line.strip() and not line.startswith("|"):
                break
    return layers, beside


def dependency_rules(text):
    """(file, [what it depends on]) for each rule of a make dependency file."""
    rules = []
    for line in text.replace("\\\n", " ").splitlines():
        words = [re.sub(r"\\(.)", r"\1", w).replace("$$", "$")
                 for w in re.findall(r"(?:\\.|[^\s\\])+", line)]
        if ":" in words:  # "target : prerequisites"
            words.remove(":")
        elif words and words[0].endswith(":"):
            words[0] = words[0][:-1]
        else:
            continue
        if len(words) >= 2:
            rules.append((words[1], words[2:]))
    return rules


class Tree:
    def __init__(self, src, build):
        self.src = os.path.realpath(src)
        self.build = os.path.realpath(build)
        # Build folders inside the tree are not part of it.
        self.skipped = {self.build}
        for name in os.listdir(self.src):
            if os.path.isfile(os.path.join(self.src, name, "CMakeCache.txt")):
                self.skipped.add(os.path.join(self.src, name))

    def project_file(self, path):
        """The path inside the tree of a file the compiler named, or None."""
        real = os.path.realpath(os.path.join(self.build, path))
        if not real.startswith(self.src + os.sep) or not os.path.isfile(real):
            return None
        if any(real.startswith(s + os.sep) for s in self.skipped):
            return None
        rel = os.path.relpath(real, self.src)
        return None if rel.startswith(".") else rel

    def headers(self, folders):
        for folder in folders:
            for root, dirs, files in os.walk(os.path.join(self.src, folder)):
                dirs[:] = [d for d in dirs if not d.startswith(".")
                           and os.path.join(root, d) not in self.skipped]
                for name in files:
                    if name.endswith(HEADER_ENDINGS):
                        yield os.path.relpath(os.path.join(root, name), self.src)


def build_dependencies(tree):
    """(includer, [included]) from every dependency file of the build."""
    found = []
    for root, _, files in os.walk(tree.build):
        for name in files:
            if not name.endswith(".d"):
                continue
            with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                for source, deps in dependency_rules(f.read()):
                    includer = tree.project_file(source)
                    if includer is not None:  # a source since removed is no part of it
                        found.append((includer, [d for d in map(tree.project_file, deps) if d]))
    return found


def compile_flags(tree):
    """The include paths, definitions and language of the build's first
    source in the tree (the preprocessor needs no more)."""
    flags = []
    try:
        with open(os.path.join(tree.build, "compile_commands.json")) as f:
            entries = json.load(f)
    except (OSError, ValueError):
        entries = []
    for entry in entries[:1]:
        args = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
        take = False
        for arg in args[1:]:
            if take:
                flags.append(arg)
                take = False
            elif arg in ("-I", "-isystem", "-iquote", "-D", "-include"):
                flags.append(arg)
                take = True
            elif arg.startswith(("-I", "-isystem", "-iquote", "-D", "-std=")):
                flags.append(arg)
    return flags or ["-std=c++20", "-I" + tree.src]


def header_dependencies(tree, compiler, headers):
    """(header, [included]) from the compiler's dependency list of each
    header on its own, in a few runs side by side."""
    headers = sorted(headers)
    if not headers:
        return []
    flags = compile_flags(tree)
    jobs = max(1, min(len(os.sched_getaffinity(0)), 8))
    chunks = [headers[i::jobs] for i in range(jobs) if headers[i::jobs]]

    def run(chunk):
        command = [compiler, *flags, "-w", "-x", "c++", "-M", "-MG",
                   *[os.path.join(tree.src, h) for h in chunk]]
        return subprocess.run(command, cwd=tree.build, capture_output=True, text=True)

    found = []
    with ThreadPoolExecutor(max_workers=len(chunks)) as pool:
        for done in pool.map(run, chunks):
            if done.returncode != 0:
                sys.exit("the compiler could not list what the headers include:\n" + done.stderr)
            for source, deps in dependency_rules(done.stdout):
                includer = tree.project_file(source)
                if includer is not None:
                    found.append((includer, [d for d in map(tree.project_file, deps) if d]))
    return found


def folder_of(path):
    return path.split(os.sep, 1)[0] if os.sep in path else ""


def place(folder):
    return f"in {folder}/" if folder else "at the top of the tree"


def faults(dependencies, layers, beside):
    rank = {folder: i for i, folder in enumerate(layers)}
    named = set(layers) | set(beside)
    out = []
    for includer, included in dependencies:
        own = folder_of(includer)
        if own not in named:
            out.append(f"{includer} is {place(own)}, which the README's tables do not name")
            continue
        for dep in included:
            theirs = folder_of(dep)
            if theirs not in named:
                out.append(f"{includer} includes {dep}, {place(theirs)}, "
                           "which the README's tables do not name")
            elif own in beside:
                continue
            elif theirs in beside:
                out.append(f"{includer} includes {dep}: no layer may include {theirs}/")
            elif rank[theirs] > rank[own]:
                out.append(f"{includer} includes {dep}, a layer above {own}/")
    return sorted(set(out))


def main(argv):
    if len(argv) not in (3, 4):
        sys.exit(__doc__.rsplit("\n\n", 1)[1])
    src, build = argv[1], argv[2]
    compiler = argv[3] if len(argv) == 4 else os.environ.get("CXX", "c++")
    layers, beside = readme_tables(os.path.join(src, "README.md"))
    if len(layers) < 2:
        sys.exit("no layer table found in README.md")
    tree = Tree(src, build)
    built = build_dependencies(tree)
    if not built:
        sys.exit(f"no dependency files in {build}: is it built?")
    # Every header the build read, and every header of the tree outside
    # the folders beside the layers.
    top = [d for d in os.listdir(tree.src) if os.path.isdir(os.path.join(tree.src, d))
           and not d.startswith(".") and d not in beside
           and os.path.join(tree.src, d) not in tree.skipped]
    headers = set(tree.headers(top))
    headers |= {d for _, deps in built for d in deps if folder_of(d) not in beside}
    headers |= {h for h in os.listdir(tree.src) if h.endswith(HEADER_ENDINGS)}
    found = faults(built + header_dependencies(tree, compiler, headers), layers, beside)
    for fault in found:
        print(fault, file=sys.stderr)
    if found:
        return 1
    print(f"layers: {' '.join(layers)}: no upward include among {len(built)} sources"
          f" and {len(headers)} headers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
