#pragma once
// The mouse capture (the SetCapture and ReleaseCapture functions of the
// application object): while a widget holds it, the mouse input of the
// program's windows goes to that widget, also when the pointer is off it.
// Built on Qt's mouse grab. The capture is taken away from its holder when its
// window is blocked by a modal window or deactivated, or when the holder is
// hidden or disabled: a grab left with a widget that can no longer take input
// would swallow every click of the program. The holder hears of it through
// lost(), as a window hears that its capture changed.

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace ui {

class MouseCapture : public QObject
{
    Q_OBJECT
public:
    static MouseCapture &instance();

    // SetCapture: the widget takes the capture; returns the previous holder.
    QWidget *set(QWidget *holder);
    // ReleaseCapture: whoever holds the capture gives it up; false when none did.
    bool release();
    QWidget *holder() const { return m_holder.data(); }

Q_SIGNALS:
    // The capture went away from holder without release() (another widget took
    // it, or its window can no longer take mouse input).
    void lost(QWidget *holder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *holder, bool on);
    void takeAway();
    void moveToWidgetUnderPointer(QWidget *former);
    QPointer<QWidget> m_holder;
    QPointer<QWidget> m_window;
    // The pointer at the holder's last move.
    QPointF m_pointer;
    Qt::MouseButtons m_buttons;
    Qt::KeyboardModifiers m_modifiers;
    bool m_pointerKnown = false;
};

inline QWidget *setCapture(QWidget *holder)
{
    return MouseCapture::instance().set(holder);
}
inline bool releaseCapture()
{
    return MouseCapture::instance().release();
}
inline QWidget *captureHolder()
{
    return MouseCapture::instance().holder();
}

} // namespace ui
