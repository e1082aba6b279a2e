#pragma once
// The program's windows that other layers open by class name (the award-and-
// year window opens "w_xm_main", the main window "w_import" and "w_export",
// the section tree the pages) register their factories here, once, at start.

namespace zorvan {

void registerWindows();

}
