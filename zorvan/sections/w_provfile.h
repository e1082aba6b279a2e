#pragma once
// The attachment-catalogue pages: the project's one row of t_fj_provefile.
// w_provfile is opened by the trees of kinds 2-4; w_provfile1 is the same page
// with the headings of a catalogue of proofs, which nothing opens. Their open
// replaces the frame's: they keep their definition's rectangle and show no
// column prompts.

#include "zorvan/sections/sectionframe.h"

class QLabel;
class uo_datawindow_base;

namespace sections {

class ProvFilePage : public SectionPage
{
    Q_OBJECT
public:
    uo_datawindow_base *dw_work = nullptr;
    QLabel *st_heading = nullptr;

protected:
    ProvFilePage();
    void onOpen() override;
    void finish(QLabel *book, QLabel *picture);
};

} // namespace sections

class w_provfile : public sections::ProvFilePage
{
    Q_OBJECT
public:
    w_provfile();
    QLabel *p_xmbook, *p_xm2;
};

class w_provfile1 : public sections::ProvFilePage
{
    Q_OBJECT
public:
    w_provfile1();
    QLabel *p_xmbook, *p_xm1;
};
