#pragma once
// A seeded random walk of the real program on a real desktop: actions drawn
// from what a user does (toolbar, tree, list and cell clicks, good and refused
// typing, Tab, Shift+Tab, Enter, arrows, the code popup, a list page's
// buttons, the page turner, pointer jumps between toolbar buttons with no
// motion after the jump, the exchange windows with clicks on the main window
// behind them and packages spread over several media, boxes answered by
// Enter, Escape or a click on their button, clicks behind an open box, the
// print options window, the help window beside the main window and an
// exchange window, minimised from its title bar and brought back by 帮助,
// and the window manager's title-bar buttons (minimise, maximise, close) of
// the award-and-year window, boxes, the print options, the exchange windows
// and the help window), and after each one what must hold whatever
// came before: the program runs, one box at most is open and it is the
// active window for Qt and for the X server, an answered box is gone, no
// runtime error was told, a modal window open is active for both, a box or
// modal window the window manager hid is back and active after the next
// click on a window of the program, with neither the window the user put
// to work is active for both (the help window clicked or opened, also
// after 帮助 on it minimised: shown, not hidden, in front; else the exchange
// window open, else the main window), the keys are
// in a widget the user sees, after a box that named a field in that field,
// the section tree's current item names the page on top, and printable text
// typed appears in the field the page shows as holding the keys (the one
// with the caret, else the one with selected text, else the one the prompt
// strip names), or, where none is shown so, nothing on the page changes.
// Every action goes to the log, one line a step, so a failure can be read
// and replayed (the same kind, seed and length).

#include "support/desktop.h"

#include <QFile>
#include <QString>
#include <QTextStream>
#include <cstdint>
#include <optional>
#include <random>

struct WalkPlan
{
    int kind = 1;
    std::uint32_t seed = 1;
    int length = 40;
    QString log; // the file the steps are written to; empty: none
};

class DesktopWalk : public DesktopTest
{
protected:
    // Logs in to plan.kind and walks plan.length steps; a broken rule is a
    // failure that names the seed and the step, and ends the walk.
    void walk(const WalkPlan &plan);

private:
    struct Step;
    // One action drawn and done; false when it could not be done at all (the
    // program gone, the driver silent).
    bool act(ProgramDriver &p, Step &step);
    // What is wrong after a step, waited for as long as the program may take
    // to settle; empty when every rule holds.
    QString problemAfter(ProgramDriver &p, const Step &step);
    // Waits until the program has had the input of the step (a mark behind
    // it); false when it never came.
    bool settle(ProgramDriver &p);
    // The page on top of the page area (its object name), empty when none.
    QString pageOnTop(ProgramDriver &p);
    // The exchange window open (w_export, w_import), empty when none.
    QString exchangeOpen(ProgramDriver &p);
    // A box answered or clicked behind; a pointer jump; an exchange step.
    bool actOnBox(ProgramDriver &p, Step &step);
    bool jump(ProgramDriver &p, Step &step);
    bool actInExchange(ProgramDriver &p, Step &step, const QString &window);
    // A step in the print options window; one of the window manager's
    // buttons in a window's title bar, drawn.
    bool actInModal(ProgramDriver &p, Step &step, const QString &window);
    bool clickTitleButton(ProgramDriver &p, Step &step, const QString &window,
                          std::optional<DesktopSession::TitleButton> button = std::nullopt);
    // A click on the main window where a user clicks behind another window:
    // the toolbar's background, the page area, the trees.
    bool clickMainBehind(ProgramDriver &p, Step &step, const QString &why);
    // The box or the print options when its frame lies over the point, else
    // null: a click there is no click behind it.
    QString frontOver(ProgramDriver &p, const QPoint &at);
    // A step with the help window: 帮助, a click on the help window where it
    // shows, its title bar's minimise, or another of its title bar's buttons.
    bool actOnHelp(ProgramDriver &p, Step &step);
    // A real click (double: a double click); the window it lands on is the
    // one the user puts to work.
    bool click(ProgramDriver &p, const QPoint &at, bool twice = false);
    // The modal window open (the print options), empty when none.
    QString modalOpen(ProgramDriver &p);
    // Whether the window manager keeps the program's window hidden.
    bool hiddenByTheWindowManager(ProgramDriver &p, const QString &window);
    // Text typed into the page: what the page showed as holding the keys
    // before, and what broke the typing rule after (empty when it held).
    void beforeTyping(ProgramDriver &p, Step &step, const QString &page);
    QString typingProblem(ProgramDriver &p, const Step &step);
    // The award-and-year window at the start, with a title-bar button
    // clicked now and then, then the log-in; a failure names the rule.
    void logInWalking(ProgramDriver &p);
    // The medium asked for put into the drive folder (the one in it goes to
    // a folder of its own), as a user swaps floppies.
    void insertMedium(int n, bool exporting);
    void note(const QString &line);

    std::mt19937 m_random;
    int pick(int n) { return n <= 0 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(m_random)); }
    QFile m_log;
    QStringList m_recent;     // the last steps, for a failure's message
    unsigned long m_main = 0; // the main window, where the marks go
    long m_mark = 0;
    qsizetype m_boxesSeen = 0; // the program's boxes looked at so far
    QString m_drive;           // the folder of drive A:
    int m_medium = 1;          // the medium in it
    // A box or modal window a title-bar click may have hidden: the next step
    // clicks on a window of the program, and it must then be back.
    QString m_mayBeHidden;
    bool m_helpShown = false;  // the help window is open
    bool m_helpAtWork = false; // the user opened or clicked it last
};
