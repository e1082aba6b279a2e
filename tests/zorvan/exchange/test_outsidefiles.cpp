// What the import reads from outside (a span description or a piece on a
// medium, the package the user names) may be anything under its name: a link
// to a device, a FIFO nobody writes to, a folder, a socket. Each is refused at
// once with the box of a damaged package. The import runs in a child process
// that the test watches: one that takes memory or writes without end, or waits
// for a writer that never comes, is killed and fails its case, so that the
// fault shows as a failure rather than a hung test or a full machine.

#include "exchangefixture.h"

#include "platform/registry/settings.h"
#include "zorvan/exchange/w_import.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace exchangetest;

namespace {

// Resident memory of a process in bytes; 0 when it cannot be read.
qint64 residentBytes(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readLine().split(' ');
    return fields.value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

struct Watched
{
    QByteArray output; // what the child wrote
    QString fault;     // why it was stopped or how it ended, when not by itself
};

// Runs work in a forked child and collects what it returns. The child is
// killed when its memory grows by more than 1 GiB, or when it has not ended
// after a minute: the import it runs refuses in a moment, and a minute
// covers any load this machine sees. Files it writes are capped at 256 MiB.
Watched runWatched(const std::function<QByteArray()> &work)
{
    Watched r;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        r.fault = QStringLiteral("no pipe");
        return r;
    }
    const qint64 startRss = residentBytes(::getpid());
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const rlimit files{256 << 20, 256 << 20};
        ::setrlimit(RLIMIT_FSIZE, &files);
        const QByteArray out = work();
        qsizetype at = 0;
        while (at < out.size()) {
            const ssize_t n = ::write(fds[1], out.constData() + at, size_t(out.size() - at));
            if (n <= 0)
                ::_exit(3);
            at += n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    QElapsedTimer since;
    since.start();
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
            char buf[4096];
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n > 0) {
                r.output.append(buf, n);
                continue;
            }
            if (n == 0)
                break;
        }
        if (r.fault.isEmpty() && residentBytes(pid) > startRss + (qint64(1) << 30))
            r.fault = QStringLiteral("took more than 1 GiB of memory");
        else if (r.fault.isEmpty() && since.elapsed() > 60000)
            r.fault = QStringLiteral("still running after a minute");
        if (!r.fault.isEmpty()) {
            ::kill(pid, SIGKILL);
            break;
        }
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (r.fault.isEmpty() && WIFSIGNALED(status))
        r.fault = QStringLiteral("ended by signal %1").arg(WTERMSIG(status));
    return r;
}

// A Unix socket bound under path (bound by its short name from its folder:
// a socket's address holds at most 107 bytes).
bool makeSocket(const QString &path)
{
    const QFileInfo fi(path);
    const QString kept = QDir::currentPath();
    if (!QDir::setCurrent(fi.absolutePath()))
        return false;
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(fi.fileName());
    qstrncpy(addr.sun_path, name.constData(), sizeof addr.sun_path);
    const bool bound = s >= 0 && ::bind(s, reinterpret_cast<const sockaddr *>(&addr), sizeof addr) == 0;
    if (s >= 0)
        ::close(s); // the socket's name stays in the folder
    QDir::setCurrent(kept);
    return bound;
}

struct Kind
{
    const char *what;
    std::function<bool(const QString &path)> make;
};

struct Place
{
    const char *what;
    bool onDrive;       // read from drive A: (else the file the user names)
    const char *odd;    // the name that is no regular file
    const char *beside; // the name of a sound file beside it, if any
};

class OutsideFilesTest : public ExchangeTest
{};

TEST_F(OutsideFilesTest, WhatIsNoRegularFileIsRefusedAtOnceAsADamagedPackage)
{
    const QList<Kind> kinds{
        {"link to /dev/zero", [](const QString &p) { return QFile::link(QStringLiteral("/dev/zero"), p); }},
        {"FIFO", [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"folder", [](const QString &p) { return QDir().mkdir(p); }},
        {"socket", makeSocket},
    };
    // The description a first medium of a set carries (read before its piece).
    const QByteArray description =
        "TESSALY-SPAN 1\nid=set\npart=1\nlast=1\nsize=1000\nsha256=" + QByteArray(64, '0') + "\n";
    const QList<Place> places{
        {"span description", true, "JB.DAT.SPAN", "JB.DAT"},
        {"piece", true, "JB.DAT", "JB.DAT.SPAN"},
        {"package", false, "JB.DAT", nullptr},
    };
    const QString drive = env->root() + QStringLiteral("/floppy");
    const QString chosen = env->root() + QStringLiteral("/chosen");
    ASSERT_TRUE(settings::setValue(settings::RemovableMedia, drive));
    activate(b);
    for (const Place &place : places) {
        for (const Kind &kind : kinds) {
            SCOPED_TRACE(std::string(place.what) + " as " + kind.what);
            const QString folder = place.onDrive ? drive : chosen;
            QDir(folder).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(kind.make(folder + QLatin1Char('/') + QLatin1String(place.odd)));
            if (place.beside) {
                ASSERT_TRUE(writeFile(folder + QLatin1Char('/') + QLatin1String(place.beside), description));
            }
            ui::script::clear();
            auto *w = windows::open<w_import>();
            if (place.onDrive) {
                w->rb_adriver->setChecked(true);
                w->driveClicked();
            } else {
                w->sle_expfile->setText(folder + QStringLiteral("/JB.DAT"));
            }
            const Watched run = runWatched([w] {
                w->wf_unpackfile();
                return (shownTexts() << QStringLiteral("rows %1").arg(w->dw_work->rowCount()))
                    .join(QLatin1Char('\n'))
                    .toUtf8();
            });
            delete w;
            EXPECT_EQ(run.fault.toStdString(), "");
            EXPECT_EQ(run.output.toStdString(), "ZIP文件结构不正确！\nrows 0");
        }
    }
    QDir(drive).removeRecursively();
    QDir(chosen).removeRecursively();
}

} // namespace
