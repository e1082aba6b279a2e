#pragma once
// The texts the exchange windows show for the zip control's error codes.

#include <QString>

namespace exchange {

// The text of a code the exchange names, else a null text (the control's own
// description is shown then).
QString zipErrorText(int code);

} // namespace exchange
