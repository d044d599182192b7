#!/usr/bin/env python3
"""Compiles every translation unit listed in UNITS for x86_64 and arm64 macOS with zig,
then links them into one Mach-O executable for each architecture (never run), gettext
coming from a stub. Any error or warning fails it.

Usage: compile_test.py ZIG UNITS SRC GENERATED JSON_INCLUDE SHIM OUT MACOS_VERSION
UNITS holds one unit a line: its path, a tab, its target's definitions joined by ";".
"""
import os
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

if len(sys.argv) != 9:
    sys.exit(__doc__)
zig, units, src, generated, json_include, shim, out, macos = sys.argv[1:9]
if not os.access(zig, os.X_OK):
    print(f"zig is not at {zig}: scripts/zig installs it (scripts/test does)", file=sys.stderr)
    sys.exit(1 if os.environ.get("CI") else 77)

# Only what this check made there before goes: OUT is a folder of the build tree.
os.makedirs(out, exist_ok=True)
for made in ("include", "x86_64", "aarch64", "tavrin-x86_64", "tavrin-aarch64"):
    path = os.path.join(out, made)
    if os.path.isdir(path) and not os.path.islink(path):
        shutil.rmtree(path)
    elif os.path.lexists(path):
        os.unlink(path)
os.makedirs(os.path.join(out, "include"))
# Only nlohmann's folder of the Linux include path: the rest of /usr/include is Linux's.
os.symlink(os.path.join(json_include, "nlohmann"), os.path.join(out, "include", "nlohmann"))
env = dict(os.environ, ZIG_GLOBAL_CACHE_DIR=os.path.join(out, "cache"), ZIG_LOCAL_CACHE_DIR=os.path.join(out, "cache"))
jobs = []
for line in open(units, encoding="utf-8"):
    unit, _, defines = line.rstrip("\n").partition("\t")
    jobs.append((unit, ["-D" + d for d in defines.split(";") if d]))
# As the Linux build compiles them: its warnings, its visibility, its include folders.
common = ["-std=c++20", "-Wall", "-Wextra", "-Wpedantic", "-Werror", "-fvisibility=hidden",
          "-fvisibility-inlines-hidden", "-I" + src, "-I" + generated,
          "-isystem", os.path.join(out, "include"), "-isystem", shim]

def compile_unit(target, unit, flags, obj):
    done = subprocess.run([zig, "c++", "-target", target] + common + flags + ["-c", unit, "-o", obj],
                          env=env, capture_output=True, text=True)
    return None if done.returncode == 0 else f"FAILED: {unit} ({target})\n{done.stderr}"

failed = False
for arch in ("x86_64", "aarch64"):
    target = f"{arch}-macos.{macos}"
    objects = os.path.join(out, arch)
    os.makedirs(objects)
    tasks = [(target, unit, flags, os.path.join(objects, f"{n}.o")) for n, (unit, flags) in enumerate(jobs)]
    tasks.append((target, os.path.join(shim, "libintl_stub.cpp"), [], os.path.join(objects, "libintl_stub.o")))
    with ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        errors = [e for e in pool.map(lambda t: compile_unit(*t), tasks) if e]
    for error in errors:
        print(error)
    if errors:
        failed = True
        continue
    program = os.path.join(out, f"tavrin-{arch}")
    linked = subprocess.run([zig, "c++", "-target", target] + [t[3] for t in tasks] + ["-o", program],
                            env=env, capture_output=True, text=True)
    if linked.returncode != 0:
        print(f"FAILED: the link for {target}\n{linked.stderr}")
        failed = True
        continue
    kind = subprocess.run(["file", "-b", program], capture_output=True, text=True).stdout.strip()
    print(f"{target}: {len(jobs)} units, {kind}")
    if not kind.startswith("Mach-O"):
        print("FAILED: not a Mach-O executable")
        failed = True
sys.exit(1 if failed else 0)
