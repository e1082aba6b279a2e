/*
 * Drives the program under test from the test process over a local socket: start() listens on a
 * fresh server name, passes it to the program in TESSALY_DRIVER and waits for the program to
 * connect back. Each command is one compact JSON line carrying an increasing id; call() writes it
 * and reads lines until the reply with that id arrives. readAvailable() sorts every incoming line
 * into shown window classes, events (the boxes) and replies, so events reported between commands
 * are kept for boxes() and waitBox(). The wrappers each build one command's arguments and reduce
 * the reply to its ok flag, while waitExit() and waitWhileWorking() watch the process itself.
 */
#include "support/programdriver.h"

#include "platform/os/workwatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QThread>
#include <QUuid>

QString ProgramDriver::defaultBinary()
{
    // The path is fixed at build time from TESSALY_BINARY_DIR, so the tests run the program of the
    // same build tree.
    return QStringLiteral(TESSALY_BINARY_DIR "/zorvan/zorvan");
}

ProgramDriver::ProgramDriver() = default;

ProgramDriver::~ProgramDriver()
{
    // A program still running when the driver is destroyed is killed, with up to five seconds'
    // wait for it to end, so it does not outlive the test.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool ProgramDriver::start(const QString &workingFolder, const QStringList &extraEnv, const QString &binary,
                          int timeoutMs)
{
    // A short name in the runtime folder: socket paths are limited to 107 bytes.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // Twelve hex digits of a UUID keep the name short and apart from other drivers running at
    // once; removing a stale server of that name first lets listen() succeed.
    m_name = folder + QStringLiteral("/drv-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    QLocalServer::removeServer(m_name);
    if (!m_server.listen(m_name))
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSALY_DRIVER"), m_name);
    // Each entry is split at its first '=', so a value may itself hold '=': "A=b=c" sets A to
    // "b=c".
    for (const QString &kv : extraEnv) {
        const int eq = kv.indexOf(QLatin1Char('='));
        env.insert(kv.left(eq), kv.mid(eq + 1));
    }
    m_process.setProcessEnvironment(env);
    m_process.setWorkingDirectory(workingFolder);
    // Standard error is kept apart from standard output so that errorOutput() returns only what
    // the program wrote there.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(binary, {});
    if (!m_process.waitForStarted(timeoutMs))
        return false;
    // Being started is not enough: the program counts as ready only once it has connected back,
    // which gets the same timeout again, so start() may take up to twice timeoutMs.
    if (!m_server.waitForNewConnection(timeoutMs))
        return false;
    m_socket = m_server.nextPendingConnection();
    return m_socket != nullptr;
}

// Waits up to timeoutMs only when nothing is buffered and the socket is connected, then takes in
// every complete line; a partial line stays in m_buffer until its newline arrives.
void ProgramDriver::readAvailable(int timeoutMs)
{
    if (!m_socket)
        return;
    if (timeoutMs > 0 && m_socket->bytesAvailable() == 0 && m_socket->state() == QLocalSocket::ConnectedState)
        m_socket->waitForReadyRead(timeoutMs);
    m_buffer += m_socket->readAll();
    int nl;
    while ((nl = m_buffer.indexOf('\n')) >= 0) {
        // A line that does not parse as a JSON object gives an empty object, which has no event
        // and so lands among the replies.
        const QJsonObject o = QJsonDocument::fromJson(m_buffer.left(nl)).object();
        m_buffer.remove(0, nl + 1);
        // A shown event keeps only its window class; any other event goes to m_events, and a line
        // without an event is a command's reply.
        if (o.value(QStringLiteral("event")).toString() == u"shown")
            m_shown.append(o.value(QStringLiteral("class")).toString());
        else if (o.contains(QStringLiteral("event")))
            m_events.append(o);
        else
            m_replies.append(o);
    }
}

// A failure is returned in the same ok/error shape as the program's own replies, so callers test
// one field either way.
QJsonObject ProgramDriver::call(const QString &cmd, QJsonObject args, int timeoutMs)
{
    if (!m_socket || m_socket->state() != QLocalSocket::ConnectedState)
        return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("not connected")}};
    // Each command gets the next id so its reply can be told apart from late replies to earlier
    // commands that timed out.
    const int id = m_nextId++;
    args.insert(QStringLiteral("id"), id);
    args.insert(QStringLiteral("cmd"), cmd);
    m_socket->write(QJsonDocument(args).toJson(QJsonDocument::Compact) + '\n');
    m_socket->flush();
    QElapsedTimer t;
    t.start();
    // Replies already read are searched first, since an earlier wait may have buffered this one;
    // between searches, readAvailable() waits at most 50 ms for more.
    while (t.elapsed() < timeoutMs) {
        for (int i = 0; i < m_replies.size(); ++i)
            if (m_replies[i].value(QStringLiteral("id")).toInt() == id)
                return m_replies.takeAt(i);
        // A closed socket with nothing left to read cannot bring the reply, so the loop stops
        // early instead of waiting out the timeout.
        if (m_socket->state() != QLocalSocket::ConnectedState && m_socket->bytesAvailable() == 0)
            break;
        readAvailable(50);
    }
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), QStringLiteral("no reply to ") + cmd}};
}

static bool ok(const QJsonObject &r)
{
    return r.value(QStringLiteral("ok")).toBool();
}

// The program itself waits timeoutMs for the window; the reply is allowed five seconds more so
// that a late answer is not taken for none.
bool ProgramDriver::waitWindow(const QString &window, int timeoutMs)
{
    return ok(call(QStringLiteral("wait_window"),
                   {{QStringLiteral("window"), window}, {QStringLiteral("timeout"), timeoutMs}}, timeoutMs + 5000));
}

// The same command with gone set, so the wait is for the window to disappear instead.
bool ProgramDriver::waitGone(const QString &window, int timeoutMs)
{
    return ok(call(
        QStringLiteral("wait_window"),
        {{QStringLiteral("window"), window}, {QStringLiteral("timeout"), timeoutMs}, {QStringLiteral("gone"), true}},
        timeoutMs + 5000));
}

QJsonObject ProgramDriver::get(const QString &window, const QString &path)
{
    return call(QStringLiteral("get"), {{QStringLiteral("window"), window}, {QStringLiteral("path"), path}});
}

// Polls get() every 20 ms, at least once, until the reply is ok and cond accepts it, stopping
// early if the process ends; on failure the last reply comes back with ok forced false so its
// other fields can still be read.
QJsonObject ProgramDriver::waitGet(const QString &window, const QString &path,
                                   const std::function<bool(const QJsonObject &)> &cond, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    QJsonObject r;
    do {
        r = get(window, path);
        if (ok(r) && cond(r))
            return r;
        QThread::msleep(20);
    } while (t.elapsed() < timeoutMs && running());
    r.insert(QStringLiteral("ok"), false);
    return r;
}

bool ProgramDriver::click(const QString &window, const QString &path)
{
    return ok(call(QStringLiteral("click"), {{QStringLiteral("window"), window}, {QStringLiteral("path"), path}}));
}

// x and y give the point to click on the widget at path, and double asks for a double click.
bool ProgramDriver::clickAt(const QString &window, const QString &path, const QPoint &at, bool twice)
{
    return ok(call(QStringLiteral("click"), {{QStringLiteral("window"), window},
                                             {QStringLiteral("path"), path},
                                             {QStringLiteral("x"), at.x()},
                                             {QStringLiteral("y"), at.y()},
                                             {QStringLiteral("double"), twice}}));
}

// The item is named by its label rather than by its position.
bool ProgramDriver::clickItem(const QString &window, const QString &path, const QString &label, bool twice)
{
    return ok(call(QStringLiteral("click"), {{QStringLiteral("window"), window},
                                             {QStringLiteral("path"), path},
                                             {QStringLiteral("item"), label},
                                             {QStringLiteral("double"), twice}}));
}

bool ProgramDriver::clickCell(const QString &window, const QString &path, int row, const QString &column)
{
    return ok(call(QStringLiteral("click"), {{QStringLiteral("window"), window},
                                             {QStringLiteral("path"), path},
                                             {QStringLiteral("row"), row},
                                             {QStringLiteral("column"), column}}));
}

// Uses the same get command as get(), narrowed to one cell by row and column, and returns the
// whole reply.
QJsonObject ProgramDriver::cell(const QString &window, const QString &path, int row, const QString &column)
{
    return call(QStringLiteral("get"), {{QStringLiteral("window"), window},
                                        {QStringLiteral("path"), path},
                                        {QStringLiteral("row"), row},
                                        {QStringLiteral("column"), column}});
}

bool ProgramDriver::select(const QString &window, const QString &path, int index)
{
    return ok(
        call(QStringLiteral("select"),
             {{QStringLiteral("window"), window}, {QStringLiteral("path"), path}, {QStringLiteral("index"), index}}));
}

bool ProgramDriver::select(const QString &window, const QString &path, const QString &text)
{
    return ok(
        call(QStringLiteral("select"),
             {{QStringLiteral("window"), window}, {QStringLiteral("path"), path}, {QStringLiteral("text"), text}}));
}

// Window and path are sent only when given, so an empty one leaves the target to the program;
// type() below does the same.
bool ProgramDriver::key(const QString &key, const QString &window, const QString &path)
{
    QJsonObject a{{QStringLiteral("key"), key}};
    if (!window.isEmpty())
        a.insert(QStringLiteral("window"), window);
    if (!path.isEmpty())
        a.insert(QStringLiteral("path"), path);
    return ok(call(QStringLiteral("key"), a));
}

bool ProgramDriver::type(const QString &text, const QString &window, const QString &path)
{
    QJsonObject a{{QStringLiteral("text"), text}};
    if (!window.isEmpty())
        a.insert(QStringLiteral("window"), window);
    if (!path.isEmpty())
        a.insert(QStringLiteral("path"), path);
    return ok(call(QStringLiteral("type"), a));
}

bool ProgramDriver::closeWindow(const QString &window)
{
    return ok(call(QStringLiteral("close"), {{QStringLiteral("window"), window}}));
}

bool ProgramDriver::answer(const QList<int> &buttons)
{
    QJsonArray a;
    for (int b : buttons)
        a.append(b);
    return ok(call(QStringLiteral("answer"), {{QStringLiteral("buttons"), a}}));
}

bool ProgramDriver::paths(const QStringList &list)
{
    return ok(call(QStringLiteral("paths"), {{QStringLiteral("paths"), QJsonArray::fromStringList(list)}}));
}

bool ProgramDriver::quit()
{
    return ok(call(QStringLiteral("quit")));
}

// Reads what is pending first so that boxes reported since the last command are included; this
// code never removes entries, so the list covers the whole run.
QList<QJsonObject> ProgramDriver::boxes()
{
    readPending();
    return m_events;
}

QStringList ProgramDriver::shownWindows()
{
    readPending();
    return m_shown;
}

void ProgramDriver::readPending()
{
    // What the program wrote reaches the socket's buffer only through a wait:
    // without one, a box reported meanwhile went unseen until the next command.
    if (m_socket && m_socket->state() == QLocalSocket::ConnectedState)
        m_socket->waitForReadyRead(0);
    // The zero timeout then only parses what the wait above brought in.
    readAvailable(0);
}

// Matches the whole text exactly against every box seen in the run, including those seen before
// the call, so an earlier box with the same text satisfies it at once.
bool ProgramDriver::waitBox(const QString &text, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        for (const QJsonObject &e : std::as_const(m_events))
            if (e.value(QStringLiteral("text")).toString() == text)
                return true;
        if (t.elapsed() >= timeoutMs || !m_socket || m_socket->state() != QLocalSocket::ConnectedState)
            return false;
        readAvailable(50);
    }
}

// Has no fixed limit: it waits as long as done() is false and the process keeps working, and gives
// up when the program ends or the watch, built on its process id with stallMs, reports it not
// working.
bool ProgramDriver::waitWhileWorking(const std::function<bool()> &done, int stallMs)
{
    ossys::WorkWatch watch(m_process.processId(), stallMs);
    QElapsedTimer sinceLook;
    sinceLook.start();
    while (!done()) {
        if (!running())
            return false;
        // What the program reports meanwhile (its boxes) is taken in as it comes.
        if (m_socket && m_socket->state() == QLocalSocket::ConnectedState)
            readAvailable(100);
        else
            QThread::msleep(100);
        // The watch is asked only every 500 ms, while the loop itself turns about every 100 ms.
        if (sinceLook.elapsed() >= 500) {
            if (!watch.working())
                return false;
            sinceLook.restart();
        }
    }
    return true;
}

// Returns the exit code, or -1 when the program did not end within timeoutMs (it is then killed)
// or did not exit normally.
int ProgramDriver::waitExit(int timeoutMs)
{
    const bool ended = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
    // Whatever the program wrote before it ended is still to be read.
    if (m_socket) {
        m_buffer += m_socket->readAll();
        // Keeps reading while more data arrives within 200 ms each time, so lines still in transit
        // are parsed too.
        while (m_socket->waitForReadyRead(200))
            m_buffer += m_socket->readAll();
        m_buffer += m_socket->readAll();
        readAvailable(0);
    }
    if (!ended) {
        m_process.kill();
        m_process.waitForFinished(5000);
        return -1;
    }
    // A crash ends the process without a normal exit, and its exit code would mean nothing, hence
    // -1.
    if (m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

bool ProgramDriver::running() const
{
    return m_process.state() != QProcess::NotRunning;
}

// Takes what has been buffered of standard error so far; a second call returns only what came
// after the first.
QString ProgramDriver::errorOutput()
{
    return QString::fromUtf8(m_process.readAllStandardError());
}
