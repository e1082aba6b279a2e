#pragma once
// The wait and load message windows: one message, no buttons, shown while a
// long piece of work runs on the user-interface thread.
//
// - w_wait_msg: kept above the program's windows (re-asserted every 0.5 s,
//   never taking the focus); its message is set by its opener. uf_showmsg and
//   uf_closemsg show and take it away with the hourglass pointer. Closed, it
//   is kept hidden for its next opening (a kept window, platform/ui/window.h).
// - w_load_msg (a project being opened) and w_loadsys (a year being prepared):
//   centred, not kept in front, each with its own message.
// Only the opener closes them.

#include "platform/ui/window.h"

class QFrame;
class QLabel;

class w_msg_base : public Window
{
    Q_OBJECT
public:
    QLabel *st_msg = nullptr;
    QFrame *r_1 = nullptr;

    // Paints the window at once, so that its message is on the screen before
    // the work that follows keeps the event loop busy.
    void paintNow();

protected:
    w_msg_base(const QString &message, Qt::WindowFlags flags);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reopening() override;

private:
    QString m_message; // the window's own message
    bool m_messagePainted = false;
};

class w_wait_msg : public w_msg_base
{
    Q_OBJECT
public:
    explicit w_wait_msg(QWidget *parent = nullptr);

protected:
    void onOpen() override;
    void onTimer() override;
};

class w_load_msg : public w_msg_base
{
    Q_OBJECT
public:
    explicit w_load_msg(QWidget *parent = nullptr);

protected:
    void onOpen() override;
};

class w_loadsys : public w_msg_base
{
    Q_OBJECT
public:
    explicit w_loadsys(QWidget *parent = nullptr);

protected:
    void onOpen() override;
};

// Opens the wait window (or brings the open one to the front, not centred
// again), sets its message (null shows none), paints it, and sets the
// hourglass pointer.
void uf_showmsg(const QString &text);
// Hides and closes the wait window and sets the arrow pointer. With no wait
// window open it only sets the arrow.
void uf_closemsg();
