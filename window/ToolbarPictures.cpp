/*
 * Loads the toolbar's JPEG files into a fixed table and turns pictures into icons with masks. Each
 * accessor calls load with its row number and ToolbarPicture finds the row by name, so both share
 * the kept picture. The Globe functions work on copies and leave the source untouched, and
 * MakePicWithMask joins the results of the other two.
 */
#include "window/ToolbarPictures.h"

#include "platform/Exceptions.h"
#include "platform/FolderItem.h"
#include "platform/Thread.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/Graphics.h"

namespace {
struct KeptPicture {
  explicit KeptPicture(const char* name) : fileName(name) {}
  const char* fileName;
  Ref<Picture> pic;
};

// The order is fixed by the accessors, which pass literal indexes: AOpen is 0 and AHelp is 14. A
// file moved or inserted here needs the same change there.
KeptPicture g_pictures[] = {
    KeptPicture("AOpen.jpg"),    KeptPicture("ACloseFile.jpg"), KeptPicture("ASave.jpeg"), KeptPicture("ASaveas.jpeg"),
    KeptPicture("Add.jpeg"),     KeptPicture("ADelete.jpg"),    KeptPicture("Askipb.jpg"), KeptPicture("Aprevious.jpg"),
    KeptPicture("Aplay.jpg"),    KeptPicture("Anext.jpg"),      KeptPicture("ASkipf.jpg"), KeptPicture("AZoom.jpeg"),
    KeptPicture("AZoomin.jpeg"), KeptPicture("AZoomout.jpeg"),  KeptPicture("AHelp.jpg"),
};

// No Resources folder gives nil, while a folder that returns no item for the name throws. A nil
// from OpenAsPicture is stored too, and the first test then lets the next call try again.
Ref<Picture> load(Int32 n) {
  KeptPicture& k = g_pictures[n];
  if (k.pic) return k.pic;
  Ref<FolderItem> resources = SpecialFolder::Resources();
  if (!resources) return nil;
  Ref<FolderItem> file = resources->Child(k.fileName);
  if (!file) throw NilObjectException("The Resources folder has no item named " + String(k.fileName) + ".");
  k.pic = OpenAsPicture(file);
  return k.pic;
}

const Picture& required(const Ref<Picture>& source) {
  if (!source) throw NilObjectException("A picture is required.");
  return *source;
}

// A new white picture of the source's size.
Ref<Picture> blankLike(const Picture& source) {
  Ref<Picture> pic = NewPicture(source.Width(), source.Height(), 32);
  if (!pic) throw OutOfMemoryException("There is not enough memory for a toolbar picture.");
  return pic;
}

// A new white picture of the source's size with the source drawn into it.
Ref<Picture> copyOf(const Ref<Picture>& source) {
  Ref<Picture> copy = blankLike(required(source));
  copy->GetGraphics().DrawPicture(source, 0, 0);
  return copy;
}

// Visits every pixel column by column, yielding after each pixel and each column.
template <typename Visit>
void everyPixel(Picture& pic, Visit visit) {
  // A 2 by 3 picture is visited (0, 0), (0, 1), (0, 2), then (1, 0) and so on, with 8 yields in
  // all.
  const Int32 w = pic.Width(), h = pic.Height();
  for (Int32 x = 0; x < w; ++x) {
    for (Int32 y = 0; y < h; ++y) {
      visit(x, y);
      YieldToNextThread();
    }
    YieldToNextThread();
  }
}
}  // namespace

Ref<Picture> AOpen() { return load(0); }
Ref<Picture> ACloseFile() { return load(1); }
Ref<Picture> ASave() { return load(2); }
Ref<Picture> ASaveas() { return load(3); }
Ref<Picture> Add() { return load(4); }
Ref<Picture> ADelete() { return load(5); }
Ref<Picture> Askipb() { return load(6); }
Ref<Picture> Aprevious() { return load(7); }
Ref<Picture> Aplay() { return load(8); }
Ref<Picture> Anext() { return load(9); }
Ref<Picture> ASkipf() { return load(10); }
Ref<Picture> AZoom() { return load(11); }
Ref<Picture> AZoomin() { return load(12); }
Ref<Picture> AZoomout() { return load(13); }
Ref<Picture> AHelp() { return load(14); }

Ref<Picture> ToolbarPicture(std::string_view fileName) {
  for (Int32 n = 0; n < static_cast<Int32>(std::size(g_pictures)); ++n)
    if (g_pictures[n].fileName == fileName) return load(n);
  return nil;
}

void ToolbarPictures::Forget() {
  for (KeptPicture& k : g_pictures) k.pic = nil;
}

Ref<Picture> Globe::CreateMask(const Ref<Picture>& source) {
  Ref<Picture> work = copyOf(source);
  Ref<Picture> mask = blankLike(*work);
  Graphics& from = work->GetGraphics();
  Graphics& to = mask->GetGraphics();
  everyPixel(*work, [&](Int32 x, Int32 y) {
    const Color c = from.Pixel(x, y);
    // One channel is enough: (252, 255, 255) turns black, while (253, 253, 253) keeps the mask's
    // white.
    if (c.Red < 253 || c.Green < 253 || c.Blue < 253) to.Pixel(x, y, RGB(0, 0, 0));
  });
  return mask;
}

Ref<Picture> Globe::FixPic(const Ref<Picture>& source) {
  Ref<Picture> copy = copyOf(source);
  Graphics& g = copy->GetGraphics();
  everyPixel(*copy, [&](Int32 x, Int32 y) {
    const Color c = g.Pixel(x, y);
    // (251, 251, 251) becomes white, (250, 255, 255) stays. Writing in place works because each
    // pixel is decided by its own value alone.
    if (c.Red > 250 && c.Green > 250 && c.Blue > 250) g.Pixel(x, y, RGB(255, 255, 255));
  });
  return copy;
}

Ref<Picture> Globe::MakePicWithMask(const Ref<Picture>& source) {
  // Checked first because FixPic and CreateMask throw on nil.
  if (!source) return nil;
  Ref<Picture> icon = blankLike(*source);
  icon->GetGraphics().DrawPicture(FixPic(source), 0, 0);
  // The mask is made from the source, not from the FixPic copy: a (251, 251, 251) pixel is white
  // in the icon but black in the mask.
  icon->Mask(true)->GetGraphics().DrawPicture(CreateMask(source), 0, 0);
  icon->Transparent(1);
  return icon;
}
