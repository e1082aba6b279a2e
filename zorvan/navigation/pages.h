#pragma once
// How navigation reaches the windows around it: the section pages by class
// name (the global variable of each page class) and their controls by object
// name; the main window's panes by their object names (uo_container with
// tv_allxm and st_xmnum, uo_content with tv_dir). A window or control that is
// not there raises the runtime's null-object error, as a null reference does.

#include <QString>

class QLabel;
class Window;
class uo_xm_allxm;
class uo_xm_dirtree;
namespace dw {
class DataWindow;
}
namespace dataentry {
class EntryDataWindow;
}

namespace navigation {

// The open page of that class; null when it is not open.
Window *findPage(const QString &pageClass);
// The open page, or the null-object error.
Window *page(const QString &pageClass);
// A DataWindow control of an open page ("dw_work", "dw_xmxy"), or the error.
dw::DataWindow *control(const QString &pageClass, const QString &controlName = QStringLiteral("dw_work"));
// The same as a data-entry control (row checks, deleting all rows), or the error.
dataentry::EntryDataWindow *entryControl(const QString &pageClass,
                                         const QString &controlName = QStringLiteral("dw_work"));
// The base page's work control (w_baseinfo.dw_work): every project of the year.
dw::DataWindow *baseInfo();

// w_xm_main, its project list, count label and section tree.
Window *mainWindow();
uo_xm_allxm *projectList();
QLabel *countLabel();
uo_xm_dirtree *sectionTree();

// Raises the page turner w_loadon above the pages (BringWindowToTop); does
// nothing while the main window has not opened it.
void raisePageTurner();
// Shows the page turner (its Visible := true); nothing when it is not open.
void showPageTurner();

} // namespace navigation
