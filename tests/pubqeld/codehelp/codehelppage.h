/*
 * Gives the code look-up tests a real section page over a copy of the seeded work database, with
 * helpers to drive it. Page is a w_datawindow_prompt whose dw_work, when the window opens, loads a
 * JSON definition, binds it to the year's table through gtr_work, sets up its columns and
 * retrieves. CodeHelpPage turns code help on, rewrites the year's column dictionary, then opens
 * the page, finds each column's code-entry edit, moves focus, types keys and reads the look-up
 * popup's tree. Dictionary changes and inserted rows must come before open(), which commits them
 * and builds the page; TearDown deletes the page and the popup.
 */
#pragma once
// Section pages for the code look-up tests: a w_datawindow_prompt with a
// uo_datawindow_base set up from the year's dictionary, as the program builds
// its pages, over a copy of a seeded work database.

#include "codehelpdb.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/datawindow/definition.h"
#include "platform/ui/messages.h"
#include "pubqeld/codehelp/uo_helpsle_base.h"
#include "pubqeld/codehelp/uo_helptree.h"
#include "pubqeld/codehelp/w_helptree_base.h"
#include "pubqeld/database/yearbinding.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "pubqeld/dataentry/w_datawindow_base.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace codehelptest {

// Counts the events of one type that the objects it watches receive.
struct EventCount : QObject
{
    explicit EventCount(QEvent::Type counted) : type(counted) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The bool comparison adds 1 for each event of the counted type and 0 for any other.
        n += e->type() == type;
        // Returning false lets every event reach its target, so counting never changes behaviour.
        return false;
    }
    QEvent::Type type;
    int n = 0;
};

inline dw::Definition definition(const char *name)
{
    // For example, definition("d_help_grid") reads tests/pubqeld/codehelp/data/d_help_grid.json
    // under the source folder.
    return seeded::definitionFile(
        QStringLiteral(TESSALY_SOURCE_DIR "/tests/pubqeld/codehelp/data/%1.json").arg(QLatin1String(name)));
}

class Page : public w_datawindow_prompt
{
public:
    Page(const char *object, const QString &table) : m_object(object), m_table(table)
    {
        dw_work = new uo_datawindow_base(this);
        dw_work->setObjectName(QStringLiteral("dw_work"));
        dw_work->setGeometry(8, 8, 748, 560);
    }
    uo_datawindow_base *dw_work;

protected:
    void onOpen() override
    {
        w_datawindow_prompt::onOpen();
        // The definition comes first, then the binding to the year's table, then column setup, and
        // retrieve comes last so rows load into fully configured columns.
        dw_work->dataStore()->setDefinition(definition(m_object));
        uf_binddwtoyear(dw_work, {m_table}, gs_year, gtr_work);
        dw_work->of_initcolumns(this);
        dw_work->retrieve();
    }

private:
    const char *m_object;
    QString m_table;
};

class CodeHelpPage : public CodeHelpDb
{
protected:
    using Attributes = QList<QPair<QString, QVariant>>;

    void SetUp() override
    {
        CodeHelpDb::SetUp();
        if (HasFatalFailure())
            return;
        // Code help is switched on only when the database setup succeeded.
        gb_codehelp = true;
    }
    void TearDown() override
    {
        // page is a QPointer, so this is a null delete if the page is already gone.
        delete page;
        // The popup lives for the run; each test starts without one.
        delete windows::var<w_helptree_base>().data();
        CodeHelpDb::TearDown();
    }

    // Page attributes of one row of the year's dictionary.
    void attributes(const char *table, const char *column, const Attributes &values)
    {
        QStringList sets;
        QVariantList params;
        for (const auto &v : values) {
            sets << v.first + QStringLiteral(" = ?");
            params << v.second;
        }
        params << QString::fromLatin1(table) << QString::fromLatin1(column);
        // With gs_year "2005", attributes("T_RY_FINISHMAN", "RY_NAME", {tab(1), required()}) runs
        // UPDATE TB_LL_COLLIST2005 SET LL_TABORDER = ?, LL_NULLVAILD = ? WHERE BL_TNAME = ? AND
        // LL_CNAME = ? with "1", "Y", "T_RY_FINISHMAN", "RY_NAME" bound.
        const QString sql = QStringLiteral("UPDATE TB_LL_COLLIST%1 SET %2 WHERE BL_TNAME = ? AND LL_CNAME = ?")
                                .arg(gs_year, sets.join(QStringLiteral(", ")));
        ASSERT_EQ(work->execute(sql, params), 0) << work->SQLErrText.toStdString();
        // Exactly one dictionary row must change, so a misspelled table or column fails here
        // instead of changing nothing.
        ASSERT_EQ(work->SQLNRows, 1) << table << "." << column;
    }
    // Orders are stored as text, e.g. tab(7) sets LL_TABORDER to "7".
    static QPair<QString, QVariant> tab(int n) { return {QStringLiteral("LL_TABORDER"), QString::number(n)}; }
    static QPair<QString, QVariant> arrow(int n) { return {QStringLiteral("LL_ARROWORDER"), QString::number(n)}; }
    static QPair<QString, QVariant> readOnly() { return {QStringLiteral("LL_ONLYREAD"), QStringLiteral("Y")}; }
    static QPair<QString, QVariant> required() { return {QStringLiteral("LL_NULLVAILD"), QStringLiteral("Y")}; }
    static QPair<QString, QVariant> prompt(const QString &p) { return {QStringLiteral("LL_PROMPT"), p}; }

    // The persons' page: tab and arrow orders 1 to 9, one read-only coded
    // column (文化程度), the birthplace with letter codes last.
    void finishmanDictionary()
    {
        const char *F = "T_RY_FINISHMAN";
        // The key columns get order 0 and are read-only, so navigation never stops on them.
        attributes(F, "XM_ID", {tab(0), arrow(0), readOnly()});
        attributes(F, "RY_NO", {tab(0), arrow(0), readOnly()});
        attributes(F, "RY_NAME", {tab(1), arrow(1), required()});
        attributes(F, "XB_SEXCODE", {tab(2), arrow(2), required(), prompt(QStringLiteral("选择性别"))});
        attributes(F, "MZ_NATIONCODE", {tab(3), arrow(3)});
        attributes(F, "ZC_TITLECODE", {tab(4), arrow(4)});
        attributes(F, "WP_EDUCODE", {tab(5), arrow(5), readOnly(), prompt(QStringLiteral("不显示"))});
        attributes(F, "RY_ID", {tab(6), arrow(6)});
        attributes(F, "RY_BPLACE", {tab(7), arrow(7)});
    }
    void addPerson(int no, const QString &name, const QVariantList &codes = {})
    {
        // XM_ID is always 'P1'. The codes are padded with four nulls and cut to four, in the order
        // sex, nation, title, education; {QVariant(), "01"} gives a null sex and nation "01".
        exec(QStringLiteral("INSERT INTO T_RY_FINISHMAN2005 (XM_ID, RY_NO, RY_NAME, XB_SEXCODE, MZ_NATIONCODE, "
                            "ZC_TITLECODE, WP_EDUCODE) VALUES ('P1', ?, ?, ?, ?, ?, ?)"),
             QVariantList{no, name} + (codes + QVariantList{QVariant(), QVariant(), QVariant(), QVariant()}).mid(0, 4));
    }

    Page *open(const char *object, const char *table)
    {
        // Everything written so far is committed before the page reads it.
        EXPECT_EQ(work->commit(), 0);
        page = new Page(object, QString::fromLatin1(table));
        page->openWindow();
        page->show();
        page->activateWindow();
        // Activation is only expected, not asserted, so the page is returned even when it did not
        // become active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(page));
        return page;
    }
    uo_datawindow_base *dw() const { return page->dw_work; }
    uo_helpsle_base *edit(const char *column) const
    {
        const int c = dw()->dataStore()->columnIndex(QString::fromLatin1(column));
        EXPECT_GT(c, 0) << column;
        // The c > 0 test keeps a missing column from indexing istr_column; the edit may still be
        // null for a column without one.
        uo_helpsle_base *e = c > 0 ? dw()->istr_column[c].helpsle.data() : nullptr;
        EXPECT_NE(e, nullptr) << column;
        return e;
    }
    QString item(const char *column, int row = 0) const
    {
        // Row 0 or below means the DataWindow's current row.
        return dw()->getItemString(row > 0 ? row : dw()->getRow(), QString::fromLatin1(column));
    }
    // The user leaves the field: the focus goes to the DataWindow.
    static void leave(uo_helpsle_base *e)
    {
        e->clearFocus();
        settle();
    }
    static QWidget *focus() { return QApplication::focusWidget(); }
    // Lets queued activations and focus changes run.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QTest::qWait(5);
    }
    // Gives the widget the focus as the Tab key does and waits for it.
    static bool focusOn(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        settle();
        // After settle(), up to 50 more waits of 10 ms give the focus time to arrive.
        for (int i = 0; i < 50 && focus() != w; ++i)
            QTest::qWait(10);
        // The failure names the widget that has the focus and the active window, to show where the
        // focus went instead.
        if (focus() != w)
            ADD_FAILURE() << "focus on " << (focus() ? focus()->metaObject()->className() : "none") << " "
                          << (focus() ? focus()->objectName().toStdString() : "") << ", active "
                          << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className()
                                                           : "none");
        return focus() == w;
    }
    // Types text as key presses (any characters, also Chinese ones).
    static void typeText(QWidget *w, const QString &text)
    {
        for (QChar c : text) {
            // Each character is sent as text with Key_unknown, so characters without a key code,
            // like Chinese ones, reach the widget as typed text.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &release);
        }
    }
    static w_helptree_base *popup() { return w_helptree_base::of_instance(); }
    QStringList boxTexts() const
    {
        QStringList out;
        for (const ui::ShownBox &b : ui::script::boxes())
            out << b.text;
        return out;
    }
    static QStringList labels(uo_helptree *tree, long parent = 0)
    {
        QStringList out;
        // Parent 0 lists the top-level items; any other handle lists that item's children in tree
        // order.
        for (long h : tree->childHandles(parent)) {
            uo_helptree::TreeViewItem it;
            tree->getItem(h, it);
            out << it.label;
        }
        return out;
    }
    static long handleOf(uo_helptree *tree, const QString &label, long parent = 0)
    {
        for (long h : tree->childHandles(parent)) {
            uo_helptree::TreeViewItem it;
            tree->getItem(h, it);
            if (it.label == label)
                return h;
        }
        // When no label matches, the failure is recorded and handle 0 is returned.
        ADD_FAILURE() << "no item " << label.toStdString();
        return 0;
    }

    // The QPointer turns null if the page is destroyed elsewhere, which keeps the delete in
    // TearDown from freeing it twice.
    QPointer<Page> page;
};

} // namespace codehelptest
