// The histogram table's paste: up to four clipboard texts (split at NUL
// bytes) pasted in turn into a new window. After each, the grid and the
// arrays are what the text's lines and tab-separated fields make of them:
// the RPM row, the load column or the body, by the grid's shape; a row or
// column longer than the grid takes is cut there, with a message.
#include "fuzz/FuzzSupport.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/Responder.h"
#include "window/HistTable.h"

#include <algorithm>
#include <vector>

namespace {

// The fields as CountFields and NthField count them: none for the empty text.
std::vector<std::string_view> Fields(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  if (s.empty()) return out;
  for (size_t start = 0;;) {
    const size_t p = s.find(sep, start);
    out.push_back(s.substr(start, p == s.npos ? s.npos : p - start));
    if (p == s.npos) return out;
    start = p + 1;
  }
}

std::string_view Nth(const std::vector<std::string_view>& fields, Int64 n) {
  return n >= 1 && n <= static_cast<Int64>(fields.size()) ? fields[static_cast<size_t>(n - 1)] : std::string_view();
}

template <class T>
bool Extends(const Array<T>& now, const Array<T>& before) {
  return now.size() >= before.size() && std::equal(before.begin(), before.end(), now.begin());
}

void Paste(class HistTable& w, std::string_view text) {
  DataGrid& grid = *w.Grid();
  const Int32 cols = grid.Cols(), rows = grid.Rows();
  const Array<Int32> rpm = w.RPM;
  const Array<Double> load = w.Load, table = w.Table;

  Responder::SetClipboardText(String(text));
  const size_t messages = Responder::Messages().size();
  FUZZ_CHECK(w.Grid_KeyDown(grid, 'v', 9, 0));
  FUZZ_CHECK(!grid.LockDrawing());

  const auto lines = Fields(text, '\n');
  FUZZ_CHECK(static_cast<Int64>(lines.size()) == CountFields(text, "\n"));
  const Int64 x = CountFields(Nth(lines, 1), "\t");
  const Int64 n = cols > 1 ? x : static_cast<Int64>(lines.size());
  const auto cap = [](Int64 v) { return static_cast<Int32>(std::min<Int64>(v, HistTable::kMostBreakpoints)); };
  bool rpmGrew = false, loadGrew = false, tableGrew = false;
  // A row or column cut to the grid's most says so, once; nothing else does.
  Int64 cut = 0;

  if (rows >= 2 && cols >= 2) {
    FUZZ_CHECK(grid.Rows() == rows && grid.Cols() == cols);
    size_t at = table.size();
    for (Int32 i = 2; i <= rows; ++i) {
      const auto fields = Fields(Nth(lines, static_cast<Int64>(lines.size()) - i + 2), '\t');
      for (Int32 j = 2; j <= cols; ++j) {
        const std::string_view f = Nth(fields, j - 1);
        FUZZ_CHECK(grid.CellText(j, i) == f);
        FUZZ_CHECK(at < w.Table.size() && fuzz::Same(w.Table[at++], Val(f)));
      }
    }
    FUZZ_CHECK(at == w.Table.size());
    tableGrew = true;
    FUZZ_CHECK(w.O2FuelM.Ubound() == w.Table.Ubound() && w.HitCount.Ubound() == w.Table.Ubound() &&
               w.TargetError.Ubound() == w.Table.Ubound());
  } else if (n == 1) {
    cut = x;
    FUZZ_CHECK(grid.Cols() == cap(x) + 1 && grid.Rows() == 1);
    FUZZ_CHECK(grid.CellText(1, 1) == "Load/RPM");
    const auto fields = Fields(text, '\t');
    FUZZ_CHECK(w.RPM.size() == rpm.size() + static_cast<size_t>(grid.Cols() - 1));
    for (Int32 j = 2; j <= grid.Cols(); ++j) {
      FUZZ_CHECK(grid.CellText(j, 1) == Nth(fields, j - 1));
      FUZZ_CHECK(w.RPM[rpm.size() + static_cast<size_t>(j - 2)] == ToInt32(Val(Nth(fields, j - 1))));
    }
    rpmGrew = true;
  } else if (cols > 1) {
    cut = n;
    FUZZ_CHECK(grid.Rows() == cap(n) + 1 && grid.Cols() == cols);
    FUZZ_CHECK(grid.CellText(1, 1) == "Load/RPM");
    const auto fields = Fields(text, '\t');
    const Int32 r = grid.Rows();
    FUZZ_CHECK(w.Load.size() == load.size() + static_cast<size_t>(r - 1));
    for (Int32 i = 2; i <= r; ++i) {
      FUZZ_CHECK(grid.CellText(1, r - i + 2) == Nth(fields, i - 1));
      FUZZ_CHECK(fuzz::Same(w.Load[load.size() + static_cast<size_t>(i - 2)], Val(Nth(fields, i - 1))));
    }
    loadGrew = true;
  } else {
    FUZZ_CHECK(grid.Rows() == rows && grid.Cols() == cols);
  }
  const auto shown = Responder::Messages();
  if (cut > HistTable::kMostBreakpoints) {
    FUZZ_CHECK(shown.size() == messages + 1);
    FUZZ_CHECK(shown.back().find(" " + std::to_string(cut) + " Values; Only The First 1024 Were Taken.") !=
               String::npos);
  } else {
    FUZZ_CHECK(shown.size() == messages);
  }
  // The arrays only grow, and only the one the paste fills.
  FUZZ_CHECK(rpmGrew ? Extends(w.RPM, rpm) : w.RPM == rpm);
  FUZZ_CHECK(loadGrew ? Extends(w.Load, load) : w.Load == load);
  FUZZ_CHECK(tableGrew ? Extends(w.Table, table) : w.Table == table);
  FUZZ_CHECK(w.AirFuel == Array<Double>{0});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Responder::Reset();
  Ref<class HistTable> w = HistTable();
  FUZZ_CHECK(w->Grid()->Cols() == 0 && w->Grid()->Rows() == 0);
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (int k = 0; k < 4; ++k) {
    const size_t cut = rest.find('\0');
    Paste(*w, rest.substr(0, cut));
    if (cut == rest.npos) break;
    rest.remove_prefix(cut + 1);
  }

  // No text on the clipboard: the key is not handled and nothing changes.
  Responder::ClearClipboard();
  const Int32 cols = w->Grid()->Cols(), rows = w->Grid()->Rows();
  FUZZ_CHECK(!w->Grid_KeyDown(*w->Grid(), 'v', 9, 0));
  FUZZ_CHECK(w->Grid()->Cols() == cols && w->Grid()->Rows() == rows);
  w->Close();
  // A closed window's widgets go at the next turn of an event loop.
  DoEvents(1);
  return 0;
}
