#!/usr/bin/python3
"""A yardstick for corvane-render: the same kind of work done with OpenCV.

For each input picture: key distance to a colour, Gaussian-weighted average of
that distance (sigma = blur strength, window reaching it rounded up, edges
repeated), threshold at threshold/200, 8-connected components, boxes padded by
0.005 of the frame, then borders, coordinate labels, dot markers and dashed
curved arrowed connections in sequence, written as PNG with a fast compression
level. It is a benchmark reference only; its pictures are not Corvane's.

  opencv_reference.py INPUT.png [INPUT ...] -o OUTPUT_DIR
        [--key-color RRGGBB] [--threshold 50] [--blur 5]
"""
import argparse
import math
import os
import sys

import cv2
import numpy as np


def key_mask(bgr, key_bgr, threshold, blur):
    diff = bgr.astype(np.float32) / 255.0 - np.array(key_bgr, np.float32) / 255.0
    distance = np.sqrt((diff * diff).sum(axis=2))
    if blur > 0:
        k = int(math.ceil(blur))
        distance = cv2.GaussianBlur(distance, (2 * k + 1, 2 * k + 1), blur,
                                    borderType=cv2.BORDER_REPLICATE)
    return (distance <= threshold / 200.0).astype(np.uint8)


def boxes_of(mask):
    h, w = mask.shape
    count, _, stats, _ = cv2.connectedComponentsWithStats(mask, connectivity=8)
    boxes = []
    for x, y, bw, bh, _ in stats[1:count][:512]:
        boxes.append((max(0.0, x / w - 0.005), max(0.0, y / h - 0.005),
                      min(1.0, (x + bw) / w + 0.005), min(1.0, (y + bh) / h + 0.005)))
    return boxes


def curve_points(p0, p2, curvature, samples=50):
    d = np.subtract(p2, p0)
    mid = (np.add(p0, p2)) * 0.5
    p1 = mid + curvature * np.array([-d[1], d[0]])
    t = np.linspace(0.0, 1.0, samples + 1)[:, None]
    return (1 - t) ** 2 * p0 + 2 * (1 - t) * t * p1 + t ** 2 * p2


def draw(bgr, boxes):
    h, w = bgr.shape[:2]
    centres = []
    for x0, y0, x1, y1 in boxes:
        a, b = (int(x0 * w), int(y0 * h)), (int(x1 * w), int(y1 * h))
        cv2.rectangle(bgr, a, b, (51, 51, 255), 2)
        cv2.putText(bgr, "x:%d y:%d" % a, (a[0], a[1] - 8), cv2.FONT_HERSHEY_SIMPLEX, 0.5,
                    (255, 255, 255), 1, cv2.LINE_AA)
        centres.append(((x0 + x1) * 0.5 * w, (y0 + y1) * 0.5 * h))
    n = len(centres)
    pairs = [(i, i + 1) for i in range(n - 1)] + ([(n - 1, 0)] if n >= 3 else [])
    for i, j in pairs:
        points = curve_points(np.array(centres[i]), np.array(centres[j]), 0.5)
        for k in range(0, len(points) - 1, 2):  # dashes: every other piece
            cv2.line(bgr, tuple(np.int32(points[k])), tuple(np.int32(points[k + 1])),
                     (255, 255, 255), 2, cv2.LINE_AA)
        tip, back = points[len(points) // 2], points[len(points) // 2 - 3]
        cv2.arrowedLine(bgr, tuple(np.int32(back)), tuple(np.int32(tip)), (255, 255, 255), 2,
                        cv2.LINE_AA, tipLength=1.0)
    for cx, cy in centres:
        cv2.circle(bgr, (int(cx), int(cy)), 5, (0, 255, 0), -1, cv2.LINE_AA)
    return bgr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("inputs", nargs="+")
    parser.add_argument("-o", dest="output", required=True)
    parser.add_argument("--key-color", default="ffffff")
    parser.add_argument("--threshold", type=float, default=50)
    parser.add_argument("--blur", type=float, default=5)
    args = parser.parse_args()
    rgb = [int(args.key_color[i:i + 2], 16) for i in (0, 2, 4)]
    key_bgr = rgb[::-1]
    os.makedirs(args.output, exist_ok=True)
    for path in args.inputs:
        bgr = cv2.imread(path, cv2.IMREAD_COLOR)
        if bgr is None:
            print("cannot read " + path, file=sys.stderr)
            return 1
        boxes = boxes_of(key_mask(bgr, key_bgr, args.threshold, args.blur))
        out = os.path.join(args.output, os.path.basename(path))
        cv2.imwrite(out, draw(bgr, boxes), [cv2.IMWRITE_PNG_COMPRESSION, 1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
