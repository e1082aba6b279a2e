#pragma once
// The frame that the section pages share.
//
// A section page descends from w_datawindow_prompt. Its standing controls are
// the data-entry DataWindow dw_work, the book picture p_xmbook, a second
// picture and a heading; the page creates them in its own order (children
// keep the order of creation, as the window's control array does).
//
// Opening a data page: the page's DataObject is its stem followed by the award
// kind, bound to the year tables and set up from the column dictionary, then
// retrieved with the section tree's current project. The first-row rule gives
// a page whose retrieve brought no row one new row for the current project
// (gs_guid while there is none).
//
// The pages reach the current project only through the section tree
// (w_xm_main.uo_content.tv_dir); a missing main window, pane or tree is the
// runtime's null-object error.

#include "pubqeld/dataentry/w_datawindow_base.h"

#include <QPointer>
#include <QString>

class QLabel;
class QAbstractButton;
namespace dataentry {
class EntryDataWindow;
}

namespace sections {

// The section tree's is_xmid: the current project, "" while none.
QString treeXmid();
// The id that rows made for the current project carry: is_xmid, or gs_guid
// while it is "" (a null id stays null).
QString rowProjectId();

// The DataObject of the stem under the award kind, bound to the year's tables on gtr_work,
// set up from the dictionary with page as host. Results are not examined.
void setUpWork(dataentry::EntryDataWindow *dw, const QString &stem, const QStringList &tables, w_datawindow_base *page);
// The page colour behind the fields, so that the white fields stand out.
void paintPage(dw::DataWindow *dw);
// The first-row rule: when dw holds no row, one new row whose xm_id is id.
void firstRow(dw::DataWindow *dw, const QString &id);

// Binds every drop-down list column of dw to the year's code table and loads it.
void loadDropDowns(dw::DataWindow *dw);

// The base of the section pages: the picture and heading helpers and the
// standard layout (pictures and heading along the top, the body below, down
// to the prompt strip, buttons at the top right).
class SectionPage : public w_datawindow_prompt
{
    Q_OBJECT
public:
    explicit SectionPage(QWidget *parent = nullptr);

protected:
    // A picture control named name showing ../pic/<file>.
    QLabel *makePicture(const char *name, const char *file);
    // A static text with the heading font.
    QLabel *makeHeading(const char *name, const QString &text);
    // A command button with a caption.
    QAbstractButton *makeButton(const char *name, const QString &caption);
    // A DataWindow control of class DW named dw_work (or name).
    template <class DW>
    DW *makeWork(const char *name = "dw_work")
    {
        auto *dw = new DW(this);
        dw->setObjectName(QString::fromLatin1(name));
        return dw;
    }

    // The placement, in layout units. The body is the page's main control;
    // bodyHeight 0 fills the page down to the prompt strip.
    QLabel *m_book = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_heading = nullptr;
    QWidget *m_body = nullptr;
    int m_bodyTop = 300;
    int m_bodyHeight = 0;
    QList<QAbstractButton *> m_buttons;

    // A free-form body that holds several rows (the base page's projects, a
    // list's persons or units) shows one row at a time: its row is made at
    // least as tall as the body, so the neighbouring rows' fields never show
    // (and are never typed into) beside the current one's. Called once the
    // DataWindow object is set; the layout keeps it so.
    void oneRowAtATime();

    void resizeEvent(QResizeEvent *e) override;
    virtual void layoutPage();

private:
    void fitRowToBody();
    bool m_oneRow = false;
};

} // namespace sections
