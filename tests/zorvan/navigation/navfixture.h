#pragma once
// Navigation in the real main window on the real pages (mainfixture.h), on a
// copy of the seeded work database of the kind built (kind 4 until a test
// builds or starts another). The pages the section tree opens are recorded in
// their order, and the wait window's showings and closings counted.

#include "zorvan/mainfixture.h"

#include "platform/core/runtime.h"
#include "pubqeld/windows/waitmsg.h"
#include "zorvan/navigation/uo_index_container.h"
#include "zorvan/shell/lookup.h"

#include <QDir>
#include <QFile>
#include <QLabel>

namespace navtest {

using zorvantest::allPages;

struct WaitLog
{
    int opened = 0;
    int closed = 0;
    QStringList texts;
};

// Sees the pages the section tree opens (each is given the main window as its
// owner as it opens) and counts the real wait window's showings and closings,
// with its text when it closes.
class Watcher : public QObject
{
public:
    QStringList opened;
    WaitLog waits;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::ChildAdded && qobject_cast<w_xm_main *>(o)) {
            auto *w = qobject_cast<Window *>(static_cast<QChildEvent *>(e)->child());
            if (w && zorvantest::allPages().contains(w->className()) && !opened.contains(w->className()))
                opened << w->className();
        } else if (auto *w = qobject_cast<w_wait_msg *>(o)) {
            if (e->type() == QEvent::Show) {
                ++waits.opened;
            } else if (e->type() == QEvent::Close) {
                ++waits.closed;
                waits.texts << w->st_msg->text();
            }
        }
        return false;
    }
};

class NavTest : public zorvantest::MainTest
{
protected:
    void SetUp() override
    {
        MainTest::SetUp();
        qApp->installEventFilter(&watcher);
        ASSERT_NO_FATAL_FAILURE(start(4));
        gs_guid = QStringLiteral("GUID-START-0001");
    }

    void TearDown() override
    {
        MainTest::TearDown();
        qApp->removeEventFilter(&watcher);
        watcher.opened.clear();
        watcher.waits = WaitLog{};
    }

    // The main window of a kind, as the program opens it after log-in, in
    // the edit mode the test set: the panes, the tree, the pages. A kind of
    // the program gets its own work database when another one is open (a
    // test that stores rows first starts that kind itself).
    void build(const QString &kind)
    {
        const int number = kind.toInt();
        const bool edit = gb_editmode;
        if (number >= 1 && number <= 6 && number != openKindNumber()) {
            const QString guid = gs_guid;
            ASSERT_NO_FATAL_FAILURE(start(number));
            gs_guid = guid;
        }
        gs_awardtype = kind;
        gb_editmode = edit;
        openMain(edit);
    }

    uo_xm_allxm *list() const { return main->uo_container->tv_allxm; }
    Window *pageOf(const char *page) { return windows::find(QString::fromLatin1(page)); }
    WaitLog &waitLog() { return watcher.waits; }

    QStringList listLabels()
    {
        QStringList out;
        for (long h : list()->childHandles(0)) {
            TreeView::TreeViewItem i;
            list()->getItem(h, i);
            out << (i.label.isNull() ? QStringLiteral("<null>") : i.label);
        }
        return out;
    }
    QString selectedListId()
    {
        TreeView::TreeViewItem i;
        if (list()->getItem(list()->selectedHandle(), i) != 1)
            return QString();
        return i.data.toString();
    }

    Watcher watcher;
    // The pages the section tree opened, in their order.
    const QStringList &opened = watcher.opened;
};

} // namespace navtest
