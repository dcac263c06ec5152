// Window1.OpenTemp on a fuzzed template file in a fresh temporary home: a
// file that reads adds one page captioned after the file, one panel per
// graph, each holding its graph's records merged by name, and leaves the
// shown page as it was, saying nothing (or, when the panels would take more
// memory than there is, adds nothing and says so); a file that does not read
// adds nothing and says why in one message naming the file. The file keeps
// its bytes.
#include "app/ResourceTexts.h"
#include "app/Startup.h"
#include "fuzz/TemplateChecks.h"
#include "model/Globe.h"
#include "platform/FolderItem.h"
#include "platform/desktop/Application.h"
#include "platform/desktop/Responder.h"
#include "platform/desktop/Window.h"
#include "window/Window1.h"

#include <filesystem>

namespace {

void CloseAllWindows() {
  for (int guard = 0; guard < 100 && !OpenWindows().Empty(); ++guard) OpenWindows()[0]->Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const TemplateFile::Reading r = TemplateFile::Decode(bytes);
  FUZZ_CHECK(!r.Ok() || r.Value.Graphs.size() <= static_cast<size_t>(TemplateFile::kMaxCount));

  CloseAllWindows();
  fuzz::EmptyHome();
  SetExecutablePath("");
  Globe::ResetState();
  ResourceTexts::Forget();
  Responder::Reset();
  Startup::EarlyStartup();

  const std::string folder = fuzz::DataHome() + "/Telvane/Templates";
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/Fuzzed Page.tvt";
  FUZZ_CHECK(fuzz::WriteFile(path, bytes));

  const Ref<class Window1> w = Window1();
  const Ref<TabPanel> tab = w->Tab();
  const Int32 pages = tab->PanelCount(), shown = tab->Value(), panels = w->GCount;
  const size_t told = Responder::Messages().size();
  w->OpenTemp(New<FolderItem>(path));

  FUZZ_CHECK(tab->Value() == shown);
  const std::vector<String> messages = Responder::Messages();
  if (!r.Ok()) {
    FUZZ_CHECK(tab->PanelCount() == pages && w->GCount == panels);
    FUZZ_CHECK(messages.size() == told + 1 && messages.back().find("\"Fuzzed Page.tvt\"") != String::npos);
  } else if (messages.size() == told + 1) {
    // More panels than the memory allows: said, and nothing built.
    FUZZ_CHECK(messages.back().find("\"Fuzzed Page.tvt\" Needs About ") != String::npos);
    FUZZ_CHECK(tab->PanelCount() == pages && w->GCount == panels);
  } else {
    FUZZ_CHECK(messages.size() == told);
    FUZZ_CHECK(tab->PanelCount() == pages + 1);
    FUZZ_CHECK(tab->Caption(pages) == "Fuzzed Page");
    FUZZ_CHECK(w->GCount == panels + static_cast<Int32>(r.Value.Graphs.size()));
    for (size_t g = 0; g < r.Value.Graphs.size(); ++g) {
      const Ref<Graph> panel = w->G(panels + 1 + static_cast<Int32>(g));
      FUZZ_CHECK(panel->PanelIndex() == pages);
      const TemplateFile::GraphRecord merged = TemplateFile::Merged(r.Value.Graphs[g]);
      FUZZ_CHECK(panel->Items.Ubound() == static_cast<Int32>(merged.Items.size()));
      for (Int32 k = 1; k <= panel->Items.Ubound(); ++k)
        FUZZ_CHECK(
            fuzz::SameRecord(TemplateFile::RecordOf(*panel->Items(k)), merged.Items[static_cast<size_t>(k - 1)]));
    }
  }
  bool exists = false;
  FUZZ_CHECK(fuzz::ReadFile(path, &exists) == bytes && exists);

  CloseAllWindows();
  Startup::Finalize();
  // A closed window's widgets go at the next turn of an event loop.
  DoEvents(1);
  return 0;
}
