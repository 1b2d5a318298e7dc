"""Checks that the build keeps the layers of docs/architecture.md.

Reads the targets' folders and direct links that CMake wrote (links.tsv:
name, source folder, links separated by ';') and the sources themselves:

- a library links only libraries of its own part or of parts below it:
  core < io, render < app, cli < python; io and render never link each
  other, nor do the window (app) and soliton-run (cli);
- the core links no Qt;
- every #include "folder/file.h" in a target's sources names its own folder
  or a library it links, directly or through others.

With --self-test it checks that an include reaching up a layer is caught.
"""

import os
import re
import sys

PART_RANK = {"src/core": 0, "src/io": 1, "src/render": 1, "app": 2, "cli": 2, "python": 3}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z0-9_]+)/[^"]+"', re.M)
SOURCE_ENDINGS = (".cpp", ".h")


def part_of(folder):
    for part in sorted(PART_RANK, key=len, reverse=True):
        if folder == part or folder.startswith(part + "/"):
            return part
    return None


def read_targets(links_path, root):
    targets = {}
    with open(links_path, encoding="utf-8") as table:
        for line in table:
            name, folder, links = line.rstrip("\n").split("\t")
            relative = os.path.relpath(folder, root)
            targets[name] = {"folder": relative, "links": [l for l in links.split(";") if l]}
    return targets


def closure(targets, name):
    seen, todo = set(), [name]
    while todo:
        for link in targets[todo.pop()]["links"]:
            if link in targets and link not in seen:
                seen.add(link)
                todo.append(link)
    return seen


def link_faults(targets):
    faults = []
    for name, target in targets.items():
        part = part_of(target["folder"])
        for link in target["links"]:
            if link in targets:
                below = part_of(targets[link]["folder"])
                if below != part and PART_RANK[below] >= PART_RANK[part]:
                    faults.append(f"{name} ({part}) links {link} ({below}): not a layer below")
            elif part == "src/core" and link.startswith("Qt6::"):
                faults.append(f"{name} (the core) links {link}")
        if part == "src/core":
            for link in closure(targets, name):
                for qt in targets[link]["links"]:
                    if qt.startswith("Qt6::"):
                        faults.append(f"{name} (the core) reaches Qt through {link}")
    return faults


def owner_of(targets, path):
    """The target whose folder is the deepest one holding the file."""
    best = None
    for name, target in targets.items():
        folder = target["folder"]
        if path.startswith(folder + "/") and (best is None or len(folder) > len(targets[best]["folder"])):
            best = name
    return best


def include_faults(targets, root, sources):
    by_folder = {}
    for name, target in targets.items():
        by_folder.setdefault(os.path.basename(target["folder"]), name)
    faults = []
    for path, text in sources:
        owner = owner_of(targets, path)
        if owner is None:
            continue
        reach = closure(targets, owner) | {owner}
        for folder in INCLUDE.findall(text):
            library = by_folder.get(folder)
            if library is None:
                faults.append(f"{path}: includes from '{folder}/', which no library of the programs owns")
            elif library not in reach:
                faults.append(f"{path}: includes '{folder}/' but {owner} does not link {library}")
    return faults


def read_sources(targets, root):
    sources = []
    for target in targets.values():
        base = os.path.join(root, target["folder"])
        for directory, _, files in os.walk(base):
            for file in files:
                if file.endswith(SOURCE_ENDINGS):
                    full = os.path.join(directory, file)
                    with open(full, encoding="utf-8") as source:
                        sources.append((os.path.relpath(full, root), source.read()))
    return sorted(set(sources))


def main(argv):
    self_test = argv[1:2] == ["--self-test"]
    links_path, root = argv[-2:]
    targets = read_targets(links_path, root)
    sources = read_sources(targets, root)
    if self_test:
        model = next(n for n, t in targets.items() if t["folder"] == "src/core/model")
        planted = [(targets[model]["folder"] + "/planted.cpp", '#include "runner/options.h"\n')]
        faults = include_faults(targets, root, planted)
        if not any("does not link" in fault for fault in faults):
            print("an include from the model up into the runner was not caught")
            return 1
        upward = dict(targets)
        upward[model] = dict(targets[model], links=targets[model]["links"] + ["soliton_runner"])
        if not link_faults(upward):
            print("a link from the model up to the runner was not caught")
            return 1
        print("upward includes and links are caught")
        return 0
    faults = link_faults(targets) + include_faults(targets, root, sources)
    for fault in faults:
        print(fault)
    print(f"{len(targets)} targets, {len(sources)} files: {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
