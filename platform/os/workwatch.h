#pragma once
// Whether a process still works: for waits that must last as long as the work
// does on a busy machine, and no longer once the process hangs or waits for
// something that will not come. A process works while it and the processes it
// started (LibreOffice's own, a print command's) keep using the processor.

#include <QElapsedTimer>
#include <QtGlobal>

namespace ossys {

class WorkWatch
{
public:
    // The process has stalled once it and the processes below it used less than
    // a tenth of a second of processor time over stallMs: an idle program's
    // timers use far less in a minute, a conversion on the busiest machine far
    // more.
    explicit WorkWatch(qint64 pid, int stallMs = 60000);

    // Reads the time of the process tree again: false once it stalled. Each
    // call reads the figures of every process: a few times a second at most.
    bool working();

private:
    qint64 m_pid;
    int m_stallMs;
    qint64 m_ticks;
    QElapsedTimer m_sinceWork;
};

} // namespace ossys
