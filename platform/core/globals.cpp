/*
 * Defines the application globals with their fresh-start values. resetGlobals restores exactly
 * these values and also clears the error, message and application objects, so a new global needs a
 * matching line there.
 */
#include "platform/core/globals.h"
#include "platform/core/runtime.h"

Transaction *gtr_work = nullptr;
Transaction *gtr_mov = nullptr;
QString gs_title;
// "#" means no award kind is linked; the reset below must use the same value.
QString gs_awardtype = QStringLiteral("#");
QString gs_year;
QString gs_workdb;
QString gs_movdb;
QString gs_sysdir;
QString gs_guid;
QString gs_mac;
QString gs_ip;
QString gs_printchoice;
bool gb_editmode = false;
bool gb_codehelp = false;
int gi_maxfinishman = 0;
int gi_maxfinishunit = 0;
int gi_errormode = 0;
QString gs_dbawardtype;
QString gs_dbawardname;
QString gs_dbformname;
int gi_dbversion = 0;

namespace runtime {
void resetGlobals()
{
    // Only the pointers are cleared; the transactions they pointed at are not deleted here.
    gtr_work = nullptr;
    gtr_mov = nullptr;
    gs_title.clear();
    gs_awardtype = QStringLiteral("#");
    gs_year.clear();
    gs_workdb.clear();
    gs_movdb.clear();
    gs_sysdir.clear();
    gs_guid.clear();
    gs_mac.clear();
    gs_ip.clear();
    gs_printchoice.clear();
    gb_editmode = false;
    gb_codehelp = false;
    gi_maxfinishman = 0;
    gi_maxfinishunit = 0;
    gi_errormode = 0;
    gs_dbawardtype.clear();
    gs_dbawardname.clear();
    gs_dbformname.clear();
    gi_dbversion = 0;
    error.clear();
    message.clear();
    app() = AppObject{};
}
}
