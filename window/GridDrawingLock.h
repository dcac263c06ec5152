#pragma once
// Holds a grid's drawing lock until a batch of changes ends, however it ends.
#include "platform/grid/DataGrid.h"

class GridDrawingLock {
public:
  explicit GridDrawingLock(DataGrid& g) : grid(g) { grid.LockDrawing(true); }
  ~GridDrawingLock() { grid.LockDrawing(false); }
  GridDrawingLock(const GridDrawingLock&) = delete;
  GridDrawingLock& operator=(const GridDrawingLock&) = delete;

private:
  DataGrid& grid;
};
