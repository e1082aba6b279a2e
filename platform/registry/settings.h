#pragma once
// Settings that a user or an administrator may change, in
// $XDG_CONFIG_HOME/tessaly/settings.ini beside the registry stand-in. Every
// setting has a documented default (docs/settings.md); values are never logged.

#include <QString>

namespace settings {

// Names of the settings.
inline constexpr const char *DbUser = "database/user";                    // "dba"
inline constexpr const char *DbPassword = "database/password";            // "kqz_2958"
inline constexpr const char *TemplatePassword = "word/template_password"; // "qtv3827"
inline constexpr const char *ErrorLogFolder = "log/folder";               // $XDG_STATE_HOME/tessaly
inline constexpr const char *WordProcessorCommand =
    "commands/word_processor";                                // "" = LibreOffice Writer, else the desktop opener
inline constexpr const char *PrintCommand = "commands/print"; // "lp"
inline constexpr const char *RemovableMedia = "drives/A";     // folder standing for drive A:

// The value of a setting, or its default when the file does not set it.
QString value(const char *name);
QString defaultValue(const char *name);
// False when the value could not be written (the old value then stays).
bool setValue(const char *name, const QString &value);
QString filePath();

} // namespace settings
