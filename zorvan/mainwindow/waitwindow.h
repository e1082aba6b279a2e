#pragma once
// The wait window of long work, reached by class name ("w_wait_msg") so that
// the main window needs none of its headers: its text in st_msg, the
// hourglass while it is open.

#include <QString>

namespace waitwindow {
void show(const QString &text);
void close();
}
