#pragma once
// The window base. At most one instance of each window class exists; it is
// reached through the global window variable of its class (windows::var<W>(),
// or by class name), and opening an open window brings it to the front without
// running its open event again.
//
// A window is either a top-level window of the window system (the dialogs,
// the boxes' owners, the main window) or a window inside its owner: a child
// widget of another window (the section pages, the guide, the page turner and
// the code popup inside the main window). Open, Close, Visible, its place and
// BringWindowToTop keep their meaning among the owner's children. Where the
// keys go is decided by their one owner (platform/ui/keys.h): the program
// names a field with ui::giveKeys, it does not move the focus itself.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace ui {
class FocusFence;
}

class QPushButton;

namespace windows {
// The layers of the windows inside the main window, lowest first: the pages
// (and the guide), the page turner over them, the code popup over both.
enum Layer : int { PageLayer = 0, TurnerLayer = 1, PopupLayer = 2 };
} // namespace windows

class Window : public QWidget
{
    Q_OBJECT
public:
    explicit Window(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~Window() override;

    // The class name, as the system names the window ("w_login"). A window
    // made by a factory registered under a name carries that name, so one C++
    // class may stand for several of the system's classes (test stand-ins).
    QString className() const
    {
        return m_className.isEmpty() ? QString::fromLatin1(metaObject()->className()) : m_className;
    }
    void setClassName(const QString &name) { m_className = name; }

    // Runs the open event (once) and shows the window.
    void openWindow();

    // The "closequery" event: false keeps the window open.
    virtual bool closeQuery() { return true; }

    // The runtime's Timer(interval, window): raises the window's timer event
    // every `seconds`; 0 stops it. Starting it again starts the interval over.
    // The timer ends with the window.
    void Timer(double seconds);
    bool timerActive() const;
    int timerIntervalMs() const; // 0 when the timer is not running

    // True once the window has closed (it is deleted at the next return to the
    // event loop, unless it is kept): the global variable then counts as null.
    bool isClosed() const { return m_closed; }

    // A kept window is hidden when it closes (its close event runs as for any
    // window), not deleted, and opening its class again opens the same window:
    // reopening() puts back what its constructor set, then its open event runs
    // again. For a window opened and closed around short pieces of work (the
    // wait window, at every change of project).
    void setKept(bool on);
    // A closed kept window made ready to open again; false for any other.
    bool reopen();
    // Closes the window as close() does (false when its closequery refuses).
    // A kept window also keeps its window-system window: Qt destroys it at
    // every close, and the next opening would make it again.
    bool closeWindow();

    // Makes the window a window inside `owner`: a child widget of it, at the
    // same place in the owner's client area, shown or hidden as it was. Its
    // window flags (a tool window, a frame, stay-on-top) no longer apply.
    // Among the owner's children the windows of a higher layer stay above
    // those of a lower one (the page turner over the pages, the code popup
    // over both); a window shown comes up on top of its layer, as a window
    // of its own does.
    void placeInside(QWidget *owner, int layer = windows::PageLayer);
    // True once placeInside() made it a window inside its owner.
    bool isInsideOwner() const { return m_inside; }
    int layer() const { return m_layer; }
    // Whether no window of its layer or of a lower one inside the owner lies
    // above it (a raise would change nothing).
    bool onTopOfItsLayer() const;
    // BringWindowToTop: raised, unless it is on top already (a window inside
    // its owner raised is painted again).
    void bringToTop();

    void setVisible(bool visible) override;

    // A top-level window that works for its owner (its parent widget's
    // window) without blocking it: while it is shown the owner takes no
    // focus (platform/ui/modality.h), so a click on the owner leaves the keys
    // here and the window in front; when it goes, or is minimised, the owner
    // takes them back.
    void setFencesOwner(bool on) { m_fencesOwner = on; }
    bool fencesOwner() const { return m_fencesOwner; }

    // A window that asks (a dialog of the window base, which is no QDialog)
    // names its 确定 and 取消 buttons: Enter clicks the first and Escape the
    // second, wherever the keys are in the window, as Qt does in a QDialog.
    // A focused button takes Enter itself (Enter on 取消 is 取消).
    void setDialogButtons(QPushButton *ok, QPushButton *cancel);

Q_SIGNALS:
    void opened();
    void closed();

protected:
    // The "open" event.
    virtual void onOpen() {}
    // The "close" event.
    virtual void onClose() {}
    // The "timer" event.
    virtual void onTimer() {}
    // A kept window about to open again: what its constructor set, back.
    virtual void reopening() {}

    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab and Shift+Tab go round the fields of a window inside its owner, as
    // they go round those of a top-level window.
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent *event) override;

private:
    // The windows of a higher layer inside the owner, back above this one.
    void raiseHigherLayers();
    // The owner fenced while this window works for it in sight.
    void fenceOwner();

    bool m_inside = false;
    bool m_fencesOwner = false;
    std::unique_ptr<ui::FocusFence> m_fence; // its owner's, while shown: see fenceOwner
    int m_layer = 0;
    bool m_opened = false;
    bool m_closed = false;
    bool m_kept = false;
    bool m_reopened = false; // shown by openWindow though closing hid it
    class QTimer *m_timer = nullptr;
    QString m_className;
    QPointer<QPushButton> m_ok, m_cancel;
};

namespace windows {

// The global window variable of class W.
template <class W>
QPointer<W> &var()
{
    static QPointer<W> p;
    return p;
}

void remember(Window *w);
// Remembers w as the open instance of another class name (a stand-in for a
// window of a part of the program that is not built in, such as in tests).
void rememberAs(const QString &className, Window *w);
// The open instance of a class, by name ("w_helptree_base"), or null.
Window *find(const QString &className);

// Brings a top-level window the program shows again to the front: shown,
// raised and activated. One the window manager minimised (its title bar's
// button, a task bar) is restored first: Qt holds it visible all the same,
// and a raise or an activation of a window off the screen does nothing, so
// it stayed hidden.
void showInFront(QWidget *w);

// Opens class W: creates it when no instance is open, else brings the open one
// to the front. Returns the instance.
template <class W, class... Args>
W *open(Args &&...args)
{
    QPointer<W> &v = var<W>();
    if (v && v->isClosed()) {
        if (v->reopen()) {
            remember(v.data());
            v->openWindow();
            return v.data();
        }
        v = nullptr;
    }
    if (v) {
        showInFront(v.data());
        return v.data();
    }
    W *w = new W(std::forward<Args>(args)...);
    v = w;
    remember(w);
    w->openWindow();
    return w;
}

// Opens class W as a modal window: the call returns once the window has
// closed (its answer is then in the global the window sets). Returns false
// when the window could not be opened.
template <class W, class... Args>
bool openModal(Args &&...args);

// Runs a nested event loop until w is closed or destroyed.
void waitUntilClosed(QWidget *w);

// Windows that must be opened by name (the shared library opening a window of
// the program) register a factory.
using Factory = std::function<Window *()>;
void registerFactory(const QString &className, Factory factory);
Window *openByName(const QString &className);
// The same; a window it makes is handed to `prepare` (an owner, window flags)
// before its open event runs and it shows, so that it never comes up on the
// screen as something else first. A window hidden there stays hidden.
Window *openByName(const QString &className, const std::function<void(Window *)> &prepare);

// Registers class W under className: the factory makes a W and fills its
// global window variable.
template <class W>
void registerClass(const char *className)
{
    registerFactory(QString::fromLatin1(className), [] {
        W *w = new W;
        var<W>() = w;
        return static_cast<Window *>(w);
    });
}
// True when a factory is registered under that name.
bool hasFactory(const QString &className);

// The window in front of w that works for it while it is open (an exchange
// window in front of the main window), else w itself.
QWidget *frontOf(QWidget *w);

// Whether w is a window as the program sees it: a top-level window, or a
// window of the window base inside its owner.
bool isProgramWindow(const QWidget *w);
// The window w belongs to as the program sees it: the nearest window above
// it (itself included), top-level or inside its owner.
QWidget *windowOf(QWidget *w);

template <class W, class... Args>
bool openModal(Args &&...args)
{
    QPointer<W> &v = var<W>();
    if (v && v->isClosed())
        v = nullptr;
    if (!v) {
        W *w = new W(std::forward<Args>(args)...);
        w->setWindowModality(Qt::ApplicationModal);
        v = w;
        remember(w);
        w->openWindow();
    } else {
        showInFront(v.data());
    }
    if (!v)
        return false;
    waitUntilClosed(v.data());
    return true;
}

} // namespace windows
