#pragma once
// The tooltip service: one tooltip window for the whole program (Qt's own
// single tooltip window) and one numbering of tools. A control registers its
// tip with of_addtool and passes its mouse moves on with of_relaymsg; the
// service decides from the relayed moves when to show and hide the tip, as
// the tools take no mouse input of their own.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>
#include <memory>

class nvo_tooltip
{
public:
    struct Tool
    {
        QPointer<QWidget> control;
        qint64 id = 0;
        int flags = 0;
        QRect rect; // in the control's client pixels
        QString text;
    };

    nvo_tooltip();
    ~nvo_tooltip();
    nvo_tooltip(const nvo_tooltip &) = delete;
    nvo_tooltip &operator=(const nvo_tooltip &) = delete;

    // Registers the control with its tip (cut to 120 bytes, never inside a
    // character) over its whole area; returns the new tool's id, or -1 when
    // refused. Every call uses up an id. A null control is a runtime error.
    int of_addtool(QWidget *control, const QString &tiptext, int flags);
    // Hands the mouse message being handled (`message`: key flags and the
    // position in the control's client pixels) to the tooltip window, as a
    // mouse move whatever the message was.
    void of_relaymsg(QWidget *control);

    void of_settiptext(QWidget *control, qint64 toolid, const QString &text);
    void of_updatetiptext(QWidget *control, qint64 toolid, const QString &text);

    // The registered tools, in the order of registration.
    const QList<Tool> &tools() const { return m_tools; }
    qint64 il_toolid = 0;

private:
    Tool *find(QWidget *control, qint64 id);
    struct Tipper;
    Tipper &tipper();
    QList<Tool> m_tools;
    QPointer<QObject> m_tipper;
};

extern nvo_tooltip gnv_tooltip;
