#pragma once
// Playback in the main window: the loop of its thread Thread1, the playback
// reference SPlay with the hold flag SPUpdate, and the press on a graph panel
// that suspends the thread until its release.
#include "platform/Types.h"

class Graph;
class Thread;
class Window1;

class Player {
public:
  explicit Player(class Window1& window) : w_(window) {}

  // Wall-clock ms minus the cursor time when playback was last based.
  Double SPlay = 0;
  // A command is moving the cursor: the loop re-bases instead of moving it.
  Boolean SPUpdate = false;

  // The loop of Thread1, until the program quits.
  void Run(Thread& thread);
  // One pass of the loop: returns the ms the thread then sleeps.
  Int32 Pass();

  // Suspends Thread1 once for the press on g, and resumes it once at its end.
  void Hold(const Graph& g);
  void Release(const Graph& g);
  // SPlay = the clock minus the selected panel's cursor; nothing while none is selected.
  void Rebase();

private:
  class Window1& w_;
  // The panel whose taken press holds the thread; nullptr between presses.
  // Compared only, never used.
  const Graph* pressPanel_ = nullptr;
};
