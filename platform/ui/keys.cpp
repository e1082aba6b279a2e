#include "platform/ui/keys.h"
#include "platform/ui/activation.h"
#include "platform/ui/window.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHash>

namespace ui {

namespace keys {

quint64 userInputs()
{
    // Counted at the application: a key or a click of the user (or of the test
    // driver standing in for him), whichever widget it reaches.
    class Counter : public QObject
    {
    public:
        quint64 count = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            const QEvent::Type t = e->type();
            if (t == QEvent::KeyPress || t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick)
                ++count;
            // A click gives the focus before its press reaches any filter:
            // the focus-in handlers it runs belong to the new action.
            else if (t == QEvent::FocusIn && static_cast<QFocusEvent *>(e)->reason() == Qt::MouseFocusReason)
                ++count;
            return false;
        }
    };
    static Counter *counter = [] {
        auto *c = new Counter;
        c->moveToThread(qApp->thread());
        qApp->installEventFilter(c);
        return c;
    }();
    return counter->count;
}

namespace {

struct Owner
{
    QPointer<QWidget> window;
    QPointer<QWidget> lastResort;
    // The field named last, the user's input count then, and whether it has
    // had the keys since.
    QPointer<QWidget> named;
    quint64 namedAt = 0;
    bool handed = false;
    Qt::FocusReason reason = Qt::OtherFocusReason;
    // True while the owner itself moves the focus: what the focus handlers
    // do meanwhile is not the user's doing.
    bool handing = false;
    QHash<const QObject *, QPointer<QWidget>> heirs;
    QMetaObject::Connection focusWatch;
};

Owner &owner()
{
    static Owner o;
    return o;
}

bool inside(const QWidget *outer, const QWidget *w)
{
    return outer && w && (outer == w || outer->isAncestorOf(w));
}

bool inOwnedWindow(const QWidget *w)
{
    const Owner &o = owner();
    return o.window && w && w->window() == o.window;
}

// A window inside its owner over which another of its layer is shown, at
// least in part: the user does not see it (the pages and the guide share
// one place).
bool covered(const Window *win)
{
    const QWidget *parent = win->parentWidget();
    if (!parent)
        return false;
    const QObjectList &siblings = parent->children();
    const QRect place = win->geometry();
    bool above = false;
    for (const QObject *o : siblings) {
        if (o == win) {
            above = true;
            continue;
        }
        if (!above)
            continue;
        const auto *other = qobject_cast<const Window *>(o);
        if (other && other->isInsideOwner() && other->layer() == win->layer() && !other->isHidden()
            && other->geometry().intersects(place))
            return true;
    }
    return false;
}

// A named field is still the one to have the keys: within the action that
// named it; after that, once it has had them, until the keys go to another
// field of the owned window (the user's click or Tab; read from the focus
// itself, as a focus-in handler already sees it).
QWidget *liveNamed()
{
    Owner &o = owner();
    if (!o.named)
        return nullptr;
    if (o.namedAt == userInputs())
        return o.named;
    if (!o.handed)
        return nullptr;
    QWidget *now = QApplication::focusWidget();
    if (now && inOwnedWindow(now) && !inside(o.named, now) && !QApplication::activeModalWidget()) {
        o.named = nullptr;
        return nullptr;
    }
    return o.named;
}

// The field a window passes the keys to: the one that had them last, else
// its first field in tab order.
QWidget *fieldOf(QWidget *w)
{
    while (w->focusProxy())
        w = w->focusProxy();
    if (!windows::isProgramWindow(w))
        return w;
    QWidget *field = w->focusWidget();
    if (field && field != w && w->isAncestorOf(field) && field->isVisibleTo(w))
        return field;
    for (QWidget *n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if (windows::windowOf(n) == w && (n->focusPolicy() & Qt::TabFocus) && n->isVisibleTo(w) && n->isEnabled())
            return n;
    return w;
}

// The window of layer 0 shown on top inside the owned window: the page (or
// the guide) the user sees.
Window *pageOnTop()
{
    const Owner &o = owner();
    if (!o.window)
        return nullptr;
    const QObjectList &children = o.window->children();
    for (qsizetype i = children.size() - 1; i >= 0; --i)
        if (auto *w = qobject_cast<Window *>(children.at(i));
            w && w->isInsideOwner() && w->layer() == 0 && !w->isHidden())
            return w;
    return nullptr;
}

QWidget *fallback(const QWidget *leaving = nullptr)
{
    const Owner &o = owner();
    if (Window *page = pageOnTop()) {
        QWidget *f = page->focusWidget();
        if (f && page->isAncestorOf(f) && !inside(leaving, f) && canTake(f))
            return f;
        for (QWidget *n = page->nextInFocusChain(); n && n != page; n = n->nextInFocusChain())
            if (windows::windowOf(n) == page && (n->focusPolicy() & Qt::TabFocus) && !inside(leaving, n) && canTake(n))
                return n;
    }
    if (o.lastResort && canTake(o.lastResort))
        return o.lastResort;
    return nullptr;
}

// Moves the keys into w, its top-level window activated when it is not the
// active one, no box is open and `activate` holds (else w takes the keys
// when its window is next activated). Keys already inside w stay where they
// are.
void hand(QWidget *w, Qt::FocusReason reason, bool activate = true)
{
    if (!w)
        return;
    Owner &o = owner();
    const bool wasHanding = std::exchange(o.handing, true);
    QWidget *top = w->window();
    if (activate && top->isVisible() && !top->isActiveWindow() && !QApplication::activeModalWidget()) {
        top->raise();
        top->activateWindow();
    }
    QWidget *now = top->isActiveWindow() ? QApplication::focusWidget() : top->focusWidget();
    if (!(inside(w, now) && now->isVisible()))
        w->setFocus(reason);
    if (inside(o.named, w) || inside(w, o.named))
        o.handed = true;
    o.handing = wasHanding;
}

void focusChanged(QWidget *, QWidget *now)
{
    Owner &o = owner();
    if (o.handing || !now || !o.named || !inOwnedWindow(now) || QApplication::activeModalWidget())
        return;
    // The program at work in the action that named the field (an editor
    // rebuilt for its cell) does not spend the name; the user does.
    if (inside(o.named, now) || o.namedAt == userInputs())
        return;
    o.named = nullptr;
}

} // namespace

QWidget *ownedWindow()
{
    return owner().window.data();
}

void own(QWidget *window, QWidget *lastResort)
{
    // The window whose keys are owned is the active one as the X server
    // sees it, not only as Qt believes.
    activation::keepInStep();
    Owner &o = owner();
    o.window = window;
    o.lastResort = lastResort;
    o.named = nullptr;
    userInputs();
    if (!o.focusWatch)
        o.focusWatch = QObject::connect(qApp, &QApplication::focusChanged, qApp, &focusChanged);
}

bool canTake(const QWidget *w)
{
    while (w && w->focusProxy())
        w = w->focusProxy();
    if (!w || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
        return false;
    for (const QWidget *p = w; p && !p->isWindow(); p = p->parentWidget())
        if (const auto *win = qobject_cast<const Window *>(p); win && win->isInsideOwner() && covered(win))
            return false;
    return true;
}

void setHeir(QWidget *field, QWidget *heir)
{
    Owner &o = owner();
    if (!field)
        return;
    if (!o.heirs.contains(field))
        QObject::connect(field, &QObject::destroyed, [](QObject *gone) { owner().heirs.remove(gone); });
    o.heirs.insert(field, heir);
}

QWidget *named()
{
    return liveNamed();
}

void offer(QWidget *w, Qt::FocusReason reason)
{
    const Owner &o = owner();
    if (inOwnedWindow(w) && o.named && o.namedAt == userInputs() && canTake(o.named))
        return;
    // The program's refresh takes no window from the user: the import window
    // refreshes the main window's list and stays the one the user works in.
    hand(w, reason, false);
}

void settle()
{
    Owner &o = owner();
    if (!o.window || o.handing || QApplication::activeModalWidget())
        return;
    QWidget *holder = o.window->focusWidget();
    if (QWidget *n = liveNamed(); n && canTake(n)) {
        if (!inside(n, holder))
            hand(n, o.reason);
        return;
    }
    if (holder && canTake(holder))
        return;
    // Keys held by nothing the user sees (a covered page, a hidden field):
    // only while the owned window has them.
    if (holder || o.window->isActiveWindow())
        hand(fallback(holder), Qt::OtherFocusReason);
}

bool fieldHidden(QWidget *field)
{
    Owner &o = owner();
    if (!inOwnedWindow(field) || QApplication::activeModalWidget())
        return false;
    QWidget *to = nullptr;
    if (QWidget *n = liveNamed(); n && !inside(field, n) && canTake(n))
        to = n;
    if (!to)
        if (QWidget *heir = o.heirs.value(field); heir && canTake(heir))
            to = heir;
    if (!to)
        to = fallback(field);
    if (!to)
        return false;
    hand(to, Qt::OtherFocusReason);
    return true;
}

void afterBox(QWidget *holder)
{
    Owner &o = owner();
    if (holder && !inOwnedWindow(holder)) {
        // A box over a dialog: back to the dialog's field.
        if (holder->isVisible())
            hand(holder, Qt::OtherFocusReason);
        return;
    }
    if (!o.window || !o.window->isVisible())
        return;
    if (QWidget *n = liveNamed(); n && canTake(n)) {
        hand(n, o.reason);
        return;
    }
    if (holder && canTake(holder)) {
        hand(holder, Qt::OtherFocusReason);
        return;
    }
    hand(fallback(holder), Qt::OtherFocusReason);
}

} // namespace keys

void giveKeys(QWidget *w, Qt::FocusReason reason)
{
    if (!w)
        return;
    w = keys::fieldOf(w);
    keys::Owner &o = keys::owner();
    if (!keys::inOwnedWindow(w)) {
        keys::hand(w, reason);
        return;
    }
    o.named = w;
    o.namedAt = keys::userInputs();
    o.handed = false;
    o.reason = reason;
    // While a box is open the field is only named: afterBox gives it the keys.
    // A field the user does not see yet waits for its page (settle).
    if (!keys::canTake(w))
        return;
    if (QApplication::activeModalWidget()) {
        // Qt gives it the keys when its window is active again.
        const bool wasHanding = std::exchange(o.handing, true);
        w->setFocus(reason);
        o.handing = wasHanding;
        return;
    }
    keys::hand(w, reason);
}

} // namespace ui
