/*
 * Drives one document fill for a project: run calls prologue and then the section writers in a
 * fixed order chosen by the kind, with duplicating calls placed before the filling calls. open
 * loads a data object bound to the year's table and keeps it in m_stores under its object name,
 * and store hands it back to later writers. The word wrappers turn every failed call into a
 * RuntimeError, so a fill stops at its first failure. m_table and the values set in prologue are
 * the state the writers share.
 */
#include "vellisk/generators/generation.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/datawindow/datastore.h"
#include "platform/db/transaction.h"
#include "pubqeld/codehelp/codetranslate.h"
#include "pubqeld/database/yearbinding.h"
#include "pubqeld/services/nvo_word.h"
#include "vellisk/generators/format.h"

// The DataWindow objects of the generators are compiled into this library.
static void initGeneratorObjects()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this helper sits outside
    // generators.
    Q_INIT_RESOURCE(generators);
}

namespace generators {

Generation::Generation(const char *function, Kind kind, const QString &xmId, nvo_word *word)
    : m_function(function),
      m_kind(kind),
      m_xmId(xmId),
      m_word(word)
{
    initGeneratorObjects();
}

Generation::~Generation() = default;

void Generation::run()
{
    // Without a base row nothing is written at all.
    if (!prologue())
        return;
    cover();
    if (m_kind != Kind::Science)
        investment();
    plan();
    descriptions();
    if (m_kind != Kind::Science)
        economy();
    if (m_kind == Kind::Progress)
        duplicateUnits();
    duplicateFinishers();
    if (m_kind != Kind::Science)
        awards();
    fillFinishers();
    if (m_kind == Kind::Progress)
        fillUnits();
    if (m_kind == Kind::Science) {
        experts();
    } else {
        opinion();
        patents();
    }
    proofFiles();
}

// ---- the frame ------------------------------------------------------------------

dw::DataStore *Generation::open(const char *object, const char *table)
{
    // Ownership moves into m_stores, and the returned pointer lives as long as the Generation.
    // Opening the same object again replaces, and so destroys, the earlier store.
    auto ds = std::make_unique<dw::DataStore>();
    ds->setDataObject(QString::fromLatin1(object));
    // Used only in the error texts, as the table name followed by the year.
    const QString yearTable = QString::fromLatin1(table) + gs_year;
    if (!uf_binddstoyear(ds.get(), {QString::fromLatin1(table)}, gs_year, gtr_work))
        throw RuntimeError(RuntimeErrorCode::DatabaseCommand, QString(), QString::fromLatin1(m_function),
                           QString::fromLatin1(object))
            .because(QStringLiteral("%1: 不能绑定到年度表").arg(yearTable));
    // The database's text goes into the runtime error, not into a box of its own.
    QString dbText;
    // The lambda holds a reference to the local dbText, so the connection must be removed before
    // this function returns.
    QObject::connect(ds.get(), &dw::DataStore::dbError, [&dbText](dw::DbErrorEvent &e) {
        dbText = e.text;
        e.result = 1;
    });
    if (ds->retrieve({m_xmId}) < 0)
        throw RuntimeError(RuntimeErrorCode::DatabaseCommand, QString(), QString::fromLatin1(m_function),
                           QString::fromLatin1(object))
            .because(QStringLiteral("%1: %2").arg(yearTable, dbText));
    // Removes every connection on the store, including the lambda above.
    ds->disconnect();
    dw::DataStore *p = ds.get();
    m_stores[QString::fromLatin1(object)] = std::move(ds);
    return p;
}

dw::DataStore *Generation::store(const char *object) const
{
    auto it = m_stores.find(QString::fromLatin1(object));
    // An object that was never opened passes null to requireObject.
    return requireObject(it == m_stores.end() ? nullptr : it->second.get(), object);
}

nvo_word *Generation::word() const
{
    return requireObject(m_word, "nvo_word");
}

void Generation::check(bool ok, const QString &call) const
{
    if (!ok)
        throw RuntimeError(RuntimeErrorCode::ExternalFunctionError, QString(), QString::fromLatin1(m_function), call)
            .because(m_word->session().lastError());
}

void Generation::gotoCell(int table, int cell)
{
    check(word()->WDGotoCell(table, cell), QStringLiteral("WDGotoCell(%1, %2)").arg(table).arg(cell));
}

void Generation::next(int step, const QString &text)
{
    check(word()->WDInsText2NextCell(step, text), QStringLiteral("WDInsText2NextCell(%1)").arg(step));
}

void Generation::typeText(const QString &text)
{
    check(word()->WDTypeText(text), QStringLiteral("WDTypeText"));
}

void Generation::toBookmark(const QString &bookmark, const QString &text)
{
    check(word()->WDInsText2BK(bookmark, text), QStringLiteral("WDInsText2BK(%1)").arg(bookmark));
}

void Generation::copy(const QString &bookmark)
{
    check(word()->WDCopyBK(bookmark), QStringLiteral("WDCopyBK(%1)").arg(bookmark));
}

void Generation::paste(const QString &bookmark)
{
    check(word()->WDPaste2BK(bookmark), QStringLiteral("WDPaste2BK(%1)").arg(bookmark));
}

QString Generation::code(const char *table, const QString &value) const
{
    return uf_stcodetochinese(QString::fromLatin1(table), value, gs_year, gtr_work);
}

// ---- the prologue ----------------------------------------------------------------

bool Generation::prologue()
{
    // Opens the stores that cover, plan and the form writers later fetch through store; the unit
    // store is opened only for Progress.
    dw::DataStore *base = open("d_gj_baseinfo", "t_xm_baseinfo");
    if (m_kind == Kind::Progress)
        open("d_gj_finishunit", "t_dw_finishunit");
    open("d_gj_finishman", "t_ry_finishman");
    m_baseRow = base->getRow();
    if (m_baseRow <= 0)
        return false;
    m_code1 = trim(base->getItemString(m_baseRow, QStringLiteral("xk_majorcode1")));
    m_code2 = trim(base->getItemString(m_baseRow, QStringLiteral("xk_majorcode2")));

    // The discipline's review group, looked up with the code padded as the
    // discipline translation pads it; no group found writes nothing.
    QString group;
    // The lookup is skipped when sqlsa is null or the first code is null, which leaves the group
    // text empty.
    if (!m_code1.isNull() && sqlsa) {
        const QString sql = QStringLiteral("SELECT xk_grpno FROM t_xk_majorcode%1 WHERE xk_majorcode1 || "
                                           "xk_majorcode2 || xk_majorcode3 = ?")
                                .arg(gs_year);
        // The code is padded with "00" and cut to seven characters, so "12345" becomes "1234500",
        // matching the concatenated three code columns.
        if (sqlsa->prepare(sql, gtr_work) == 0 && sqlsa->open({(m_code1 + QStringLiteral("00")).left(7)}) == 0) {
            QVariantList row;
            if (sqlsa->fetch(row) == 0 && !row.isEmpty() && !row.at(0).isNull())
                group = trim(row.at(0).toString());
        }
        // Closed whether or not the prepare and open succeeded.
        sqlsa->close();
    }
    if (group.isEmpty()) {
        m_groupText = QStringLiteral("");
    } else {
        // The group is cut to three characters plus "00": "12345" becomes "12300", and the cell
        // shows "123 " followed by that group's name.
        group = group.left(3) + QStringLiteral("00");
        m_groupText = group.left(3) + QLatin1Char(' ') + code("t_xk_majorgrp", group);
    }
    if (m_kind == Kind::Progress)
        m_awardSortText = code("t_jb_awardsort", trim(base->getItemString(m_baseRow, QStringLiteral("jb_awardcode"))));
    return true;
}

} // namespace generators
