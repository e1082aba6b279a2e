// End to end in the main window, per award kind: the pages of the kind are
// opened in the section tree's order (a stand-in opens them until the tree
// builds itself), every typed column of every page is filled by keyboard in
// the dictionary's order (Enter steps to the next), the pages are updated
// and committed as the project save does, the project is opened again and
// every value is back. Each page must fit its window: no horizontal scrolling
// and every control inside the page.
//
// With TESSALY_SHOT_DIR set, each filled page is saved there as a picture
// (run under xvfb-run with QT_QPA_PLATFORM=xcb to look at them).

#include "sectiontest.h"
#include "support/kindname.h"

#include "platform/core/runtime.h"
#include "platform/core/units.h"
#include "pubqeld/codehelp/uo_helpsle_base.h"
#include "zorvan/mainwindow/w_xm_main.h"
#include "zorvan/sections/w_textpages.h"

#include <QAbstractItemView>
#include <QDir>
#include <QInputMethodEvent>
#include <QScopeGuard>
#include <QScrollBar>

using namespace sectiontest;

namespace {

QStringList pagesOf(int kind)
{
    switch (kind) {
    case 1:
    case 5:
    case 6:
        return {QStringLiteral("w_baseinfo"), QStringLiteral("w_specbook")};
    case 2:
        return {QStringLiteral("w_baseinfo"),  QStringLiteral("w_brief"),      QStringLiteral("w_estbkg"),
                QStringLiteral("w_studycont"), QStringLiteral("w_innovation"), QStringLiteral("w_recomadv"),
                QStringLiteral("w_provfile")};
    default:
        return {QStringLiteral("w_baseinfo"),  QStringLiteral("w_brief"),      QStringLiteral("w_estbkg"),
                QStringLiteral("w_studycont"), QStringLiteral("w_innovation"), QStringLiteral("w_economy"),
                QStringLiteral("w_award"),     QStringLiteral("w_recomadv"),   QStringLiteral("w_provpatent"),
                QStringLiteral("w_provfile")};
    }
}

struct Typed
{
    QString page;
    dataentry::EntryDataWindow *dw;
    QString column;
    QString text;   // as typed
    QString stored; // as read back (getItemString, or the date's text)
};

class EndToEnd : public SectionTest, public ::testing::WithParamInterface<int>
{
protected:
    // A code of the code table, or null when the table has no plain codes.
    QString someCode(const QString &table)
    {
        const QVariant v = value(QStringLiteral("SELECT MIN(ST_CODE) FROM %1%Y").arg(table.trimmed()));
        return v.isNull() ? QString() : v.toString().trimmed();
    }
    static QWidget *focus() { return QApplication::focusWidget(); }
    // Typing: ASCII by keys, Chinese as an input method commits it.
    static void typeText(const QString &text)
    {
        for (QChar ch : text) {
            if (ch.unicode() < 128) {
                QTest::keyClicks(focus(), QString(ch));
            } else {
                QInputMethodEvent e;
                e.setCommitString(QString(ch));
                QApplication::sendEvent(focus(), &e);
            }
        }
    }

    // Columns the user types, in the dictionary's tab order.
    static QList<int> typedColumns(dataentry::EntryDataWindow *dw)
    {
        QList<QPair<int, int>> order;
        for (int i = 1; i <= dw->ii_colcount; ++i) {
            const stru_column &r = dw->istr_column[i];
            const bool visible = dw->describe(r.colname + QStringLiteral(".visible")) != u"0";
            if (visible && r.taborder.toInt() > 0 && r.onlyread != u"Y")
                order.append({r.taborder.toInt(), i});
        }
        std::sort(order.begin(), order.end());
        QList<int> out;
        for (const auto &o : order)
            out << o.second;
        return out;
    }

    bool focusedOn(dataentry::EntryDataWindow *dw, int col)
    {
        const stru_column &r = dw->istr_column[col];
        if (r.helpsle)
            return focus() == r.helpsle.data();
        return dw->getColumn() == dw->dataStore()->columnIndex(r.colname)
               && (focus() == dw || dw->isAncestorOf(focus()));
    }

    void fill(const QString &pageName, dataentry::EntryDataWindow *dw, QList<Typed> &typed)
    {
        const QList<int> cols = typedColumns(dw);
        ASSERT_FALSE(cols.isEmpty()) << pageName.toStdString();
        ASSERT_EQ(dw->setRow(1), 1);
        const stru_column &first = dw->istr_column[cols.first()];
        if (first.helpsle) {
            first.helpsle->setFocus(Qt::OtherFocusReason);
        } else {
            dw->setFocusToControl();
            dw->setColumn(dw->dataStore()->columnIndex(first.colname));
        }
        QApplication::processEvents();
        for (int n = 0; n < cols.size(); ++n) {
            const int c = cols.at(n);
            const stru_column &r = dw->istr_column[c];
            const QString name = r.colname.toLower();
            ASSERT_TRUE(focusedOn(dw, c)) << pageName.toStdString() << " " << name.toStdString();
            const QString type = r.adptype.toUpper();
            const int width = r.width.toInt();
            QString text, stored;
            if (dw->describe(name + QStringLiteral(".edit.style")) == u"dddw") {
                // A drop-down list: opened with F4, an entry chosen with the
                // arrow and Enter.
                QTest::keyClick(focus(), Qt::Key_F4);
                QWidget *popup = QApplication::activePopupWidget();
                ASSERT_NE(popup, nullptr) << name.toStdString();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
                auto *list = popup->findChild<QAbstractItemView *>();
                ASSERT_NE(list, nullptr);
                QTest::keyClick(list, Qt::Key_Down);
                QTest::keyClick(list, Qt::Key_Return);
                stored = dw->getText();
                EXPECT_FALSE(stored.isEmpty()) << name.toStdString();
                EXPECT_FALSE(popup->isVisible());
                typed.append({pageName, dw, name, stored, stored});
            } else if (r.helpsle) {
                text = someCode(r.fktable);
                stored = text;
            } else if (type == u"DATE") {
                text = QStringLiteral("2004.07");
                stored = QStringLiteral("2004.07");
            } else if (dw->dataStore()->columnType(dw->dataStore()->columnIndex(name)) != dw::ColumnType::String) {
                text = QString::number(10 + n);
                stored = text;
            } else if (width >= 8) {
                text = QStringLiteral("文字%1").arg(n + 1);
                stored = text;
            } else {
                text = QStringLiteral("1234567").left(width);
                stored = text;
            }
            if (!text.isEmpty()) {
                if (r.helpsle)
                    r.helpsle->selectAll();
                typeText(text);
                typed.append({pageName, dw, name, text, stored});
            }
            if (n + 1 < cols.size())
                QTest::keyClick(focus(), Qt::Key_Return);
        }
        EXPECT_EQ(dw->acceptText(), 1) << pageName.toStdString();
        if (const stru_column &last = dw->istr_column[cols.last()]; last.helpsle)
            last.helpsle->modified();
    }

    QString readBack(const Typed &t, int row)
    {
        const int c = t.dw->dataStore()->columnIndex(t.column);
        const QString type = t.dw->istr_column[c].adptype.toUpper();
        if (type == u"DATE") {
            const QDate d = t.dw->getItemDate(row, c);
            return d.isNull() ? QString() : d.toString(QStringLiteral("yyyy.MM"));
        }
        if (t.dw->dataStore()->columnType(c) != dw::ColumnType::String) {
            const auto v = t.dw->getItemNumber(row, c);
            return v ? QString::number(*v) : QString();
        }
        return t.dw->getItemString(row, c).trimmed();
    }

    void checkFits(Window *page)
    {
        for (auto *dw : page->findChildren<dw::DataWindow *>()) {
            if (!dw->isVisibleTo(page) || dw->objectName() == u"dw_prompt")
                continue;
            EXPECT_EQ(dw->horizontalScrollBar()->maximum(), 0)
                << page->className().toStdString() << " " << dw->objectName().toStdString();
        }
        for (QWidget *w : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!w->isVisibleTo(page))
                continue;
            EXPECT_TRUE(page->rect().contains(w->geometry()))
                << page->className().toStdString() << " " << w->objectName().toStdString();
        }
    }
};

TEST_P(EndToEnd, FillEveryPageByKeyboardSaveAndReopen)
{
    const int kind = GetParam();
    start(kind);
    if (qEnvironmentVariableIsSet("TESSALY_SHOT_DIR")) {
        // The pictures the build made, so that the pages look as installed.
        const QDir made(QStringLiteral(TESSALY_BINARY_DIR "/installation/pic"));
        for (const QString &f : made.entryList(QDir::Files))
            QFile::copy(made.filePath(f), env->picFolder() + QLatin1Char('/') + f);
    }
    addProject(QStringLiteral("P1"), QStringLiteral("旧的名称"), QStringLiteral("1"));

    // The main window, its tree the section pages' door to the project; the
    // pages in the tree's order, shown one at a time.
    tree.reset(); // the real main window holds the tree here
    std::unique_ptr<w_xm_main> owner(new w_xm_main);
    w_xm_main *main = owner.get();
    windows::var<w_xm_main>() = main;
    windows::remember(main);
    QList<QPointer<Window>> pages;
    const auto cleanUp = qScopeGuard([&] {
        main->hide();
        for (const QPointer<Window> &w : pages)
            delete w.data();
        delete windows::find(QStringLiteral("w_loadon"));
    });
    for (const QString &name : pagesOf(kind)) {
        Window *w = windows::openByName(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        w->hide();
        pages.append(w);
    }
    ASSERT_EQ(main->uo_content->tv_dir->is_xmid, QStringLiteral("P1"));
    if (auto *brief = qobject_cast<w_brief *>(windows::find(QStringLiteral("w_brief"))))
        brief->dw_work->shareData(qobject_cast<w_estbkg *>(windows::find(QStringLiteral("w_estbkg")))->dw_work);
    main->openWindow();
    // Edit mode, as the user switches it on. The switch reaches the list
    // pages too, which come with their own issue: under kinds with lists it
    // stops at the missing page with a box, after the section pages are on.
    runtime::guarded([main] { main->wf_seteditmode(true); });
    ui::script::clear();

    const QString shots = qEnvironmentVariable("TESSALY_SHOT_DIR");
    QList<Typed> typed;
    for (Window *page : pages) {
        SCOPED_TRACE(page->className().toStdString());
        page->show();
        page->raise();
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page));
        for (auto *dw : page->findChildren<dataentry::EntryDataWindow *>())
            fill(page->className(), dw, typed);
        checkFits(page);
        if (!shots.isEmpty()) {
            QTest::qWait(50);
            page->grab().save(QStringLiteral("%1/kind%2_%3.png").arg(shots).arg(kind).arg(page->className()));
        }
        page->hide();
    }
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();

    // The save: the grids lose their blank rows, every page is updated, one
    // commit.
    const auto dropBlank = [](dw::DataWindow *dw, const QStringList &columns) {
        for (int r = dw->rowCount(); r >= 1; --r)
            for (const QString &c : columns)
                if (dw->getItemString(r, c).trimmed().isEmpty()) {
                    dw->deleteRow(r);
                    break;
                }
    };
    if (Window *w = windows::find(QStringLiteral("w_award")))
        dropBlank(w->findChild<dw::DataWindow *>(QStringLiteral("dw_work")),
                  {QStringLiteral("sj_name"), QStringLiteral("sj_xmname")});
    if (Window *w = windows::find(QStringLiteral("w_provpatent")))
        dropBlank(w->findChild<dw::DataWindow *>(QStringLiteral("dw_work")), {QStringLiteral("cq_name")});
    for (Window *page : pages) {
        if (page->className() == u"w_estbkg")
            continue; // its row is the brief's
        for (auto *dw : page->findChildren<dataentry::EntryDataWindow *>()) {
            EXPECT_EQ(dw->update(), 1) << page->className().toStdString() << " " << dw->dataObject().toStdString()
                                       << " " << boxTexts().join(QLatin1Char('|')).toStdString();
        }
    }
    ASSERT_EQ(work->commit(), 0);

    // Reopened: every value is back.
    for (Window *page : pages)
        for (auto *dw : page->findChildren<dataentry::EntryDataWindow *>()) {
            if (page->className() == u"w_baseinfo")
                dw->retrieve();
            else if (page->className() != u"w_estbkg")
                dw->retrieve({QStringLiteral("P1")});
        }
    for (const Typed &t : typed)
        EXPECT_EQ(readBack(t, 1), t.stored) << t.page.toStdString() << " " << t.column.toStdString();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, EndToEnd, ::testing::Values(1, 2, 3, 4, 5, 6), testsupport::KindName());

} // namespace
