#pragma once
// The export window: the year's projects with check marks, the target (a file
// or the removable medium standing for drive A:), and the export of the one
// checked project into a transfer package.

#include "zorvan/exchange/exchangewindow.h"

class QLabel;
class QRadioButton;

class w_export : public ExchangeWindow
{
    Q_OBJECT
public:
    explicit w_export(QWidget *parent = nullptr);

    QRadioButton *rb_dpt = nullptr;
    QRadioButton *rb_grp = nullptr;
    QLabel *p_export = nullptr;
    QLabel *st_2 = nullptr;
    QPushButton *cb_export = nullptr;

    // The recommending-unit code shared by the year's projects ("###" when
    // they differ, "" when none has one).
    QString wf_commondeptcode();
    // The export run of the export button.
    void wf_exportfile();
    // The project, with its document, into the transfer database; true when
    // all of it is there and committed.
    bool wf_extractproject(const QString &id);
    // A fresh transfer database with every checked project; true only when
    // every checked project arrived.
    bool wf_preparemov();

protected:
    void onOpen() override;
};
