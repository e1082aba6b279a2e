#pragma once
// The fill-in guide window: a help page built like the section pages, whose
// body is a read-only edit with the guide text of the current award kind.

#include "pubqeld/dataentry/w_datawindow_base.h"

class QLabel;
class QPlainTextEdit;

class w_guide : public w_datawindow_prompt
{
    Q_OBJECT
public:
    explicit w_guide(QWidget *parent = nullptr);

    QLabel *p_xmbook = nullptr;
    dw::DataWindow *dw_work = nullptr;
    QLabel *p_xm1 = nullptr;
    QLabel *st_xm1 = nullptr;
    QPlainTextEdit *mle_help = nullptr;

protected:
    // Replaces the ancestor's open: one empty row in dw_work, then the text.
    void onOpen() override;
    void resizeEvent(QResizeEvent *e) override;
};
