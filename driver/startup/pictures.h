#pragma once
// The driver's pictures, drawn rather than shipped: the logo of the main
// window and the tray icon.

#include <QIcon>
#include <QPixmap>

namespace quon {

QPixmap logoPicture(int width, int height);
QIcon driverIcon();

}  // namespace quon
