#pragma once
// Runs one external program and watches it: whether it still runs, waiting
// for it with a time limit while the user interface stays live, terminating
// it. The command line is split into an argument list (double quotes group)
// and started directly, never through a shell. Every child is reaped: by the
// checks below, or, when the object goes away while it still runs, in the
// background once it ends.

#include <QString>

class nvo_process
{
public:
    nvo_process() = default;
    ~nvo_process();
    nvo_process(const nvo_process &) = delete;
    nvo_process &operator=(const nvo_process &) = delete;

    // Starts the command line; false when it could not be started or the
    // process started before still runs.
    bool of_run(const QString &as_commandline, bool ab_alt);
    // True while a process is watched; forgets one that has ended.
    bool of_isrunning();
    // Waits at most il_timeout seconds, polling every il_interval ms: the
    // milliseconds waited, or -1 when the process still runs at the end (it is
    // then terminated when ib_terminate is true).
    qint32 of_wait();
    // Kills the process (SIGKILL, as abrupt as the original's termination);
    // false when there is none or it had already ended.
    bool of_terminate();
    // A top-level window of this program with that title; 0 when none. The
    // windows of other programs cannot be looked up on every desktop.
    quintptr of_findwindow(const QString &as_title) const;

    // The process watched (its id); 0 = none.
    qint64 processId() const { return il_process; }

    // Settings the user of the object gives before calling.
    qint32 il_interval = 100;  // ms between two polls of of_wait
    qint32 il_timeout = 0;     // s; 0 or less: no waiting at all
    bool ib_terminate = false; // of_wait terminates on time-out
    // How a new window should show. A Linux program decides that itself, so
    // these are kept for callers but have no effect.
    qint32 il_showcmd = 1;
    qint32 il_showcmd_alt = 0;

private:
    qint64 il_process = 0;
    bool m_reaped = false; // ended and collected, handle not yet forgotten
};
