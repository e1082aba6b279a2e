#pragma once
#include <QString>
#include <optional>

// The Chinese text of a zip error code; a null code gives a null text.
QString uf_getziperror(std::optional<int> code);
