/*
 * Draws the driver's pictures in code. logoPicture fills the whole pixmap with a left-to-right
 * blue gradient and centres bold white text at half the pixmap's height. driverIcon draws one bold
 * white glyph on a solid 32 by 32 square.
 */
#include "driver/startup/pictures.h"

#include <QLinearGradient>
#include <QPainter>

namespace quon {

QPixmap logoPicture(int width, int height) {
    QPixmap pixmap(width, height);
    QPainter p(&pixmap);
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0, QColor(0x0D, 0x3B, 0x66));
    gradient.setColorAt(1, QColor(0x1F, 0x78, 0xB4));
    p.fillRect(pixmap.rect(), gradient);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    // A 40-pixel-high logo gets 20-pixel text.
    font.setPixelSize(height / 2);
    p.setFont(font);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromUtf8("ΕΑΦΔΣΣ"));
    return pixmap;
}

QIcon driverIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(0x0D, 0x3B, 0x66));
    QPainter p(&pixmap);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(24);
    p.setFont(font);
    p.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromUtf8("Σ"));
    return QIcon(pixmap);
}

}  // namespace quon
