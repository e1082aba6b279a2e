#pragma once
// The import window: a transfer package is unpacked into a private folder,
// checked, put in place as the transfer database and its projects of the
// current award kind listed; the checked ones are then imported into the
// current year, each in one transaction with its document moved in after.

#include "zorvan/exchange/exchangewindow.h"

#include <QHash>

class QComboBox;
class QLabel;
class QRadioButton;

class w_import : public ExchangeWindow
{
    Q_OBJECT
public:
    explicit w_import(QWidget *parent = nullptr);

    QLabel *st_2 = nullptr;
    QLabel *p_import = nullptr;
    QRadioButton *rb_all = nullptr;
    QRadioButton *rb_lastest = nullptr;
    QLabel *st_4 = nullptr;
    QComboBox *ddlb_dept = nullptr;
    QLabel *st_3 = nullptr;
    QPushButton *cb_retrieve = nullptr;
    QPushButton *cb_import = nullptr;

    // A new project number: the year and the first free three-digit serial.
    QString wf_newxmid(dw::DataWindow *list);
    // Unpacks the chosen package, checks it, puts it in place and lists it.
    void wf_unpackfile();
    // The import run over the checked rows.
    void wf_importchecked(bool flag);
    // Imports one project; true when all of it is stored and committed.
    bool wf_importproject(const QString &sourceId, const QString &targetId);
    // Lists the transfer database's projects of the current award kind, the
    // names that are no UTF-8 as the check of the package read them.
    void wf_listmovprojects(const QHash<QString, QString> &namesNotUtf8);

    // The unit type-ahead of ddlb_dept.
    void deptTypeAhead();

protected:
    void onOpen() override;
    // Lets go of the connection a listing kept for the import run.
    void onClose() override;
};
