#pragma once
// The application object "zorvan": its create event builds the system objects
// and globals, its systemerror event hands every error to uf_systemerror.

namespace zorvan {
void createEvent();
}
