#pragma once
// The award-and-year window: the user chooses the award kind (each choice
// links that kind's work database at once) and the data year; OK loads the
// settings, creates the tables of a new year and hands over to the main
// window ("w_xm_main", opened by name); Cancel releases gtr_work and ends the
// run. The only place where gs_year is set.

#include "platform/ui/window.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

class w_login : public Window
{
    Q_OBJECT
public:
    explicit w_login(QWidget *parent = nullptr);

    QComboBox *ddlb_jz = nullptr;
    QLabel *st_jz = nullptr;
    QPushButton *cb_cancle = nullptr;
    QPushButton *cb_ok = nullptr;
    QComboBox *ddlb_year = nullptr;
    QLabel *st_year = nullptr;
    QLabel *st_line2 = nullptr;
    QLabel *st_line1 = nullptr;
    QLabel *st_msg = nullptr;
    QFrame *r_1 = nullptr;
    QFrame *ln_1 = nullptr;

    // The six items of ddlb_jz, in order; the first character is the kind.
    static const QStringList &awardItems();

    // Fills the year list: the previous year unless listed, the listed years,
    // the current year unless listed, the next year unless listed; the current
    // year is preselected. False (and a box) when the list cannot be read.
    bool wf_fillyears();

    // The scripts of the controls.
    void ddlb_jz_selectionchanged(int index); // 1..6
    void cb_ok_clicked();
    void cb_cancle_clicked();

protected:
    void onOpen() override;

private:
    // The year list of the linked database: true with the rows read, false
    // after the box that says it could not be read.
    bool readYears(QStringList &years);
    void failOk(const QString &reason);
    // Records a new year and creates its tables, then commits: true when the
    // year is complete on disk; false after the box that says why.
    bool prepareYear(const QString &year, bool isNew);
    // Records the year and creates its tables (not committed at the end).
    bool createYear(const QString &year);

    bool ib_found = false;
    QString is_curyear;
};
