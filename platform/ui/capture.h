#pragma once
// The mouse capture (the SetCapture and ReleaseCapture functions of the
// application object): while a widget holds it, the mouse input of the
// program's windows goes to that widget, also when the pointer is off it.
// Routed inside the program, with no pointer grab of the window system: the
// holder hears the mouse while the pointer is over any window of the program,
// and, once a press has come to it, wherever the pointer goes until the
// release (the window system's own hold on a pressed button brings those to
// the program). The capture is taken away from its holder when its window is
// blocked by a modal window or deactivated, or when the holder is hidden or
// disabled: a capture left with a widget that can no longer take input would
// swallow every click of the program. The holder hears of it through lost(),
// as a window hears that its capture changed.

#include <QObject>
#include <QPointer>
#include <QWidget>

class QEnterEvent;
class QMouseEvent;
class QWindow;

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
    void takeAway();
    void moveToWidgetUnderPointer(QWidget *former);
    bool route(QMouseEvent *event);
    void pointerLeft();
    void pointerEntered(QWindow *window, QEnterEvent *event);
    QPointer<QWidget> m_holder;
    QPointer<QWidget> m_window;
    // The widget that a press handed to the holder went to: the moves and the
    // release that follow it go there too, as Qt sends them to the widget it
    // gave a press to, also once the capture is gone.
    QPointer<QWidget> m_pressed;
    // A press Qt gave out itself (no capture then), while its button is
    // held, and the widget Qt gave it to.
    QPointer<QWidget> m_qtPressed;
    bool m_qtPressing = false;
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
