#include "pubqeld/services/nvo_tooltip.h"

#include "platform/core/gbk.h"
#include "platform/core/runtime.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

nvo_tooltip gnv_tooltip;

namespace {
QString plain(const QString &text)
{
    // A tip is plain text: an ampersand or an angle bracket shows as typed.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNoWrap);
}
} // namespace

// Shows a tool's tip after the style's wake-up delay while relayed moves stay
// inside the tool, and hides it when a relayed move leaves it. Lives with the
// application (the service itself is a global that outlives it).
struct nvo_tooltip::Tipper : QObject
{
    QTimer wake;
    QPointer<QWidget> control;
    QRect rect;
    QString text;
    QPoint globalPos;
    bool shown = false;
    // The tool a press ended the tip of: moves on it bring no tip again until
    // the pointer has left it (the window system's moves after a click, a
    // window going from over the pointer, brought the tip straight back).
    QPointer<QWidget> pressed;
    QRect pressedRect;

    Tipper() : QObject(QCoreApplication::instance())
    {
        wake.setSingleShot(true);
        QObject::connect(&wake, &QTimer::timeout, this, [this] { show(); });
    }

    void show()
    {
        // The pointer may have left, or a button been pressed, since the
        // wake-up started: no tip then.
        if (!control || !control->isVisible() || control->QWidget::window()->isHidden())
            return;
        if (!pointerOn(control))
            return;
        QToolTip::showText(globalPos, plain(text), control, rect);
        shown = true;
    }

    void hide()
    {
        wake.stop();
        if (shown && QToolTip::isVisible())
            QToolTip::hideText();
        shown = false;
        if (control)
            control->removeEventFilter(this);
        control.clear();
    }

    // The tools relay only moves over them: a click, the pointer leaving, the
    // tool going away or its window losing the activation end the tip here.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == pressed && watched != control
            && (event->type() == QEvent::Hide || (event->type() == QEvent::Leave && !pointerOn(pressed)))) {
            forgetPress();
            return false;
        }
        if (watched == control) {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: {
                QWidget *c = control;
                const QRect r = rect;
                hide();
                forgetPress();
                pressed = c;
                pressedRect = r;
                c->installEventFilter(this);
                break;
            }
            case QEvent::Hide:
            case QEvent::WindowDeactivate:
                hide();
                break;
            case QEvent::Leave:
                // A tool taking the mouse capture is told of a leave too,
                // with the pointer still on it.
                if (!pointerOn(control))
                    hide();
                break;
            default:
                break;
            }
        }
        return false;
    }

    static bool pointerOn(const QWidget *w) { return w->rect().contains(w->mapFromGlobal(QCursor::pos())); }

    void forgetPress()
    {
        if (pressed && pressed != control)
            pressed->removeEventFilter(this);
        pressed.clear();
    }

    void moved(QWidget *c, const Tool *tool, QPoint local)
    {
        if (pressed == c && (!tool || tool->rect != pressedRect))
            forgetPress();
        if (!tool) {
            if (control == c)
                hide();
            return;
        }
        if (pressed == c)
            return;
        const bool same = control == c && rect == tool->rect && text == tool->text;
        globalPos = c->mapToGlobal(local) + QPoint(2, 16);
        if (same && (shown || wake.isActive()))
            return;
        const bool reshow = shown && QToolTip::isVisible();
        hide();
        control = c;
        c->installEventFilter(this);
        rect = tool->rect;
        text = tool->text;
        if (reshow) {
            show();
        } else {
            const int delay =
                QApplication::style() ? QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay) : 700;
            wake.start(qMax(0, delay));
        }
    }
};

nvo_tooltip::nvo_tooltip() = default;

nvo_tooltip::~nvo_tooltip()
{
    // At the end of the run the application has taken the tipper with it.
    delete m_tipper.data();
}

nvo_tooltip::Tipper &nvo_tooltip::tipper()
{
    if (!m_tipper)
        m_tipper = new Tipper;
    return *static_cast<Tipper *>(m_tipper.data());
}

nvo_tooltip::Tool *nvo_tooltip::find(QWidget *control, qint64 id)
{
    for (Tool &t : m_tools)
        if (t.control == control && t.id == id)
            return &t;
    return nullptr;
}

int nvo_tooltip::of_addtool(QWidget *control, const QString &tiptext, int flags)
{
    requireObject(control, "nvo_tooltip.of_addtool");
    Tool t;
    t.control = control;
    t.flags = flags;
    t.id = il_toolid++;
    t.text = gbk::left(tiptext, 120);
    t.rect = QRect(0, 0, control->width(), control->height());
    m_tools.append(t);
    return int(t.id);
}

void nvo_tooltip::of_relaymsg(QWidget *control)
{
    requireObject(control, "nvo_tooltip.of_relaymsg");
    // The position of the message being handled: x in the low, y in the high
    // 16 bits, each signed.
    const QPoint local(qint16(message.LongParm & 0xffff), qint16((message.LongParm >> 16) & 0xffff));
    const Tool *hit = nullptr;
    for (const Tool &t : std::as_const(m_tools))
        if (t.control == control && t.rect.contains(local)) {
            hit = &t;
            break;
        } // the first tool registered over the point
    tipper().moved(control, hit, local);
}

void nvo_tooltip::of_settiptext(QWidget *control, qint64 toolid, const QString &text)
{
    of_updatetiptext(control, toolid, gbk::left(text, 255));
}

void nvo_tooltip::of_updatetiptext(QWidget *control, qint64 toolid, const QString &text)
{
    if (Tool *t = find(control, toolid))
        t->text = text;
}
