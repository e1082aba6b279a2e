#pragma once
// The application object "zorvan": its create event builds the system objects
// and globals, its open event checks the screen and the single instance, fills
// the start-up globals, creates gtr_work and opens the splash window; its
// systemerror event hands every error to uf_systemerror; its close event
// releases the transactions; destroy removes the system objects.

namespace zorvan {

void createEvent();
// True when the run goes on (the splash window is open); false when it ends
// here (screen refused, second instance, or a runtime error already reported).
bool openEvent();
void closeEvent();
void destroyEvent();

// The whole run of the program on an existing application: create, open,
// the event loop until the last of the program's windows has closed, close
// and destroy. The exit code.
int run();

// The titles of the second-instance message.
inline constexpr const char *kRunningTitle = "应用程序多次运行";

} // namespace zorvan
