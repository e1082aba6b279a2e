#pragma once
// The list pages on a copy of the seeded work database of one award kind,
// inside the real main window (mainfixture.h), with the list tables' helpers.

#include "zorvan/mainfixture.h"

#include "zorvan/lists/w_finishman.h"
#include "zorvan/lists/w_finishunit.h"
#include "zorvan/lists/w_specadv.h"

namespace listtest {

class ListTest : public zorvantest::MainTest
{
protected:
    // The rows the form needs besides the lists, so that the project check passes.
    void fullProject(const QString &id, const QString &pno = QStringLiteral("1"))
    {
        addProject(id, QStringLiteral("项目") + id, pno);
        if (gs_awardtype == u"2" || gs_awardtype == u"3" || gs_awardtype == u"4")
            requiredTexts(id);
    }
    // A row of a list table: "T_RY_FINISHMAN", number column, name column.
    void addRow(const char *table, const char *numberColumn, const char *nameColumn, const QString &id, int number,
                const QVariant &name)
    {
        sql(QStringLiteral("INSERT INTO %1%Y (XM_ID, %2, %3) VALUES (?, ?, ?)")
                .arg(QLatin1String(table), QLatin1String(numberColumn), QLatin1String(nameColumn)),
            {id, number, name});
    }
    void addMan(const QString &id, int number, const QVariant &name)
    {
        addRow("T_RY_FINISHMAN", "RY_NO", "RY_NAME", id, number, name);
    }
    void addUnit(const QString &id, int number, const QVariant &name)
    {
        addRow("T_DW_FINISHUNIT", "DW_NO", "DW_NAME", id, number, name);
    }
    void addExpert(const QString &id, int number, const QVariant &name)
    {
        addRow("T_YJ_SPECADV", "ZJ_NO", "ZJ_NAME", id, number, name);
    }
    // The numbers of a list in row order.
    static QList<int> numbersOf(dw::DataWindow *dw, const char *column)
    {
        QList<int> out;
        for (int row = 1; row <= dw->rowCount(); ++row)
            out << int(dw->getItemNumber(row, QLatin1String(column)).value_or(-999));
        return out;
    }

    w_finishman *men() const { return page<w_finishman>(); }
    w_finishunit *units() const { return page<w_finishunit>(); }
    w_specadv *experts() const { return page<w_specadv>(); }
    // The labels of a chapter item and its row items, in tree order.
    QStringList chapter(long handle) const
    {
        QStringList out;
        TreeView::TreeViewItem item;
        if (tree()->getItem(handle, item) != 1)
            return {QStringLiteral("<dead>")};
        out << item.label;
        for (long h : tree()->childHandles(handle)) {
            tree()->getItem(h, item);
            out << item.label;
        }
        return out;
    }
};

} // namespace listtest
