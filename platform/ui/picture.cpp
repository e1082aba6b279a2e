/*
 * Shows a picture file centred in a label and raises clicked on a left release inside it; the path
 * is kept even when loading fails.
 */
#include "platform/ui/picture.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPixmap>

namespace ui {

PictureControl::PictureControl(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
}

bool PictureControl::setPictureName(const QString &path)
{
    m_name = path;
    QImageReader reader(path);
    // Vector pictures are drawn at the control's size.
    if (reader.supportsOption(QImageIOHandler::ScaledSize) && width() > 0 && height() > 0
        && path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        reader.setScaledSize(size());
    const QImage img = reader.read();
    // A null image clears the label, so a failed load leaves no earlier picture behind.
    setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
    return !img.isNull();
}

void PictureControl::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // A press dragged off the control raises nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

} // namespace ui
