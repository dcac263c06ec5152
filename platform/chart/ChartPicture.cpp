// The chart's picture: rendered straight into the pixels of a new Picture.
#include "platform/chart/Chart.h"
#include "platform/desktop/QtAccess.h"

#include <algorithm>

Ref<Picture> BaseChart::makeChartPicture() {
  Ref<Picture> pic = NewPicture(width_, height_, 32);
  if (!pic) throw OutOfMemoryException();
  QImage& img = qtaccess::Image(*pic);
  // A picture without pixels is returned as it is, with neither layout nor rendering.
  if (img.width() > 0 && img.height() > 0) {
    // The stride counts 32-bit pixels, hence the bytes divided by 4.
    RenderTo(ChartPixels{reinterpret_cast<UInt32*>(img.bits()), img.width(), img.height(),
                         static_cast<Int32>(img.bytesPerLine() / 4)});
    qtaccess::PictureChanged(*pic);
  }
  return pic;
}

void BaseChart::RenderInto(Picture& pic) {
  QImage& img = qtaccess::Image(pic);
  const Int32 w = std::min(width_, static_cast<Int32>(img.width()));
  const Int32 h = std::min(height_, static_cast<Int32>(img.height()));
  if (w <= 0 || h <= 0) return;
  // The size is cut to the smaller of chart and picture, but the stride stays the whole picture's,
  // so rows still line up.
  RenderTo(ChartPixels{reinterpret_cast<UInt32*>(img.bits()), w, h, static_cast<Int32>(img.bytesPerLine() / 4)});
  qtaccess::PictureChanged(pic);
}
