#pragma once
// What a graph panel uses of the main window: its GSel (the selected panel),
// its MaxBottom (the length of the longest loaded log) and ResetZoom (the re-cut
// of every log's window). The main window implements it and registers itself
// with SetGraphHost; without one, a standalone host serves (no selection, the
// logs' own lengths, File.Apply on every log). The panel's control index is
// its own Control::Index.
#include "platform/Types.h"

class Graph;

class GraphHost {
public:
  virtual ~GraphHost() = default;
  // The selected panel, compared by identity; nullptr while none is selected.
  virtual const Graph* SelectedGraph() const = 0;
  // Length in ms of the longest loaded log, as a whole number; 0 with none.
  virtual Int32 MaxBottomMs() const = 0;
  // File.Apply on every loaded log, in order, yielding after each.
  virtual void ResetZoom() = 0;
};

// The host every panel asks. nullptr restores the standalone host.
void SetGraphHost(GraphHost* host);
GraphHost& TheGraphHost();

// The host used while no main window is registered; the probe and tests may
// use it directly and choose the selected panel.
class StandaloneGraphHost : public GraphHost {
public:
  const Graph* SelectedGraph() const override { return selected; }
  Int32 MaxBottomMs() const override;
  void ResetZoom() override;

  const Graph* selected = nullptr;
};
