#pragma once
// The application globals of the platform layer's types. Globals of the shared
// library's own types (gnv_pubfunc, gnv_tooltip) are declared beside their
// classes in pubqeld.

#include <QString>

class Transaction;

extern Transaction *gtr_work; // work transaction, owned by the application object
extern Transaction *gtr_mov;  // transfer transaction, owned by the exchange routines

extern QString gs_title;
extern QString gs_awardtype; // "1".."6", "#" while none is linked
extern QString gs_year;
extern QString gs_workdb;
extern QString gs_movdb;
extern QString gs_sysdir;
extern QString gs_guid;
extern QString gs_mac;
extern QString gs_ip;
extern QString gs_printchoice;
extern bool gb_editmode;
extern bool gb_codehelp;
extern int gi_maxfinishman;
extern int gi_maxfinishunit;
extern int gi_errormode; // 1 = detailed database errors
// Facts of the linked work database, loaded with the limits from its settings row.
extern QString gs_dbawardtype; // the award kind the database was built for
extern QString gs_dbawardname; // that kind's Chinese name
extern QString gs_dbformname;  // the title of its nomination form
extern int gi_dbversion;       // schema version of the database

namespace runtime {
// Back to the state of a fresh start (used by the application object's create
// event and by the test fixture).
void resetGlobals();
}
