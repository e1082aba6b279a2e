/*
 * Runs a private X display under Xvfb with openbox as window manager, and lets desktop tests drive
 * the program through real X input sent with XTest while reading window-manager state from X
 * window properties. The DesktopSession constructor starts the server and then the window manager;
 * a failure in either stores a reason in m_skip and stops whatever had started, and
 * DesktopTest::SetUp then skips the test with that reason. Input methods fake key, button and
 * motion events and XSync so the server has them before they return; query methods read EWMH
 * properties through readProperty. DesktopTest pairs these with ProgramDriver calls such as "get",
 * "at" and "focus", waiting until X and the program agree on the active window and focus before it
 * clicks or types.
 */
#include "support/desktop.h"

#include "support/journey.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, which spawn copies for each child with DISPLAY replaced.
extern char **environ;

namespace {

// The display connection is kept untyped in m_x; every Xlib call here goes through this cast.
Display *dpy(void *x)
{
    return static_cast<Display *>(x);
}

// Starts a program with the environment of this process, `display` set as
// its DISPLAY, `keepFd` (when not -1) passed on as descriptor 3.
pid_t spawn(const QList<QByteArray> &argv, const QByteArray &display, int keepFd = -1)
{
    // Any inherited DISPLAY is dropped so the child sees only the one given; an empty `display`
    // leaves the child with none.
    QList<QByteArray> envList;
    for (char **e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0)
            envList << QByteArray(*e);
    if (!display.isEmpty())
        envList << "DISPLAY=" + display;
    // envp and argp point into envList and args, which must stay alive until posix_spawnp has
    // returned; argv is copied because data() is needed on non-const arrays.
    std::vector<char *> envp;
    for (QByteArray &e : envList)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    QList<QByteArray> args = argv;
    std::vector<char *> argp;
    for (QByteArray &a : args)
        argp.push_back(a.data());
    argp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The descriptor is duplicated onto 3 in the child only, which is where Xvfb's "-displayfd 3"
    // writes its display number.
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, 3);
    // Its chatter is not the test's.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawnp looks argp[0] up on PATH; a nonzero result gives -1, which callers report as
    // the program not starting.
    const int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// pid is cleared to -1 once ended, so a second call, as from both the constructor and the
// destructor, does nothing.
void end(pid_t &pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    // SIGTERM gets up to 100 checks 20 ms apart, about two seconds; after that SIGKILL is sent and
    // the child reaped with a blocking waitpid.
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        QThread::msleep(20);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

} // namespace

DesktopSession::DesktopSession()
{
    // The window manager needs the display opened by startServer, so it is started only when that
    // succeeded.
    if (startServer())
        startWindowManager();
    // A failure leaves a reason in m_skip; stopping here ends a half-started session at once
    // instead of at destruction.
    if (!m_skip.isEmpty())
        stop();
}

DesktopSession::~DesktopSession()
{
    stop();
}

// Each step does nothing when its part never started, so stop is safe to call after a partial
// start and again from the destructor.
void DesktopSession::stop()
{
    end(m_wm);
    if (m_x) {
        XCloseDisplay(dpy(m_x));
        m_x = nullptr;
    }
    end(m_server);
}

bool DesktopSession::startServer()
{
    int fds[2];
    // The pipe carries the display number Xvfb chooses; its read end stays here, its write end
    // goes to the child.
    if (::pipe(fds) != 0) {
        m_skip = QStringLiteral("no pipe for the X server's display number");
        return false;
    }
    // -displayfd: the server picks a free display and writes its number there.
    m_server =
        spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"}, {}, fds[1]);
    ::close(fds[1]);
    // The write end is already closed in this process, so once Xvfb exits the read below sees end
    // of file instead of blocking.
    if (m_server < 0) {
        ::close(fds[0]);
        m_skip = QStringLiteral("Xvfb could not be started (is it installed? scripts/deps.sh installs it)");
        return false;
    }
    QByteArray number;
    QElapsedTimer t;
    t.start();
    // Reads until a newline arrives or ten seconds pass, polling 100 ms at a time; a zero or
    // failed read ends the wait early, leaving no newline and so a skip.
    while (!number.contains('\n') && t.elapsed() < 10000) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char buf[16];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n <= 0)
                break;
            number.append(buf, n);
        }
    }
    ::close(fds[0]);
    if (!number.contains('\n')) {
        m_skip = QStringLiteral("Xvfb did not start a display");
        return false;
    }
    // trimmed drops the newline; a reply of "1\n" gives the display ":1".
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    m_x = XOpenDisplay(m_display.toLatin1().constData());
    // A window that went between listing it and reading it is no failure:
    // Xlib's own handler would end the test process.
    XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
    if (!m_x) {
        m_skip = QStringLiteral("the display %1 of Xvfb could not be opened").arg(m_display);
        return false;
    }
    int event, error, major, minor;
    // Every key, button and motion event sent by this class goes through XTest, so a server
    // without it cannot run these tests.
    if (!XTestQueryExtension(dpy(m_x), &event, &error, &major, &minor)) {
        m_skip = QStringLiteral("the X server has no XTest extension");
        return false;
    }
    return true;
}

bool DesktopSession::startWindowManager()
{
    // Started with the display found above as its DISPLAY; its output goes to /dev/null through
    // spawn.
    m_wm = spawn({"openbox", "--sm-disable"}, m_display.toLatin1());
    if (m_wm < 0) {
        m_skip = QStringLiteral("openbox could not be started (is it installed? scripts/deps.sh installs it)");
        return false;
    }
    // It is ready once it names itself on the root window.
    if (!waitFor([this] { return windowProperty(DefaultRootWindow(dpy(m_x)), "_NET_SUPPORTING_WM_CHECK") != 0; },
                 10000)) {
        // The root's _NET_SUPPORTING_WM_CHECK property did not appear within ten seconds.
        m_skip = QStringLiteral("openbox did not take the display");
        return false;
    }
    // Named there, it may still be starting up: on a busy machine the
    // program's first windows, mapped then, stayed unframed and inactive,
    // openbox handling no event at all until another came after its start.
    // It is ready once it has framed a window of ours; a property changed on
    // the root window now and then is such an event.
    Display *d = dpy(m_x);
    // A 1x1 window at the top-left of the root; openbox marks it with WM_STATE once it manages it,
    // which is the readiness sign the comment above describes.
    XSetWindowAttributes attributes{};
    const Window probe = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, 0, &attributes);
    XMapWindow(d, probe);
    XSync(d, False);
    // The atom is interned only so there is something to change on the root; openbox gives it no
    // meaning.
    const Atom nudge = XInternAtom(d, "_TESSALY_WM_PROBE", False);
    long n = 0;
    const bool framed = waitFor(
        [&] {
            if (windowProperty(probe, "WM_STATE") != 0)
                return true;
            // Every tenth poll, about every 200 ms with waitFor's 20 ms pause, the counter is
            // written to the root property to hand openbox a fresh event; format 32 takes the
            // value as a long, which n is.
            if (++n % 10 == 0) {
                XChangeProperty(d, DefaultRootWindow(d), nudge, XA_CARDINAL, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(&n), 1);
                XSync(d, False);
            }
            return false;
        },
        10000);
    // The probe and the property are removed whether or not framing was seen, so neither is left
    // on the display for the tests.
    XDestroyWindow(d, probe);
    XDeleteProperty(d, DefaultRootWindow(d), nudge);
    XSync(d, False);
    if (!framed) {
        m_skip = QStringLiteral("openbox did not frame a window");
        return false;
    }
    return true;
}

QStringList DesktopSession::programEnvironment() const
{
    // The environment the program under test is started with: this session's display, the xcb
    // platform, and a driver setting for message boxes.
    return {QStringLiteral("DISPLAY=") + m_display, QStringLiteral("QT_QPA_PLATFORM=xcb"),
            QStringLiteral("TESSALY_DRIVER_BOXES=shown")};
}

bool DesktopSession::logIn(ProgramDriver &p, const TestEnvironment &env, int kind, const QString &year)
{
    return journey::logIn(p, env, kind, year, programEnvironment());
}

// "ctrl+shift+a" becomes Control_L, Shift_L and a; every name is resolved before any event is
// sent, so an unknown name returns false without pressing anything.
bool DesktopSession::key(const QString &keys)
{
    if (!m_x)
        return false;
    Display *d = dpy(m_x);
    QList<KeyCode> codes;
    for (const QString &part : keys.split(QLatin1Char('+'))) {
        const QString name = part == QLatin1String("ctrl")    ? QStringLiteral("Control_L")
                             : part == QLatin1String("shift") ? QStringLiteral("Shift_L")
                             : part == QLatin1String("alt")   ? QStringLiteral("Alt_L")
                                                              : part;
        const KeySym sym = XStringToKeysym(name.toLatin1().constData());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
        if (!code)
            return false;
        codes << code;
    }
    // Keys go down in the order given and come up in reverse, as a person holds modifiers around
    // the last key.
    for (KeyCode c : std::as_const(codes))
        XTestFakeKeyEvent(d, c, True, CurrentTime);
    for (auto it = codes.crbegin(); it != codes.crend(); ++it)
        XTestFakeKeyEvent(d, *it, False, CurrentTime);
    XSync(d, False);
    return true;
}

// Only printable ASCII is accepted; the first other character returns false, with the characters
// before it already typed.
bool DesktopSession::type(const QString &text)
{
    if (!m_x)
        return false;
    Display *d = dpy(m_x);
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    for (const QChar ch : text) {
        if (ch.unicode() < 0x20 || ch.unicode() > 0x7e)
            return false;
        // Printable ASCII characters are their own key symbols.
        const KeySym sym = ch.unicode();
        const KeyCode code = XKeysymToKeycode(d, sym);
        if (!code)
            return false;
        // If level 0 of the key is not the wanted symbol, the symbol sits on the shifted level and
        // Shift is held around it: 'A' shares its key with 'a', whose symbol is at level 0.
        const bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != sym;
        if (shifted)
            XTestFakeKeyEvent(d, shift, True, CurrentTime);
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(d, shift, False, CurrentTime);
    }
    XSync(d, False);
    return true;
}

bool DesktopSession::click(const QPoint &at)
{
    return press(at, 1);
}

bool DesktopSession::doubleClick(const QPoint &at)
{
    return press(at, 2);
}

bool DesktopSession::press(const QPoint &at, int times)
{
    // move rejects a null point, so a position that could not be found sends no click.
    if (!move(at))
        return false;
    return pressHere(times);
}

bool DesktopSession::clickHere()
{
    // pressHere does not check the connection itself, so this check is what makes clickHere return
    // false without a display.
    return m_x && pressHere(1);
}

// times 2 sends two press and release pairs at the same place, a double click.
bool DesktopSession::pressHere(int times)
{
    Display *d = dpy(m_x);
    for (int i = 0; i < times; ++i) {
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
    }
    XSync(d, False);
    // The window manager holds the pointer on a click (its button grab) and
    // lets it through to the window afterwards, while keys pass at once: keys
    // typed right after would reach the program before the click. Once a
    // grab of our own succeeds, the click has been let through.
    for (int i = 0; i < 200; ++i) {
        // Waits at most 200 tries 5 ms apart, about a second; the click's events were sent either
        // way, so the result stays true after the wait runs out.
        if (grabPointer() == GrabSuccess)
            return true;
        QThread::msleep(5);
    }
    return true;
}

bool DesktopSession::buttonDown()
{
    return leftButton(true);
}

bool DesktopSession::buttonUp()
{
    return leftButton(false);
}

bool DesktopSession::leftButton(bool down)
{
    if (!m_x)
        return false;
    XTestFakeButtonEvent(dpy(m_x), 1, down ? True : False, CurrentTime);
    XSync(dpy(m_x), False);
    return true;
}

// The grab is released at once; it serves only to learn whether someone else holds the pointer.
// Returns the XGrabPointer result, or -1 without a display.
int DesktopSession::grabPointer()
{
    if (!m_x)
        return -1;
    Display *d = dpy(m_x);
    const int r = XGrabPointer(d, DefaultRootWindow(d), False, 0, GrabModeAsync, GrabModeAsync, 0L, 0L, CurrentTime);
    if (r == GrabSuccess)
        XUngrabPointer(d, CurrentTime);
    XSync(d, False);
    return r;
}

// Override-redirect keeps the window manager from framing or moving the black window; it is raised
// over `area` and its id returned for uncover, or 0 for an empty area or no display.
unsigned long DesktopSession::cover(const QRect &area)
{
    if (!m_x || area.isEmpty())
        return 0;
    Display *d = dpy(m_x);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(d, DefaultScreen(d));
    const Window w =
        XCreateWindow(d, DefaultRootWindow(d), area.x(), area.y(), area.width(), area.height(), 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(d, w);
    XSync(d, False);
    return w;
}

void DesktopSession::uncover(unsigned long window)
{
    if (!m_x || !window)
        return;
    XDestroyWindow(dpy(m_x), window);
    XSync(dpy(m_x), False);
}

namespace {

// A client message of two longs about `window`, sent to `to` with `mask`.
void sendClientMessage(Display *d, unsigned long to, unsigned long window, const char *type, long first, long second,
                       long mask)
{
    // Format 32 makes the server carry data.l as 32-bit values.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, type, False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = first;
    e.xclient.data.l[1] = second;
    XSendEvent(d, to, False, mask, &e);
    XSync(d, False);
}

} // namespace

bool DesktopSession::activate(unsigned long window)
{
    if (!m_x || !window)
        return false;
    // The message goes to the root with the substructure masks, where the window manager receives
    // such requests.
    Display *d = dpy(m_x);
    // 2: from a pager, no focus-stealing check.
    sendClientMessage(d, DefaultRootWindow(d), window, "_NET_ACTIVE_WINDOW", 2, CurrentTime,
                      SubstructureRedirectMask | SubstructureNotifyMask);
    return true;
}

bool DesktopSession::minimise(unsigned long window)
{
    if (!m_x || !window)
        return false;
    Display *d = dpy(m_x);
    // WM_CHANGE_STATE with IconicState is the standard ICCCM request for the window manager to
    // minimise a window.
    sendClientMessage(d, DefaultRootWindow(d), window, "WM_CHANGE_STATE", IconicState, 0,
                      SubstructureRedirectMask | SubstructureNotifyMask);
    return true;
}

bool DesktopSession::minimisedBy(unsigned long window, const std::function<bool()> &act, int timeoutMs)
{
    if (!m_x || !window)
        return false;
    Display *d = dpy(m_x);
    // Property changes are selected before `act` runs so a WM_STATE change made in answer to it
    // cannot be missed.
    XSelectInput(d, window, PropertyChangeMask);
    XSync(d, False);
    bool seen = false;
    // When `act` reports failure there is nothing to wait for, and the result stays false.
    if (act()) {
        const Atom wmState = XInternAtom(d, "WM_STATE", False);
        waitFor(
            [&] {
                XSync(d, False);
                XEvent e;
                // All pending property events of the window are drained; any change to WM_STATE
                // counts, whichever state it sets.
                while (XCheckTypedWindowEvent(d, window, PropertyNotify, &e))
                    seen = seen || e.xproperty.atom == wmState;
                return seen;
            },
            timeoutMs);
    }
    // The event selection is removed on every path so later tests get no stray property events.
    XSelectInput(d, window, NoEventMask);
    XSync(d, False);
    return seen;
}

bool DesktopSession::mark(unsigned long window, long number)
{
    if (!m_x || !window)
        return false;
    // No event mask: to the client that made the window, the program; the
    // first long is the driver's sign of a mark.
    sendClientMessage(dpy(m_x), window, window, "_TESSALY_MARK", 0x7e55a1, number, NoEventMask);
    return true;
}

bool DesktopSession::move(const QPoint &at)
{
    // (0,0) counts as no position, matching the null point the centre helpers return when nothing
    // is found, so the screen corner itself cannot be targeted.
    if (!m_x || at.isNull())
        return false;
    Display *d = dpy(m_x);
    XTestFakeMotionEvent(d, DefaultScreen(d), at.x(), at.y(), CurrentTime);
    XSync(d, False);
    return true;
}

namespace {
// A window property as it is stored: its items' size in bits (8 or 32) and
// its bytes; format 0 when the window has none.
struct Property
{
    // Item size in bits as stored: 8 or 32, 0 when the window has no such property.
    int format = 0;
    unsigned long count = 0;
    QByteArray bytes;
    // Yields 0 for a property not of format 32 or an index past the end, so callers can read
    // item(0) without checking.
    unsigned long item(unsigned long i) const
    {
        return format == 32 && i < count ? reinterpret_cast<const unsigned long *>(bytes.constData())[i] : 0;
    }
};

// The length argument counts 32-bit units, so at most 4096 of them are read; `after`, the part
// left over, is not used.
Property readProperty(Display *d, unsigned long window, const char *name)
{
    Property p;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(d, window, XInternAtom(d, name, False), 0, 4096, False, AnyPropertyType, &type, &format,
                           &count, &after, &data)
            == Success
        && data) {
        // Xlib hands 32-bit items as longs.
        const qsizetype size = format == 32 ? qsizetype(count * sizeof(long)) : qsizetype(count * unsigned(format) / 8);
        p = {format, count, QByteArray(reinterpret_cast<const char *>(data), size)};
    }
    if (data)
        XFree(data);
    return p;
}
} // namespace

// The first 32-bit item, or 0; the connection is not checked here, callers check it.
unsigned long DesktopSession::windowProperty(unsigned long window, const char *name)
{
    return readProperty(dpy(m_x), window, name).item(0);
}

unsigned long DesktopSession::activeWindow()
{
    return m_x ? windowProperty(DefaultRootWindow(dpy(m_x)), "_NET_ACTIVE_WINDOW") : 0;
}

QList<unsigned long> DesktopSession::stacking()
{
    QList<unsigned long> out;
    if (!m_x)
        return out;
    // By EWMH this lists managed windows from the bottom of the stack to the top.
    const Property p = readProperty(dpy(m_x), DefaultRootWindow(dpy(m_x)), "_NET_CLIENT_LIST_STACKING");
    for (unsigned long i = 0; i < p.count; ++i)
        out << p.item(i);
    return out;
}

// The client window's origin on the root minus the frame extents: a client at (100,130), 400x300,
// with extents 1,1,25,1 gives a frame at (99,105), 402x326; without extents it is the client's own
// rectangle.
QRect DesktopSession::frameGeometry(unsigned long window)
{
    if (!m_x || !window)
        return {};
    Display *d = dpy(m_x);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, window, &a))
        return {};
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), 0, 0, &x, &y, &child);
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    const Property e = readProperty(d, window, "_NET_FRAME_EXTENTS");
    const int l = int(e.item(0)), r = int(e.item(1)), t = int(e.item(2)), b = int(e.item(3));
    return QRect(x - l, y - t, a.width + l + r, a.height + t + b);
}

namespace {

// The frame the window manager put a window in: its ancestor right under
// the root (the window itself when it has none).
Window frameOf(Display *d, Window window)
{
    // Walks up the parents until the next one is the root; a failed query returns the window it
    // was asked about.
    Window frame = window;
    for (;;) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(d, frame, &root, &parent, &children, &n))
            return window;
        if (children)
            XFree(children);
        if (!parent || parent == root)
            return frame;
        frame = parent;
    }
}

// The mapped windows under `parent` (its children and theirs), with their
// places on the screen.
void mappedUnder(Display *d, Window parent, int depth, QList<QRect> &out)
{
    Window root = 0, up = 0, *children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &n))
        return;
    for (unsigned int i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable)
            continue;
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(d, children[i], root, 0, 0, &x, &y, &child);
        out << QRect(x, y, a.width, a.height);
        if (depth > 1)
            mappedUnder(d, children[i], depth - 1, out);
    }
    if (children)
        XFree(children);
}

} // namespace

QPoint DesktopSession::titleButton(unsigned long window, TitleButton which)
{
    if (!m_x || !window)
        return {};
    Display *d = dpy(m_x);
    // Openbox's layout ("NLIMC": icon, label, iconify, maximise, close) puts
    // the buttons it draws right of the label in that order. It may draw
    // the maximise button of a window it will not maximise (a box), so two
    // buttons are told apart by the actions it allows.
    const Property allowed = readProperty(d, window, "_NET_WM_ALLOWED_ACTIONS");
    const unsigned long minimize = XInternAtom(d, "_NET_WM_ACTION_MINIMIZE", False);
    bool minimisable = false;
    for (unsigned long i = 0; i < allowed.count; ++i)
        minimisable = minimisable || allowed.item(i) == minimize;
    // The frame openbox put the window in; while it slides, its buttons are
    // not where a click meant for them lands.
    const Window frame = frameOf(d, window);
    // Checked before the geometry is read: a sliding frame gives no point.
    if (!atRest(window))
        return {};
    const QRect outer = frameGeometry(window);
    const Property extents = readProperty(d, window, "_NET_FRAME_EXTENTS");
    const int titleHeight = int(extents.item(2));
    if (outer.isEmpty() || titleHeight <= 0)
        return {};
    // Each button is a small square window of its own in the title bar; the
    // label between them is wide, the icon lies left of the middle.
    QList<QRect> mapped, buttons;
    // Three levels below the frame reach the title-bar buttons; candidates are at least 8 px wide,
    // square within 4 px, inside the title band and right of the frame's centre.
    mappedUnder(d, frame, 3, mapped);
    for (const QRect &r : std::as_const(mapped))
        if (r.width() >= 8 && qAbs(r.width() - r.height()) <= 4 && r.top() >= outer.top()
            && r.bottom() < outer.top() + titleHeight && r.center().x() > outer.center().x())
            buttons << r;
    std::sort(buttons.begin(), buttons.end(), [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
    // The rightmost squares are taken as the drawn buttons: three or more end with minimise,
    // maximise, close; two are minimise or maximise then close, depending on the allowed actions.
    const QList<TitleButton> drawn =
        buttons.size() >= 3   ? QList{TitleButton::Minimise, TitleButton::Maximise, TitleButton::Close}
        : buttons.size() == 2 ? QList{minimisable ? TitleButton::Minimise : TitleButton::Maximise, TitleButton::Close}
        : buttons.size() == 1 ? QList{TitleButton::Close}
                              : QList<TitleButton>{};
    if (!drawn.contains(which))
        return {};
    // Counted from the right end: with 4 squares and 3 drawn buttons, Close is index 4 - 3 + 2 =
    // 3, the last one.
    const QPoint at = buttons.at(buttons.size() - drawn.size() + drawn.indexOf(which)).center();
    // Where another window covers it, a click there is not on it.
    int x = 0, y = 0;
    Window top = 0;
    // Translating root to root reports in `top` the top-level window under the point; anything
    // other than this window's frame there means another window covers the button, and no point is
    // returned.
    XTranslateCoordinates(d, DefaultRootWindow(d), DefaultRootWindow(d), at.x(), at.y(), &x, &y, &top);
    return top == frame ? at : QPoint();
}

bool DesktopSession::atRest(unsigned long window)
{
    // With nothing to check (no connection, no frame, unreadable attributes, or an unmapped
    // frame), the window counts as at rest.
    if (!m_x || !window)
        return true;
    Display *d = dpy(m_x);
    const Window frame = frameOf(d, window);
    XWindowAttributes client, outer;
    if (frame == window || !XGetWindowAttributes(d, window, &client) || !XGetWindowAttributes(d, frame, &outer)
        || outer.map_state != IsViewable)
        return true;
    // Minimising, openbox unmaps the window at once and slides its frame,
    // cut down to the title bar, off to the screen's bottom; shown again,
    // the frame slides back from there before it takes its size.
    return client.map_state == IsViewable
           && QRect(outer.x, outer.y, outer.width + 2 * outer.border_width, outer.height + 2 * outer.border_width)
                  == frameGeometry(window);
}

// Every window in _NET_CLIENT_LIST must be at rest; an empty list is at rest.
bool DesktopSession::atRest()
{
    if (!m_x)
        return true;
    const Property clients = readProperty(dpy(m_x), DefaultRootWindow(dpy(m_x)), "_NET_CLIENT_LIST");
    for (unsigned long i = 0; i < clients.count; ++i)
        if (!atRest(clients.item(i)))
            return false;
    return true;
}

bool DesktopSession::hidden(unsigned long window)
{
    if (!m_x || !window)
        return false;
    Display *d = dpy(m_x);
    // Hidden is the EWMH state openbox sets on a minimised window.
    const Property state = readProperty(d, window, "_NET_WM_STATE");
    const unsigned long atom = XInternAtom(d, "_NET_WM_STATE_HIDDEN", False);
    for (unsigned long i = 0; i < state.count; ++i)
        if (state.item(i) == atom)
            return true;
    return false;
}

QString DesktopSession::textProperty(unsigned long window, const char *name)
{
    const Property p = readProperty(dpy(m_x), window, name);
    // Only 8-bit properties are text, decoded as UTF-8; anything else gives an empty string. The
    // connection is not checked here.
    return p.format == 8 ? QString::fromUtf8(p.bytes) : QString();
}

QString DesktopSession::title(unsigned long window)
{
    if (!m_x || !window)
        return {};
    // _NET_WM_NAME is preferred; WM_NAME is read only when it is missing or empty.
    const QString net = textProperty(window, "_NET_WM_NAME");
    return net.isEmpty() ? textProperty(window, "WM_NAME") : net;
}

QString DesktopSession::windowClass(unsigned long window)
{
    if (!m_x || !window)
        return {};
    // Two texts, each ended by a zero byte.
    QString c = textProperty(window, "WM_CLASS");
    // WM_CLASS "name\0Class\0" becomes "name.Class".
    if (c.endsWith(QChar(0)))
        c.chop(1);
    return c.replace(QChar(0), QLatin1Char('.'));
}

QImage DesktopSession::screenshot()
{
    if (!m_x)
        return {};
    Display *d = dpy(m_x);
    XWindowAttributes a;
    XGetWindowAttributes(d, DefaultRootWindow(d), &a);
    XImage *x = XGetImage(d, DefaultRootWindow(d), 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!x)
        return {};
    QImage img(a.width, a.height, QImage::Format_RGB32);
    // Only 32-bit pixels are copied, one row at a time since bytes_per_line may exceed width * 4;
    // other depths return an image of the right size with no pixels copied.
    if (x->bits_per_pixel == 32)
        for (int y = 0; y < a.height; ++y)
            std::memcpy(img.scanLine(y), x->data + qsizetype(y) * x->bytes_per_line, size_t(a.width) * 4);
    XDestroyImage(x);
    return img;
}

namespace {
QPoint centreOf(const QJsonObject &rect)
{
    // A missing rectangle or one of zero width gives the null point, which move, reaches and
    // shownAt reject; x 10, y 20, width 50, height 30 gives (35,35).
    if (rect.isEmpty() || rect.value(QStringLiteral("width")).toInt() <= 0)
        return {};
    return {rect.value(QStringLiteral("x")).toInt() + rect.value(QStringLiteral("width")).toInt() / 2,
            rect.value(QStringLiteral("y")).toInt() + rect.value(QStringLiteral("height")).toInt() / 2};
}
} // namespace

QPoint DesktopSession::centre(ProgramDriver &p, const QString &window, const QString &path)
{
    return centreOf(p.get(window, path).value(QStringLiteral("geometry")).toObject());
}

QPoint DesktopSession::cellCentre(ProgramDriver &p, const QString &window, const QString &path, int row,
                                  const QString &column)
{
    return centreOf(p.cell(window, path, row, column).value(QStringLiteral("cell")).toObject());
}

QPoint DesktopSession::objectCentre(ProgramDriver &p, const QString &window, const QString &path, const QString &object)
{
    return centreOf(
        p.call(QStringLiteral("get"),
               {{QStringLiteral("window"), window}, {QStringLiteral("path"), path}, {QStringLiteral("object"), object}})
            .value(QStringLiteral("cell"))
            .toObject());
}

QPoint DesktopSession::itemCentre(ProgramDriver &p, const QString &window, const QString &path, const QString &label)
{
    return centreOf(
        p.call(QStringLiteral("get"),
               {{QStringLiteral("window"), window}, {QStringLiteral("path"), path}, {QStringLiteral("item"), label}})
            .value(QStringLiteral("cell"))
            .toObject());
}

QStringList DesktopSession::widgetsAt(ProgramDriver &p, const QPoint &at)
{
    QStringList out;
    // The program's widgets at the point, each given as "class name".
    const QJsonArray chain =
        p.call(QStringLiteral("at"), {{QStringLiteral("x"), at.x()}, {QStringLiteral("y"), at.y()}})
            .value(QStringLiteral("widgets"))
            .toArray();
    for (const QJsonValue &v : chain)
        out << v.toObject().value(QStringLiteral("class")).toString() + QLatin1Char(' ')
                   + v.toObject().value(QStringLiteral("name")).toString();
    return out;
}

unsigned long DesktopSession::windowId(ProgramDriver &p, const QString &window)
{
    // The program sends the window id as text; a missing or unparsable value gives 0.
    return p.get(window).value(QStringLiteral("winid")).toString().toULong();
}

namespace {
// What the driver tells of a point of the screen, for a control.
QJsonObject pointFor(ProgramDriver &p, const QPoint &at, const QString &window, const QString &path)
{
    return p.call(QStringLiteral("at"), {{QStringLiteral("x"), at.x()},
                                         {QStringLiteral("y"), at.y()},
                                         {QStringLiteral("window"), window},
                                         {QStringLiteral("path"), path}});
}
} // namespace

// reaches and shownAt ask the same question with the window and path, reading the "reached" and
// "within" answers; a null point is never sent.
bool DesktopSession::reaches(ProgramDriver &p, const QPoint &at, const QString &window, const QString &path)
{
    return !at.isNull() && pointFor(p, at, window, path).value(QStringLiteral("reached")).toBool();
}

bool DesktopSession::shownAt(ProgramDriver &p, const QPoint &at, const QString &window, const QString &path)
{
    return !at.isNull() && pointFor(p, at, window, path).value(QStringLiteral("within")).toBool();
}

QRect DesktopSession::rect(ProgramDriver &p, const QString &window, const QString &path)
{
    const QJsonObject g = p.get(window, path).value(QStringLiteral("geometry")).toObject();
    return QRect(g.value(QStringLiteral("x")).toInt(), g.value(QStringLiteral("y")).toInt(),
                 g.value(QStringLiteral("width")).toInt(), g.value(QStringLiteral("height")).toInt());
}

bool DesktopSession::shows(ProgramDriver &p, const QString &window, const QString &path)
{
    return shownAt(p, centre(p, window, path), window, path);
}

bool DesktopSession::showsWhole(ProgramDriver &p, const QString &window, const QString &path)
{
    // Inset by 3 px so the corner points fall inside the widget, not on a border it shares; the
    // centre and all four corners must then be shown, and a rectangle empty after the inset fails.
    const QRect r = rect(p, window, path).adjusted(3, 3, -3, -3);
    if (r.isEmpty())
        return false;
    for (const QPoint &at : {r.center(), r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        if (!shownAt(p, at, window, path))
            return false;
    return true;
}

bool DesktopSession::waitFor(const std::function<bool()> &cond, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        // The condition is tested before the clock, so it is tried at least once even with a zero
        // timeout, and a condition already true returns without sleeping.
        if (cond())
            return true;
        if (t.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(20);
    }
}

void DesktopTest::SetUp()
{
    JourneyTest::SetUp();
    // After a fatal failure in the base set-up no session is started; `desk` stays empty for
    // TearDown.
    if (HasFatalFailure())
        return;
    desk = std::make_unique<DesktopSession>();
    // A session that could not start skips the test with its reason instead of failing it.
    if (!desk->skipReason().isEmpty())
        GTEST_SKIP() << desk->skipReason().toStdString();
}

void DesktopTest::TearDown()
{
    // The X session ends before the base teardown runs.
    desk.reset();
    JourneyTest::TearDown();
}

bool DesktopTest::showSection(ProgramDriver &p, const QString &label, const QString &page)
{
    // The section counts as shown only once the page's dw_work reports itself visible.
    return journey::section(p, label)
           && p.waitGet(page, QStringLiteral("dw_work"),
                        [](const QJsonObject &r) { return r.value(QStringLiteral("visible")).toBool(); })
                  .value(QStringLiteral("ok"))
                  .toBool();
}

bool DesktopTest::newProject(ProgramDriver &p)
{
    if (!JourneyTest::newProject(p))
        return false;
    // The wait's result is ignored: the project counts as created even if the key focus does not
    // reach xm_pno within three seconds.
    DesktopSession::waitFor([&] { return keysIn(p, QStringLiteral("w_baseinfo"), QStringLiteral("xm_pno")); }, 3000);
    return true;
}

bool DesktopTest::waitBoxActive(ProgramDriver &p, const QString &text, int timeoutMs)
{
    if (!p.waitBox(text, timeoutMs))
        return false;
    // The box must be open with the given text, be X's active window, and be the program's active
    // window, all at once.
    return DesktopSession::waitFor(
        [&] {
            const unsigned long box = DesktopSession::windowId(p, QStringLiteral("QMessageBox"));
            return box != 0 && desk->activeWindow() == box
                   && p.call(QStringLiteral("focus")).value(QStringLiteral("active")).toString() == u"QMessageBox";
        },
        timeoutMs);
}

int DesktopTest::boxCount(ProgramDriver &p, const QString &text)
{
    int n = 0;
    // Counts the open boxes whose text equals `text` exactly; each match adds 1.
    for (const QJsonObject &b : p.boxes())
        n += b.value(QStringLiteral("text")).toString() == text;
    return n;
}

bool DesktopTest::waitSettled(ProgramDriver &p, int timeoutMs)
{
    return DesktopSession::waitFor(
        [&] {
            // The program's own active window, as an X id, must be nonzero and equal to the window
            // openbox reports active.
            const unsigned long active =
                p.call(QStringLiteral("focus")).value(QStringLiteral("activeWinid")).toString().toULong();
            return active != 0 && desk->activeWindow() == active;
        },
        timeoutMs);
}

bool DesktopTest::waitActive(ProgramDriver &p, const QString &window, int timeoutMs)
{
    return DesktopSession::waitFor(
        [&] {
            const unsigned long id = DesktopSession::windowId(p, window);
            return id != 0 && desk->activeWindow() == id
                   && p.call(QStringLiteral("focus")).value(QStringLiteral("active")).toString() == window;
        },
        timeoutMs);
}

bool DesktopTest::waitReaches(ProgramDriver &p, const QPoint &at, const QString &window, const QString &path,
                              int timeoutMs)
{
    return DesktopSession::waitFor([&] { return DesktopSession::reaches(p, at, window, path); }, timeoutMs);
}

bool DesktopTest::clickOn(ProgramDriver &p, const QString &window, const QString &path)
{
    const QPoint at = DesktopSession::centre(p, window, path);
    return waitReaches(p, at, window, path) && desk->click(at);
}

bool DesktopTest::clickItem(ProgramDriver &p, const QString &window, const QString &path, const QString &label,
                            bool twice)
{
    const QPoint at = DesktopSession::itemCentre(p, window, path, label);
    return waitReaches(p, at, window, path) && (twice ? desk->doubleClick(at) : desk->click(at));
}

bool DesktopTest::clickCell(ProgramDriver &p, const QString &window, const QString &column, const QString &path)
{
    // A data window closed to input (outside edit mode) takes no click.
    const int row =
        p.waitGet(window, path, [](const QJsonObject &r) { return r.value(QStringLiteral("enabled")).toBool(); })
            .value(QStringLiteral("row"))
            .toInt();
    const QPoint at = DesktopSession::cellCentre(p, window, path, row, column);
    // The click counts only if the key focus then lands in `column` within three seconds.
    return waitReaches(p, at, window, path) && desk->click(at)
           && DesktopSession::waitFor([&] { return keysIn(p, window, column, path); }, 3000);
}

bool DesktopTest::clickTool(ProgramDriver &p, const QString &name)
{
    const QString main = QStringLiteral("w_xm_main");
    // A disabled tool button is never clicked; false once the wait for it to be enabled fails.
    if (!p.waitGet(main, name, [](const QJsonObject &r) { return r.value(QStringLiteral("enabled")).toBool(); })
             .value(QStringLiteral("ok"))
             .toBool())
        return false;
    const QPoint at = DesktopSession::centre(p, main, name);
    return waitReaches(p, at, main, name) && desk->click(at);
}

bool DesktopTest::clickToolBusy(ProgramDriver &p, const QString &name)
{
    const QString main = QStringLiteral("w_xm_main");
    const QPoint at = DesktopSession::centre(p, main, name);
    const unsigned long window = DesktopSession::windowId(p, main);
    if (!waitReaches(p, at, main, name) || !desk->move(at))
        return false;
    // Resting on a picture button, the pointer is the button's (it takes the
    // mouse capture): the press is the button's however late the program
    // reads it.
    DesktopSession::waitFor(
        [&] {
            // Done when the capture the program reports ends in " " and the tool's name; after a
            // second the press goes ahead anyway.
            return pointFor(p, at, main, name)
                .value(QStringLiteral("capture"))
                .toString()
                .endsWith(QLatin1Char(' ') + name);
        },
        1000);
    const pid_t program = pid_t(p.pid());
    // Without a process id or a stopped program the click is not sent.
    if (program <= 0 || ::kill(program, SIGSTOP) != 0)
        return false;
    // While the program is stopped, the click and the activation wait for it as they would for a
    // busy program; SIGCONT is sent whether or not they were sent.
    const bool clicked = desk->click(at) && desk->activate(window);
    // The window manager's answer to the activation is on its way too.
    QThread::msleep(200);
    ::kill(program, SIGCONT);
    return clicked;
}

bool DesktopTest::keysOn(ProgramDriver &p, const QString &window, const QString &path)
{
    const QJsonObject f = p.call(QStringLiteral("focus"));
    const unsigned long holder = f.value(QStringLiteral("winid")).toString().toULong();
    // Keys reach the control only if its window holds the focus within, the focus holder has a
    // window id, and both the program and X name that window active.
    return p.get(window, path).value(QStringLiteral("focusWithin")).toBool() && holder != 0
           && f.value(QStringLiteral("activeWinid")).toString().toULong() == holder && desk->activeWindow() == holder;
}

bool DesktopTest::keysIn(ProgramDriver &p, const QString &window, const QString &column, const QString &path)
{
    return p.get(window, path).value(QStringLiteral("column")).toString() == column && keysOn(p, window, path);
}

QString DesktopTest::editText(ProgramDriver &p, const QString &window, const QString &path)
{
    return p.get(window, path).value(QStringLiteral("text")).toString();
}

std::string DesktopTest::activeInfo(ProgramDriver &p)
{
    const unsigned long x = desk->activeWindow();
    const QJsonObject f = p.call(QStringLiteral("focus"));
    // The X window id is written in hex, next to what the program reports as active and focused.
    return QStringLiteral("X active: %1 \"%2\" (%3); Qt active: %4, focus: %5 in %6")
        .arg(QString::number(x, 16), desk->title(x), desk->windowClass(x), f.value(QStringLiteral("active")).toString(),
             f.value(QStringLiteral("widget")).toString(), f.value(QStringLiteral("window")).toString())
        .toStdString();
}

QString DesktopTest::keepShot(const QString &name)
{
    // Screenshots are kept only when TESSALY_SHOTS names a folder; otherwise nothing is taken and
    // the result is empty.
    const QString folder = qEnvironmentVariable("TESSALY_SHOTS");
    if (folder.isEmpty())
        return {};
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    // A window just shown or raised may still be painting.
    QImage shot = desk->screenshot();
    // Up to 20 further shots 100 ms apart; two equal shots in a row end the wait early.
    for (int i = 0; i < 20; ++i) {
        QThread::msleep(100);
        const QImage next = desk->screenshot();
        const bool still = next == shot;
        shot = next;
        if (still)
            break;
    }
    // The saved file's path, or an empty string when the shot is null or cannot be saved.
    return !shot.isNull() && shot.save(path, "PNG") ? path : QString();
}
