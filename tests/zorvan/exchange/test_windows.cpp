// The two exchange windows as the user meets them: what they list and show
// when they open, the check buttons, the header sort, the choice of medium,
// the unit type-ahead, the zip controls' messages, the run's refusals, and
// closing through the main window's toggle.

#include "exchangefixture.h"

#include "platform/os/workfolder.h"
#include "platform/registry/settings.h"
#include "platform/zip/zipcontrol.h"
#include "pubqeld/buttons/picbtn.h"
#include "zorvan/exchange/w_export.h"
#include "zorvan/exchange/w_import.h"
#include "zorvan/exchange/waitmessage.h"
#include "zorvan/mainwindow/w_loadon.h"
#include "zorvan/shell/calls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

using namespace exchangetest;

namespace {

class WindowsTest : public ExchangeTest
{
protected:
    // Replaces every row of the list under a.page with the given rows. Each row holds at most five
    // strings, matched by position to xm_id, xm_name, xm_dptsndip, xm_grpsndip and bm_deptcode;
    // columns past a row's last string are left unset, so a two-string row sets only the id and
    // the name. The string "<null>" becomes a null QVariant rather than the text itself.
    void setBaseRows(const QList<QStringList> &rows)
    {
        // xm_id, xm_name, xm_dptsndip, xm_grpsndip, bm_deptcode (null written as "<null>")
        dw::DataWindow *d = a.page->dw_work;
        // Emptying first means the list holds exactly the rows passed, and an empty list of rows
        // leaves no rows at all.
        d->reset();
        for (const QStringList &r : rows) {
            const int row = d->insertRow(0);
            const char *cols[] = {"xm_id", "xm_name", "xm_dptsndip", "xm_grpsndip", "bm_deptcode"};
            for (int i = 0; i < r.size(); ++i)
                d->setItem(row, QLatin1String(cols[i]), r[i] == QLatin1String("<null>") ? QVariant() : QVariant(r[i]));
        }
    }
    // Reads one column as strings from row 1 through rowCount() inclusive, since the list's rows
    // count from 1; a list with no rows gives an empty list.
    QStringList column(dw::DataWindow *d, const char *name)
    {
        QStringList out;
        for (int r = 1; r <= d->rowCount(); ++r)
            out << d->getItemString(r, QLatin1String(name));
        return out;
    }
};

// The export window's opening state, then its check buttons, its header sort and its choice of
// medium, all on one window.
TEST_F(WindowsTest, ExportListsTheYearsProjectsWithTheirFirstCheckMarks)
{
    // Of these six rows, the one with a null id and the one with a blank id are expected to be
    // left out. P1's name, padded with spaces, is expected back trimmed.
    setBaseRows({{"<null>", "无编号"},
                 {"  ", "空编号"},
                 {"P1", "  项目一  ", "x", "<null>"},
                 {"P2", "项目二", "  ", "10.0.0.1"},
                 {"P3", "项目三", "<null>", "10.0.0.1"},
                 {"P4", "项目四", "10.0.0.2", "10.0.0.1"}});
    // The rows are set before opening, so the list the window shows is built from them when it
    // opens.
    auto *w = windows::open<w_export>();
    EXPECT_EQ(column(w->dw_work, "xm_id"), (QStringList{"P1", "P2", "P3", "P4"}));
    EXPECT_EQ(column(w->dw_work, "xm_name"), (QStringList{"项目一", "项目二", "项目三", "项目四"}));
    // Only P1 and P2 start checked. P1 has "x" and a null, P2 has blanks and an address, P3 has a
    // null and an address, P4 has two addresses.
    EXPECT_EQ(column(w->dw_work, "xm_checked"), (QStringList{"1", "1", "0", "0"}));
    EXPECT_EQ(column(w->dw_work, "xm_sended"), (QStringList{"0", "0", "0", "0"}));
    EXPECT_EQ(w->sle_expfile->text(), a.path(QStringLiteral("/EXP/JB.DAT")));
    EXPECT_FALSE(w->hpb_zipprocess->isVisible());
    // The prompt pointer starts on dw_prompt, which holds one row of help text.
    EXPECT_EQ(w->idw_prompt, w->dw_prompt);
    ASSERT_EQ(w->dw_prompt->rowCount(), 1);
    const QString help = w->dw_prompt->getItemString(1, QStringLiteral("prompt"));
    EXPECT_TRUE(help.startsWith(QStringLiteral("【数据导出】\n")));
    EXPECT_TRUE(help.endsWith(QLatin1Char('\n')));
    // Six newlines in all, the last one ending the text, against four and no trailing newline in
    // the import window's help.
    EXPECT_EQ(help.count(QLatin1Char('\n')), 6);

    // Check all and none reset the marks of an earlier run.
    w->dw_work->setItem(1, QStringLiteral("xm_sended"), QStringLiteral("1"));
    w->checkAllClicked();
    EXPECT_EQ(column(w->dw_work, "xm_checked"), (QStringList{"1", "1", "1", "1"}));
    EXPECT_EQ(column(w->dw_work, "xm_sended"), (QStringList{"0", "0", "0", "0"}));
    w->checkNoneClicked();
    EXPECT_EQ(column(w->dw_work, "xm_checked"), (QStringList{"0", "0", "0", "0"}));

    // The header sort: ascending, descending, ascending; another label starts ascending.
    EXPECT_EQ(w->workClicked(0, QStringLiteral("xm_name_t")), 1);
    EXPECT_EQ(w->dw_work->dataStore()->sortCriteria(), QStringLiteral("xm_name A"));
    // A second click on the same label turns the order to descending. A third turns it back to
    // ascending.
    w->workClicked(0, QStringLiteral("xm_name_t"));
    EXPECT_EQ(w->is_sortorder, QStringLiteral("D"));
    // Texts sort in pinyin order: yi, si, san, er.
    EXPECT_EQ(column(w->dw_work, "xm_id"), (QStringList{"P1", "P4", "P3", "P2"}));
    w->workClicked(0, QStringLiteral("xm_name_t"));
    EXPECT_EQ(w->is_sortorder, QStringLiteral("A"));
    // A different label starts ascending even though the last order on xm_name was already
    // ascending.
    w->workClicked(0, QStringLiteral("xm_id_t"));
    EXPECT_EQ(w->is_sortcolumn, QStringLiteral("xm_id"));
    EXPECT_EQ(w->is_sortorder, QStringLiteral("A"));
    // A click on a data column returns 0, whether on row 2 or on row 0, so only the "_t" labels
    // sort.
    EXPECT_EQ(w->workClicked(2, QStringLiteral("xm_name")), 0);
    EXPECT_EQ(w->workClicked(0, QStringLiteral("xm_name")), 0);

    // The medium: the path and the browse button only for a file.
    w->rb_adriver->setChecked(true);
    w->driveClicked();
    EXPECT_FALSE(w->sle_expfile->isVisible());
    EXPECT_FALSE(w->uo_browse->isVisible());
    w->rb_dir->setChecked(true);
    w->dirClicked();
    EXPECT_TRUE(w->sle_expfile->isVisible());
    // Back on a file, the path field shows the same default package path as on opening.
    EXPECT_EQ(w->sle_expfile->text(), a.path(QStringLiteral("/EXP/JB.DAT")));
    delete w;
}

// The window opens before the rows are set. The results still change with each setBaseRows, so
// wf_commondeptcode reads the list as it is when called, not a copy taken at opening.
TEST_F(WindowsTest, CommonUnitCode)
{
    auto *w = windows::open<w_export>();
    // Codes 110, blank, 110 and 12 are expected to give 110. Codes 110 and 120 give "###", and no
    // rows give a null QString.
    setBaseRows(
        {{"1", "a", "", "", "110"}, {"2", "b", "", "", ""}, {"3", "c", "", "", "110"}, {"4", "d", "", "", "12"}});
    EXPECT_EQ(w->wf_commondeptcode(), QStringLiteral("110"));
    setBaseRows({{"1", "a", "", "", "110"}, {"2", "b", "", "", "120"}});
    EXPECT_EQ(w->wf_commondeptcode(), QStringLiteral("###"));
    setBaseRows({});
    EXPECT_EQ(w->wf_commondeptcode(), QString());
    delete w;
}

// Four runs, each refused before anything is written: none checked, two checked, a blank path, and
// a removable medium that is not there.
TEST_F(WindowsTest, ExportRunRefusals)
{
    setBaseRows({{"P1", "一"}, {"P2", "二"}});
    auto *w = windows::open<w_export>();
    w->checkNoneClicked();
    w->wf_exportfile();
    // With both rows checked, the run is refused because one run exports one project only.
    w->checkAllClicked();
    w->wf_exportfile();
    w->dw_work->setItem(2, QStringLiteral("xm_checked"), QStringLiteral("0"));
    // Spaces alone count as no path, with only row 1 checked.
    w->sle_expfile->setText(QStringLiteral("   "));
    w->wf_exportfile();
    // No medium in drive A: the prompt, and Cancel ends the run.
    ASSERT_TRUE(settings::setValue(settings::RemovableMedia, env->root() + QStringLiteral("/no-medium")));
    w->rb_adriver->setChecked(true);
    // The answers are queued in order for the two insert-disk prompts. The first, 1, brings the
    // prompt back; the second, 2, is the Cancel that ends the run.
    ui::script::pushAnswer(1);
    ui::script::pushAnswer(2);
    w->wf_exportfile();
    const QList<ui::ShownBox> boxes = ui::script::boxes();
    // One box each for the first three runs and two prompts for the last, five in all.
    ASSERT_EQ(boxes.size(), 5);
    EXPECT_EQ(boxes[0].title, QStringLiteral("电子版推荐书主件导出"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("请选择要导出的项目!"));
    EXPECT_EQ(boxes[1].text, QStringLiteral("一次只能导出一个项目的电子版推荐书主件!"));
    EXPECT_EQ(boxes[2].text, QStringLiteral("请指定输出文件！"));
    EXPECT_EQ(boxes[3].text, QStringLiteral("请插入第 1 号软盘"));
    EXPECT_EQ(boxes[3].buttons, ui::Buttons::OKCancel);
    EXPECT_EQ(boxes[4].text, QStringLiteral("请插入第 1 号软盘"));
    // A refused run leaves no VNMOV.DB in the DAT folder.
    EXPECT_FALSE(QFile::exists(a.path(QStringLiteral("/DAT/VNMOV.DB"))));
    delete w;
}

// The zip controls' signals emitted by hand, to check what the export window and then the import
// window show for each one.
TEST_F(WindowsTest, ZipControlMessages)
{
    auto *w = windows::open<w_export>();
    // The percentage once, and the bar at it.
    for (int percent : {45, 100, 0}) {
        Q_EMIT w->ole_zip->progress(percent);
        EXPECT_EQ(w->st_process->text(), QString::number(percent) + QLatin1Char('%'));
        EXPECT_EQ(w->hpb_zipprocess->value(), percent);
    }
    // Code 420 shows the window's own disk-error text with a stop icon, and the text the control
    // passed ("x") is not shown. Code 130 shows the control's text as it came.
    Q_EMIT w->ole_zip->error(420, QStringLiteral("x"));
    Q_EMIT w->ole_zipnr->error(130, QStringLiteral("控件自己的说明"));
    w->rb_adriver->setChecked(true);
    ui::script::pushAnswer(1);
    // With drive A chosen, the next-disk request asks for disk 3 by number, and answer 1 leaves
    // the zip's abort flag clear.
    Q_EMIT w->ole_zip->nextDisk(3);
    EXPECT_FALSE(w->ole_zip->abort);
    w->rb_dir->setChecked(true);
    ui::script::pushAnswer(2);
    // With a file chosen, the request from ole_zipnr shows the invalid-file-name box. It is
    // ole_zip, not ole_zipnr, whose abort flag is then set, and usetempfile stays false.
    Q_EMIT w->ole_zipnr->nextDisk(2);
    EXPECT_TRUE(w->ole_zip->abort);
    EXPECT_FALSE(w->ole_zip->usetempfile);
    EXPECT_FALSE(w->ole_zipnr->abort);
    const QList<ui::ShownBox> boxes = ui::script::boxes();
    ASSERT_EQ(boxes.size(), 4);
    EXPECT_EQ(boxes[0].title, QStringLiteral("项目数据导出"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("磁盘错误！"));
    EXPECT_EQ(boxes[0].icon, ui::Icon::StopSign);
    EXPECT_EQ(boxes[1].text, QStringLiteral("控件自己的说明"));
    EXPECT_EQ(boxes[2].title, QStringLiteral("数导出据"));
    EXPECT_EQ(boxes[2].text, QStringLiteral("请插入第 3 号软盘!"));
    EXPECT_EQ(boxes[3].text, QStringLiteral("指定输出文件名无效)!"));
    delete w;

    // The import window's boxes speak of the import.
    ui::script::clear();
    auto *r = windows::open<w_import>();
    Q_EMIT r->ole_zip->progress(100);
    EXPECT_EQ(r->st_process->text(), QStringLiteral("100%"));
    // In the import window, code 150 shows the disk-full text and code 130 again shows the
    // control's own text. Both boxes carry the import title, whichever control raised them.
    Q_EMIT r->ole_zipnr->error(150, QStringLiteral("x"));
    Q_EMIT r->ole_zip->error(130, QStringLiteral("控件自己的说明"));
    ASSERT_EQ(ui::script::boxes().size(), 2);
    for (const ui::ShownBox &box : ui::script::boxes())
        EXPECT_EQ(box.title, QStringLiteral("项目数据导入"));
    EXPECT_EQ(shownTexts(), (QStringList{QStringLiteral("磁盘已满！"), QStringLiteral("控件自己的说明")}));
    delete r;
}

// The units of the year are replaced by two known rows and committed before opening, so the
// window's unit list is built from exactly these.
TEST_F(WindowsTest, ImportOpensEmptyWithTheUnitsOfTheYear)
{
    // execute and commit return 0 on success, so each step is asserted before the window is
    // opened.
    ASSERT_EQ(a.work->execute(QStringLiteral("DELETE FROM T_BM_RECOMDEPT2004")), 0);
    ASSERT_EQ(a.work->execute(QStringLiteral(
                  "INSERT INTO T_BM_RECOMDEPT2004 (ST_CODE, ST_CHDESCR) VALUES ('001', '北京市科学技术委员会  ')")),
              0);
    ASSERT_EQ(a.work->execute(QStringLiteral(
                  "INSERT INTO T_BM_RECOMDEPT2004 (ST_CODE, ST_CHDESCR) VALUES ('002', '上海市科学技术委员会')")),
              0);
    ASSERT_EQ(a.work->commit(), 0);
    auto *w = windows::open<w_import>();
    EXPECT_EQ(w->dw_work->rowCount(), 0);
    EXPECT_EQ(w->ole_zip->extractdirectory, a.path(QStringLiteral("/IMP")));
    EXPECT_EQ(w->sle_expfile->text(), a.path(QStringLiteral("/EXP/JB.DAT")));
    const QString help = w->dw_prompt->getItemString(1, QStringLiteral("prompt"));
    EXPECT_EQ(help.count(QLatin1Char('\n')), 4);
    EXPECT_FALSE(help.endsWith(QLatin1Char('\n')));
    // An "all units" entry comes first, then one "code description" entry per unit. The first
    // unit's trailing spaces are trimmed in its entry.
    ASSERT_EQ(w->ddlb_dept->count(), 3);
    EXPECT_EQ(w->ddlb_dept->itemText(0), QStringLiteral("*** 全部推荐单位"));
    EXPECT_EQ(w->ddlb_dept->itemText(1), QStringLiteral("001 北京市科学技术委员会"));
    EXPECT_EQ(w->ddlb_dept->itemText(2), QStringLiteral("002 上海市科学技术委员会"));
    // The current text is a placeholder that is not one of the three items.
    EXPECT_EQ(w->ddlb_dept->currentText(), QStringLiteral("请选择推荐部门..."));

    // Each pair is the typed text and the index it should select. "002" matches by code, "bj" and
    // "sh" by pinyin initials, and "qb" the all-units entry. The unmatched "zzz" is expected at
    // index 2.
    const QList<QPair<QString, int>> typed{{"002", 2}, {"bj", 1}, {"sh", 2}, {"qb", 0}, {"zzz", 2}};
    for (const auto &t : typed) {
        w->ddlb_dept->setEditText(t.first);
        w->deptTypeAhead();
        EXPECT_EQ(w->ddlb_dept->currentIndex(), t.second) << t.first.toStdString();
        // After each type-ahead the edit text is replaced by the full text of the selected item.
        EXPECT_EQ(w->ddlb_dept->currentText(), w->ddlb_dept->itemText(t.second));
    }

    // Nothing listed yet: the import button meets an empty list.
    w->wf_importchecked(false);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("请选择要导入的项目!")});
    // A blank path: the list is emptied and nothing is unpacked.
    w->sle_expfile->setText(QStringLiteral("  "));
    w->wf_unpackfile();
    EXPECT_EQ(ui::script::boxes().last().title, QStringLiteral("项目数据导出"));
    EXPECT_EQ(ui::script::boxes().last().text, QStringLiteral("请指定输出文件！"));
    // A package that is not there: the zip control's message alone.
    ui::script::clear();
    // A package path that does not exist gives only the zip control's not-found message, and the
    // import button stays disabled.
    w->sle_expfile->setText(a.path(QStringLiteral("/EXP/none.DAT")));
    w->wf_unpackfile();
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("没有找到指定的ZIP文件！")});
    EXPECT_FALSE(w->cb_import->isEnabled());
    delete w;
}

// Hidden work folders of the three prefixes are created with content, beside a user's file that
// must survive.
TEST_F(WindowsTest, OpeningRemovesWorkFoldersOfInterruptedRuns)
{
    for (const char *d : {"/DAT/.export-abc123", "/IMP/.package-abc123", "/IMP/.project-abc123/x"})
        QDir().mkpath(a.path(QLatin1String(d)));
    ASSERT_TRUE(writeFile(a.path(QStringLiteral("/IMP/.package-abc123/VNMOV.DB")), "old"));
    ASSERT_TRUE(writeFile(a.path(QStringLiteral("/IMP/keep.txt")), "the user's"));
    // One in use (by another copy of the program) stays.
    const osfiles::WorkFolder used(a.path(QStringLiteral("/IMP/.project-")));
    ASSERT_TRUE(writeFile(used.filePath(QStringLiteral("NR.CPY")), "in use"));
    delete windows::open<w_import>();
    // Hidden is needed in the filter because the work folders' names start with a dot. Only the
    // folder in use and keep.txt remain in IMP.
    EXPECT_EQ(QDir(a.path(QStringLiteral("/IMP"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QFileInfo(used.path()).fileName(), QStringLiteral("keep.txt")}));
    EXPECT_EQ(readFile(used.filePath(QStringLiteral("NR.CPY"))), QByteArray("in use"));
    // Opening the import window also clears an export work folder under DAT, and opening the
    // export window clears a new one.
    EXPECT_FALSE(QDir(a.path(QStringLiteral("/DAT/.export-abc123"))).exists());
    QDir().mkpath(a.path(QStringLiteral("/DAT/.export-def456")));
    delete windows::open<w_export>();
    EXPECT_FALSE(QDir(a.path(QStringLiteral("/DAT/.export-def456"))).exists());
}

// wf_newxmid is fed a standalone list built on d_importlist, so each case controls exactly which
// numbers are taken.
TEST_F(WindowsTest, NewProjectNumbers)
{
    auto *w = windows::open<w_import>();
    dw::DataWindow list;
    list.setDataObject(QStringLiteral("d_importlist"));
    // Each case pairs the numbers in use with the expected new one, the lowest free three-digit
    // suffix from 001 up. For example, 001, 002 and 004 give 003, and 998 and 999 give 001.
    const QList<QPair<QStringList, QString>> cases{
        {{}, "2004001"},
        {{"2004001", "2004002", "2004004"}, "2004003"},
        {{"2004002", "2004003"}, "2004001"},
        {{"2004001", "2004002"}, "2004003"},
        {{"2004001"}, "2004002"},
        {{"2004001", "2004999"}, "2004002"},
        {{"2004998", "2004999"}, "2004001"},
    };
    for (const auto &c : cases) {
        list.reset();
        for (const QString &id : c.first)
            list.setItem(list.insertRow(0), QStringLiteral("xm_id"), id);
        EXPECT_EQ(w->wf_newxmid(&list), c.second) << c.first.join(QLatin1Char(',')).toStdString();
    }
    list.reset();
    for (const char *id : {"2004000", "2004001"})
        list.setItem(list.insertRow(0), QStringLiteral("xm_id"), QString::fromLatin1(id));
    // This fills suffixes 002 through 999 with arg's zero padding, so i = 7 gives 2004007.
    // Together with the two above, every suffix from 000 to 999 is taken.
    for (int i = 2; i <= 999; ++i)
        list.setItem(list.insertRow(0), QStringLiteral("xm_id"),
                     QStringLiteral("2004%1").arg(i, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(w->wf_newxmid(&list), QStringLiteral("2004000"));
    delete w;
}

// The main window's import and export toggles, as far as the exchange needs them.
class MainStandIn : public Window
{
public:
    // Two toggle buttons are made under the names the exchange windows look for. A click that
    // leaves a button up closes the matching window found by name: uo_gather closes w_import, and
    // uo_scatter closes w_export.
    MainStandIn()
    {
        for (const char *name : {"uo_gather", "uo_scatter"}) {
            auto *b = new uo_picbtn(this);
            b->setObjectName(QLatin1String(name));
            b->of_settogglebutton(QStringLiteral("x"), QString());
            connect(b, &PictureButton::clicked, this, [this, b] {
                ++clicks;
                if (!b->ib_down()) {
                    if (Window *w =
                            windows::find(b->objectName() == QLatin1String("uo_gather") ? QStringLiteral("w_import")
                                                                                        : QStringLiteral("w_export")))
                        w->close();
                }
            });
        }
        windows::rememberAs(QStringLiteral("w_xm_main"), this);
    }
    // This counts every click on either button, whether or not a window was closed.
    int clicks = 0;
};

// Three ways of closing, each through the main window's toggle: the close button with the toggle
// down, the close button with it up, and a plain close() with it down.
TEST_F(WindowsTest, CloseReleasesTheMainWindowsToggle)
{
    MainStandIn main;
    auto *gather = main.findChild<PictureButton *>(QStringLiteral("uo_gather"));
    gather->of_toggle();
    ASSERT_TRUE(gather->ib_down());
    // The QPointer turns null once the window is deleted, which is how the test sees that the
    // close went through.
    QPointer<w_import> w = windows::open<w_import>();
    w->closeClicked();
    // The closed window is deleted later, so pending deferred deletions are flushed before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(gather->ib_down());
    EXPECT_EQ(main.clicks, 1);

    // Released already (the toggle was not down): still closes, never flips it down.
    QPointer<w_export> e = windows::open<w_export>();
    e->closeClicked();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(e.isNull());
    // The scatter button was never pressed down, and closing the export window leaves it up.
    EXPECT_FALSE(main.findChild<PictureButton *>(QStringLiteral("uo_scatter"))->ib_down());

    // Closed by the window manager while the toggle is down: the same road.
    gather->of_toggle();
    w = windows::open<w_import>();
    w->close();
    // A plain close() does not delete the window at once. Queued events get 20 ms to run before
    // deferred deletions are flushed.
    EXPECT_FALSE(w.isNull());
    QTest::qWait(20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_FALSE(gather->ib_down());
    EXPECT_EQ(main.clicks, 3);
}

// The parts of the main window that the import run refreshes, through the
// routines they offer the shell.
class RefreshedList : public QObject, public shell::ProjectListCalls
{
    Q_OBJECT
public:
    // Records each refill request's rebuild flag, in order.
    void of_filllist(bool rebuild) override { fills << rebuild; }
    QList<bool> fills;
};

class RefreshedTree : public QObject, public shell::SectionTreeCalls
{
    Q_OBJECT
public:
    // Always reports 2004001 as the current project. The test below expects that number to be the
    // one reopened.
    QString of_getcurxmid() override { return QStringLiteral("2004001"); }
    void of_openxm(const QString &id) override { opened << id; }
    QStringList opened;
};

class RefreshedMain : public Window, public shell::MainWindowCalls
{
    Q_OBJECT
public:
    // The list and tree are made in the member initialisers and then parented here, so they are
    // deleted with the window. They are named tv_allxm and tv_dir under the window registered as
    // w_xm_main.
    RefreshedMain()
    {
        list->setParent(this);
        tree->setParent(this);
        list->setObjectName(QStringLiteral("tv_allxm"));
        tree->setObjectName(QStringLiteral("tv_dir"));
        windows::rememberAs(QStringLiteral("w_xm_main"), this);
    }
    // Both overrides append to one list, so the test checks the order of the calls as well as
    // their arguments.
    void wf_setnavbuttons() override { calls << QStringLiteral("nav"); }
    void afterImport(qint64 projects) override { calls << QStringLiteral("imported %1").arg(projects); }
    RefreshedList *list = new RefreshedList;
    RefreshedTree *tree = new RefreshedTree;
    QStringList calls;
};

// A package exported from one project under a is imported after activate(b), with the recording
// main window registered.
TEST_F(WindowsTest, ImportRunRefreshesTheMainWindow)
{
    seedProject(a, QStringLiteral("2004001"), QStringLiteral("项目一"));
    const QString pkg = a.path(QStringLiteral("/EXP/JB.DAT"));
    auto *e = windows::open<w_export>();
    e->sle_expfile->setText(pkg);
    e->wf_exportfile();
    delete e;
    activate(b);
    RefreshedMain main;
    auto *w = windows::open<w_import>();
    w->sle_expfile->setText(pkg);
    w->wf_unpackfile();
    w->wf_importchecked(false);
    delete w;
    // Exactly one refill, with rebuild true; the tree reopens the project it reported as current.
    EXPECT_EQ(main.list->fills, QList<bool>{true});
    EXPECT_EQ(main.tree->opened, QStringList{QStringLiteral("2004001")});
    // afterImport gets the number of projects imported, and it comes before the navigation buttons
    // are reset.
    EXPECT_EQ(main.calls, (QStringList{QStringLiteral("imported 1"), QStringLiteral("nav")}));
    EXPECT_EQ(b.page->dw_work->rowCount(), 1);
}

// Only the first of two projects is checked, so the package holds one project and the import lists
// a single row.
TEST_F(WindowsTest, ImportRunShowsProgressAndMarksTheImportedRows)
{
    seedProject(a, QStringLiteral("2004001"), QStringLiteral("项目一"));
    seedProject(a, QStringLiteral("2004002"), QStringLiteral("项目二"));
    // Export both in turn, then list the second package in B with one more row.
    const QString pkg = a.path(QStringLiteral("/EXP/JB.DAT"));
    auto *e = windows::open<w_export>();
    e->checkNoneClicked();
    e->dw_work->setItem(1, QStringLiteral("xm_checked"), QStringLiteral("1"));
    e->sle_expfile->setText(pkg);
    e->wf_exportfile();
    delete e;
    activate(b);
    ui::script::clear();
    auto *w = windows::open<w_import>();
    w->sle_expfile->setText(pkg);
    w->wf_unpackfile();
    ASSERT_EQ(w->dw_work->rowCount(), 1);
    EXPECT_EQ(column(w->dw_work, "xm_checked"), QStringList{QStringLiteral("1")});
    EXPECT_EQ(column(w->dw_work, "xm_recieved"), QStringList{QStringLiteral("0")});
    EXPECT_TRUE(w->cb_import->isEnabled());
    QStringList waits, counters;
    QList<int> bars;
    ui::script::onBox([&](const ui::ShownBox &) {});
    // Samples the wait message, the counter text and the bar value at each progress signal of
    // ole_zipnr, so they are seen during the run rather than after it.
    QObject::connect(w->ole_zipnr, &ZipControl::progress, [&](int) {
        waits << exchange::currentWaitMessage();
        counters << w->st_process->text();
        bars << w->hpb_zipprocess->value();
    });
    w->wf_importchecked(false);
    ASSERT_FALSE(waits.isEmpty());
    // The first sample reads "1/1": the first project of one.
    EXPECT_EQ(waits.first(), QStringLiteral("正在导入项目: 1/1"));
    // Once the run ends the wait message is cleared, the row is marked as received, the bar is
    // hidden and the check-all button is shown again.
    EXPECT_EQ(exchange::currentWaitMessage(), QString());
    EXPECT_EQ(column(w->dw_work, "xm_recieved"), QStringList{QStringLiteral("1")});
    EXPECT_FALSE(w->hpb_zipprocess->isVisible());
    EXPECT_TRUE(w->uo_checkall->isVisible());
    delete w;
}

} // namespace

#include "test_windows.moc"

// The page turner of the main window stands over the top right of the
// exchange windows too (its timer shows it again while they are open): no
// command button may lie under it, or a click on the button turns the page.
TEST_F(WindowsTest, CommandButtonsStayClearOfThePageTurner)
{
    // The turner's rectangle is moved into the window's own coordinates, and its top is raised 40
    // px for a title bar, keeping the bottom. For example, with an offset of (700, 10) and the
    // window at (100, 30), the rectangle starts at (600, -20), 140 wide and 26 high. It then
    // starts at (600, -60) and is 66 high.
    auto check = [](Window *w) {
        // A window manager's title bar moves the window's client area down,
        // and with it the turner up relative to the buttons.
        QRect turner = QRect(w_loadon::offset(), QSize(140, 26)).translated(-w->geometry().topLeft());
        turner.setTop(turner.top() - 40);
        // Only push buttons named with the cb_ prefix count, and each window must have at least
        // two.
        const QList<QPushButton *> buttons = w->findChildren<QPushButton *>(QRegularExpression(QStringLiteral("^cb_")));
        EXPECT_GE(buttons.size(), 2);
        for (QPushButton *b : buttons) {
            EXPECT_FALSE(b->geometry().intersects(turner)) << b->objectName().toStdString();
            // Each button must also lie wholly inside the window's rectangle, not just clear of
            // the turner.
            EXPECT_TRUE(w->rect().contains(b->geometry())) << b->objectName().toStdString();
        }
        // The heading ends before the first button.
        auto *heading = w->findChild<QLabel *>(QStringLiteral("st_1"));
        for (QPushButton *b : buttons)
            EXPECT_FALSE(heading->geometry().intersects(b->geometry())) << b->objectName().toStdString();
    };
    auto *ex = windows::open<w_export>();
    check(ex);
    delete ex;
    auto *im = windows::open<w_import>();
    check(im);
    delete im;
}
