#include "pubqeld/buttons/controls.h"

#include "platform/core/paths.h"
#include "platform/core/units.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>

namespace buttons {

QColor toColor(qint64 rgb)
{
    return QColor(int(rgb & 0xff), int((rgb >> 8) & 0xff), int((rgb >> 16) & 0xff));
}

void UnitPlacement::setX(int v)
{
    m_x = qint16(v);
    place();
}
void UnitPlacement::setY(int v)
{
    m_y = qint16(v);
    place();
}
void UnitPlacement::setWidth(int v)
{
    m_w = qint16(v);
    place();
}
void UnitPlacement::setHeight(int v)
{
    m_h = qint16(v);
    place();
}
void UnitPlacement::Move(int x, int y)
{
    m_x = qint16(x);
    m_y = qint16(y);
    place();
}

void UnitPlacement::place()
{
    // Edges are converted, not sizes, so neighbouring controls meet without gaps.
    const int left = units::xToPixels(m_x);
    const int top = units::yToPixels(m_y);
    const int w = m_w > 0 ? units::xToPixels(m_x + m_w) - left : 0;
    const int h = m_h > 0 ? units::yToPixels(m_y + m_h) - top : 0;
    m_self->setGeometry(left, top, qMax(0, w), qMax(0, h));
}

// Pictures are read once per file name: a toolbar shows the same few bitmaps
// over and over as the pointer moves.
static QPixmap loadPicture(const QString &name)
{
    static QHash<QString, QPixmap> cache;
    if (name.isEmpty())
        return {};
    // Names are relative to the working folder; the cache knows full paths.
    const QString path = QFileInfo(paths::native(name)).absoluteFilePath();
    auto it = cache.constFind(path);
    if (it != cache.constEnd())
        return *it;
    QPixmap pm(path);
    if (!pm.isNull())
        cache.insert(path, pm);
    return pm;
}

ButtonPicture::ButtonPicture(QWidget *parent) : QWidget(parent), UnitPlacement(this)
{
    setObjectName(QStringLiteral("p_btnpic"));
}

void ButtonPicture::setPictureName(const QString &name)
{
    m_name = name;
    // The picture already shown (the navigation buttons are enabled again at
    // every change of project) is not painted again.
    const QPixmap picture = loadPicture(name);
    if (!picture.isNull() && picture.cacheKey() == m_pixmap.cacheKey())
        return;
    m_pixmap = picture;
    update();
}

void ButtonPicture::paintEvent(QPaintEvent *)
{
    if (m_pixmap.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    QSize s = m_pixmap.deviceIndependentSize().toSize();
    if (s.width() > width() || s.height() > height())
        s.scale(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    p.setRenderHint(QPainter::SmoothPixmapTransform, s != m_pixmap.size());
    p.drawPixmap(target, m_pixmap);
}

ButtonCaption::ButtonCaption(QWidget *parent)
    : QLabel(parent),
      UnitPlacement(this),
      m_text(RGB(0, 0, 0)),
      m_back(RGB(255, 255, 255))
{
    setObjectName(QStringLiteral("st_name"));
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
    applyColors();
}

void ButtonCaption::setTextColor(qint64 rgb)
{
    m_text = rgb;
    applyColors();
}

void ButtonCaption::setBackColor(qint64 rgb)
{
    m_back = rgb;
    applyColors();
}

void ButtonCaption::applyColors()
{
    // The same colours in every colour group: the caption's colour says
    // whether the button is enabled, not the style's disabled look.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, toColor(m_text));
    pal.setColor(QPalette::Window, toColor(m_back));
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(g, QPalette::WindowText, toColor(m_text));
        pal.setColor(g, QPalette::Window, toColor(m_back));
    }
    setPalette(pal);
}

ButtonLine::ButtonLine(QWidget *parent, qint64 color) : QWidget(parent), m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ButtonLine::setBeginX(int v)
{
    m_bx = qint16(v);
    place();
}
void ButtonLine::setBeginY(int v)
{
    m_by = qint16(v);
    place();
}
void ButtonLine::setEndX(int v)
{
    m_ex = qint16(v);
    place();
}
void ButtonLine::setEndY(int v)
{
    m_ey = qint16(v);
    place();
}

void ButtonLine::setLineColor(qint64 rgb)
{
    m_color = rgb;
    update();
}

void ButtonLine::place()
{
    const int x0 = units::xToPixels(qMin(m_bx, m_ex));
    const int x1 = units::xToPixels(qMax(m_bx, m_ex));
    const int y0 = units::yToPixels(qMin(m_by, m_ey));
    const int y1 = units::yToPixels(qMax(m_by, m_ey));
    setGeometry(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

void ButtonLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), toColor(m_color));
}

} // namespace buttons
