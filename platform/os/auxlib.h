#pragma once
// The auxiliary library of the application object: a new GUID for each new
// project, the machine's MAC and IP address (stored at start, never read,
// never logged or sent anywhere), and keeping the context menu off the splash
// picture.

#include <QString>

class QWidget;

// A new globally unique identifier on every call: 36 characters, lower-case
// hexadecimal digits and hyphens (valid in a file name, fits the project-id
// column). Never empty.
QString GetGUID();
// The hardware address of the first network interface that is up and not the
// loopback ("00:11:22:33:44:55"); empty when there is none. The argument is
// always 0.
QString GetMac(int which);
// The first IPv4 address of an interface that is up and not the loopback;
// empty when there is none.
QString GetLastIP();
// No context menu of any kind on the control (nor handed on to its window).
// 1, or 0 for a null control.
long PB_FlashAntiMenu(QWidget *control);
