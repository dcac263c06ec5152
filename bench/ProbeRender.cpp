#include "bench/ProbeRender.h"

#include "app/Globe.h"
#include "graph/Graph.h"
#include "graph/GraphHost.h"
#include "model/File.h"

#include <QApplication>
#include <cstdlib>

namespace probe {

int WithGui(char* programName, const std::function<int()>& body) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int argc = 1;
  char* argv[] = {programName, nullptr};
  QApplication app(argc, argv);
  return body();
}

bool RenderOpenedLog(const String& pngPath, Int32 width, Int32 height, String* error) {
  // The first graph panel, selected, as "Open" leaves it.
  auto panel = New<Graph>();
  panel->Index(1);
  panel->SetBounds(0, 0, width, height);
  StandaloneGraphHost host;
  host.selected = panel.get();
  SetGraphHost(&host);

  // GraphAddItems: every item of every loaded log, the time channel included.
  for (Int64 k = 1; k <= Globe::Files.Ubound(); ++k) {
    const File& log = *Globe::Files(k);
    for (Int64 i = 1; i <= log.Items.Ubound(); ++i) panel->AddItem(log.Items(i));
  }
  panel->DrawMe(false);

  // What the panel paints: the chart picture, the selection marker and the cursor.
  Picture shot(width, height);
  Array<Rect> areas;
  areas.Append(Rect{0, 0, width, height});
  panel->Event_Paint(shot.GetGraphics(), areas);
  SetGraphHost(nullptr);
  if (!shot.Save(pngPath)) {
    *error = "cannot write " + pngPath;
    return false;
  }
  return true;
}

}  // namespace probe
