#pragma once
// How a test's application object starts: the platform's tests get fresh
// globals and system objects only; the other layers' tests run the program's
// own create event (uf_systemerror as the system-error event, the program's
// expression functions). Each fixture library defines it once.

namespace testsupport {
void startApplication();
}
