#pragma once
// The texts the exchange windows show for the zip control's error codes.

#include <QString>

namespace exchange {

// The text of a code the exchange names, else a null text (the control's own
// description is shown then).
QString zipErrorText(int code);

// The text of a full disk (code 150), also where no zip control is at work.
inline const QString kDiskFullText = QStringLiteral("磁盘已满！");

} // namespace exchange
