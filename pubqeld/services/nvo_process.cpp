#include "pubqeld/services/nvo_process.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char **environ;

namespace {

// waitpid that retries on signals: the pid when collected, 0 while running,
// -1 when it cannot be asked.
pid_t collect(pid_t pid, bool block)
{
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(pid, &status, block ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);
    return r;
}

} // namespace

nvo_process::~nvo_process()
{
    // The process outlives the object, as it did in the original; it is
    // collected in the background when it ends so that it leaves no zombie.
    if (il_process > 0 && !m_reaped && collect(pid_t(il_process), false) == 0) {
        const pid_t pid = pid_t(il_process);
        std::thread([pid] { collect(pid, true); }).detach();
    }
}

bool nvo_process::of_run(const QString &as_commandline, bool ab_alt)
{
    if (il_process > 0)
        of_isrunning();
    if (il_process != 0)
        return false;
    const QStringList args = QProcess::splitCommand(as_commandline);
    if (args.isEmpty())
        return false;
    std::vector<QByteArray> bytes;
    for (const QString &a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    // The child starts with default signal dispositions and an empty mask,
    // whatever this program changed for itself.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, argv[0], nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return false;
    il_process = pid;
    m_reaped = false;
    return true;
}

bool nvo_process::of_isrunning()
{
    if (il_process == 0)
        return false;
    if (m_reaped || collect(pid_t(il_process), false) == pid_t(il_process)) {
        il_process = 0;
        m_reaped = false;
    }
    // A failed query keeps the process watched.
    return il_process != 0;
}

bool nvo_process::of_terminate()
{
    if (il_process <= 0 || m_reaped)
        return false;
    const pid_t pid = pid_t(il_process);
    const pid_t r = collect(pid, false);
    if (r < 0)
        return false;
    if (r == pid) {
        // It had ended already: nothing to terminate; the next check forgets it.
        m_reaped = true;
        return false;
    }
    if (::kill(pid, SIGKILL) != 0)
        return false;
    collect(pid, true);
    il_process = 0;
    return true;
}

qint32 nvo_process::of_wait()
{
    QElapsedTimer clock;
    clock.start();
    while (of_isrunning() && il_timeout > 0 && clock.elapsed() < qint64(il_timeout) * 1000) {
        QThread::msleep(qMax(0, il_interval));
        QCoreApplication::processEvents();
    }
    if (of_isrunning()) {
        if (ib_terminate)
            of_terminate();
        return -1;
    }
    return qint32(clock.elapsed());
}

quintptr nvo_process::of_findwindow(const QString &as_title) const
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->windowTitle() == as_title)
            return quintptr(w->winId());
    return 0;
}
