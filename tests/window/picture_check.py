"""Checks that a window shows the whole 320 x 200 picture with its 4:3 shape.

    picture_check.py SCREEN.png REFERENCE.png X Y WIDTH HEIGHT

SCREEN is a shot of the whole X screen, REFERENCE the program's own F12
screenshot of the same picture, and X Y WIDTH HEIGHT the window's inside on
the screen. The picture must fill the largest 4:3 rectangle centred in the
window, with black bars around it: every window pixel there must be a blend
of the reference pixels near the place it shows, and every pixel outside it
black. Two window pixels of slack are allowed for rounding at each edge. The
pointer arrow is drawn over the picture but is not in the reference, so the
pixels that differ may make up one arrow-sized patch, no more.

Exit 0 when the window passes, 1 with the reason when it does not.
"""
import sys

from PIL import Image, ImageChops

SLACK = 2  # window pixels of rounding allowed at every edge
TOLERANCE = 24  # colour steps of rounding in a blend
ARROW = (8 + 3, 11 + 3)  # the pointer arrow, with a margin, in picture pixels


def fail(message):
    print(message)
    sys.exit(1)


def spread(picture, pick):
    """Each pixel's darkest (pick=darker) or lightest (lighter) within SLACK
    pixels, across and down. Offsets wrap round, which only the outermost
    SLACK pixels see."""
    across = picture
    for d in range(-SLACK, SLACK + 1):
        if d:
            across = pick(across, ImageChops.offset(picture, d, 0))
    result = across
    for d in range(-SLACK, SLACK + 1):
        if d:
            result = pick(result, ImageChops.offset(across, 0, d))
    return result


def main():
    screen_file, reference_file = sys.argv[1:3]
    x, y, width, height = (int(v) for v in sys.argv[3:7])
    screen = Image.open(screen_file).convert("RGB")
    reference = Image.open(reference_file).convert("RGB")
    if reference.size != (320, 200):
        fail(f"the reference is {reference.size}, not 320 x 200")
    if x < 0 or y < 0 or x + width > screen.width or y + height > screen.height:
        fail(f"the window {width}x{height}+{x}+{y} is not wholly on the screen")
    window = screen.crop((x, y, x + width, y + height))

    # The 4:3 rectangle, exactly, before rounding.
    shown_w, shown_h = (width, width * 3 / 4) if width * 3 <= height * 4 else (height * 4 / 3, height)
    left, top = (width - shown_w) / 2, (height - shown_h) / 2
    inner = (int(left) + SLACK, int(top) + SLACK,
             int(left + shown_w) - SLACK, int(top + shown_h) - SLACK)
    outer = (max(0, int(left) - SLACK), max(0, int(top) - SLACK),
             min(width, int(left + shown_w) + 1 + SLACK), min(height, int(top + shown_h) + 1 + SLACK))

    # The bars: all black outside the rectangle and its slack.
    bars = window.copy()
    bars.paste((0, 0, 0), outer)
    lit = bars.getbbox()
    if lit is not None:
        fail(f"window {width}x{height}: the bars around the picture {outer} are not black; "
             f"lit pixels within {lit}")

    # The picture: each pixel lies between the darkest and the lightest of the
    # reference pixels within the slack of the place it shows.
    box = (round(left), round(top), round(left + shown_w), round(top + shown_h))
    expected = reference.resize((box[2] - box[0], box[3] - box[1]), Image.NEAREST)
    low = spread(expected, ImageChops.darker)
    high = spread(expected, ImageChops.lighter)
    shown = window.crop(box)
    over = ImageChops.subtract(shown, high)
    under = ImageChops.subtract(low, shown)
    wrong = ImageChops.lighter(over, under).convert("L").point(lambda v: 255 if v > TOLERANCE else 0)
    # The rectangle's own edges may fall either side of the rounding.
    wrong = wrong.crop((inner[0] - box[0], inner[1] - box[1], inner[2] - box[0], inner[3] - box[1]))
    patch = wrong.getbbox()
    if patch is not None:
        scale_x, scale_y = shown_w / 320, shown_h / 200
        patch_w, patch_h = (patch[2] - patch[0]) / scale_x, (patch[3] - patch[1]) / scale_y
        if patch_w > ARROW[0] or patch_h > ARROW[1]:
            count = sum(1 for v in wrong.getdata() if v)
            fail(f"window {width}x{height}: the picture in {box} differs from the reference in "
                 f"{count} pixels within {patch} ({patch_w:.0f} x {patch_h:.0f} picture pixels)")
    print(f"window {width}x{height}+{x}+{y}: the whole picture in {box}, black bars around it")


main()
