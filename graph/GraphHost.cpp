#include "graph/GraphHost.h"

#include "model/Globe.h"
#include "model/File.h"
#include "platform/Numbers.h"
#include "platform/Thread.h"

namespace {
GraphHost* g_host = nullptr;
StandaloneGraphHost& Standalone() {
  static StandaloneGraphHost host;
  return host;
}
}  // namespace

void SetGraphHost(GraphHost* host) { g_host = host; }

GraphHost& TheGraphHost() { return g_host ? *g_host : Standalone(); }

Int32 StandaloneGraphHost::MaxBottomMs() const {
  Double longest = 0;
  for (Int32 k = 1; k <= Globe::Files.Ubound(); ++k)
    if (Globe::Files(k)->MaxBottom > longest) longest = Globe::Files(k)->MaxBottom;
  return ToInt32(longest);
}

void StandaloneGraphHost::ResetZoom() {
  for (Int32 k = 1; k <= Globe::Files.Ubound(); ++k) {
    Globe::Files(k)->Apply();
    YieldToNextThread();
  }
}
