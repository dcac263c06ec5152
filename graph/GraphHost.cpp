#include "graph/GraphHost.h"

namespace {
GraphHost* g_host = nullptr;
StandaloneGraphHost& Standalone() {
  static StandaloneGraphHost host;
  return host;
}
}  // namespace

void SetGraphHost(GraphHost* host) { g_host = host; }

GraphHost& TheGraphHost() { return g_host ? *g_host : Standalone(); }
