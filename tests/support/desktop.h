#pragma once
// A real desktop for the length of a test: its own Xvfb (1024x768x24, on a
// free display it picks itself) with openbox as window manager, real X key
// and mouse input through the XTest extension, and the X server's view of the
// windows (the active one, the stacking order, titles and classes). Where no X
// server can start, skipReason() says why and the test skips, as the
// full-disk tests do without their tmpfs.
//
//   DesktopSession desk;
//   if (!desk.skipReason().isEmpty()) GTEST_SKIP() << desk.skipReason().toStdString();
//   ASSERT_TRUE(desk.logIn(p, *env, 1, year));   // the real program on this desktop
//   desk.click(desk.cellCentre(p, "w_baseinfo", "dw_work", row, "xm_name"));
//   desk.type("abc"); desk.key("Tab");
//
// What the tests assert is what the user meets: where the keys and clicks
// land, which boxes come, what the screen shows. Which window of the window
// system holds a page or the page turner is not theirs to assert: the X
// server's active window is checked only as the one that holds the focus
// widget (the keys reach it), or as a box.

#include "support/fixture.h"
#include "support/journey.h"
#include "support/programdriver.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <sys/types.h>

class DesktopSession
{
public:
    DesktopSession();
    ~DesktopSession(); // stops openbox and Xvfb
    DesktopSession(const DesktopSession &) = delete;
    DesktopSession &operator=(const DesktopSession &) = delete;

    QString skipReason() const { return m_skip; }
    QString display() const { return m_display; }

    // The environment the program needs to run on this desktop (its display,
    // the xcb platform, boxes shown for real).
    QStringList programEnvironment() const;
    // Starts the program on this desktop and logs in as journey::logIn does.
    bool logIn(ProgramDriver &p, const TestEnvironment &env, int kind, const QString &year);

    // --- Real input, through the X server ---
    // One key with modifiers: "Tab", "Return", "ctrl+Return", "shift+Tab",
    // "BackSpace" (X key names).
    bool key(const QString &keys);
    // Plain ASCII text, key by key (shift where a character needs it).
    bool type(const QString &text);
    // A left click at a point of the screen.
    bool click(const QPoint &at);
    // A left click where the pointer is, with no motion before it.
    bool clickHere();
    // A left double click at a point of the screen.
    bool doubleClick(const QPoint &at);
    // The pointer moved to a point of the screen.
    bool move(const QPoint &at);
    // The left button pressed where the pointer is and held; let go.
    bool buttonDown();
    bool buttonUp();
    // A pointer grab of another client (a screenshot tool's selection,
    // another program's drag), made from our own connection and let go at
    // once: XGrabPointer's answer (GrabSuccess, AlreadyGrabbed, ...).
    int grabPointer();
    // A window of another client over a part of the screen, which the window
    // manager leaves alone (a menu, a tooltip, a notification of another
    // program): the pointer moved under it goes unseen by the windows below,
    // and when it goes away they hear only that the pointer entered. 0 when
    // none could be made.
    unsigned long cover(const QRect &area);
    void uncover(unsigned long window);
    // Asks the window manager to activate a window (_NET_ACTIVE_WINDOW), as
    // its window list or a task bar does.
    bool activate(unsigned long window);
    // Asks the window manager to minimise a window (WM_CHANGE_STATE), as a
    // key binding or `xdotool windowminimize` does.
    bool minimise(unsigned long window);
    // Runs `act` (a click on the window's minimise button, minimise()) and
    // waits until the window manager has minimised the window: its WM_STATE
    // changed, however soon the program shows it again. False when it did
    // not within timeoutMs.
    bool minimisedBy(unsigned long window, const std::function<bool()> &act, int timeoutMs = 5000);
    // Puts a mark behind the input sent so far: the program's driver tells
    // the last mark it has had ("synced" in its focus reply) once the input
    // before it has reached the program and the work it queued at once is done.
    bool mark(unsigned long window, long number);

    // --- The X server's view ---
    unsigned long activeWindow();              // _NET_ACTIVE_WINDOW, 0 when none
    QList<unsigned long> stacking();           // _NET_CLIENT_LIST_STACKING, bottom first
    QString title(unsigned long window);       // _NET_WM_NAME (else WM_NAME)
    QString windowClass(unsigned long window); // WM_CLASS, "instance.class"
    // A window's place on the screen with the frame the window manager put
    // around it (_NET_FRAME_EXTENTS); empty when it is not there.
    QRect frameGeometry(unsigned long window);
    // The window manager's buttons in a window's title bar.
    enum class TitleButton { Minimise, Maximise, Close };
    // The centre of one of them on the screen, where a user clicks it; a
    // null point when the window manager offers none for the window, its
    // frame is not at rest, or another window covers it there.
    QPoint titleButton(unsigned long window, TitleButton which);
    // Whether the window manager's frame of a window stands still where it
    // holds it: openbox slides a frame between its place and the screen's
    // bottom for a moment as it minimises the window or shows it again
    // (a click meant for a button in it lands elsewhere then, or it lets go
    // of a press on a title bar's button that moved away under the pointer).
    // The second: every window it manages.
    bool atRest(unsigned long window);
    bool atRest();
    // Whether the window manager keeps the window hidden (minimised:
    // _NET_WM_STATE_HIDDEN).
    bool hidden(unsigned long window);
    QImage screenshot();

    // --- The program's controls on the screen (through its driver) ---
    // The centre of a control, of a data window's cell; a null point when not shown.
    static QPoint centre(ProgramDriver &p, const QString &window, const QString &path);
    static QPoint cellCentre(ProgramDriver &p, const QString &window, const QString &path, int row,
                             const QString &column);
    // The centre of a text object of a data window, in its current row.
    static QPoint objectCentre(ProgramDriver &p, const QString &window, const QString &path, const QString &object);
    // The centre of a tree's item, by its label; a null point when not in sight.
    static QPoint itemCentre(ProgramDriver &p, const QString &window, const QString &path, const QString &label);
    // The widget of the program on top at a point of the screen (a click there
    // reaches it) and the widgets it lies in, up to its window, each "class
    // name"; empty when none of the program's windows is there.
    static QStringList widgetsAt(ProgramDriver &p, const QPoint &at);
    // The native id of a program's window, 0 when it has none.
    static unsigned long windowId(ProgramDriver &p, const QString &window);
    // Whether a click at a point of the screen reaches this control of the
    // program (or a child of it): the screen shows it there (nothing of the
    // program or of another covers it) and no box blocks it.
    static bool reaches(ProgramDriver &p, const QPoint &at, const QString &window, const QString &path = {});
    // Whether the screen shows this control (or a child of it) at a point:
    // nothing of the program or of another covers it there.
    static bool shownAt(ProgramDriver &p, const QPoint &at, const QString &window, const QString &path = {});
    // Whether the screen shows a control at its centre; at its centre and
    // near its four corners (whole).
    static bool shows(ProgramDriver &p, const QString &window, const QString &path = {});
    static bool showsWhole(ProgramDriver &p, const QString &window, const QString &path = {});
    // A control's place on the screen (without a window's frame).
    static QRect rect(ProgramDriver &p, const QString &window, const QString &path = {});

    // Polls cond (every 20 ms) until it holds or timeoutMs pass.
    static bool waitFor(const std::function<bool()> &cond, int timeoutMs = 5000);

private:
    bool press(const QPoint &at, int times);
    bool pressHere(int times);
    bool leftButton(bool down);
    bool startServer();
    bool startWindowManager();
    void stop();
    unsigned long windowProperty(unsigned long window, const char *name);
    QString textProperty(unsigned long window, const char *name);

    QString m_skip;
    QString m_display;
    pid_t m_server = -1;
    pid_t m_wm = -1;
    void *m_x = nullptr; // the Display of our own connection
};

// The windows and controls the desktop tests name most.
namespace desknames {
inline const QString kMain = QStringLiteral("w_xm_main");
inline const QString kBase = QStringLiteral("w_baseinfo");
inline const QString kWork = QStringLiteral("dw_work");
inline const QString kSections = QStringLiteral("uo_content/tv_dir");
inline const QString kProjects = QStringLiteral("uo_container/tv_allxm");
inline const QString kBox = QStringLiteral("QMessageBox");
} // namespace desknames

// A journey on a real desktop: the fresh installation of JourneyTest, and a
// desktop of its own (the test skips where none can start).
class DesktopTest : public journey::JourneyTest
{
protected:
    explicit DesktopTest(int kind = 1) : JourneyTest(kind) {}
    void SetUp() override;
    void TearDown() override;

    // Shows a section page through its item in the section tree (a click by
    // the driver) and waits until the page is shown: the click shows it after
    // its reply.
    bool showSection(ProgramDriver &p, const QString &label, const QString &page);
    // Logs in to the kind and year of this test on the desktop, and waits
    // until the window manager has given the main window the activation: the
    // log-in is driven without real input, and real pointer moves that came
    // before it went unheard.
    bool logIn(ProgramDriver &p) { return desk->logIn(p, *env, kind(), year()) && waitSettled(p); }
    // "新增项目" as the journeys make it; then a few seconds for the program
    // to put the keys in 项目序号, as it does, so that a click that follows is
    // not undone by it. False only when the new project's row did not come.
    bool newProject(ProgramDriver &p);
    // The opening most tests share: the log-in, then a new project.
    void logInNewProject(ProgramDriver &p)
    {
        ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
        ASSERT_TRUE(newProject(p));
    }
    // The same with the project's number and, when given, its name typed in.
    void startProject(ProgramDriver &p, const QString &number, const QString &name = {})
    {
        ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
        ASSERT_TRUE(journey::typeCell(p, QStringLiteral("w_baseinfo"), 0, QStringLiteral("xm_pno"), number));
        if (!name.isEmpty()) {
            ASSERT_TRUE(journey::typeCell(p, QStringLiteral("w_baseinfo"), 0, QStringLiteral("xm_name"), name));
        }
    }
    // Waits until a box with this text is on the screen and the X server's
    // active window: the keys go to it.
    bool waitBoxActive(ProgramDriver &p, const QString &text, int timeoutMs = 10000);
    // How many boxes with this text the program has shown so far.
    static int boxCount(ProgramDriver &p, const QString &text);
    // Waits until the X server and Qt agree on the active window, one of the
    // program's.
    bool waitSettled(ProgramDriver &p, int timeoutMs = 5000);
    // Waits until the X server's active window is the program's top-level
    // window `window`, and Qt's too.
    bool waitActive(ProgramDriver &p, const QString &window, int timeoutMs = 5000);
    // Waits until a click at this point reaches the control (see reaches()):
    // a window just shown, raised or uncovered is on the screen.
    bool waitReaches(ProgramDriver &p, const QPoint &at, const QString &window, const QString &path = {},
                     int timeoutMs = 5000);
    // One real click on a control's centre, once a click there reaches it.
    bool clickOn(ProgramDriver &p, const QString &window, const QString &path);
    // One real click on a tree's item, once a click there reaches the tree;
    // `twice`: a double click.
    bool clickItem(ProgramDriver &p, const QString &window, const QString &path, const QString &label,
                   bool twice = false);
    // A real click on a cell of a page's current row, once the data window
    // is open to input and a click there reaches it; waits until the keys go
    // to the cell's editor.
    bool clickCell(ProgramDriver &p, const QString &window, const QString &column,
                   const QString &path = QStringLiteral("dw_work"));
    // One real click on a button of the main window's toolbar, once it is
    // enabled and a click there reaches it.
    bool clickTool(ProgramDriver &p, const QString &name);
    // One real click on a toolbar button, its events reaching the program in
    // the order a busy program reads them: the press and the release, then
    // the activation of the window clicked, all at once. (The program stops
    // while the click is made.)
    bool clickToolBusy(ProgramDriver &p, const QString &name);
    // Whether typed keys reach this control now: Qt's focus widget is the
    // control or inside it, and its window is the active one for Qt and for
    // the X server.
    bool keysOn(ProgramDriver &p, const QString &window, const QString &path = {});
    // Whether the keys go to the editor of this cell of the page's current
    // row: they reach its data window (keysOn) and the column is current.
    bool keysIn(ProgramDriver &p, const QString &window, const QString &column,
                const QString &path = QStringLiteral("dw_work"));
    // The text in the editor of a page's current cell.
    static QString editText(ProgramDriver &p, const QString &window, const QString &path = QStringLiteral("dw_work"));
    // What the X server and Qt take for the active window and the focus, for
    // a failure's message.
    std::string activeInfo(ProgramDriver &p);
    // Keeps a screenshot under the folder of the screenshots a run looks at
    // ($TESSALY_SHOTS, when set), once the screen is still (two pictures
    // 100 ms apart alike; a blinking caret may never be, 2 s at most); its
    // path, or empty.
    QString keepShot(const QString &name);

    std::unique_ptr<DesktopSession> desk;
};
