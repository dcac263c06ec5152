// The chart's picture: rendered straight into the pixels of a new Picture.
#include "platform/chart/Chart.h"
#include "platform/desktop/QtAccess.h"

Ref<Picture> BaseChart::makeChartPicture() {
  Ref<Picture> pic = NewPicture(width_, height_, 32);
  if (!pic) throw OutOfMemoryException();
  QImage& img = qtaccess::Image(*pic);
  if (img.width() > 0 && img.height() > 0) {
    RenderTo(ChartPixels{reinterpret_cast<UInt32*>(img.bits()), img.width(), img.height(),
                         static_cast<Int32>(img.bytesPerLine() / 4)});
    qtaccess::PictureChanged(*pic);
  }
  return pic;
}
