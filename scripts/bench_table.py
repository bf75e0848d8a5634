#!/usr/bin/env python3
"""Runs every benchmark of a build once and prints the README's Performance table (figure and goal).

usage: scripts/bench_table.py [BUILD_DIR]   (default build/default)
"""
import json
import os
import subprocess
import sys
import tempfile

build = sys.argv[1] if len(sys.argv) > 1 else "build/default"
bench = os.path.join(build, "bench")


def run(name, *args):
    # The JSON goes to a file: the scenes' simulated host prints to standard output.
    with tempfile.NamedTemporaryFile(suffix=".json") as f:
        subprocess.run([os.path.join(bench, name), f"--benchmark_out={f.name}", "--benchmark_out_format=json",
                        *args], check=True, stdout=subprocess.DEVNULL)
        return {b["name"]: b for b in json.load(open(f.name))["benchmarks"]}


def secs(b):
    return b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]


rows = []
frame = run("bench_frame")
for heap, prefix in (("fresh", "BM_FrameFresh"), ("churned", "BM_FrameChurned")):
    for n, goal in ((1000, ""), (10000, "≤ 15 ns" if heap == "fresh" else ""),
                    (100000, "≤ 20 ns" if heap == "fresh" else "≤ 30 ns")):
        b = frame[f"{prefix}/{n}"]
        rows.append((f"one frame, {n:,} objects (one in ten with a routine), {heap} heap (`bench_frame`)",
                     f"{b['ns_per_object'] * 1e9:.1f} ns per object", goal))

tweens = run("bench_tweens")
for n in (1000, 10000, 100000):
    b = tweens[f"BM_PositionTweens/{n}"]
    rows.append((f"{n:,} position tweens advanced in one frame (`bench_tweens`)",
                 f"{b['per_tween'] * 1e9:.1f} ns per tween", "≤ 30 ns" if n == 100000 else ""))

teardown = run("bench_teardown")
b = teardown["BM_DestroyHalfOfRootsInOneFrame/30000/iterations:5"]
rows.append(("destroying 15,000 of 30,000 root objects in one frame (`bench_teardown`)",
             f"{secs(b) * 1e3:.1f} ms", "≤ 10 ms"))
b = teardown["BM_TeardownWithRoutines/100000/10000/iterations:3"]
rows.append(("tearing down 100,000 objects with 10,000 routines (`bench_teardown`)",
             f"{secs(b) * 1e3:.1f} ms", "≤ 150 ms"))

scenes = run("bench_scenes")
by_scene = {}
for name, b in scenes.items():
    _, scene, variant = name.split("/")[:3]
    by_scene.setdefault(scene, {})[variant] = b
for scene, v in sorted(by_scene.items()):
    for variant, label in (("unpainted", "unpainted"), ("painted", "painted"),
                           ("new_pictures", "unpainted, a new camera picture every frame")):
        b = v.get(variant)
        if not b:
            continue
        if "error_message" in b:
            rows.append((f"scene {scene}, {label} (`bench_scenes`)", "failed: " + b["error_message"][:60], ""))
            continue
        figure = f"median {b['median_us']:.1f} µs, p99 {b['p99_us']:.1f} µs"
        goal = ""
        if variant == "new_pictures":
            figure += f", longest recognition wait {b['max_recognition_wait_us']:.0f} µs"
            goal = "wait ≤ 1 ms" + (", p99 ≤ 1 ms" if scene == "AR_3" else "")
        elif variant == "unpainted" and scene == "AR_3":
            goal = "median ≤ 60 µs"
        page = " (flower clock page)" if scene == "AR_3" else ""
        rows.append((f"scene {scene}{page}, {label} (`bench_scenes`)", figure, goal))

unzip = run("bench_zip_unpack")
shipped = unzip["BM_UnpackShipped/min_time:2.000/real_time"]
info = unzip["BM_UnpackInfoZipCommand/min_time:2.000/real_time"]
ratio = secs(shipped) / secs(info)
rows.append((f"unpacking an archive of {shipped['files']:,.0f} files, {shipped['packed_MB']:.1f} MB packed, "
             f"{shipped['unpacked_MB']:.1f} MB unpacked, through the boot installer's path (`bench_zip_unpack`)",
             f"{secs(shipped) * 1e3:.0f} ms, against {secs(info) * 1e3:.0f} ms for `unzip -q -o`: {ratio:.2f}×",
             "≤ 0.7× unzip"))

recog = run("bench_recognition")
b = recog["BM_RecogniseFrameAmong40Targets"]
rows.append(("recognising one 640×480 frame against 40 loaded targets (`bench_recognition`)",
             f"{secs(b) * 1e3:.2f} ms", ""))
ar = run("bench_ar_tracking")
rows.append(("a player frame with an AR rig of 40 targets and a new camera picture (`bench_ar_tracking`)",
             f"{secs(ar['BM_TrackingFrameNewPicture']) * 1e3:.2f} ms "
             f"({secs(ar['BM_TrackingFrameSamePicture']) * 1e6:.1f} µs when the picture is unchanged)", ""))

print("| benchmark | figure | goal |")
print("|---|---|---|")
for what, figure, goal in rows:
    print(f"| {what} | {figure} | {goal} |")
