#include "platform/os/workwatch.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>

#include <unistd.h>

namespace ossys {

namespace {

// The processor time, in clock ticks, used by a process and every process
// below it, with what their ended children used as far as they were waited for
// (read from /proc); 0 when the process is gone.
qint64 processTreeTicks(qint64 pid)
{
    if (pid <= 0)
        return 0;
    QHash<qint64, QList<qint64>> children;
    QHash<qint64, qint64> ticks;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const qint64 each = name.toLongLong(&numeric);
        QFile stat(QStringLiteral("/proc/") + name + QStringLiteral("/stat"));
        if (!numeric || !stat.open(QIODevice::ReadOnly))
            continue;
        // The fields after the name in brackets (which may hold blanks and
        // brackets): state, parent, ..., then from the 12th the user and system
        // time and those of the children waited for.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (f.size() < 15)
            continue;
        children[f.at(1).toLongLong()].append(each);
        ticks[each] = f.at(11).toLongLong() + f.at(12).toLongLong() + f.at(13).toLongLong() + f.at(14).toLongLong();
    }
    qint64 sum = 0;
    QList<qint64> todo{pid};
    while (!todo.isEmpty()) {
        const qint64 each = todo.takeLast();
        sum += ticks.value(each);
        todo += children.value(each);
    }
    return sum;
}

} // namespace

WorkWatch::WorkWatch(qint64 pid, int stallMs) : m_pid(pid), m_stallMs(stallMs), m_ticks(processTreeTicks(pid))
{
    m_sinceWork.start();
}

bool WorkWatch::working()
{
    const qint64 now = processTreeTicks(m_pid);
    // A process below that ended unwaited took its time with it.
    m_ticks = qMin(m_ticks, now);
    if (now - m_ticks >= sysconf(_SC_CLK_TCK) / 10) {
        m_ticks = now;
        m_sinceWork.restart();
    }
    return m_sinceWork.elapsed() <= m_stallMs;
}

} // namespace ossys
