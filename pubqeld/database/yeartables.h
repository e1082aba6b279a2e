#pragma once
// Creation of a year's tables in the work database: the 26 dictionary and code
// tables, filled from their base tables, and the 17 empty project tables, all
// named by base name and year (T_XM_BASEINFO2005).

// Creates the tables of the year gs_year through gtr_work, all or nothing, in
// one transaction committed at the end. A table that already exists is kept
// with its rows (a re-run changes nothing). Any other failure is reported
// through the message route (the table that failed, then the database's
// text), every table of the run is rolled back, the year is taken out of the
// year list again, and the result is false: the year is not usable and the
// main window must not open on it. A year that is not four digits reaches no
// SQL and gives false.
bool uf_inityeartable();
