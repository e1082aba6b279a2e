#pragma once
// Drives the real program binary through its test driver (platform/ui/driver.h):
// starts it with TESSALY_DRIVER pointing at a local socket of this test, then
// sends commands and collects the boxes it reports.
//
//   ProgramDriver p;
//   ASSERT_TRUE(p.start(env->installFolder()));
//   ASSERT_TRUE(p.waitWindow("w_flash"));
//   ASSERT_TRUE(p.click("w_flash", "ole_quorind/cb_login"));
//   ...
//   EXPECT_EQ(p.waitExit(), 0);

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPoint>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

class ProgramDriver
{
public:
    // The program binary of this build.
    static QString defaultBinary();

    ProgramDriver();
    ~ProgramDriver(); // kills the program if it still runs

    // Starts the program in the working folder with the current environment
    // plus `extraEnv` ("NAME=value"), and waits for its driver to connect.
    bool start(const QString &workingFolder, const QStringList &extraEnv = {}, const QString &binary = defaultBinary(),
               int timeoutMs = 15000);

    // A command; the reply (with "ok" false and "error" on failure or time-out).
    QJsonObject call(const QString &cmd, QJsonObject args = {}, int timeoutMs = 15000);

    bool waitWindow(const QString &window, int timeoutMs = 10000);
    bool waitGone(const QString &window, int timeoutMs = 10000);
    QJsonObject get(const QString &window, const QString &path = {});
    // get until cond holds (polled); the last answer, "ok" false on time-out.
    QJsonObject waitGet(const QString &window, const QString &path,
                        const std::function<bool(const QJsonObject &)> &cond, int timeoutMs = 10000);
    bool click(const QString &window, const QString &path);
    // A click (or double click) at a point of the control, in its pixels.
    bool clickAt(const QString &window, const QString &path, const QPoint &at, bool twice = false);
    // A tree's item by its label (its parents are expanded first).
    bool clickItem(const QString &window, const QString &path, const QString &label, bool twice = false);
    // A data window's cell, by the mouse at its centre.
    bool clickCell(const QString &window, const QString &path, int row, const QString &column);
    // A data window's cell: "text" is the value it holds.
    QJsonObject cell(const QString &window, const QString &path, int row, const QString &column);
    bool select(const QString &window, const QString &path, int index);
    bool select(const QString &window, const QString &path, const QString &text);
    bool key(const QString &key, const QString &window = {}, const QString &path = {});
    bool type(const QString &text, const QString &window = {}, const QString &path = {});
    bool closeWindow(const QString &window);
    bool answer(const QList<int> &buttons);
    bool paths(const QStringList &paths);
    bool quit();

    // Boxes the program reported so far (also those shown before it ended).
    QList<QJsonObject> boxes();
    // The classes of the program's windows as each was shown, in order (also
    // those shown and gone again while the program was busy).
    QStringList shownWindows();
    // Waits until a box with this text has been reported; false on time-out.
    bool waitBox(const QString &text, int timeoutMs = 10000);
    // Waits until done() holds for as long as the program works towards it:
    // while it runs and, with the processes it started (LibreOffice, the print
    // command), keeps using the processor (ossys::WorkWatch). False when it
    // ended or stalled (a box waiting for an answer, a hung conversion). No
    // clock bounds it: on a busy machine the work only takes longer.
    bool waitWhileWorking(const std::function<bool()> &done, int stallMs = 60000);
    // Waits for the program to end: its exit code, or -1 when it crashed or
    // did not end in time (it is then killed).
    int waitExit(int timeoutMs = 15000);
    bool running() const;
    // The program's process id, 0 when it does not run.
    qint64 pid() const { return m_process.processId(); }
    QString errorOutput();

private:
    void readAvailable(int timeoutMs);
    // Reads what the program has written so far, without waiting for more.
    void readPending();
    QLocalServer m_server;
    QLocalSocket *m_socket = nullptr;
    QProcess m_process;
    QString m_name;
    int m_nextId = 1;
    QByteArray m_buffer;
    QList<QJsonObject> m_events;
    QStringList m_shown;
    QList<QJsonObject> m_replies;
};
