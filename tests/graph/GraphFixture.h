#pragma once
// A graph panel against a fake main window, and logs built in memory.
#include <gtest/gtest.h>

#include "graph/Graph.h"
#include "graph/GraphHost.h"
#include "model/File.h"

#include <optional>
#include <utility>
#include <vector>

// The main window as the panels see it: the logs, the span and the selection
// that it hands them.
struct FakeHost : GraphHost {
  const Graph* SelectedGraph() const override { return selected; }
  LogView Logs() const override {
    LogView logs;
    logs.Files = &files;
    logs.Span = span;
    logs.Longest = maxBottom;
    return logs;
  }
  // Every log cut to the span, as the window's ResetZoom does.
  void ResetZoom() {
    ++resetZooms;
    for (Int32 k = 1; k <= files.Ubound(); ++k) files(k)->Apply(span);
  }
  Array<Ref<File>> files = NewList<Ref<File>>();
  SpanView span;
  const Graph* selected = nullptr;
  Int32 maxBottom = 0;
  int resetZooms = 0;
};

class GraphTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetGraphHost(&host);
    savedMaker = Graph::ChartMaker;
  }
  void TearDown() override {
    Graph::ChartMaker = savedMaker;
    SetGraphHost(nullptr);
  }

  // DrawMe as the window has it run: a span that the build asks for is
  // adopted, the logs are cut to it and the panel is built again.
  void Draw(Graph& g, Boolean redrawNow = false) {
    const std::optional<Int32> span = g.DrawMe(host.Logs(), redrawNow);
    if (!span) return;
    host.span.MaxTime = *span;
    host.ResetZoom();
    LogView logs = host.Logs();
    logs.Adopted = true;
    g.DrawMe(logs, redrawNow);
  }

  static Ref<Graph> Panel(Int32 index, Int32 w = 800, Int32 h = 200) {
    auto g = New<Graph>();
    g->Index(index);
    g->SetBounds(0, 0, w, h);
    return g;
  }

  static Ref<Item> Copy(const String& name, bool active, Color col = RGB(255, 255, 0), Double mn = 0, Double mx = 0) {
    auto i = New<Item>();
    i->Name = name;
    i->Active = active;
    i->Col = col;
    i->Min = mn;
    i->Max = mx;
    return i;
  }

  // A log with a sample every `stepMs` ms; its channels are given by name and
  // samples (all of the same length), cut to the span and loaded.
  Ref<File> Load(const std::vector<std::pair<String, std::vector<Double>>>& channels, Double stepMs = 10) {
    auto f = New<File>();
    auto t = New<Item>();
    t->Name = "Time";
    const size_t n = channels.empty() ? 0 : channels[0].second.size();
    for (size_t i = 0; i < n; ++i) t->Vals.Append(static_cast<Double>(i) * stepMs);
    f->Items.Append(t);
    for (const auto& [name, vals] : channels) {
      auto it = New<Item>();
      it->Name = name;
      for (Double v : vals) it->Vals.Append(v);
      f->Items.Append(it);
    }
    f->MaxBottom = n ? static_cast<Double>(n - 1) * stepMs : 0;
    f->Apply(host.span);
    host.files.Append(f);
    return f;
  }

  static std::vector<Double> Ramp(size_t n, Double from, Double to) {
    std::vector<Double> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = from + (to - from) * static_cast<Double>(i) / static_cast<Double>(n - 1);
    return v;
  }

  FakeHost host;
  std::function<Ref<XYChart>(Int32, Int32)> savedMaker;
};
