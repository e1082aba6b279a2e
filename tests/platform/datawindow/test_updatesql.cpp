// Retrieve and update statements, compared on their exact text and values.

#include "support/fixture.h"

#include "platform/datawindow/updatesql.h"

using dw::SqlStatement;
using dw::UpdateColumn;
using dw::UpdateRow;
using dw::UpdateSqlBuilder;

namespace {

// Across the tests below, the first flag of each column marks a key and the second an updatable
// column: XM_ID and RY_NO appear in every WHERE, RY_NAME in INSERT and SET, and RY_NOTE in
// neither.
UpdateSqlBuilder personTable()
{
    return UpdateSqlBuilder(QStringLiteral("T_XM_FINISHMAN2005"), {{QStringLiteral("XM_ID"), true, true},
                                                                   {QStringLiteral("RY_NO"), true, true},
                                                                   {QStringLiteral("RY_NAME"), false, true},
                                                                   {QStringLiteral("RY_NOTE"), false, false}});
}

// The three lists are positional in personTable's column order: current values, values as
// retrieved, and per-column modified flags.
UpdateRow row(QVariantList current, QVariantList original, QList<bool> modified)
{
    return UpdateRow{current, original, modified};
}

} // namespace

TEST(RetrieveStatement, ArgumentsBecomeBoundParametersInReferenceOrder)
{
    bool ok = false;
    // :AS_XMID and :as_xmid both resolve to as_xmid, so names match without regard to case; each
    // reference becomes its own ? with its own parameter, which is why "x'1" appears twice and its
    // quote never reaches the SQL text.
    const SqlStatement st = dw::bindRetrieve(
        QStringLiteral("SELECT A FROM T WHERE T.XM_ID = :AS_XMID AND T.K = :al_k OR T.XM_ID = :as_xmid"),
        {QStringLiteral("as_xmid"), QStringLiteral("al_k")}, {QStringLiteral("x'1"), 7}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(st.text, QStringLiteral("SELECT A FROM T WHERE T.XM_ID = ? AND T.K = ? OR T.XM_ID = ?"));
    EXPECT_EQ(st.params, (QVariantList{QStringLiteral("x'1"), 7, QStringLiteral("x'1")}));
}

TEST(RetrieveStatement, ReferencesInsideLiteralsStayText)
{
    bool ok = false;
    // Only the unquoted :a is a reference; the single- and double-quoted copies stay text, so
    // exactly one parameter is bound.
    const SqlStatement st =
        dw::bindRetrieve(QStringLiteral("SELECT ':a', \":a\" FROM T WHERE B = :a"), {QStringLiteral("a")}, {1}, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(st.text, QStringLiteral("SELECT ':a', \":a\" FROM T WHERE B = ?"));
    EXPECT_EQ(st.params, QVariantList{1});
}

TEST(RetrieveStatement, UnknownArgumentOrMissingValueFails)
{
    // ok starts true so the check sees the failure clear it; the first call fails on a reference
    // that is not declared and names it, the second on a declared name with no value.
    bool ok = true;
    QString why;
    dw::bindRetrieve(QStringLiteral("SELECT A FROM T WHERE B = :b"), {QStringLiteral("a")}, {1}, &ok, &why);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(why.contains(u'b'));
    dw::bindRetrieve(QStringLiteral("SELECT A FROM T WHERE B = :a"), {QStringLiteral("a")}, {}, &ok);
    EXPECT_FALSE(ok);
}

TEST(UpdateStatements, InsertWritesEveryUpdatableColumnBound)
{
    // RY_NAME is unmodified and null yet still written as a bound null, while RY_NOTE is modified
    // but left out.
    const SqlStatement st = personTable().insertRow(
        row({QStringLiteral("X1"), 2, QVariant(), QStringLiteral("n")}, {}, {true, true, false, true}));
    EXPECT_EQ(st.text, QStringLiteral("INSERT INTO T_XM_FINISHMAN2005 (XM_ID, RY_NO, RY_NAME) VALUES (?, ?, ?)"));
    EXPECT_EQ(st.params, (QVariantList{QStringLiteral("X1"), 2, QVariant()}));
}

TEST(UpdateStatements, UpdateSetsOnlyChangedColumnsAndKeysOnOriginalValues)
{
    const UpdateRow r =
        row({QStringLiteral("X1"), 2, QStringLiteral("李四"), QStringLiteral("z")},
            {QStringLiteral("X1"), 2, QStringLiteral("张三"), QStringLiteral("y")}, {false, false, true, true});
    // Only RY_NAME lands in SET; the WHERE takes the key values from original, and keys that were
    // not modified do not count as changed.
    const SqlStatement st = personTable().updateRow(r);
    EXPECT_EQ(st.text, QStringLiteral("UPDATE T_XM_FINISHMAN2005 SET RY_NAME = ? WHERE XM_ID = ? AND RY_NO = ?"));
    EXPECT_EQ(st.params, (QVariantList{QStringLiteral("李四"), QStringLiteral("X1"), 2}));
    EXPECT_FALSE(personTable().keyChanged(r));
    // Only a non-updatable column changed: nothing to write.
    EXPECT_TRUE(personTable().updateRow(row(r.current, r.original, {false, false, false, true})).text.isEmpty());
}

TEST(UpdateStatements, DeleteKeysOnOriginalValuesAndKeyChangeIsDetected)
{
    // RY_NO goes from 2 to 3, so the delete must match the stored row by its original value 2.
    const UpdateRow r = row({QStringLiteral("X1"), 3, QStringLiteral("a"), QVariant()},
                            {QStringLiteral("X1"), 2, QStringLiteral("a"), QVariant()}, {false, true, false, false});
    EXPECT_TRUE(personTable().keyChanged(r));
    const SqlStatement del = personTable().deleteRow(r);
    EXPECT_EQ(del.text, QStringLiteral("DELETE FROM T_XM_FINISHMAN2005 WHERE XM_ID = ? AND RY_NO = ?"));
    EXPECT_EQ(del.params, (QVariantList{QStringLiteral("X1"), 2}));
    // A key set to the value it had is no change.
    EXPECT_FALSE(personTable().keyChanged(row(r.original, r.original, {true, true, false, false})));
}

TEST(UpdateStatements, NamesThatAreNoIdentifiersAreRefused)
{
    QString why;
    EXPECT_TRUE(personTable().isValid(&why)) << why.toStdString();
    // A table name carrying a statement separator and a column name with a space are both refused.
    EXPECT_FALSE(UpdateSqlBuilder(QStringLiteral("T; DROP TABLE X"), {{QStringLiteral("A"), true, true}}).isValid());
    EXPECT_FALSE(UpdateSqlBuilder(QStringLiteral("T"), {{QStringLiteral("A B"), true, true}}).isValid());
    // A column set with no key column is invalid, and the reason mentions keys.
    EXPECT_FALSE(UpdateSqlBuilder(QStringLiteral("T"), {{QStringLiteral("A"), false, true}}).isValid(&why));
    EXPECT_TRUE(why.contains(QStringLiteral("key")));
}
