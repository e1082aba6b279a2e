#include "pubqeld/buttons/uo_win_base.h"

#include "platform/core/units.h"

PanelGroupBox::PanelGroupBox(QWidget *parent) : QGroupBox(parent), UnitPlacement(this) {}

namespace {
// The boxes' place as designed: equal margins of 5 on both sides of a box
// 10 narrower than the panel, and a top band 100 high.
constexpr int kBoxX = 5;
constexpr int kBandHeight = 100;
}

uo_win_base::uo_win_base(QWidget *parent)
    : QWidget(parent),
      gb_1(new PanelGroupBox(this)),
      gb_2(new PanelGroupBox(this))
{
    gb_1->setObjectName(QStringLiteral("gb_1"));
    gb_2->setObjectName(QStringLiteral("gb_2"));
    gb_1->setX(kBoxX);
    gb_2->setX(kBoxX);
    gb_1->setHeight(kBandHeight);
    // The constructor event does nothing.
}

void uo_win_base::Resize(int width, int height)
{
    m_width = qint16(width);
    m_height = qint16(height);
    m_placing = true;
    QWidget::resize(qMax(0, units::xToPixels(m_width)), qMax(0, units::yToPixels(m_height)));
    m_placing = false;
    resize();
}

void uo_win_base::resize()
{
    gb_1->setY(-20);
    gb_2->setY(-20);
    gb_1->setWidth(m_width - 10);
    gb_2->setHeight(m_height);
    gb_2->setWidth(gb_1->Width());
}

void uo_win_base::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_placing)
        return;
    const QSize px(qMax(0, units::xToPixels(m_width)), qMax(0, units::yToPixels(m_height)));
    if (size() == px)
        return;
    // Sized by a Qt layout: the units follow the pixels.
    m_width = units::pixelsToX(width());
    m_height = units::pixelsToY(height());
    resize();
}
