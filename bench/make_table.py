#!/usr/bin/env python3
"""The table of bench/README.md from one output of bench/run_all.sh.

  make_table.py LAST_RUN README

Reads every figure from LAST_RUN (the whole output of one run), sets each
beside its baseline from the same run, checks it against its budget, and
writes the tables between the two marker lines of README. A figure the run
does not hold is shown as "not measured", never taken from an older run.
"""
import re
import sys

BEGIN = "<!-- run_all.sh: table from bench/last_run.txt -->"
END = "<!-- run_all.sh: end of table -->"


def sections(text):
    """The run's output by section: '== NAME' starts one."""
    out, name = {}, None
    for line in text.splitlines():
        if line.startswith("== "):
            name = line[3:].strip()
            out[name] = []
        elif name is not None:
            out[name].append(line)
    return out


UNIT = {"ns": 1e-3, "us": 1.0, "ms": 1e3}


def google_benchmark(lines):
    """Medians by benchmark name: wall and CPU in microseconds, counters."""
    out = {}
    pattern = re.compile(r"^(BM_\S+)_median\s+([\d.]+) (ns|us|ms)\s+([\d.]+) (ns|us|ms)\s+\d+\s*(.*)$")
    for line in lines:
        m = pattern.match(line)
        if not m:
            continue
        counters = dict(re.findall(r"(\w+)=([\d.]+)", m.group(6)))
        out[m.group(1)] = {
            "wall": float(m.group(2)) * UNIT[m.group(3)],
            "cpu": float(m.group(4)) * UNIT[m.group(5)],
            **{k: float(v) for k, v in counters.items()},
        }
    return out


def present_side_by_side(lines, size):
    """present_driver's side-by-side block for one size: (ours, X server's)
    ms a refresh by kind, and the send's update wall time as "update"."""
    out, inside = {}, False
    for line in lines:
        if line.startswith(size + " side by side"):
            inside = True
            continue
        if not inside:
            continue
        m = re.match(r"\s+(.+?)\s+our CPU ([-\d.]+) ms, X server's CPU ([-\d.]+) ms", line)
        if m:
            out[m.group(1)] = (float(m.group(2)), float(m.group(3)))
            continue
        m = re.search(r"the send's update.*wall median ([\d.]+) ms", line)
        if m:
            out["update"] = float(m.group(1))
        break
    needed = ("whole frame", "fill", "memcpy", "send", "update")
    return out if all(k in out for k in needed) else None


def us(value):
    """Microseconds, written in the unit that reads best."""
    if value is None:
        return "not measured"
    if value >= 1000:
        return "%.2f ms" % (value / 1000)
    if value >= 10:
        return "%.1f us" % value
    return "%.2f us" % value


def times(r):
    return "not measured" if r is None else "%.2f x" % r


def verdict(ok):
    return "not measured" if ok is None else ("met" if ok else "**missed**")


class Table:
    def __init__(self, header):
        self.rows = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]

    def add(self, *cells):
        self.rows.append("| " + " | ".join(str(c) for c in cells) + " |")

    def text(self):
        return "\n".join(self.rows)


def first(lines, pattern):
    for line in lines:
        m = re.search(pattern, line)
        if m:
            return m
    return None


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    run = open(sys.argv[1]).read()
    s = sections(run)
    gb = google_benchmark(s.get("Google Benchmark (medians of 5)", []))

    def g(name, field="wall"):
        return gb.get(name, {}).get(field)

    def ratio(a, b):
        return None if a is None or b is None or b == 0 else a / b

    machine = " ".join(s.get("machine", ["not recorded"])).strip()
    t = Table(["goal", "what", "measured", "baseline in the same run", "budget", "result", "not covered"])

    # 1 and 4: idle on every screen, the blink, a held scroll button.
    idle = s.get("idle on every screen", [])
    pattern = re.compile(
        r"^(\S+)\s+([\d.]+) % of one core \(budget ([\d.]+) %\),\s+([\d.]+) wake-ups/s, "
        r"X server\s+([\d.]+) % \(alone\s+([\d.]+) %\)")
    seen_idle = False
    for line in idle:
        m = pattern.match(line)
        if not m:
            continue
        seen_idle = True
        name, cpu, budget, wake, x, alone = m.group(1), *map(float, m.groups()[1:])
        held = {"chooser-scrolling": "holding the chooser's scroll-down arrow",
                "resize-button-held": "holding a button of the resize screen",
                "preview-button-held": "holding the preview's delay button"}
        moving = name in held
        ok = cpu <= budget and (moving or (wake <= 20 and x <= alone + 0.1))
        t.add("4" if moving else "1",
              held[name] if moving else "idle: " + name,
              "%.2f %% of a core, %.1f wake-ups/s, X server %.2f %%" % (cpu, wake, x),
              "X server with no program: %.2f %%" % alone,
              ("<= %s %%" % m.group(3)) + ("" if moving else ", <= 20 wake-ups/s, X server within 0.1 points of alone"),
              verdict(ok), "10 s a screen under Xvfb, the pointer still; Xvfb has no graphics card")
    if not seen_idle:
        t.add("1", "idle on every screen", "not measured", "", "<= 0.3 %", "not measured", "")
    m = first(idle, r"blink on the idle sheet: (\d+) pictures; between two: min ([\d.]+) ms, mean ([\d.]+) ms, max ([\d.]+) ms")
    if m:
        lo, mean, hi = float(m.group(2)), float(m.group(3)), float(m.group(4))
        t.add("1", "the blink on the idle sheet", "%s pictures, %.1f to %.1f ms apart (mean %.1f)" % (m.group(1), lo, hi, mean),
              "", "every 400 ms within 10 ms", verdict(lo >= 390 and hi <= 410),
              "the times the window presented a picture, not when the screen showed it")

    # 2: presenting a frame.
    present = s.get("presenting a frame in the window", [])
    budgets = {"960 x 720": 0.5, "1920 x 1440": 1.5}
    for line in present:
        m = re.search(r"(\d+ x \d+): our CPU a present: whole frame ([\d.]+) ms, one row changed ([\d.]+) ms"
                      r".*memcpy of [^:]*: ([\d.]+) ms buffer to buffer[^,]*, (?:([\d.]+) ms into the window's memory)?", line)
        if m:
            size, whole, row, copy = m.group(1), float(m.group(2)), float(m.group(3)), float(m.group(4))
            budget = budgets.get(size)
            baseline = "memcpy of the window's bytes: %.3f ms buffer to buffer, hot" % copy
            if m.group(5):
                baseline += "; %s ms into the window's memory once a refresh, sent" % m.group(5)
            t.add("2", "a frame shown in the window at " + size + " (every row changed; one row changed)",
                  "%.3f ms; %.3f ms of our CPU" % (whole, row), baseline,
                  "<= %s ms" % budget if budget else "none", verdict(whole <= budget) if budget else "",
                  "the X server's copy to its screen (in the row below)")
            side = present_side_by_side(present, size)
            if side:
                fill, copied, sent = side.get("fill"), side.get("memcpy"), side.get("send")
                t.add("2", "a whole frame at %s beside the floor, side by side (our CPU a frame; the X server's)" % size,
                      "%.3f ms; X server %.3f ms" % side["whole frame"],
                      "write-only fill of the same memory, sent the same way: %.3f ms (ours %.2f x); memcpy into it, sent: %.3f ms; "
                      "the X server's copy of an unchanged whole frame: %.3f ms of its CPU, %.3f ms of SDL's update round trip"
                      % (fill[0], side["whole frame"][0] / fill[0] if fill[0] > 0 else 0, copied[0], sent[1], side["update"]),
                      "none", "",
                      "medians of rounds taking turns; the X server's CPU from its scheduler count, each minus a still refresh's; "
                      "Xvfb: no graphics card, no scan-out")
    if not any("our CPU a present" in line for line in present):
        t.add("2", "a frame shown in the window", "not measured", "", "<= 0.5 ms at 960 x 720", "not measured", "")
    for size in ("960/720", "1920/1440"):
        one, two, copy = g("BM_PresentOnePass/" + size), g("BM_PresentTwoPass/" + size), g("BM_MemcpyWindow/" + size)
        if one is not None:
            t.add("2", "the present's painting alone at %s, in memory" % size.replace("/", " x "),
                  "%s (%s the copy)" % (us(one), times(ratio(one, copy))),
                  "memcpy %s; the two-pass way of before %s" % (us(copy), us(two)), "none", "",
                  "the window system; a still colour table; the memcpy reads as many bytes as it writes, the painter a 64,000-byte picture")

    # 3: directories.
    growth = {}
    for line in s.get("growth with the number of files", []):
        p = line.split()
        if len(p) == 5 and p[0] == "growth":
            growth[(int(p[1]), p[2])] = float(p[3])

    def gr(n, name):
        return growth.get((n, name))

    def growth_row(name, what, n, budget, more_by=None, at_most=None, note=""):
        # A figure at n files beside the same at 10 files: within more_by
        # microseconds of it, or at most at_most microseconds.
        a, b = gr(10, name), gr(n, name)
        if more_by is not None:
            ok = None if a is None or b is None else b - a <= more_by
        else:
            ok = None if b is None else b <= at_most
        t.add("3", "%s, %s files" % (what, format(n, ",")), us(b), "10 files: " + us(a), budget,
              verdict(ok), note)

    few, many = 10, 20000
    a, b = gr(few, "window-startup"), gr(many, "window-startup")
    t.add("3", "start-up to the first shown frame, 20,000 files", us(b), "10 files: %s (%s)" % (
        us(a), "%+.0f %%" % (100 * (b / a - 1)) if a and b else "?"), "within 20 %",
          verdict(None if a is None or b is None else b <= 1.2 * a),
          "median of 10 runs in the real window under Xvfb")
    for name, what in (("lookup-existing", "a lookup of an existing name"),
                       ("lookup-missing", "`fileExists` of a missing name"),
                       ("lookup-other-case", "a lookup of a name spelt in another case on disk"),
                       ("save-existing", "a save over the file (wall)"),
                       ("save-existing-cpu", "a save over the file (our CPU)"),
                       ("save-new", "a save under a new name (wall)"),
                       ("save-new-cpu", "a save under a new name (our CPU)"),
                       ("save-new-after-change", "a save under a new name right after another (wall)"),
                       ("save-new-after-change-cpu", "a save under a new name right after another (our CPU)")):
        growth_row(name, what, many, "<= 1 ms more", more_by=1000, note=
              "wall time includes the disk's flush, which varies by milliseconds from save to save" if "save" in name and "cpu" not in name
              else ("leaves out waiting for the disk" if "cpu" in name else "the listing kept from before; a listing read afresh is in the growth table"))
    a, b = gr(few, "lookup-first-after-read-ahead"), gr(many, "lookup-first-after-read-ahead")
    t.add("3", "the first `fileExists` of a missing name in a run, 20,000 files", us(b),
          "10 files: %s; the listing read ahead %s after start-up began (at once: %s)" % (
              us(a), us(gr(many, "read-ahead-ready")), us(gr(many, "lookup-fresh-listing"))),
          "<= 1 ms more", verdict(None if a is None or b is None else b - a <= 1000),
          "60 ms after start-up began, as after the window's first frame; asked sooner it waits for the reading")
    a, b = gr(many, "read-ahead-start"), gr(many, "stale-removal-alone")
    t.add("3", "start-up's look at the directory on its own thread, 20,000 files", us(a),
          "the removal of ended saves' temporaries alone: %s" % us(b), "none", "",
          "the reading itself runs in a thread of its own")
    for name, what in (("f12-no-shots", "F12, no earlier shots"),
                       ("f12-first-of-a-run", "F12, the first of a run (the listing read ahead at start-up)"),
                       ("f12-first-without-read-ahead", "F12, the first of a run, nothing read ahead"),
                       ("f12-after-998", "F12 after 998 earlier shots"),
                       ("f12-right-after-another", "F12 right after another")):
        growth_row(name, what, many, "<= 30 ms", at_most=30000, note=
              "the next name, the PNG and the safe write as the window makes them, without the window")

    # The chooser within one refresh at 100,000 files; the first save of a
    # headless run within 5 ms of 10 files; the window's own figures beside
    # those at 10 files.
    huge = 100000
    growth_row("window-chooser-open", "the chooser opened in the window", huge,
               "<= 16.7 ms (one refresh)", at_most=16700, note=
          "the click on \"Sprite\" sent to the first frame showing the chooser, which waits for the next refresh slot; the listing read ahead at start-up")
    growth_row("chooser-open-again", "the chooser opened on the headless machine, the listing kept",
               huge, "<= 16.7 ms", at_most=16700, note=
          "the first opening of a headless run reads the listing: in the growth table")
    for name, what in (("first-save", "the first save of a headless run (SHEET1)"),
                       ("first-save-cpu", "the same, our CPU"),
                       ("first-save-eight-letters", "the first save of a headless run, a name of eight letters (NEWSHEET)"),
                       ("first-save-eight-letters-cpu", "the same, our CPU")):
        growth_row(name, what, huge, "<= 5 ms more", more_by=5000, note=
              "from the Enter of the name box: the lookups, the write with its flush, the animation; "
              "every spelling of a missing name looked up (256, or 2,048 for eight letters)")
    for name, what in (("window-first-save", "the first save in the window"),
                       ("window-f12-first", "F12 in the window, the first of a run")):
        saving = "save" in name
        growth_row(name, what, huge, "<= 5 ms more" if saving else "<= 30 ms",
                   more_by=5000 if saving else None, at_most=None if saving else 30000, note=
              "the key sent to the file renamed into place (an inotify watch), the disk's flush included")

    # 5: the grid; load and save of the 3 x 3 sheet.
    grid, memset = g("BM_DrawGrid/3/3"), g("BM_MemsetScreen")
    r = g("BM_DrawGrid3x3OverMemsetScreenRatio", "ratio")
    t.add("5", "the grid of the 3 x 3 sheet (3,871 cells)", "%s; side by side %s" % (us(grid), times(r)),
          "memset of the screen %s" % us(memset), "<= 5 x", verdict(None if r is None else r <= 5),
          "a reference, not the same work: the memset writes every byte once in one run, the grid lines across the screen")
    for kind in ("Load", "Save"):
        small, large = g("BM_%sSheet/3/3/0" % kind), g("BM_%sSheet/52/32/0" % kind)
        t.add("5", "%s of the full 3 x 3 sheet (3,871 frames)" % kind.lower(), us(small),
              "the full 52 x 32 sheet: " + us(large), "none", "",
              "the dialogs" + ("; wall time with the disk's flush" if kind == "Save" else ""))

    # 6: drag, key to screen, the fill's worst case.
    drag = s.get("dragging a line in the editor", [])
    m1 = first(drag, r"drag of (\d+) moves sent in ([\d.]+) s: (\d+) moves a second sent")
    m2 = first(drag, r"positions the program read: (\d+) \((\d+) a second\)")
    m3 = first(drag, r"frames shown: (\d+) in ([\d.]+) s, ([\d.]+) a second")
    m4 = first(drag, r"move to the frame that shows it: median ([\d.]+) ms, 95th percentile ([\d.]+) ms, max ([\d.]+) ms")
    if m1 and m2 and m3 and m4:
        t.add("6", "dragging a line in the editor, %s moves at %s a second from our X client" % (m1.group(1), m1.group(3)),
              "%s frames shown a second; move to its frame median %s ms, 95th percentile %s ms" % (m3.group(3), m4.group(1), m4.group(2)),
              "moves the program read: %s a second" % m2.group(2), "none", "",
              "Xvfb's own delivery of the moves; a display's refresh")
    else:
        t.add("6", "dragging a line in the editor", "not measured", "", "none", "", "")
    keys = s.get("key to screen", [])
    k1 = first(keys, r"key to the program reading it: median ([\d.]+) ms, 95th percentile ([\d.]+) ms")
    k2 = first(keys, r"key to the first frame that shows a change: median ([\d.]+) ms, 95th percentile ([\d.]+) ms")
    if k1 and k2:
        t.add("6", "Esc to the menu drawn (and Esc closing it again)",
              "median %s ms, 95th percentile %s ms" % (k2.group(1), k2.group(2)),
              "key to the program reading it: median %s ms" % k1.group(1), "none", "",
              "the first frame that differs, not checked to be the whole menu")
    k3 = first(keys, r"key to the window's pixels read back changed: median ([\d.]+) ms, 95th percentile ([\d.]+) ms")
    k4 = first(keys, r"the read-back's bracket [^:]*: median ([\d.]+) ms")
    k5 = first(keys, r"keys whose change was never read back: (\d+)")
    if k2 and k3:
        t.add("6", "Esc to the menu's pixels in the X server (and back), read back by our own probe",
              "median %s ms, 95th percentile %s ms%s" % (k3.group(1), k3.group(2),
                                                       "; %s never seen" % k5.group(1) if k5 and k5.group(1) != "0" else ""),
              "the program's own stamps, same keys: median %s ms, 95th percentile %s ms" % (k2.group(1), k2.group(2)),
              "none", "",
              "the change seen within %s ms of the last read that missed it (median); a compositor, a graphics card and the display's scan-out (none in Xvfb)"
              % (k4.group(1) if k4 else "?"))
    copy = g("BM_MemcpyScreen")
    for arg, what in (("0", "the open screen"), ("1", "one-pixel corridors along rows"), ("2", "one-pixel corridors along columns (the worst case)")):
        v = g("BM_FloodFillWithCopy/" + arg)
        t.add("6", "fill of %s, with the copy back of the picture" % what, us(v),
              "the copy alone %s; the open screen %s" % (us(copy), us(g("BM_FloodFillWithCopy/0"))), "none", "", "")

    # Earlier budgets, measured again in the same run.
    def ratio_row(what, a, b, budget, base, note=""):
        rr = ratio(g(a), g(b))
        t.add("", what, "%s: %s" % (us(g(a)), times(rr)), "%s %s" % (base, us(g(b))), "%s x" % budget,
              verdict(None if rr is None else rr <= budget), note)
    ratio_row("`putBlock` 64 x 64", "BM_PutBlock64", "BM_MemcpyRows64", 1.5, "memcpy of the same rows")
    ratio_row("`getBlock` 64 x 64", "BM_GetBlock64", "BM_MemcpyRows64", 1.5, "memcpy of the same rows")
    rz = g("BM_DrawZoomedOverMemsetRatio64", "ratio")
    t.add("", "`drawZoomedImage` 64 x 64", "%s; side by side %s" % (us(g("BM_DrawZoomedImage64")), times(rz)),
          "memset of the rows it writes %s" % us(g("BM_MemsetViewRows64")), "4 x", verdict(None if rz is None else rz <= 4), "")
    ratio_row("`floodFill` of the open screen", "BM_FloodFillOpenScreen", "BM_MemsetScreen", 10, "memset of the screen")
    lookup_note = "the memcpy reads 256,000 bytes, the lookup 64,000; both write 256,000"
    ratio_row("64,000 indices through the colour table (a sheet)", "BM_IndicesToPixelsFrame/0", "BM_Memcpy256000", 3, "memcpy of 256,000 bytes", lookup_note)
    ratio_row("the same, every pixel unlike its neighbours", "BM_IndicesToPixelsFrame/1", "BM_Memcpy256000", 3, "memcpy of 256,000 bytes", lookup_note)
    pcx = s.get("PCX decoding against Pillow", [])
    ours = [float(x) for x in re.findall(r"ours \(check, run-length stream, palette\):\s+([\d.]+) us", "\n".join(pcx))]
    pil = [float(x) for x in re.findall(r"Pillow's PCX decoder alone:\s+([\d.]+) us", "\n".join(pcx))]
    for i, what in enumerate(("a 320 x 200 drawing", "320 x 200 noise")):
        if i < len(ours) and i < len(pil):
            t.add("", "PCX decoding of " + what, us(ours[i]), "Pillow's decoder %s" % us(pil[i]), "faster than Pillow",
                  verdict(ours[i] < pil[i]),
                  "Pillow's includes about 5 us of Python a decode (a fresh picture and decoder); ours the palette's conversion")
    conv = "\n".join(s.get("zorbit-convert against ImageMagick", []))
    # What the run says of itself: where its files were, what ImageMagick wrote.
    on_shm = "files in /dev/shm" in conv
    note = "whole process runs%s; %s; ours reads the sprite file, ImageMagick decodes the PNG" % (
        " on a memory file system (no disk wait for our fsync)" if on_shm else ", ours with its fsync to disk, ImageMagick without",
        "both write an indexed PNG" if "to an indexed PNG" in conv else "ImageMagick writes an RGB PNG, ours an indexed one")
    for m in re.finditer(r"(S\w+) \((\d+ x \d+)\)\s+zorbit-convert\s+([\d.]+)\s+[\d.]+\s+ImageMagick\s+([\d.]+)", conv):
        t.add("", "`zorbit-convert export` of %s (%s)" % (m.group(1), m.group(2)), "%s ms" % m.group(3),
              "ImageMagick re-encoding the PNG %s ms" % m.group(4), "none", "", note)
    for name, what in (("BM_LineStrokeStep64", "one line-tool step at 64 x 64"),
                       ("BM_FreeRotation/45", "free rotation of 64 x 64 by 45 degrees"),
                       ("BM_ExactTurn", "exact turn by 90 degrees of 64 x 64"),
                       ("BM_ZoomIn/50", "`zoomIn` of 64 x 64, factor 50")):
        t.add("", what, us(g(name)), "", "none", "", "")

    # 7: the growth table.
    counts = (10, 1000, 20000, 100000)
    gt = Table(["what"] + ["%s files" % format(n, ",") for n in counts] + ["not covered"])
    for name, what, note in (
            ("window-startup", "start-up to the first shown frame (window)", "median of 10"),
            ("headless-startup", "start-up on the headless machine, to its first input poll", ""),
            ("lookup-missing", "a lookup (`fileExists` of a missing name), listing kept", ""),
            ("lookup-fresh-listing", "the same lookup in a fresh object (the directory listed)", ""),
            ("read-ahead-ready", "the listing read ahead: ready after start-up began", ""),
            ("lookup-first-after-read-ahead", "the first lookup of a run, 60 ms after start-up began", ""),
            ("chooser-open", "the chooser opened, the first time of a run: the listing read, drawn", "headless: nothing read ahead"),
            ("chooser-open-again", "the chooser opened again (the listing kept)", "no file's status; a length looked up when asked"),
            ("chooser-load", "the chosen sheet loaded", ""),
            ("window-chooser-open", "the chooser opened in the window (click to the frame showing it)", "the listing read ahead; waits for the next refresh slot"),
            ("first-save", "the first save of a headless run (SHEET1)", "wall, with the flush and the animation"),
            ("first-save-cpu", "the same, our CPU", ""),
            ("first-save-eight-letters", "the same, a name of eight letters (NEWSHEET)", "2,048 spellings looked up"),
            ("window-first-save", "the first save in the window (Enter to the file in place)", "the flush included"),
            ("window-f12-first", "F12 in the window, the first of a run (key to the file in place)", ""),
            ("window-f12-later", "F12 in the window, the second and third of a run", ""),
            ("f12-first-of-a-run", "F12, the first of a run", "the listing read ahead"),
            ("f12-first-without-read-ahead", "F12, the first of a run, nothing read ahead", ""),
            ("f12-after-998", "F12 after 998 earlier shots", ""),
            ("f12-right-after-another", "F12 right after another", "")):
        gt.add(what, *[us(gr(n, name)) for n in counts], note)
    imp = s.get("PCX import through the program", [])
    base = first(imp, r"session without an import: ([\d.]+) ms, peak (\d+) KB")
    pt = Table(["what", "time", "peak memory", "baseline in the same run", "not covered"])
    for m in (first(imp, r"PCX import 320 x 200 \((\d+) bytes\): ([\d.]+) ms, peak (\d+) KB"),
              first(imp, r"PCX import 65535 x 65535 \((\d+) bytes\): ([\d.]+) ms, peak (\d+) KB")):
        if m:
            size = "320 x 200" if int(m.group(1)) < 10 ** 6 else "65535 x 65535"
            pt.add("PCX import of %s (%s bytes)" % (size, format(int(m.group(1)), ",")), "%s ms" % m.group(2),
                   "%s KB" % format(int(m.group(3)), ","),
                   "the session without the import: %s ms, %s KB" % (base.group(1), format(int(base.group(2)), ",")) if base else "",
                   "a whole process: start-up, chooser, import, a screenshot")
    for kind in ("Load", "Save"):
        pt.add("%s of the smallest sheet (one 3 x 3 frame)" % kind.lower(), us(g("BM_%sSheet/3/3/1" % kind)), "", "",
               "the dialogs")
        pt.add("%s of the largest sheet (52 x 32, 36 frames, 60,127 bytes)" % kind.lower(),
               us(g("BM_%sSheet/52/32/0" % kind)), "", "", "the dialogs")

    table = "\n\n".join([
        "Run: %s." % machine,
        t.text(),
        "Growth with the number of files in the directory (same run):",
        gt.text(),
        "Large pictures and sheets (same run):",
        pt.text()])
    readme = open(sys.argv[2]).read()
    if BEGIN not in readme or END not in readme:
        sys.exit("make_table.py: %s has no table markers" % sys.argv[2])
    head, rest = readme.split(BEGIN, 1)
    _, tail = rest.split(END, 1)
    open(sys.argv[2], "w").write(head + BEGIN + "\n" + table + "\n" + END + tail)


if __name__ == "__main__":
    main()
