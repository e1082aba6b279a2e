#pragma once
// Qt's own texts (the buttons and labels of file dialogs and standard
// buttons) in Chinese, whatever the system's language: the program speaks
// Chinese only. The catalogues are Debian's qt6-translations-l10n.

namespace ui {

// Installs Qt's Chinese catalogue on the application; false when it is not
// installed (Qt's English texts stay).
bool installQtTranslations();

}
