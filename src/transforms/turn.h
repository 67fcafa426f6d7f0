// Turning the current cell's picture about the cell's centre: a quarter turn,
// or a clockwise rotation by whole degrees, keeping the frame size.
//
// Multiples of 90 degrees use the exact turn: every source pixel is moved
// forward to the whole pixel it lands on, so a square frame turns without
// loss. Other angles use the free rotation: every target pixel of a square of
// reach r about the rounded centre is filled from the source pixel found by
// turning its offset back; targets whose source lies outside the frame stay
// colour 0. Both read the current cell from the screen, compose the result
// in the work cell (see resample.h) and copy it into the current cell; the
// edit menu has just recorded the cell with saveUndo and hidden the pointer.
#pragma once

#include "screen/surface.h"
#include "sheet/sheet.h"
#include "sheet/workbench.h"

namespace transforms {

enum TurnMode : int {
  turnQuarter = 0,    // "Turn 90": 90 degrees
  turnByDegrees = 1,  // "Rotate": asks for 0..360 degrees; Esc gives 0
};

// Turns the current cell clockwise; 90, 180, 270 and 360 degrees use the
// exact turn, every other angle (0 included) the free rotation.
void turnFrame(sheet::Workbench& bench, TurnMode mode);

// The exact turn by deg (90, 180, 270 or 360) of the current cell into the
// work cell whose top row is workY1, which the caller has cleared. Targets
// outside the frame are dropped. A target halfway between two pixels (90 or
// 270 degrees on a frame whose sides differ in parity) goes where a turn by
// a hair more than deg takes it, so the turned pixels leave no holes.
void exactTurn(screen::Surface& s, const sheet::Sheet& sheet, int workY1, int deg);

// The free rotation by deg (0..360) of the current cell into the cleared
// work cell whose top row is workY1. Reads only the current cell and writes
// only the work cell.
void freeRotation(screen::Surface& s, const sheet::Sheet& sheet, int workY1, int deg);

}  // namespace transforms
