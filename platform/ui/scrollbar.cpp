#include "platform/ui/scrollbar.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionSlider>

namespace ui {

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

bool ScrollBar::groovePaintedApart() const
{
    // The Fusion style draws the groove over the whole bar first, from the
    // bar's size, palette and state alone, and the handle and the arrows
    // over it: a kept groove and the rest drawn over it are the same
    // pixels. Other styles (or a style sheet) may draw the groove from the
    // handle's place. While the mouse is over the bar or holds it, the style
    // draws the part under it lit or pressed: drawn as Qt draws it.
    return style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0
           && !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this) && !underMouse() && !isSliderDown()
           && mouseGrabber() != this;
}

void ScrollBar::paintEvent(QPaintEvent *event)
{
    m_keptPaint = false;
    if (!groovePaintedApart()) {
        QScrollBar::paintEvent(event);
        return;
    }
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    opt.activeSubControls = QStyle::SC_None;
    QPainter p(this);
    const qreal ratio = devicePixelRatioF();
    const GrooveKey key{opt.rect.size(), int(opt.state.toInt()), int(opt.direction), opt.palette.cacheKey(), ratio};
    if (m_groove.isNull() || key != m_grooveKey) {
        m_groove = QPixmap(opt.rect.size() * ratio);
        m_groove.setDevicePixelRatio(ratio);
        m_groove.fill(Qt::transparent);
        QPainter g(&m_groove);
        g.setRenderHints(p.renderHints());
        g.setFont(p.font());
        g.setPen(p.pen());
        g.setBrush(p.brush());
        QStyleOptionSlider groove = opt;
        groove.rect.moveTopLeft(QPoint(0, 0));
        groove.subControls = QStyle::SC_ScrollBarGroove;
        style()->drawComplexControl(QStyle::CC_ScrollBar, &groove, &g, this);
        m_grooveKey = key;
    }
    p.drawPixmap(opt.rect.topLeft(), m_groove);
    opt.subControls = QStyle::SubControls(QStyle::SC_All) & ~QStyle::SubControls(QStyle::SC_ScrollBarGroove);
    style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &p, this);
    m_keptPaint = true;
}

void ScrollBar::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        m_groove = QPixmap();
    QScrollBar::changeEvent(event);
}

} // namespace ui
