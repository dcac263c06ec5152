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
  const QImage img = content->grab().toImage().convertToFormat(QImage::Format_RGB32);
  return qtaccess::PictureFromImage(img);
}
