#!/usr/bin/python3
"""The cost of one more 1080p frame through corvane-render against the OpenCV yardstick.

Writes FRAMES photo-like 1920x1080 pictures with ten blue shapes, then times, for
each tool, a run over one picture and a run over all of them (one render
thread, PNG in and out), RUNS times each, interleaved; the cost of one more
frame is (median of the long run - median of the one-frame run) / (FRAMES - 1).

  tool_vs_opencv.py [--render build/bin/corvane-render] [--frames 6] [--runs 5]
                    [--blur 5] [--workdir DIR]

Needs Debian's python3-opencv (apt-get install python3-opencv).
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

import cv2
import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
KEY = "0000ff"


def scene(seed):
    rng = np.random.default_rng(seed)
    h, w = 1080, 1920
    y, x = np.mgrid[0:h, 0:w].astype(np.float32)
    bgr = np.empty((h, w, 3), np.float32)
    bgr[..., 0] = 40 + 60 * x / w
    bgr[..., 1] = 90 + 80 * y / h
    bgr[..., 2] = 150 + 50 * np.sin(x / 97.0) * np.cos(y / 61.0)
    bgr += rng.normal(0, 6, bgr.shape)
    for _ in range(10):
        cx, cy = rng.integers(100, w - 100), rng.integers(100, h - 100)
        rx, ry = rng.integers(20, 80), rng.integers(20, 80)
        cv2.ellipse(bgr, (int(cx), int(cy)), (int(rx), int(ry)), 0, 0, 360, (255, 0, 0), -1)
    return np.clip(bgr, 0, 255).astype(np.uint8)


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--render", default="build/bin/corvane-render")
    parser.add_argument("--frames", type=int, default=6)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--blur", type=float, default=5)
    parser.add_argument("--workdir")
    args = parser.parse_args()
    work = args.workdir or tempfile.mkdtemp(prefix="corvane-vs-opencv-")
    os.makedirs(work, exist_ok=True)
    inputs = []
    for i in range(args.frames):
        path = os.path.join(work, "in%02d.png" % i)
        if not os.path.exists(path):
            cv2.imwrite(path, scene(i), [cv2.IMWRITE_PNG_COMPRESSION, 1])
        inputs.append(path)

    def corvane(paths, out):
        return [args.render, *paths, "-o", out, "--threads", "1",
                "--param", "key_color=#" + KEY, "--param", "blur_strength=%g" % args.blur]

    def opencv(paths, out):
        return [sys.executable, os.path.join(HERE, "opencv_reference.py"), *paths, "-o", out,
                "--key-color", KEY, "--blur", "%g" % args.blur]

    tools = {"corvane-render": corvane, "opencv": opencv}
    times = {(name, n): [] for name in tools for n in (1, args.frames)}
    for run in range(args.runs + 1):  # the first round warms caches and is not counted
        for name, make in tools.items():
            for n in (1, args.frames):
                out = os.path.join(work, "out-%s-%d" % (name, n))
                t = timed(make(inputs[:n], out))
                if run:
                    times[(name, n)].append(t)

    print("%-15s %12s %12s %16s" % ("tool", "1 frame s", "%d frames s" % args.frames, "one more frame s"))
    marginal = {}
    for name in tools:
        one = statistics.median(times[(name, 1)])
        many = statistics.median(times[(name, args.frames)])
        marginal[name] = (many - one) / (args.frames - 1)
        print("%-15s %12.3f %12.3f %16.3f" % (name, one, many, marginal[name]))
    print("corvane-render / opencv, one more frame: %.2fx" % (marginal["corvane-render"] / marginal["opencv"]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
