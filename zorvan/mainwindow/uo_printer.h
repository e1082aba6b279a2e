#pragma once
// The print button of the main toolbar and its click: the nomination document
// of the current project, filled or blank, printed or shown.

#include "pubqeld/buttons/picbtn.h"

#include <QString>

class uo_printer : public uo_picbtn
{
    Q_OBJECT
public:
    explicit uo_printer(QWidget *parent = nullptr);

    // The "clicked" event: the whole print road.
    void ue_print();
};

namespace printroad {

// The print template and the nomination document of an award kind.
QString templatePath(const QString &awardType);
QString documentPath(const QString &awardType);

// Asks the print options (w_print_msg, modal); answers gs_printchoice.
QString askPrintChoice();

} // namespace printroad
