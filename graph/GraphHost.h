#pragma once
// What a graph panel asks of the main window outside a build: its GSel (the
// selected panel) and the loaded logs with the span as they stand, which the
// cursor and its label follow. The main window implements it and registers
// itself with SetGraphHost; without one, a standalone host serves what it was
// given (no selection and no logs unless told). The panel's control index is
// its own Control::Index.
#include "model/LogView.h"
#include "platform/Types.h"

class Graph;

class GraphHost {
public:
  virtual ~GraphHost() = default;
  // The selected panel, compared by identity; nullptr while none is selected.
  virtual const Graph* SelectedGraph() const = 0;
  // The loaded logs and the visible span now.
  virtual LogView Logs() const = 0;
};

// The host every panel asks. nullptr restores the standalone host.
void SetGraphHost(GraphHost* host);
GraphHost& TheGraphHost();

// The host used while no main window is registered; the benchmarks and tests
// may use it directly and choose the selected panel and the logs.
class StandaloneGraphHost : public GraphHost {
public:
  const Graph* SelectedGraph() const override { return selected; }
  LogView Logs() const override { return logs; }

  const Graph* selected = nullptr;
  LogView logs;
};
