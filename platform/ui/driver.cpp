#include "platform/ui/driver.h"

#include "platform/core/runtime.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/ui/capture.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>
#include <functional>

#include <xcb/xcb.h>

namespace ui::driver {

namespace {

QString iconName(Icon i)
{
    switch (i) {
    case Icon::Information:
        return QStringLiteral("information");
    case Icon::StopSign:
        return QStringLiteral("stop");
    case Icon::Exclamation:
        return QStringLiteral("exclamation");
    case Icon::Question:
        return QStringLiteral("question");
    case Icon::None:
        break;
    }
    return QStringLiteral("none");
}

QString buttonsName(Buttons b)
{
    switch (b) {
    case Buttons::OK:
        return QStringLiteral("ok");
    case Buttons::OKCancel:
        return QStringLiteral("okcancel");
    case Buttons::YesNo:
        return QStringLiteral("yesno");
    case Buttons::YesNoCancel:
        return QStringLiteral("yesnocancel");
    case Buttons::RetryCancel:
        return QStringLiteral("retrycancel");
    case Buttons::AbortRetryIgnore:
        return QStringLiteral("abortretryignore");
    }
    return {};
}

QJsonObject boxJson(const ShownBox &b)
{
    return {{QStringLiteral("title"), b.title},           {QStringLiteral("text"), b.text},
            {QStringLiteral("icon"), iconName(b.icon)},   {QStringLiteral("buttons"), buttonsName(b.buttons)},
            {QStringLiteral("default"), b.defaultButton}, {QStringLiteral("answer"), b.answer}};
}

QString className(const QWidget *w)
{
    return QString::fromLatin1(w->metaObject()->className());
}

QJsonObject rectJson(const QRect &r)
{
    return {{QStringLiteral("x"), r.x()},
            {QStringLiteral("y"), r.y()},
            {QStringLiteral("width"), r.width()},
            {QStringLiteral("height"), r.height()}};
}

// The name a window goes by: its object name, else its class.
QString windowName(const QWidget *w)
{
    return w->objectName().isEmpty() ? className(w) : w->objectName();
}

QWidget *findWindow(const QString &name)
{
    const auto named = [&name](const QWidget *w) { return className(w) == name || w->objectName() == name; };
    QWidget *hidden = nullptr;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (!named(w))
            continue;
        if (w->isVisible())
            return w;
        hidden = w;
    }
    if (hidden)
        return hidden;
    // A window of the window base placed inside its owner has no window of
    // the window system: it is found among the top-level windows' children.
    for (QWidget *top : tops)
        for (Window *w : top->findChildren<Window *>())
            if (named(w)) {
                if (w->isVisible())
                    return w;
                hidden = w;
            }
    return hidden;
}

QWidget *findControl(const QJsonObject &req, QString *error)
{
    const QString window = req.value(QStringLiteral("window")).toString();
    QWidget *w = window.isEmpty() ? QApplication::activeWindow() : findWindow(window);
    if (!w) {
        *error = QStringLiteral("no window ") + window;
        return nullptr;
    }
    const QString path = req.value(QStringLiteral("path")).toString();
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QWidget *child = w->findChild<QWidget *>(part);
        if (!child) {
            *error = QStringLiteral("no control %1 in %2").arg(path, window);
            return nullptr;
        }
        w = child;
    }
    return w;
}

QWidget *keyTarget(const QJsonObject &req, QString *error)
{
    if (req.contains(QStringLiteral("path")) || req.contains(QStringLiteral("window"))) {
        QWidget *w = findControl(req, error);
        if (w && windows::isProgramWindow(w) && w->focusWidget())
            return w->focusWidget();
        return w;
    }
    // An open popup (a drop-down list) takes the keys, as the window system
    // gives them to it.
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    if (QWidget *f = QApplication::focusWidget())
        return f;
    if (QWidget *a = QApplication::activeWindow())
        return a;
    *error = QStringLiteral("no focused control");
    return nullptr;
}

int keyCode(const QString &name)
{
    static const QHash<QString, int> keys = {
        {QStringLiteral("Return"), Qt::Key_Return},
        {QStringLiteral("Enter"), Qt::Key_Enter},
        {QStringLiteral("Tab"), Qt::Key_Tab},
        {QStringLiteral("Backtab"), Qt::Key_Backtab},
        {QStringLiteral("Escape"), Qt::Key_Escape},
        {QStringLiteral("Up"), Qt::Key_Up},
        {QStringLiteral("Down"), Qt::Key_Down},
        {QStringLiteral("Left"), Qt::Key_Left},
        {QStringLiteral("Right"), Qt::Key_Right},
        {QStringLiteral("PageUp"), Qt::Key_PageUp},
        {QStringLiteral("PageDown"), Qt::Key_PageDown},
        {QStringLiteral("Home"), Qt::Key_Home},
        {QStringLiteral("End"), Qt::Key_End},
        {QStringLiteral("Delete"), Qt::Key_Delete},
        {QStringLiteral("Backspace"), Qt::Key_Backspace},
        {QStringLiteral("Space"), Qt::Key_Space},
    };
    if (keys.contains(name))
        return keys.value(name);
    if (name.size() >= 2 && name.at(0) == QLatin1Char('F')) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 12)
            return Qt::Key_F1 + n - 1;
    }
    return 0;
}

void sendKey(QWidget *target, int key, const QString &text, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QPointer<QWidget> t(target);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(t, &press);
    if (!t)
        return;
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(t, &release);
}

// Set while a click waits for its window to come to the front: the actions
// queued behind it wait too, so that they run in the order they came.
bool g_holding = false;

void mouseClick(QWidget *control, const QPoint &at, bool twice)
{
    // A press on a window that is not the active one activates it first, as
    // the window system does; the focus a click gives then reaches the keys.
    if (QWidget *top = control->window(); !top->isActiveWindow() && !QApplication::activePopupWidget()) {
        QPointer<QWidget> guard(control);
        g_holding = true;
        top->activateWindow();
        QDeadlineTimer until(500);
        while (!top->isActiveWindow() && !until.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        // The focus the activation restores comes before the click's own.
        QApplication::processEvents();
        g_holding = false;
        if (!guard)
            return;
    }
    QWidget *target = control->childAt(at);
    if (!target)
        target = control;
    QPointer<QWidget> t(target);
    const QPoint local = target->mapFrom(control, at);
    const QPointF global = target->mapToGlobal(QPointF(local));
    QEnterEvent enter(local, local, global);
    QApplication::sendEvent(t, &enter);
    QList<QEvent::Type> types = {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
    if (twice)
        types << QEvent::MouseButtonDblClick << QEvent::MouseButtonRelease;
    for (QEvent::Type type : types) {
        if (!t)
            return;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ? Qt::LeftButton : Qt::NoButton;
        // While a widget holds the mouse capture, the mouse input goes to it,
        // as the capture routes a real click. A holder elsewhere lets go on
        // the move, and the capture tells the target the pointer came.
        QWidget *holder = ui::MouseCapture::instance().holder();
        QWidget *to = holder ? holder : t.data();
        if (type == QEvent::MouseButtonPress && !holder) {
            // The window system's press gives the focus by the widgets'
            // focus policy before the widget hears it; a sent one does not.
            for (QWidget *f = to; f; f = f->isWindow() ? nullptr : f->parentWidget())
                if (f->isEnabled() && (f->focusPolicy() & Qt::ClickFocus)) {
                    f->setFocus(Qt::MouseFocusReason);
                    break;
                }
            if (!t)
                return;
        }
        const QPointF at = to->mapFromGlobal(global);
        QMouseEvent e(type, at, at, global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    }
}

// The item of a tree with this label (depth first), or null.
QTreeWidgetItem *treeItem(QTreeWidget *tree, const QString &label)
{
    QList<QTreeWidgetItem *> stack;
    for (int i = tree->topLevelItemCount() - 1; i >= 0; --i)
        stack.append(tree->topLevelItem(i));
    while (!stack.isEmpty()) {
        QTreeWidgetItem *it = stack.takeLast();
        if (it->text(0) == label)
            return it;
        for (int i = it->childCount() - 1; i >= 0; --i)
            stack.append(it->child(i));
    }
    return nullptr;
}

// The point of the control a request names beyond the control itself: a
// tree item by its label ("item"), a data window's cell ("row", "column").
// False with the reason when there is no such item or cell.
bool pointOf(QWidget *w, const QJsonObject &req, QPoint *at, QString *error)
{
    if (req.contains(QStringLiteral("item"))) {
        auto *tree = qobject_cast<QTreeWidget *>(w);
        QTreeWidgetItem *it = tree ? treeItem(tree, req.value(QStringLiteral("item")).toString()) : nullptr;
        if (!it) {
            *error = QStringLiteral("no such item");
            return false;
        }
        for (QTreeWidgetItem *p = it->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree->scrollToItem(it);
        const QRect r = tree->visualItemRect(it);
        *at = tree->viewport()->mapTo(tree, r.center());
        return true;
    }
    if (req.contains(QStringLiteral("row"))) {
        auto *dw = qobject_cast<dw::DataWindow *>(w);
        if (!dw) {
            *error = QStringLiteral("not a data window");
            return false;
        }
        const int row = req.value(QStringLiteral("row")).toInt();
        const QJsonValue c = req.value(QStringLiteral("column"));
        const int column = c.isString() ? dw->dataStore()->columnIndex(c.toString()) : c.toInt();
        if (row < 1 || row > dw->rowCount() || column < 1) {
            *error = QStringLiteral("no such cell");
            return false;
        }
        dw->scrollToRow(row);
        const QRect r = dw->cellRect(row, column);
        if (!r.isValid()) {
            *error = QStringLiteral("cell not shown");
            return false;
        }
        *at = dw->viewport()->mapTo(dw, r.center());
        return true;
    }
    return false;
}

QJsonObject describe(QWidget *w)
{
    QJsonObject o{{QStringLiteral("class"), className(w)},
                  {QStringLiteral("name"), w->objectName()},
                  {QStringLiteral("title"), w->window()->windowTitle()},
                  {QStringLiteral("enabled"), w->isEnabled()},
                  {QStringLiteral("visible"), w->isVisible()},
                  {QStringLiteral("focus"), w->hasFocus()}};
    // Whether the keys go to it now, to itself or to a widget inside it.
    QWidget *f = QApplication::focusWidget();
    o.insert(QStringLiteral("focusWithin"), f && (f == w || w->isAncestorOf(f)));
    QString text;
    if (auto *l = qobject_cast<QLabel *>(w))
        text = l->text();
    else if (auto *e = qobject_cast<QLineEdit *>(w))
        text = e->text();
    else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        text = b->text();
        o.insert(QStringLiteral("checked"), b->isChecked());
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        text = c->currentText();
        QJsonArray items;
        for (int i = 0; i < c->count(); ++i)
            items.append(c->itemText(i));
        o.insert(QStringLiteral("items"), items);
        o.insert(QStringLiteral("current"), c->currentIndex());
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        text = p->toPlainText();
    else if (auto *t = qobject_cast<QTextEdit *>(w))
        text = t->toPlainText();
    else if (auto *t = qobject_cast<QTreeWidget *>(w)) {
        QJsonArray items;
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            items.append((*it)->text(0));
        o.insert(QStringLiteral("items"), items);
        if (t->currentItem()) {
            text = t->currentItem()->text(0);
            // What the item stands for (a section tree's section key).
            o.insert(QStringLiteral("data"), t->currentItem()->data(0, Qt::UserRole).toString());
        }
    } else if (auto *d = qobject_cast<dw::DataWindow *>(w)) {
        o.insert(QStringLiteral("rows"), d->rowCount());
        o.insert(QStringLiteral("row"), d->getRow());
        o.insert(QStringLiteral("column"), d->getColumnName());
        // Whether the keys go to it now (to itself or its cell's editor): a
        // page with two data windows tells them apart by it.
        o.insert(QStringLiteral("editing"), f && (f == d || d->isAncestorOf(f)));
        // What its cell shows selected: where it says typing goes.
        o.insert(QStringLiteral("selected"), d->selectedText());
        text = d->getText();
    } else if (windows::isProgramWindow(w))
        text = w->windowTitle();
    if (windows::isProgramWindow(w) && w->focusWidget())
        o.insert(QStringLiteral("focused"),
                 className(w->focusWidget()) + QLatin1Char(' ') + w->focusWidget()->objectName());
    o.insert(QStringLiteral("text"), text);
    // Where it is on the screen, for real mouse input on a desktop, and the
    // native window that holds it, as the window system names it.
    o.insert(QStringLiteral("geometry"), rectJson(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())));
    o.insert(QStringLiteral("winid"), QString::number(quint64(w->window()->internalWinId())));
    return o;
}

// What is on the screen at a point ("x", "y"): the deepest widget under the
// topmost window there (none when that window is another program's, or the
// window manager's frame), and whether a modal window blocks the clicks of
// its window. With a control named ("window", "path"), "within" tells
// whether that widget is the control or inside it, "reached" whether a click
// there reaches it as well. The mouse capture is told apart ("capture", its
// holder): it is the program's own doing, not what the user sees.
QJsonObject widgetAt(const QJsonObject &req)
{
    const QPoint at(req.value(QStringLiteral("x")).toInt(), req.value(QStringLiteral("y")).toInt());
    QJsonObject o;
    if (QWidget *holder = ui::MouseCapture::instance().holder())
        o.insert(QStringLiteral("capture"), className(holder) + QLatin1Char(' ') + holder->objectName());
    QWidget *shown = QApplication::widgetAt(at);
    QWidget *modal = QApplication::activeModalWidget();
    const bool blocked = modal && shown && shown->window() != modal;
    // The widget a click there reaches and the widgets it lies in, up to its
    // top-level window.
    QJsonArray chain;
    for (QWidget *w = shown; w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain.append(QJsonObject{{QStringLiteral("class"), className(w)}, {QStringLiteral("name"), w->objectName()}});
    o.insert(QStringLiteral("widgets"), chain);
    if (shown) {
        // On a data window's band: the object there ("" on an empty place).
        if (auto *d = qobject_cast<dw::DataWindow *>(shown->parentWidget()); d && shown == d->viewport()) {
            int row = 0;
            o.insert(QStringLiteral("object"), d->objectAt(shown->mapFromGlobal(at), &row));
            o.insert(QStringLiteral("row"), row);
        }
        o.insert(QStringLiteral("widget"), className(shown) + QLatin1Char(' ') + shown->objectName());
        o.insert(QStringLiteral("window"), windowName(shown->window()));
        o.insert(QStringLiteral("blocked"), blocked);
    }
    if (req.contains(QStringLiteral("window"))) {
        QString error;
        QWidget *target = findControl(req, &error);
        const bool inside = target && shown && (shown == target || target->isAncestorOf(shown));
        o.insert(QStringLiteral("within"), inside);
        o.insert(QStringLiteral("reached"), inside && !blocked);
    }
    return o;
}

// The part of a widget its ancestors leave in sight, on the screen. Not
// visibleRegion(): it takes away opaque children, and the viewport of a
// multi-line editor fills it whole.
QRect partInSight(const QWidget *w)
{
    QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p && !r.isEmpty(); p = p->isWindow() ? nullptr : p->parentWidget())
        r &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
    return r;
}

// Whether the screen shows a widget: at the centre of the part its ancestors
// leave in sight, or near one of its corners, the widget on top is it or lies
// in it. A covered page's widgets are visible to Qt, yet under the page on top.
// `seen`: what lies there instead, when it is not shown.
bool onScreen(QWidget *w, QString *seen)
{
    const QRect r = partInSight(w);
    if (r.isEmpty())
        return false;
    const QRect inner = r.adjusted(2, 2, -2, -2).isValid() ? r.adjusted(2, 2, -2, -2) : r;
    for (const QPoint &at : {r.center(), inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
        QWidget *top = QApplication::widgetAt(at);
        if (top && (top == w || w->isAncestorOf(top)))
            return true;
        if (seen->isEmpty() && top)
            *seen = className(top) + QLatin1Char(' ') + top->objectName();
    }
    return false;
}

// A desktop test's mark behind its input: a client message it sends the
// program's window once the X server has taken its keys and clicks. X keeps
// the order of what it sends one client, so when the mark is here, the input
// before it is too; it is noted once the work that input queued at once (a
// zero timer) is done, and the focus reply tells it ("synced").
constexpr quint32 kSyncMagic = 0x7e55a1;

class SyncMarks : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *e = static_cast<const xcb_generic_event_t *>(message);
        if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *m = static_cast<const xcb_client_message_event_t *>(message);
        if (m->format != 32 || m->data.data32[0] != kSyncMagic)
            return false;
        const qint64 mark = m->data.data32[1];
        QTimer::singleShot(0, qApp, [mark] { s_synced = qMax(s_synced, mark); });
        return true;
    }
    static inline qint64 s_synced = 0;
};

// Qt's own view of the keys: the active window and the widget with the focus.
QJsonObject focusState()
{
    QJsonObject o;
    // The boxes on the screen: one at most is what the user can answer.
    int boxes = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        boxes += w->isVisible() && qobject_cast<QMessageBox *>(w) != nullptr;
    o.insert(QStringLiteral("boxes"), boxes);
    if (QWidget *a = QApplication::activeWindow()) {
        o.insert(QStringLiteral("active"), windowName(a));
        o.insert(QStringLiteral("activeWinid"), QString::number(quint64(a->internalWinId())));
    }
    if (QWidget *f = QApplication::focusWidget()) {
        o.insert(QStringLiteral("widget"), className(f) + QLatin1Char(' ') + f->objectName());
        // The names of the widgets above it, up to its window: a cell's
        // editor is told by its data window.
        QStringList path;
        for (QWidget *p = f; p && !windows::isProgramWindow(p); p = p->parentWidget())
            path.prepend(p->objectName());
        o.insert(QStringLiteral("path"), path.join(QLatin1Char('/')));
        // Where typed text goes in a multi-line editor: the cursor, the other
        // end of the selection, and how far it is scrolled down.
        if (auto *t = qobject_cast<QPlainTextEdit *>(f)) {
            o.insert(QStringLiteral("cursor"), t->textCursor().position());
            o.insert(QStringLiteral("anchor"), t->textCursor().anchor());
            o.insert(QStringLiteral("scrolled"), t->verticalScrollBar()->value());
        }
        o.insert(QStringLiteral("window"), windowName(windows::windowOf(f)));
        // The native window the keys must reach for the focus widget to hear them.
        o.insert(QStringLiteral("winid"), QString::number(quint64(f->window()->internalWinId())));
        // Whether the user can see where the keys go.
        QString seen;
        o.insert(QStringLiteral("visible"), f->isVisible());
        o.insert(QStringLiteral("enabled"), f->isEnabled());
        o.insert(QStringLiteral("shown"), f->isVisible() && onScreen(f, &seen));
        o.insert(QStringLiteral("geometry"), rectJson(partInSight(f)));
        if (!seen.isEmpty())
            o.insert(QStringLiteral("covered"), seen);
    }
    if (QWidget *popup = QApplication::activePopupWidget())
        o.insert(QStringLiteral("popup"), className(popup));
    o.insert(QStringLiteral("synced"), SyncMarks::s_synced);
    return o;
}

// The text fields a window shows (its own, not those of the windows inside
// it), each with its path from the window, its text, the text selected in it,
// whether it has the keys and whether it is read-only: what the user sees as
// holding the keys (a caret, a selection) next to where they go.
QJsonArray editorsOf(QWidget *window)
{
    QJsonArray list;
    for (QWidget *e : window->findChildren<QWidget *>()) {
        if (!e->isVisible() || windows::windowOf(e) != window)
            continue;
        QString text, selected;
        bool readOnly = false;
        if (auto *l = qobject_cast<QLineEdit *>(e)) {
            text = l->text();
            selected = l->selectedText();
            readOnly = l->isReadOnly();
        } else if (auto *t = qobject_cast<QPlainTextEdit *>(e)) {
            text = t->toPlainText();
            selected = t->textCursor().selectedText();
            readOnly = t->isReadOnly();
        } else if (auto *t = qobject_cast<QTextEdit *>(e)) {
            text = t->toPlainText();
            selected = t->textCursor().selectedText();
            readOnly = t->isReadOnly();
        } else {
            continue;
        }
        QStringList path;
        for (QWidget *p = e; p && p != window; p = p->parentWidget())
            path.prepend(p->objectName());
        list.append(QJsonObject{{QStringLiteral("path"), path.join(QLatin1Char('/'))},
                                {QStringLiteral("class"), className(e)},
                                {QStringLiteral("text"), text},
                                {QStringLiteral("selected"), selected},
                                {QStringLiteral("focus"), e->hasFocus()},
                                {QStringLiteral("readOnly"), readOnly}});
    }
    return list;
}

class Driver : public QObject
{
public:
    explicit Driver(QLocalSocket *socket) : m_socket(socket)
    {
        m_socket->setParent(this);
        connect(m_socket, &QLocalSocket::readyRead, this, &Driver::readLines);
        qApp->installEventFilter(this);
        qApp->installNativeEventFilter(&m_marks);
        ui::script::onBox([this](const ShownBox &b) {
            QJsonObject e = boxJson(b);
            e.insert(QStringLiteral("event"), QStringLiteral("box"));
            send(e);
        });
    }
    ~Driver() override { ui::script::onBox({}); }

private:
    void send(const QJsonObject &o)
    {
        if (m_socket->state() != QLocalSocket::ConnectedState)
            return;
        m_socket->write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
        // Flushed at once: the program may end right after (a refused start).
        // Commands that come in meanwhile wait for the event loop: handled
        // inside the wait, their replies were written under it, the wait saw
        // no write of its own and held the program for its whole time-out.
        const bool outer = !m_sending;
        m_sending = true;
        while (m_socket->bytesToWrite() > 0 && m_socket->waitForBytesWritten(2000)) {}
        if (outer) {
            m_sending = false;
            // Lines read in during the wait raise no readyRead of their own.
            if (m_socket->canReadLine())
                QTimer::singleShot(0, this, &Driver::readLines);
        }
    }

    void reply(int id, bool ok, QJsonObject o = {}, const QString &error = {})
    {
        o.insert(QStringLiteral("id"), id);
        o.insert(QStringLiteral("ok"), ok);
        if (!error.isEmpty())
            o.insert(QStringLiteral("error"), error);
        send(o);
    }

    void readLines()
    {
        if (m_sending)
            return; // taken up again once the send is done
        while (m_socket->canReadLine()) {
            const QByteArray line = m_socket->readLine().trimmed();
            if (line.isEmpty())
                continue;
            const QJsonObject req = QJsonDocument::fromJson(line).object();
            // A question the program cannot answer (a cell of a column the
            // data window lacks) is the test's mistake: it gets an error, not
            // the program's error box, which would hold this handler and
            // every later question under it. Actions run after their reply,
            // in the program's own handling.
            try {
                handle(req);
            } catch (const RuntimeError &e) {
                reply(req.value(QStringLiteral("id")).toInt(), false, {}, e.text());
            } catch (const std::exception &e) {
                reply(req.value(QStringLiteral("id")).toInt(), false, {}, QString::fromLocal8Bit(e.what()));
            }
        }
    }

    // Runs an action after the reply has gone out.
    void later(std::function<void()> f)
    {
        QTimer::singleShot(0, this, [this, f = std::move(f)]() mutable {
            if (g_holding)
                later(std::move(f));
            else
                f();
        });
    }

    void handle(const QJsonObject &req)
    {
        const int id = req.value(QStringLiteral("id")).toInt();
        const QString cmd = req.value(QStringLiteral("cmd")).toString();
        QString error;
        if (cmd == QLatin1String("windows")) {
            QJsonArray list;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                QJsonObject o = describe(w);
                o.insert(QStringLiteral("active"), w == QApplication::activeWindow());
                list.append(o);
            }
            reply(id, true, {{QStringLiteral("windows"), list}});
        } else if (cmd == QLatin1String("focus")) {
            reply(id, true, focusState());
        } else if (cmd == QLatin1String("editors")) {
            QWidget *w = findControl(req, &error);
            if (!w)
                return reply(id, false, {}, error);
            reply(id, true, {{QStringLiteral("editors"), editorsOf(w)}});
        } else if (cmd == QLatin1String("wait_window")) {
            waitWindow(id, req.value(QStringLiteral("window")).toString(),
                       req.value(QStringLiteral("timeout")).toInt(10000), req.value(QStringLiteral("gone")).toBool());
        } else if (cmd == QLatin1String("get")) {
            if (QWidget *w = findControl(req, &error)) {
                QJsonObject o = describe(w);
                // A place inside a viewport, on the screen.
                const auto onScreen = [](const QWidget *viewport, const QRect &r) {
                    return rectJson(QRect(viewport->mapToGlobal(r.topLeft()), r.size()));
                };
                auto *d = qobject_cast<dw::DataWindow *>(w);
                auto *tree = qobject_cast<QTreeWidget *>(w);
                if (tree && req.contains(QStringLiteral("item"))) {
                    // A tree item's place on the screen, when it is shown:
                    // its parents open and it scrolled into the view.
                    QTreeWidgetItem *it = treeItem(tree, req.value(QStringLiteral("item")).toString());
                    if (!it)
                        return reply(id, false, {}, QStringLiteral("no such item"));
                    const QRect r = tree->visualItemRect(it);
                    if (r.isValid() && tree->viewport()->rect().contains(r))
                        o.insert(QStringLiteral("cell"), onScreen(tree->viewport(), r));
                } else if (d && req.contains(QStringLiteral("row"))) {
                    // One cell's value as the data window holds it.
                    const QJsonValue c = req.value(QStringLiteral("column"));
                    const int row = req.value(QStringLiteral("row")).toInt();
                    if (row < 1 || row > d->rowCount())
                        return reply(id, false, {}, QStringLiteral("no such row"));
                    if (!c.isString() && (c.toInt() < 1 || c.toInt() > d->dataStore()->columnCount()))
                        return reply(id, false, {}, QStringLiteral("no such column"));
                    o.insert(QStringLiteral("text"),
                             c.isString() ? d->getItemString(row, c.toString()) : d->getItemString(row, c.toInt()));
                    // And as the cell shows it (dates in their display format).
                    const int ci = c.isString() ? d->dataStore()->columnIndex(c.toString()) : c.toInt();
                    if (ci >= 1) {
                        o.insert(QStringLiteral("shown"), d->dataStore()->displayText(row, ci));
                        // The cell's place on the screen, when it is shown.
                        const QRect r = d->cellRect(row, ci);
                        if (r.isValid())
                            o.insert(QStringLiteral("cell"), onScreen(d->viewport(), r));
                    }
                } else if (d && req.contains(QStringLiteral("object"))) {
                    // What a text object of the data window shows, and where.
                    const QString object = req.value(QStringLiteral("object")).toString();
                    o.insert(QStringLiteral("text"), d->dataStore()->property(object, QStringLiteral("text")));
                    const QRect r = d->objectRect(0, object);
                    if (r.isValid())
                        o.insert(QStringLiteral("cell"), onScreen(d->viewport(), r));
                }
                reply(id, true, o);
            } else {
                reply(id, false, {}, error);
            }
        } else if (cmd == QLatin1String("at")) {
            reply(id, true, widgetAt(req));
        } else if (cmd == QLatin1String("grab")) {
            QWidget *w = findControl(req, &error);
            if (!w)
                return reply(id, false, {}, error);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            w->grab().save(&buffer, "PNG");
            reply(id, true, {{QStringLiteral("png"), QString::fromLatin1(png.toBase64())}});
        } else if (cmd == QLatin1String("click")) {
            QWidget *w = findControl(req, &error);
            if (!w)
                return reply(id, false, {}, error);
            if (!w->isEnabled() || !w->isVisible())
                return reply(id, false, {}, QStringLiteral("control not enabled or not visible"));
            // A point inside the control ("x", "y") or a double click goes
            // through the mouse; a plain click on a button through click().
            const bool twice = req.value(QStringLiteral("double")).toBool();
            bool atPoint = req.contains(QStringLiteral("x")) && req.contains(QStringLiteral("y"));
            QPoint at = atPoint ? QPoint(req.value(QStringLiteral("x")).toInt(), req.value(QStringLiteral("y")).toInt())
                                : w->rect().center();
            if (req.contains(QStringLiteral("item")) || req.contains(QStringLiteral("row"))) {
                if (!pointOf(w, req, &at, &error))
                    return reply(id, false, {}, error);
                atPoint = true;
            }
            if (!w->rect().contains(at))
                return reply(id, false, {}, QStringLiteral("point outside the control"));
            reply(id, true);
            QPointer<QWidget> p(w);
            later([p, at, twice, atPoint] {
                if (!p)
                    return;
                auto *b = qobject_cast<QAbstractButton *>(p.data());
                if (b && !twice && !atPoint)
                    b->click();
                else
                    mouseClick(p, at, twice);
            });
        } else if (cmd == QLatin1String("select")) {
            auto *c = qobject_cast<QComboBox *>(findControl(req, &error));
            if (!c)
                return reply(id, false, {}, error.isEmpty() ? QStringLiteral("not a list box") : error);
            int index = req.contains(QStringLiteral("text")) ? c->findText(req.value(QStringLiteral("text")).toString())
                                                             : req.value(QStringLiteral("index")).toInt(-1);
            if (index < 0 || index >= c->count())
                return reply(id, false, {}, QStringLiteral("no such item"));
            reply(id, true);
            QPointer<QComboBox> p(c);
            later([p, index] {
                if (!p)
                    return;
                p->setCurrentIndex(index);
                Q_EMIT p->activated(index);
                Q_EMIT p->textActivated(p->itemText(index));
            });
        } else if (cmd == QLatin1String("key") || cmd == QLatin1String("type")) {
            if (!keyTarget(req, &error))
                return reply(id, false, {}, error);
            int key = 0;
            // "ctrl+Return": modifiers before the key's name.
            QStringList parts = req.value(QStringLiteral("key")).toString().split(QLatin1Char('+'));
            Qt::KeyboardModifiers mods;
            while (parts.size() > 1) {
                const QString m = parts.takeFirst().toLower();
                mods |= m == u"ctrl"    ? Qt::ControlModifier
                        : m == u"shift" ? Qt::ShiftModifier
                        : m == u"alt"   ? Qt::AltModifier
                                        : Qt::NoModifier;
            }
            if (cmd == QLatin1String("key") && !(key = keyCode(parts.value(0))))
                return reply(id, false, {}, QStringLiteral("unknown key"));
            reply(id, true);
            const QString text = req.value(QStringLiteral("text")).toString();
            // Each key goes where the focus is when it is handled, as the
            // keyboard's do: a click queued before it may have moved the focus
            // or replaced the editor.
            later([req, key, text, mods] {
                QString ignored;
                if (key) {
                    const QString t = key == Qt::Key_Return || key == Qt::Key_Enter ? QStringLiteral("\r")
                                      : key == Qt::Key_Tab                          ? QStringLiteral("\t")
                                      : key == Qt::Key_Space                        ? QStringLiteral(" ")
                                                                                    : QString();
                    if (QWidget *w = keyTarget(req, &ignored))
                        sendKey(w, key, t, mods);
                    return;
                }
                for (const QChar ch : text) {
                    QWidget *w = keyTarget(req, &ignored);
                    if (!w)
                        return;
                    sendKey(w, ch.isLetterOrNumber() && ch.unicode() < 128 ? int(ch.toUpper().unicode()) : 0,
                            QString(ch));
                }
            });
        } else if (cmd == QLatin1String("close")) {
            QWidget *w = findControl(req, &error);
            if (!w)
                return reply(id, false, {}, error);
            reply(id, true);
            QPointer<QWidget> p(windows::windowOf(w));
            later([p] {
                if (p)
                    p->close();
            });
        } else if (cmd == QLatin1String("answer")) {
            for (const QJsonValue v : req.value(QStringLiteral("buttons")).toArray())
                ui::script::pushAnswer(v.toInt());
            reply(id, true);
        } else if (cmd == QLatin1String("paths")) {
            for (const QJsonValue v : req.value(QStringLiteral("paths")).toArray())
                ui::script::pushPath(v.toString());
            reply(id, true);
        } else if (cmd == QLatin1String("boxes")) {
            QJsonArray list;
            for (const ShownBox &b : ui::script::boxes())
                list.append(boxJson(b));
            reply(id, true, {{QStringLiteral("boxes"), list}});
        } else if (cmd == QLatin1String("dialogs")) {
            QJsonArray list;
            for (const ShownDialog &d : ui::script::dialogs())
                list.append(QJsonObject{{QStringLiteral("title"), d.title},
                                        {QStringLiteral("filter"), d.filter},
                                        {QStringLiteral("path"), d.path},
                                        {QStringLiteral("answer"), d.answer}});
            reply(id, true, {{QStringLiteral("dialogs"), list}});
        } else if (cmd == QLatin1String("quit")) {
            reply(id, true);
            later([] { QCoreApplication::quit(); });
        } else {
            reply(id, false, {}, QStringLiteral("unknown command ") + cmd);
        }
    }

    void waitWindow(int id, const QString &name, int timeoutMs, bool gone)
    {
        auto shown = [name] {
            QWidget *w = findWindow(name);
            return w && w->isVisible();
        };
        if (shown() != gone)
            return reply(id, true);
        m_waits.append({id, name, gone, QDeadlineTimer(timeoutMs)});
        if (!m_poll) {
            // Checked on every show and hide, and every 20 ms for time-outs.
            m_poll = new QTimer(this);
            connect(m_poll, &QTimer::timeout, this, &Driver::checkWaits);
            qApp->installEventFilter(this);
        }
        m_poll->start(20);
    }

    void checkWaits()
    {
        for (int i = 0; i < m_waits.size();) {
            const Wait w = m_waits.at(i);
            QWidget *win = findWindow(w.name);
            const bool done = (win && win->isVisible()) != w.gone;
            if (done || w.deadline.hasExpired()) {
                m_waits.removeAt(i);
                reply(w.id, done, {}, done ? QString() : QStringLiteral("timed out waiting for ") + w.name);
            } else {
                ++i;
            }
        }
        if (m_waits.isEmpty() && m_poll)
            m_poll->stop();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool window = watched->isWidgetType() && windows::isProgramWindow(static_cast<QWidget *>(watched));
        if (!m_waits.isEmpty() && (event->type() == QEvent::Show || event->type() == QEvent::Hide) && window)
            QTimer::singleShot(0, this, &Driver::checkWaits);
        // Told at once: a window shown while the program is busy (a wait
        // window) may be gone before a command could ask for it. A window
        // inside its owner hears its show before the owner's own (Qt shows
        // the children first): it is told once the owner's show is over, if
        // it is still on the screen then.
        if (event->type() == QEvent::Show && window && !event->spontaneous()) {
            auto *w = static_cast<QWidget *>(watched);
            const QJsonObject shown{{QStringLiteral("event"), QStringLiteral("shown")},
                                    {QStringLiteral("class"), className(w)}};
            if (w->isWindow())
                send(shown);
            else
                QTimer::singleShot(0, this, [this, shown, w = QPointer<QWidget>(w)] {
                    if (w && w->isVisible())
                        send(shown);
                });
        }
        return false;
    }

    struct Wait
    {
        int id;
        QString name;
        bool gone;
        QDeadlineTimer deadline;
    };
    QList<Wait> m_waits;
    SyncMarks m_marks;
    QTimer *m_poll = nullptr;
    QLocalSocket *m_socket;
    bool m_sending = false; // a send waits for its bytes to be written
};

} // namespace

std::unique_ptr<QObject> installFromEnvironment()
{
    const QString name = qEnvironmentVariable("TESSALY_DRIVER");
    if (name.isEmpty())
        return nullptr;
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(name);
    if (!socket->waitForConnected(5000)) {
        qWarning("TESSALY_DRIVER is set but its socket did not answer; running undriven");
        return nullptr;
    }
    ui::script::setEnabled(true);
    // A test on a real desktop answers the boxes with the keyboard.
    if (qEnvironmentVariable("TESSALY_DRIVER_BOXES") == QLatin1String("shown"))
        ui::script::setShowBoxes(true);
    // And the file dialogs, where a test meets the real one.
    if (qEnvironmentVariable("TESSALY_DRIVER_DIALOGS") == QLatin1String("shown"))
        ui::script::setShowDialogs(true);
    return std::make_unique<Driver>(socket.release()); // the socket is the driver's child
}

} // namespace ui::driver
