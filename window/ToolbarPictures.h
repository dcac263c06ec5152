#pragma once
// The toolbar's pictures: one accessor per JPEG file of the Resources folder,
// each opening its file on first use and keeping the picture for the run
// (nil, and tried again at the next call, while the file cannot be read);
// and the Globe functions that derive a toolbar icon and its mask from one.
#include "platform/Ref.h"

#include <string_view>

class Picture;

Ref<Picture> AOpen();       // "AOpen.jpg"
Ref<Picture> ACloseFile();  // "ACloseFile.jpg"
Ref<Picture> ASave();       // "ASave.jpeg"
Ref<Picture> ASaveas();     // "ASaveas.jpeg"
Ref<Picture> Add();         // "Add.jpeg"
Ref<Picture> ADelete();     // "ADelete.jpg"
Ref<Picture> Askipb();      // "Askipb.jpg"
Ref<Picture> Aprevious();   // "Aprevious.jpg"
Ref<Picture> Aplay();       // "Aplay.jpg"
Ref<Picture> Anext();       // "Anext.jpg"
Ref<Picture> ASkipf();      // "ASkipf.jpg"
Ref<Picture> AZoom();       // "AZoom.jpeg"
Ref<Picture> AZoomin();     // "AZoomin.jpeg"
Ref<Picture> AZoomout();    // "AZoomout.jpeg"
Ref<Picture> AHelp();       // "AHelp.jpg"

// The picture of one of those files by its name, kept as its accessor keeps
// it; nil for any other name.
Ref<Picture> ToolbarPicture(std::string_view fileName);

namespace ToolbarPictures {
// Forgets every kept picture, so that the next calls read the files again
// (for tests).
void Forget();
}  // namespace ToolbarPictures

namespace Globe {
// Black where any channel of the source is below 253, white elsewhere; the
// source's size. A nil source raises NilObjectException.
Ref<Picture> CreateMask(const Ref<Picture>& source);
// A copy with every pixel whose three channels are all above 250 made pure
// white. A nil source raises NilObjectException.
Ref<Picture> FixPic(const Ref<Picture>& source);
// FixPic of the source with CreateMask of it as its mask and white drawn
// transparent; nil for a nil source.
Ref<Picture> MakePicWithMask(const Ref<Picture>& source);
}  // namespace Globe
