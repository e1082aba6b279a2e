#pragma once
// The one-row text pages: each edits one long text of the project, held in the
// project's single row of a year table keyed by xm_id.
//
//   w_brief       t_xx_particular.xx_brief     retrieves; first-row rule in
//                                              place of the ancestor's script
//   w_estbkg      t_xx_particular.xx_estbkg    shares w_brief's rows (the tree)
//   w_innovation  t_yy_application.xx_invent   retrieves; ancestor, then rule
//   w_application t_yy_application.xx_application  no rows
//   w_recomadv    t_yj_recomadv.xx_recomadv    retrieves; ancestor, then rule
//
// w_brief and w_estbkg show one row through ShareData: each object carries
// both texts and hides the other page's, so the brief's Update stores both.

#include "zorvan/sections/sectionframe.h"

class QLabel;
class uo_datawindow_base;

namespace sections {

class TextPage : public SectionPage
{
    Q_OBJECT
public:
    uo_datawindow_base *dw_work = nullptr;

protected:
    enum class Retrieve { No, RuleInPlace, RuleAfterAncestor };
    TextPage(const char *stem, const char *table, Retrieve retrieve);

    void onOpen() override;
    // The heading of the award kind, for the pages that set one.
    virtual void setKindHeading() {}
    void finish(QLabel *book, QLabel *picture, QLabel *heading);

private:
    QString m_stem;
    QString m_table;
    Retrieve m_retrieve;
};

} // namespace sections

class w_brief : public sections::TextPage
{
    Q_OBJECT
public:
    w_brief();
    QLabel *p_xmbook, *p_xm2, *st_xm1;
};

class w_estbkg : public sections::TextPage
{
    Q_OBJECT
public:
    w_estbkg();
    QLabel *p_xmbook, *p_xm3, *st_xm2;
};

class w_innovation : public sections::TextPage
{
    Q_OBJECT
public:
    w_innovation();
    QLabel *p_xmbook, *p_xm2, *st_xm2;

protected:
    void setKindHeading() override;
};

class w_application : public sections::TextPage
{
    Q_OBJECT
public:
    w_application();
    QLabel *p_xmbook, *p_xm2, *st_xm2;
};

class w_recomadv : public sections::TextPage
{
    Q_OBJECT
public:
    w_recomadv();
    QLabel *p_xmbook, *p_xm2, *st_heading;

protected:
    void setKindHeading() override;
};
