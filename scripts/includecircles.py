#!/usr/bin/env python3
"""Lists include circles between the folders of a layer (zorvan by default).

Each folder is a node; a file of folder A that includes "<layer>/B/..." is an
edge A -> B. A circle is any group of folders that reach one another. Prints
each circle with the includes that make it and exits 1; prints nothing and
exits 0 when there is none.

    python3 scripts/includecircles.py [layer]
"""
import os
import re
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
layer = sys.argv[1] if len(sys.argv) > 1 else "zorvan"
include = re.compile(r'^\s*#\s*include\s+"' + re.escape(layer) + r'/([^"/]+)/', re.M)

edges = {}   # (from, to) -> files
for folder, _, files in os.walk(os.path.join(root, layer)):
    rel = os.path.relpath(folder, os.path.join(root, layer))
    src = rel.split(os.sep)[0] if rel != "." else "."
    for name in files:
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.join(folder, name)
        with open(path, encoding="utf-8") as f:
            for dst in include.findall(f.read()):
                if dst != src:
                    edges.setdefault((src, dst), []).append(os.path.relpath(path, root))

graph = {}
for a, b in edges:
    graph.setdefault(a, set()).add(b)
    graph.setdefault(b, set())


def reach(start):
    seen, todo = set(), [start]
    while todo:
        for n in graph[todo.pop()]:
            if n not in seen:
                seen.add(n)
                todo.append(n)
    return seen


reachable = {n: reach(n) for n in graph}
circles, placed = [], set()
for n in sorted(graph):
    if n in placed or n not in reachable[n]:
        continue
    group = sorted(m for m in graph if m in reachable[n] and n in reachable[m])
    placed.update(group)
    circles.append(group)

for group in circles:
    print("circle: " + " <-> ".join(group))
    for (a, b), files in sorted(edges.items()):
        if a in group and b in group:
            print("  %s -> %s: %s" % (a, b, ", ".join(sorted(set(files)))))
sys.exit(1 if circles else 0)
