#pragma once
// A new project id: a GUID as text (36 characters, lower-case hexadecimal
// digits and hyphens, as the start-up GetGUID gives it),
// which fits xm_id's 40 characters and names a file.

#include <QString>

namespace navigation {
QString newProjectId();
}
