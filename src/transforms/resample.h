// Resampling of the current cell: zoom in and out, squash and stretch one
// axis, and the work cell that these and the turns compose their result in.
//
// Each command asks for a whole-number factor and spreads the whole source
// picture (undoBlock, which the edit menu has just filled with saveUndo) over
// a span per axis by nearest-pixel sampling: enlarging spreads it over
// side + 2f pixels and keeps the middle, shrinking squeezes it into
// side - 2f pixels, centred, with colour 0 around it. The frame size stays.
// The new picture is composed in the work cell, the cell below the current
// one (above it in the last row), whose own picture is saved first and put
// back afterwards; only the current cell changes. The pointer is hidden by
// the caller.
#pragma once

#include "screen/surface.h"
#include "sheet/sheet.h"
#include "sheet/workbench.h"

namespace transforms {

// The scratch cell of a transform: the current cell's columns, its own rows,
// and the picture it showed before.
struct WorkCell {
  int y1 = 0, y2 = 0;
  screen::Block saved;
};

// Picks the work cell of the current cell and saves its picture.
WorkCell openWorkCell(const screen::Surface& s, const sheet::Sheet& sheet);
// Copies what the work cell now shows into the current cell and gives the
// work cell its own picture back.
void closeWorkCell(screen::Surface& s, const sheet::Sheet& sheet, const WorkCell& work);

// The six resampling commands of the edit menu.
enum class Resampling { zoomIn, zoomOut, squashX, squashY, stretchX, stretchY };

enum class Axis { horizontal, vertical };

// Destination span of each axis, in pixel offsets from the frame's top-left
// pixel; offsets outside the frame are not drawn, and a span whose last
// offset is below its first is empty.
struct Spans {
  int xFirst, xLast, yFirst, yLast;
};
Spans resampleSpans(Resampling kind, int factor, int frameWidth, int frameHeight);

// The source offset, 0..side - 1, that destination offset i of the span
// first..last (not empty) samples: the nearest pixel, halves to even. A span
// of one pixel samples the source's middle, (side - 1) div 2.
int sourceOffset(int i, int first, int last, int side);

// Draws undoBlock resampled with the factor into the work cell whose top row
// is workY1 (the current cell's columns). Only reached pixels are written.
void resampleFrame(screen::Surface& s, const sheet::Sheet& sheet, int workY1, Resampling kind,
                   int factor);

// The commands: each asks for its factor (Esc gives 0, the picture as it
// was) and replaces the current cell's picture. Precondition: saveUndo has
// just recorded the current cell.
void zoomIn(sheet::Workbench& bench);
void zoomOut(sheet::Workbench& bench);
void squashFrame(sheet::Workbench& bench, Axis axis);
void stretchFrame(sheet::Workbench& bench, Axis axis);

}  // namespace transforms
