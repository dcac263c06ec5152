/*
 * Keeps one cache entry for each file and answers the four public functions from it through load.
 * The first call reads the file; later calls return the stored text, and Forget resets flag and
 * text together so that the next call goes back to disk.
 */
#include "app/ResourceTexts.h"

#include "platform/FolderItem.h"

namespace {
struct CachedText {
  explicit CachedText(const char* name) : fileName(name) {}
  const char* fileName;
  Boolean loaded = false;
  String permaText;
};

CachedText g_swlicense{"swlicense"};
CachedText g_torvik{"Torvik Hesitation Test.csv"};
CachedText g_versionhist{"versionhist"};
CachedText g_logcfg{"logcfg.txt"};

const String& load(CachedText& t) {
  if (t.loaded) return t.permaText;
  // Set first: a failed read is not tried again during the run.
  t.loaded = true;
  Ref<FolderItem> resources = SpecialFolder::Resources();
  if (!resources) return t.permaText;
  Ref<FolderItem> file = resources->Child(t.fileName);
  Ref<TextInputStream> in = file ? file->OpenAsTextFile() : nil;
  if (!in) return t.permaText;
  String text = in->ReadAll();
  // A read that ends in an error is dropped whole, so callers get "" and not a part of the text.
  if (!in->ReadError()) t.permaText = std::move(text);
  in->Close();
  return t.permaText;
}
}  // namespace

String x_swlicense::swlicense() { return load(g_swlicense); }
String x_Torvik::Torvik() { return load(g_torvik); }
String x_versionhist::versionhist() { return load(g_versionhist); }
String x_logcfg::logcfg() { return load(g_logcfg); }

void ResourceTexts::Forget() {
  for (CachedText* t : {&g_swlicense, &g_torvik, &g_versionhist, &g_logcfg}) {
    t->loaded = false;
    t->permaText.clear();
  }
}
