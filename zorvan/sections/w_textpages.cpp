/*
 * Builds the one-text pages: each constructor makes its book, picture, heading and work control,
 * then finish hands them to the frame's layout and, for a retrieving page, hooks the first-row
 * rule to the end of every retrieve. Opening runs the frame's open, the kind's heading, the work
 * control's setup on the page's stem and table, and then the retrieve by the tree's project id.
 */
#include "zorvan/sections/w_textpages.h"

#include "platform/core/globals.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "zorvan/kinds/awardkinds.h"

#include <QLabel>

namespace sections {

TextPage::TextPage(const char *stem, const char *table, Retrieve retrieve)
    : m_stem(QString::fromLatin1(stem)),
      m_table(QString::fromLatin1(table)),
      m_retrieve(retrieve)
{}

void TextPage::finish(QLabel *book, QLabel *picture, QLabel *heading)
{
    m_book = book;
    m_picture = picture;
    m_heading = heading;
    // dw_work must already exist here; every constructor below makes it before calling finish.
    m_body = dw_work;
    // RuleInPlace and RuleAfterAncestor take the same path here: both hook the rule and both
    // retrieve on open.
    if (m_retrieve != Retrieve::No) {
        // The first-row rule. The ancestor's script only refreshes the code
        // helpers, which these one-text objects do not have, so running it
        // first or not at all comes to the same.
        connect(dw_work, &dw::DataWindow::retrieveendEvent, this,
                [this](int, long &) { firstRow(dw_work, rowProjectId()); });
    }
    layoutPage();
}

void TextPage::onOpen()
{
    w_datawindow_prompt::onOpen();
    // Empty unless a page overrides it; w_innovation and w_recomadv rewrite their heading from the
    // award kind.
    setKindHeading();
    setUpWork(dw_work, m_stem, {m_table}, this);
    // Pages with Retrieve::No are set up but fetch no rows of their own; w_estbkg shows the rows
    // w_brief shares.
    if (m_retrieve != Retrieve::No)
        dw_work->retrieve({treeXmid()});
}

} // namespace sections

using sections::TextPage;

w_brief::w_brief() : TextPage("d_brief", "t_xx_particular", Retrieve::RuleInPlace)
{
    dw_work = makeWork<uo_datawindow_base>();
    p_xmbook = makePicture("p_xmbook", "xmbook.bmp");
    p_xm2 = makePicture("p_xm2", "xm2.bmp");
    st_xm1 = makeHeading("st_xm1", QStringLiteral("二、项目简介"));
    finish(p_xmbook, p_xm2, st_xm1);
}

w_estbkg::w_estbkg() : TextPage("d_estbkg", "t_xx_particular", Retrieve::No)
{
    p_xmbook = makePicture("p_xmbook", "xmbook.bmp");
    dw_work = makeWork<uo_datawindow_base>();
    p_xm3 = makePicture("p_xm3", "xm3.bmp");
    st_xm2 = makeHeading("st_xm2", QStringLiteral("四、项目详细内容　1. 立项背景"));
    finish(p_xmbook, p_xm3, st_xm2);
}

w_innovation::w_innovation() : TextPage("d_innovation", "t_yy_application", Retrieve::RuleAfterAncestor)
{
    dw_work = makeWork<uo_datawindow_base>();
    p_xmbook = makePicture("p_xmbook", "xmbook.bmp");
    p_xm2 = makePicture("p_xm2", "xm2.bmp");
    st_xm2 = makeHeading("st_xm2", QStringLiteral("三、主要创新点"));
    finish(p_xmbook, p_xm2, st_xm2);
}

void w_innovation::setKindHeading()
{
    // The label's current text goes to kinds::heading with the class name, and onOpen calls this
    // on every open.
    st_xm2->setText(kinds::heading(className(), st_xm2->text()));
}

w_application::w_application() : TextPage("d_application", "t_yy_application", Retrieve::No)
{
    p_xmbook = makePicture("p_xmbook", "xmbook.bmp");
    dw_work = makeWork<uo_datawindow_base>();
    p_xm2 = makePicture("p_xm2", "xm2.bmp");
    st_xm2 = makeHeading("st_xm2", QStringLiteral("应用情况"));
    finish(p_xmbook, p_xm2, st_xm2);
}

w_recomadv::w_recomadv() : TextPage("d_recomadv", "t_yj_recomadv", Retrieve::RuleAfterAncestor)
{
    p_xmbook = makePicture("p_xmbook", "xmbook.bmp");
    dw_work = makeWork<uo_datawindow_base>();
    p_xm2 = makePicture("p_xm2", "xm2.bmp");
    st_heading = makeHeading("st_heading", QStringLiteral("推荐单位意见"));
    finish(p_xmbook, p_xm2, st_heading);
}

void w_recomadv::setKindHeading()
{
    st_heading->setText(kinds::heading(className(), st_heading->text()));
}
