#pragma once
#include <QDateTime>
#include <QString>

// The one handler of every error that reaches the application's system-error
// event: appends a block to ErrorLog.log and shows one message box.
void uf_systemerror();

namespace errorlog {
// The number of a failed connection; its text is the database's reason.
inline constexpr int kConnectionError = 2001;
// The log file: ErrorLog.log in the folder of the log setting.
QString logPath();
// The Chinese text of a runtime error number (and of 2001), or a null text.
QString translatedText(int number);
// The header line of a block for a point in time: -----2004.3.9  14:7:5-----
QString headerLine(const QDateTime &when);
}
