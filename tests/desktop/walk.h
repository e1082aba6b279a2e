#pragma once
// A seeded random walk of the real program on a real desktop: actions drawn
// from what a user does (toolbar, tree, list and cell clicks, good and refused
// typing, Tab, Shift+Tab, Enter, arrows, the code popup, a list page's
// buttons, the page turner, pointer jumps between toolbar buttons with no
// motion after the jump, the exchange windows with clicks on the main window
// behind them and packages spread over several media, boxes answered by
// Enter, Escape or a click on their button, clicks behind an open box), and
// after each one what must hold whatever came before: the program runs, one
// box at most is open and it is the active window for Qt and for the X
// server, an answered box is gone, no runtime error was told, with no box the
// main window (or the exchange window open) is active for both, the keys are
// in a widget the user sees, after a box that named a field in that field,
// and the section tree's current item names the page on top. Every action
// goes to the log, one line a step, so a failure can be read and replayed
// (the same kind, seed and length).

#include "support/desktop.h"

#include <QFile>
#include <QString>
#include <QTextStream>
#include <cstdint>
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
};
