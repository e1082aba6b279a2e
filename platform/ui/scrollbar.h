#pragma once
// A scroll bar that keeps the picture of its groove. A page that scrolls at
// every change of project repaints its scroll bar each time; the groove, which
// does not move with the handle, is the costly part of it: a fill and a line
// the whole length of the bar, which Qt's painter hands to worker threads and
// waits for. The groove is drawn once and kept; the handle and the arrows are
// drawn over it as the style draws them.

#include <QPixmap>
#include <QScrollBar>

namespace ui {

class ScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit ScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Whether the last paint drew the groove from the kept picture.
    bool paintedFromKeptGroove() const { return m_keptPaint; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool groovePaintedApart() const;

    // What the groove's picture was drawn under.
    struct GrooveKey
    {
        QSize size;
        int state = 0;
        int direction = 0;
        qint64 palette = 0;
        qreal ratio = 0;
        bool operator==(const GrooveKey &) const = default;
    };
    GrooveKey m_grooveKey;
    QPixmap m_groove;
    bool m_keptPaint = false;
};

} // namespace ui
