#include "platform/desktop/WindowPicture.h"

#include "platform/desktop/QtAccess.h"
#include "platform/desktop/Window.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>

Ref<Picture> ContentPicture(Window& w) {
  if (!w.IsOpen()) return nil;
  QWidget* content = qtaccess::ContentWidget(w);
  if (!content) return nil;
  // Geometry and show events still queued change what is drawn.
  QCoreApplication::sendPostedEvents();
  QImage img;
  {
    const QPixmap shot = content->grab();
    img = shot.toImage();
  }
  // The window can be large: its pixels are held once, not copied again.
  img.convertTo(QImage::Format_RGB32);
  return qtaccess::PictureTakingImage(std::move(img));
}
