#!/usr/bin/env python3
"""Times from input sent (x_input's log) to input read and frames shown
(input_probe's log), both stamped by the same monotonic clock.

  input_timing.py drag SENT PROBE   a drag: moves a second sent and read,
                                    frames shown a second, move to its frame
  input_timing.py keys SENT PROBE   each key: key to read, key to the first
                                    frame that shows a change, and (where the
                                    sender watched) key to the window's
                                    pixels read back changed
"""
import sys


def load(path):
    with open(path) as f:
        return [line.split() for line in f if line.strip()]


def ms(ns):
    return ns / 1e6


def spread(values):
    v = sorted(values)
    if not v:
        return "none"
    pick = lambda q: v[min(len(v) - 1, int(q * len(v)))]
    return "median %.2f ms, 95th percentile %.2f ms, max %.2f ms (%d)" % (
        ms(pick(0.5)), ms(pick(0.95)), ms(v[-1]), len(v))


def drag(sent, probe):
    moves = [(int(e[1]), int(e[2]), int(e[3])) for e in sent if e[0] == "move"]
    # The first move is the start of the drag, sent before the button.
    start = [e for e in sent if e[0] == "down"][0]
    moves = [m for m in moves if m[0] > int(start[1])]
    index = {(x, y): i for i, (_, x, y) in enumerate(moves)}
    if len(index) != len(moves):
        sys.exit("input_timing: the drag's points must all differ")
    t0, t1 = moves[0][0], moves[-1][0]
    presents = [(int(e[1]), index.get((int(e[2]), int(e[3])), -1)) for e in probe
                if e[0] == "present"]
    reads = [(int(e[1]), index.get((int(e[2]), int(e[3])), -1)) for e in probe if e[0] == "read"]
    seconds = (t1 - t0) / 1e9
    read_moves = len([r for r in reads if r[1] >= 0])
    # Frames from the first move until the frame that shows the last one.
    last_frame = next((t for t, i in presents if i == len(moves) - 1), None)
    shown = [p for p in presents if t0 <= p[0] <= (last_frame or t1)]
    frame_seconds = ((last_frame or t1) - t0) / 1e9
    latencies, j = [], 0
    for i, (t, _, _) in enumerate(moves):
        while j < len(presents) and (presents[j][0] < t or presents[j][1] < i):
            j += 1
        if j == len(presents):
            break
        latencies.append(presents[j][0] - t)
    print("drag of %d moves sent in %.3f s: %.0f moves a second sent" %
          (len(moves), seconds, (len(moves) - 1) / seconds))
    print("  positions the program read: %d (%.0f a second)" % (read_moves, read_moves / seconds))
    print("  frames shown: %d in %.3f s, %.1f a second" %
          (len(shown), frame_seconds, len(shown) / frame_seconds))
    print("  move to the frame that shows it: " + spread(latencies))
    if len(latencies) < len(moves):
        print("  moves never shown: %d" % (len(moves) - len(latencies)))


def keys(sent, probe):
    sent_keys = [int(e[1]) for e in sent if e[0] == "key"]
    taken = [int(e[1]) for e in probe if e[0] == "key"]
    presents = [(int(e[1]), e[4]) for e in probe if e[0] == "present"]
    to_read, to_frame = [], []
    for t in sent_keys:
        read = next((r for r in taken if r >= t), None)
        if read is None:
            continue
        to_read.append(read - t)
        before = [h for p, h in presents if p < read]
        old = before[-1] if before else None
        frame = next((p for p, h in presents if p >= read and h != old), None)
        if frame is not None:
            to_frame.append(frame - t)
    print("%d keys sent, %d taken" % (len(sent_keys), len(to_read)))
    print("  key to the program reading it: " + spread(to_read))
    print("  key to the first frame that shows a change: " + spread(to_frame))
    # The sender's own read-back of the window's pixels, where it watched.
    shown = [(int(e[1]), int(e[2]), int(e[3])) for e in sent if e[0] == "shown"]
    if shown or any(e[0] == "unseen" for e in sent):
        to_pixels, between = [], []
        for t in sent_keys:
            seen = next((s for s in shown if s[0] >= t), None)
            if seen is not None:
                to_pixels.append(seen[0] - t)
                between.append(seen[0] - seen[1])
        print("  key to the window's pixels read back changed: " + spread(to_pixels))
        print("  the read-back's bracket (the last read that did not see it, to the first that did): "
              + spread(between))
        print("  keys whose change was never read back: %d" % sum(e[0] == "unseen" for e in sent))


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("drag", "keys"):
        sys.exit(__doc__)
    {"drag": drag, "keys": keys}[sys.argv[1]](load(sys.argv[2]), load(sys.argv[3]))
