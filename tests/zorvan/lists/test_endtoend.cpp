// The lists on the running main window of kinds 2, 4 and 6, driven by clicks
// and keys: a chapter clicked in the section tree, names typed, rows added,
// checked, their items clicked, one deleted, the project saved and opened
// again. With TESSALY_SHOT_DIR set (under xvfb-run) each list page is
// photographed with the tree beside it.

#include "listfixture.h"
#include "support/kindname.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QScreen>
#include <QTest>

using namespace listtest;

namespace {

// One list page under test: the page's object name, the data window column that holds the name,
// the table (the SQL appends the %Y suffix), and the two names typed into rows 1 and 2. Only the
// second name survives the deletion, so it is the one checked after reopening.
struct ListUse
{
    const char *page;
    const char *nameColumn;
    const char *table;
    const char *names[2];
};

class EndToEnd : public ListTest, public ::testing::WithParamInterface<int>
{
protected:
    static QWidget *focus() { return QApplication::focusWidget(); }
    // Types each character as its own input method commit event sent to the widget that has focus
    // at that moment, so the CJK names reach the cell editor as committed text rather than as key
    // presses.
    static void typeText(const QString &text)
    {
        for (QChar ch : text) {
            QInputMethodEvent e;
            e.setCommitString(QString(ch));
            QApplication::sendEvent(focus(), &e);
        }
    }
    // Scrolls the item into view first, because a scrolled-off item's visual rectangle lies
    // outside the viewport and the click would miss it. The click lands on the rectangle's centre.
    // Pending events are then processed so that the tree's selection handling has run before the
    // caller checks the page or the row.
    void clickItem(long handle)
    {
        QTreeWidgetItem *item = tree()->itemOf(handle);
        ASSERT_NE(item, nullptr);
        tree()->scrollToItem(item);
        const QRect r = tree()->visualItemRect(item);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    }
    // The page must be active before focus can land in its data window, and setRow must return 1,
    // or the typing would go elsewhere. The Tab leaves the cell so that the typed text is accepted
    // into the row. The final read-back proves the name arrived.
    void typeName(lists::ListPage *page, int row, const QString &name)
    {
        dw::DataWindow *dw = page->dw_work;
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page));
        ASSERT_EQ(dw->setRow(row), 1);
        dw->setFocusToControl();
        dw->setColumn(QLatin1String(page->def().nameColumn));
        QApplication::processEvents();
        typeText(name);
        QTest::keyClick(focus(), Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(dw->getItemString(row, QLatin1String(page->def().nameColumn)), name);
    }
    // Does nothing unless TESSALY_SHOT_DIR is set. The 100 ms wait lets the window repaint.
    // Grabbing window 0 takes the whole primary screen, so the tree and the page share the
    // picture, saved as <dir>/<name>.png.
    void shoot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("TESSALY_SHOT_DIR");
        if (dir.isEmpty())
            return;
        QTest::qWait(100);
        QApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    // Every kind gets the finishers list; kinds 4 and 6 add units; kind 2 adds experts. For
    // example, kind 2 yields finishers and experts.
    QList<ListUse> listsOf(int kind) const
    {
        QList<ListUse> out{{"w_finishman", "ry_name", "T_RY_FINISHMAN", {"张三丰", "李四光"}}};
        if (kind == 4 || kind == 6)
            out.append({"w_finishunit", "dw_name", "T_DW_FINISHUNIT", {"甲研究所", "乙制造厂"}});
        if (kind == 2)
            out.append({"w_specadv", "zj_name", "T_YJ_SPECADV", {"王教授", "李院士"}});
        return out;
    }
};

} // namespace

TEST_P(EndToEnd, AddCheckClickDeleteSaveReopen)
{
    const int kind = GetParam();
    start(kind);
    // The picture files are copied only when screenshots are wanted.
    if (qEnvironmentVariableIsSet("TESSALY_SHOT_DIR")) {
        // The pictures the build made, so that the pages look as installed.
        const QDir made(QStringLiteral(TESSALY_BINARY_DIR "/installation/pic"));
        for (const QString &f : made.entryList(QDir::Files))
            QFile::copy(made.filePath(f), env->picFolder() + QLatin1Char('/') + f);
    }
    fullProject(QStringLiteral("P1"));
    openMain();
    // openMain's own assertion failures end only that helper, so the test stops here on them.
    ASSERT_FALSE(HasFatalFailure());
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));

    for (const ListUse &use : listsOf(kind)) {
        SCOPED_TRACE(use.page);
        auto *page = qobject_cast<lists::ListPage *>(windows::find(QLatin1String(use.page)));
        ASSERT_NE(page, nullptr);
        // Bound by reference to the stored handle, so that reads after the tree rebuilds the
        // chapter see the handle stored at that time.
        long &chapterHandle = *tree()->chapterHandle(page->def().chapter);

        // The chapter, clicked, shows the page.
        clickItem(chapterHandle);
        ASSERT_EQ(tree()->iw_current.data(), page);
        ASSERT_TRUE(page->isVisible());

        // Two names typed, the second in a row the add button made.
        typeName(page, 1, QString::fromUtf8(use.names[0]));
        // Clears the recorded boxes so that boxTexts() reports only what the add click shows.
        ui::script::clear();
        QTest::mouseClick(page->cb_add, Qt::LeftButton);
        ASSERT_EQ(page->dw_work->rowCount(), 2) << boxTexts().join(QLatin1Char('|')).toStdString();
        typeName(page, 2, QString::fromUtf8(use.names[1]));
        QTest::mouseClick(page->cb_save, Qt::LeftButton);
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
        QStringList labels = chapter(chapterHandle);
        // The chapter item followed by one item per row. The chapter label ends in the row count,
        // and each row label is the number, a space, then the name.
        ASSERT_EQ(labels.size(), 3) << labels.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(labels.first().endsWith(QStringLiteral("(2)")));
        EXPECT_EQ(labels.value(1), QStringLiteral(" 1 ") + QString::fromUtf8(use.names[0]));
        EXPECT_EQ(labels.value(2), QStringLiteral(" 2 ") + QString::fromUtf8(use.names[1]));
        shoot(QStringLiteral("kind%1_%2").arg(kind).arg(QLatin1String(use.page)));

        // The row items select their rows.
        const QList<long> items = tree()->childHandles(chapterHandle);
        // The second row item makes row 2 current; the first then brings back row 1, which the
        // delete below removes.
        clickItem(items.value(1));
        EXPECT_EQ(page->dw_work->getRow(), 2);
        clickItem(items.value(0));
        EXPECT_EQ(page->dw_work->getRow(), 1);

        // The first one deleted, after the question.
        ui::script::clear();
        // Answer 1 accepts the delete question; the one box is that question. Row 1 goes, the
        // second name moves up to row 1, and the chapter keeps one row item.
        ui::script::pushAnswer(1);
        QTest::mouseClick(page->cb_delete, Qt::LeftButton);
        EXPECT_EQ(ui::script::boxes().size(), 1);
        ASSERT_EQ(page->dw_work->rowCount(), 1);
        EXPECT_EQ(page->dw_work->getItemString(1, QLatin1String(use.nameColumn)), QString::fromUtf8(use.names[1]));
        EXPECT_EQ(chapter(chapterHandle).size(), 2);
    }

    // Saved with the project and opened again.
    ui::script::clear();
    // After the project save, a rollback must leave each table with the single remaining row. That
    // proves the rows were committed, not merely sent.
    ASSERT_TRUE(main->wf_savexm()) << boxTexts().join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(work->rollback(), 0);
    for (const ListUse &use : listsOf(kind))
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1%Y WHERE XM_ID = 'P1'").arg(QLatin1String(use.table))),
                  1)
            << use.page;
    // Reopening the project reloads every page. mid(3) drops the " 1 " number prefix from the row
    // item's label.
    tree()->of_openxm(QStringLiteral("P1"));
    for (const ListUse &use : listsOf(kind)) {
        auto *page = qobject_cast<lists::ListPage *>(windows::find(QLatin1String(use.page)));
        ASSERT_EQ(page->dw_work->rowCount(), 1);
        EXPECT_EQ(page->dw_work->getItemString(1, QLatin1String(use.nameColumn)), QString::fromUtf8(use.names[1]));
        const QStringList labels = chapter(*tree()->chapterHandle(page->def().chapter));
        EXPECT_EQ(labels.value(1).mid(3), QString::fromUtf8(use.names[1]))
            << labels.join(QLatin1Char('|')).toStdString();
    }
    main->hide();
}

INSTANTIATE_TEST_SUITE_P(Kinds, EndToEnd, ::testing::Values(2, 4, 6), testsupport::KindName());
