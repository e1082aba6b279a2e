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
//   desk.click(desk.cellCentre(p, "w_xm_base", "dw_work", row, "xmmc"));
//   desk.type("abc"); desk.key("Tab");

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
    // The pointer moved to a point of the screen.
    bool move(const QPoint &at);

    // --- The X server's view ---
    unsigned long activeWindow();              // _NET_ACTIVE_WINDOW, 0 when none
    QList<unsigned long> stacking();           // _NET_CLIENT_LIST_STACKING, bottom first
    QString title(unsigned long window);       // _NET_WM_NAME (else WM_NAME)
    QString windowClass(unsigned long window); // WM_CLASS, "instance.class"
    // A window's place on the screen with the frame the window manager put
    // around it (_NET_FRAME_EXTENTS); empty when it is not there.
    QRect frameGeometry(unsigned long window);
    QImage screenshot();

    // --- The program's controls on the screen (through its driver) ---
    // The centre of a control, of a data window's cell; a null point when not shown.
    static QPoint centre(ProgramDriver &p, const QString &window, const QString &path);
    static QPoint cellCentre(ProgramDriver &p, const QString &window, const QString &path, int row,
                             const QString &column);
    // The centre of a text object of a data window, in its current row.
    static QPoint objectCentre(ProgramDriver &p, const QString &window, const QString &path, const QString &object);
    // The centre of a tree's item (by its label) on the screen; a null point
    // when it is not shown.
    static QPoint itemCentre(ProgramDriver &p, const QString &window, const QString &path, const QString &item);
    // The widget of the program on top at a point of the screen (a click there
    // reaches it) and the widgets it lies in, up to its window, each "class
    // name"; empty when none of the program's windows is there.
    static QStringList widgetsAt(ProgramDriver &p, const QPoint &at);
    // The native id of a program's window, 0 when it has none.
    static unsigned long windowId(ProgramDriver &p, const QString &window);

    // Polls cond (every 20 ms) until it holds or timeoutMs pass.
    static bool waitFor(const std::function<bool()> &cond, int timeoutMs = 5000);

private:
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

// A journey on a real desktop: the fresh installation of JourneyTest, and a
// desktop of its own (the test skips where none can start).
class DesktopTest : public journey::JourneyTest
{
protected:
    explicit DesktopTest(int kind = 1) : JourneyTest(kind) {}
    void SetUp() override;
    void TearDown() override;

    // Logs in to the kind and year of this test on the desktop.
    bool logIn(ProgramDriver &p) { return desk->logIn(p, *env, kind(), year()); }
    // Waits until a box with this text is on the screen and the X server's
    // active window: the keys go to it.
    bool waitBoxActive(ProgramDriver &p, const QString &text, int timeoutMs = 10000);
    // How many boxes with this text the program has shown so far.
    static int boxCount(ProgramDriver &p, const QString &text);
    // Waits until the X server and Qt agree on the active window, one of the
    // program's.
    bool waitSettled(ProgramDriver &p, int timeoutMs = 5000);
    // Waits until the X server's active window is the program's window `window`.
    bool waitActive(ProgramDriver &p, const QString &window, int timeoutMs = 5000);
    // A real click on a cell of a page's current row; waits until the keys
    // go to its editor, the page being the X server's active window.
    bool clickCell(ProgramDriver &p, const QString &window, const QString &column,
                   const QString &path = QStringLiteral("dw_work"));
    // A real click on a button of the main window's toolbar, once it is enabled.
    bool clickTool(ProgramDriver &p, const QString &name);
    // Whether the keys go to the editor of this cell of the page's current
    // row: the page is the active window (Qt's and the X server's), its data
    // window the focus and the column current.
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
