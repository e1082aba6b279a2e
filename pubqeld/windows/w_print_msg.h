#pragma once
// The print-options window: print or preview, blank or filled form. Modal; its
// answer is the two-character code in gs_printchoice ("00" cancelled, "10"
// print blank, "11" print filled, "20" preview blank, "21" preview filled).
//
//   windows::openModal<w_print_msg>();   // returns after the window closed
//   if (gs_printchoice == "00") return;

#include "platform/ui/window.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

class w_print_msg : public Window
{
    Q_OBJECT
public:
    explicit w_print_msg(QWidget *parent = nullptr);

    QCheckBox *cbx_bktable = nullptr;
    QRadioButton *rb_print = nullptr;
    QRadioButton *rb_prieve = nullptr;
    QLabel *p_report = nullptr;
    QPushButton *cb_cancle = nullptr;
    QPushButton *cb_ok = nullptr;
    QFrame *ln_1 = nullptr;
    QFrame *ln_2 = nullptr;

    // The clicked events of the two buttons.
    void cb_cancle_clicked();
    void cb_ok_clicked();

protected:
    void onOpen() override;
};
