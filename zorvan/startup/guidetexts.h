#pragma once
// The fill-in guide texts: the award office's instructions for filling in the
// nomination form of award kinds "1" to "5", compiled in from install/guide/.

#include <QString>

namespace zorvan {

// The guide text of an award kind, pre-wrapped, with "\n" line ends. Kinds
// "1" to "5" (compared as text) have one each; any other kind ("6", "#",
// empty, null) has none and yields a null string.
QString guideText(const QString &awardType);

}
