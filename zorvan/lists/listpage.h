#pragma once
// The frame of the three list pages (main finishers, main finishing units,
// recommending experts): a free-form list dw_work with one row per person,
// unit or expert of the current project, numbered in its number column, and
// the buttons cb_add (a new row with the next free number), cb_save (check the
// list, rebuild its chapter in the section tree, bring the summaries up to
// date) and cb_delete (remove the current row and send the list's changes,
// uncommitted, to the database).
//
// Each page keeps its own chapter of the section tree (wf_refreshtree): the
// chapter item is replaced at the same place and carries one row item per
// row, "<number, right-aligned> <name>", and the row count in its label.
//
// After every retrieve: the experts are renumbered, the chapter rebuilt, an
// empty list given one first row numbered 1, and the summaries written.

#include "zorvan/kinds/awardkinds.h"
#include "zorvan/lists/numbering.h"
#include "zorvan/sections/sectionframe.h"
#include "zorvan/shell/calls.h"

class QAbstractButton;
class QLabel;
class uo_datawindow_base;
class uo_xm_dirtree;

namespace lists {

class ListPage : public sections::SectionPage, public shell::ListPageCalls
{
    Q_OBJECT
public:
    uo_datawindow_base *dw_work = nullptr;
    QAbstractButton *cb_save = nullptr;
    QAbstractButton *cb_add = nullptr;
    QAbstractButton *cb_delete = nullptr;

    const kinds::ListFacts &def() const { return m_def; }

    // The next free number of the list.
    qint64 nextNumber() const;
    // The numbers of the rows now in dw_work, in row order.
    QList<Number> numbers() const;
    // Rebuilds the page's chapter in the section tree from dw_work.
    void wf_refreshtree() override;

    // The click handlers.
    void cb_add_clicked();
    virtual void cb_save_clicked();
    void cb_delete_clicked();

    // The chapter label of the award kind without a count; empty for a kind
    // whose tree has no such chapter.
    QString plainLabel() const;

protected:
    // The page's class names its list.
    explicit ListPage(const char *page);

    // Connects the buttons and the list once the page has made its controls.
    void wire();

    void onOpen() override;

    // Heading written by the open before the binding / after the retrieve.
    virtual void headingBeforeBinding() {}
    virtual void headingAfterRetrieve() {}
    // The heading the refresh writes (units and experts), and its text under
    // the award kind (null: none).
    virtual QLabel *refreshHeading() const { return nullptr; }
    QString refreshHeadingText() const;
    // Whether an empty list still shows the page turner at the refresh.
    virtual bool turnerWhenEmpty() const { return true; }
    // Experts: the rows numbered 1, 2, 3 ... in row order.
    virtual bool renumbers() const { return false; }
    // The summary that follows a retrieve and a passing check, written only
    // where the award kind has the page the summary goes to.
    void summaries();
    virtual void writeSummaries() {}
    // Puts the chapter label into `heading` where the kind has one.
    void headingFromLabel(QLabel *heading) const;
    // The delete's question: title, text and icon for a named row.
    virtual int askDelete(const QString &name) = 0;

    // The steps after every retrieve of dw_work.
    void afterRetrieve();
    // zj_no := row position, for every row.
    void renumber();
    // The limit test of a number; false when refused (told).
    bool passLimit(const Number &number) const;
    // The largest number of the list, or null.
    Number largestNumber() const;

private:
    const kinds::ListFacts &m_def;
};

} // namespace lists
