#pragma once
// The list pages register their factories by class name, so that the section
// tree opens them by name ("w_finishman", "w_finishunit", "w_specadv").

namespace lists {

void registerPages();

}
