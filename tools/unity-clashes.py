#!/usr/bin/env python3
"""Names that would meet in one unity-build source.

A unity build compiles several sources of a target as one translation unit, so what a source
keeps to itself (anonymous-namespace and static functions, namespace-scope constants, types,
enumerators, using-declarations, aliases, macros, `using namespace`) becomes visible to the
sources after it in its batch. Two helpers of the same name and signature fail to compile; two of
the same name and different signatures (Nearest(int), Nearest(double)) compile, and overload
resolution may quietly call the other source's helper. So every such name has to be unique
within a target, whether or not the batch compiles, and differ from the names the target's
headers declare in the global namespace or in a namespace a source opens with `using namespace`.

    tools/unity-clashes.py [--all] BUILD_DIR [TARGET...]

BUILD_DIR is a configured build folder (its compile_commands.json); the targets built in batches
are checked, or with --all, in a folder configured with -DSARNIX_UNITY=OFF, every target.
Prints, per target, each name defined file-locally in more than one of its sources, then the
macros left defined and the `using namespace` lines at file scope of its sources (they reach the
next sources of a batch); exits 1 if any name repeats. Repeated using-declarations and
namespace aliases, and the same alias of the same type, name one thing and are left out.
Needs Universal Ctags.
"""
import collections
import json
import os
import re
import subprocess
import sys

# GoogleTest's test macros read as functions; a repeated test name is a link error anyway.
TEST_MACROS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P", "INSTANTIATE_TEST_SUITE_P",
               "REGISTER_TYPED_TEST_SUITE_P", "TYPED_TEST_SUITE", "TYPED_TEST_SUITE_P"}
SKIP_FILES = re.compile(r"(mocs_compilation|cmake_pch|qrc_|\.dir/)")


def target_sources(build, every_target=False):
    """Sources per target: those its unity batches include, or with every_target (a build
    configured with -DSARNIX_UNITY=OFF) all of every target's sources."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)
    batched = collections.defaultdict(list)
    single = collections.defaultdict(list)
    includes = collections.defaultdict(set)
    for entry in commands:
        out = re.search(r"-o (\S+)", entry["command"])
        target = re.search(r"CMakeFiles/([^/]+)\.dir/", out.group(1)) if out else None
        path = entry["file"]
        if not target:
            continue
        includes[target.group(1)].update(re.findall(r"(?:^| )-I(\S+)", entry["command"]))
        if re.search(r"/Unity/unity_\d+_cxx\.cxx$", path):
            with open(path) as f:
                batched[target.group(1)] += re.findall(r'^#include "([^"]+)"', f.read(), re.M)
        elif not SKIP_FILES.search(path):
            single[target.group(1)].append(path)
    if every_target:
        for target, paths in single.items():
            batched[target] += paths
    return ({t: [p for p in paths if not SKIP_FILES.search(p)] for t, paths in batched.items()},
            includes)


def header_functions(folders):
    """Functions, types and variables of the global namespace the headers in these folders
    declare, and the names of their namespaces (as "space::name"): name -> [where]."""
    headers = sorted({os.path.join(d, f) for d in folders if os.path.isdir(d)
                      for f in os.listdir(d) if f.endswith(".h")})
    if not headers:
        return {}
    out = subprocess.run(["ctags", "--output-format=json", "--kinds-C++=+p", "--fields=+nZ", "-f", "-"]
                         + headers, capture_output=True, text=True, check=True).stdout
    functions = collections.defaultdict(list)
    for line in out.splitlines():
        t = json.loads(line) if line.startswith("{") else {}
        where = f"{os.path.relpath(t.get('path', ''))}:{t.get('line')}"
        if t.get("kind") in ("prototype", "function", "class", "struct", "typedef", "enum", "variable") \
                and not t.get("scope"):
            functions[t["name"]].append(where)
        elif t.get("scopeKind") == "namespace":
            # What a `using namespace` in a source brings to the sources after it.
            functions[t["scope"].split("::")[-1] + "::" + t["name"]].append(where)
    return functions


def is_anon(scope):
    return scope.split("::")[-1].startswith("__anon")


def local_names(path):
    """File-local names of one source: (name, kind, line)."""
    out = subprocess.run(
        ["ctags", "--output-format=json", "--languages=C++", "--language-force=C++",
         "--kinds-C++=+pNAU-h", "--fields=+nSKZfp", "--fields-C++=+{properties}", "-f", "-", path],
        capture_output=True, text=True, check=True).stdout
    tags = [json.loads(line) for line in out.splitlines() if line.startswith("{")]
    kinds_by_scope = {}
    properties_by_scope = {}
    for t in tags:
        full = (t.get("scope") + "::" if t.get("scope") else "") + t["name"]
        kinds_by_scope[full] = t.get("kind")
        properties_by_scope[full] = t.get("properties", "")
    with open(path, errors="replace") as f:
        text = f.read()
    names = []
    for t in tags:
        kind = t.get("kind")
        scope = t.get("scope", "")
        scope_kind = t.get("scopeKind", "")
        props = t.get("properties", "")
        name = t["name"]
        if kind in ("prototype", "namespace", "externvar") or name.startswith("__anon"):
            continue
        if name in TEST_MACROS:
            continue
        if kind == "macro":
            if not re.search(r"^\s*#\s*undef\s+" + re.escape(name) + r"\b", text, re.M):
                names.append((name, "macro", t["line"]))
            continue
        if kind == "using":
            if scope_kind in ("", "namespace"):
                names.append((name, "using namespace", t["line"]))
            continue
        if kind == "enumerator":
            # An unscoped enumeration's values belong to its enclosing scope.
            enum_scope = scope.rsplit("::", 1)[0] if "::" in scope else ""
            if "scopedenum" in properties_by_scope.get(scope, "") or kinds_by_scope.get(enum_scope, "namespace") not in (None, "namespace"):
                continue
            if enum_scope == "" or is_anon(enum_scope) or kinds_by_scope.get(enum_scope) == "namespace":
                names.append((name, "enumerator", t["line"]))
            continue
        if scope_kind not in ("", "namespace"):
            continue  # members, locals
        if kind == "function" and not (is_anon(scope) or "static" in props or t.get("file")):
            continue  # functions with external linkage: a repeat is a link error or an overload
        if kind == "typedef":
            # The same alias of the same type may be declared again; another type may not.
            kind = "typedef " + re.sub(r"\s+", " ", t.get("pattern", "")).strip("/^$ ")
        names.append((name, kind, t["line"]))
    return names


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    args = sys.argv[1:]
    every_target = "--all" in args
    args = [a for a in args if a != "--all"]
    build = args[0]
    wanted = set(args[1:])
    clashes = 0
    sources_of, includes = target_sources(build, every_target)
    for target, sources in sorted(sources_of.items()):
        if wanted and target not in wanted or len(sources) < 2:
            continue
        seen = collections.defaultdict(list)
        leaks = []
        declared = header_functions(includes[target] | {os.path.dirname(p) for p in sources})
        for path in sources:
            for name, kind, line in local_names(path):
                if kind in ("macro", "using namespace"):
                    leaks.append(f"  {kind} {name}  {os.path.relpath(path)}:{line}")
                    continue
                seen[name].append(f"{os.path.relpath(path)}:{line} ({kind})")
                if name in declared and kind not in ("name", "alias"):
                    # The header's function and this one overload each other in the sources of
                    # the batch that include the header (a type or variable makes it ambiguous).
                    seen[name] += [f"{where} (header)" for where in declared[name]]
        for leak in leaks:
            if " using namespace " in leak:
                space = leak.split()[2].split("::")[-1]
                for name in seen:
                    if space + "::" + name in declared and not all(p.endswith("(name)") for p in seen[name]):
                        seen[name] += [f"{where} ({space})" for where in declared[space + "::" + name]
                                       if f"{where} ({space})" not in seen[name]]
        repeated = {n: w for n, w in seen.items() if len({p.split(":")[0] for p in w}) > 1
                    and not all(p.endswith(("(name)", "(alias)")) for p in w)
                    and not (len({p.split(" (", 1)[1] for p in w}) == 1 and "(typedef " in w[0])}
        if not repeated and not leaks:
            continue
        print(f"{target}:")
        for name, where in sorted(repeated.items()):
            clashes += 1
            print(f"  {name}: " + ", ".join(where))
        for leak in leaks:
            print(leak)
    print(f"{clashes} repeated names", file=sys.stderr)
    return 1 if clashes else 0


if __name__ == "__main__":
    sys.exit(main())
