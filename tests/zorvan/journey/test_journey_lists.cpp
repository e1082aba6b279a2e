// The list pages of a project on the real program, per award kind that has
// them (finishers, finishing units, recommending experts), on a fresh
// installation seeded as the launcher seeds it: entries typed in through the
// pages' cells and buttons up to the kind's limit, one more refused with the
// list's own message, one deleted after its question, one moved up by its
// number, the chapter labels and the summaries the pages write checked; the
// project saved, a second project made, the first opened again and the
// program started again: every entry as typed and in its order.

#include "support/fixture.h"
#include "support/journey.h"
#include "support/kindname.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace journey;

namespace {

// One list page of a kind.
struct ListUse
{
    const char *page;
    const char *chapter; // the chapter's label without its count
    const char *table;   // base table of the year table
    const char *numberColumn;
    const char *nameColumn;
    int entries; // typed in; the limit when there is one
    // The refusal of one entry more: at the add (limit), or at the check
    // (the experts' names together too long for the base information).
    const char *refusal;
    bool refusedAtAdd;
    bool renumbered;            // experts: numbered by their place, read-only
    const char *deleteQuestion; // before the name ...
    const char *questionEnd;    // ... and after it
    const char *stem;           // names: stem + the entry's character (+ tail)
    const char *tail;
};

// A text the kind's project save requires, typed on its page.
struct Text
{
    const char *section;
    const char *page;
    const char *column;
    const char *text;
};

struct ListKind
{
    int kind;
    QList<ListUse> lists;
    QList<Text> texts;
};

const QString kEntryChars = QStringLiteral("甲乙丙丁戊己庚辛壬癸子丑寅卯辰");

ListUse finishers(const char *chapter, int limit)
{
    return {"w_finishman", chapter, "T_RY_FINISHMAN",      "ry_no", "ry_name", limit, nullptr,
            true,          false,   "您确信要删除完成人'", "'!",    "张",      "明"};
}

ListUse units(const char *chapter, int limit)
{
    return {"w_finishunit", chapter, "T_DW_FINISHUNIT",         "dw_no", "dw_name", limit,   nullptr,
            true,           false,   "您确信要删除完成单位\n'", "'!",    "第",      "研究所"};
}

ListUse experts()
{
    // Five names of five characters join to 54 bytes, six to 65: over the
    // 60 the base information's column holds.
    return {"w_specadv",
            "七、推荐专家意见",
            "T_YJ_SPECADV",
            "zj_no",
            "zj_name",
            6,
            "推荐专家姓名合计不能超过60个字节!",
            false,
            true,
            "您确信要删除推荐专家'",
            "'!",
            "王",
            "教授某"};
}

QList<Text> textsOf(int kind)
{
    const char *innovation = kind == 2 ? "三、主要发现点" : kind == 3 ? "三、主要技术发明点" : "三、主要技术创新点";
    return {{"二、项目简介", "w_brief", "xx_brief", "项目简介的文字"},
            {innovation, "w_innovation", "xx_invent", "发现点的文字"},
            {"1. 立项背景", "w_estbkg", "xx_estbkg", "立项背景的文字"}};
}

ListKind kindOf(int kind)
{
    switch (kind) {
    case 2:
        return {2, {finishers("五、主要完成人情况", 5), experts()}, textsOf(2)};
    case 3:
        return {3, {finishers("六、主要完成人情况", 6)}, textsOf(3)};
    case 4:
        return {4, {finishers("六、主要完成人情况", 15), units("七、主要完成单位情况", 10)}, textsOf(4)};
    default:
        return {6, {finishers("二、主要完成人情况", 15), units("三、主要完成单位情况", 10)}, {}};
    }
}

QString nameOf(const ListUse &use, int i)
{
    return QString::fromUtf8(use.stem) + kEntryChars.at(i) + QString::fromUtf8(use.tail);
}

QString limitText(const ListUse &use)
{
    return (QLatin1String(use.page) == QLatin1String("w_finishunit") ? QStringLiteral("完成单位不能超过")
                                                                     : QStringLiteral("完成人员不能超过"))
           + QString::number(use.entries) + QStringLiteral("个!");
}

// The entries in the order of their numbers after the journey's edits: the
// second deleted; finishers and units: the last moved up into its number.
QStringList numberOrder(const ListUse &use)
{
    QStringList out{nameOf(use, 0)};
    if (!use.renumbered)
        out << nameOf(use, use.entries - 1);
    for (int i = 2; i < use.entries - (use.renumbered ? 0 : 1); ++i)
        out << nameOf(use, i);
    return out;
}

// The same entries in the order of the page's rows before the list is read
// again: the moved one stays where it stood.
QStringList rowOrder(const ListUse &use)
{
    QStringList out{nameOf(use, 0)};
    for (int i = 2; i < use.entries; ++i)
        out << nameOf(use, i);
    return out;
}

// A chapter's row labels: the number right-aligned to the width of the
// largest (at least two characters), then the name.
QStringList rowLabels(const QStringList &names)
{
    const int width = qMax(2, int(QString::number(names.size()).size()));
    QStringList out;
    for (int i = 0; i < names.size(); ++i)
        out << QString::number(i + 1).rightJustified(width) + QLatin1Char(' ') + names.at(i);
    return out;
}

class JourneyLists : public JourneyTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        setKind(GetParam());
        JourneyTest::SetUp();
    }

    ListKind use() const { return kindOf(kind()); }

    static QList<QPair<QString, QString>> first()
    {
        return {{QStringLiteral("xm_pno"), QStringLiteral("A001")},
                {QStringLiteral("xm_name"), QStringLiteral("项目甲乙")}};
    }
    static QList<QPair<QString, QString>> second()
    {
        return {{QStringLiteral("xm_pno"), QStringLiteral("A002")},
                {QStringLiteral("xm_name"), QStringLiteral("项目丙丁")}};
    }

    QString boxes(ProgramDriver &p) { return boxTexts(p).join(QLatin1Char('|')); }

    // The labels of the tree's items below a chapter, the chapter's own label first.
    static QStringList chapterItems(ProgramDriver &p, const QString &plain, int rows)
    {
        const QJsonArray items = p.get(QStringLiteral("w_xm_main"), QStringLiteral("uo_content/tv_dir"))
                                     .value(QStringLiteral("items"))
                                     .toArray();
        QStringList out;
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).toString() != chapterLabel(p, plain))
                continue;
            for (int j = i; j < items.size() && j <= i + rows; ++j)
                out << items.at(j).toString();
        }
        return out;
    }

    // Shows a list page through its chapter; its rows come up.
    void showList(ProgramDriver &p, const ListUse &l, int rows)
    {
        const QString label = chapterLabel(p, QString::fromUtf8(l.chapter));
        ASSERT_FALSE(label.isEmpty()) << l.chapter;
        ASSERT_TRUE(section(p, label));
        ASSERT_TRUE(p.waitGet(QLatin1String(l.page), {},
                              [](const QJsonObject &r) { return r.value(QStringLiteral("visible")).toBool(); })
                        .value(QStringLiteral("ok"))
                        .toBool());
        ASSERT_TRUE(p.waitGet(QLatin1String(l.page), QStringLiteral("dw_work"),
                              [&](const QJsonObject &r) { return r.value(QStringLiteral("rows")).toInt() == rows; })
                        .value(QStringLiteral("ok"))
                        .toBool())
            << QJsonDocument(p.get(QLatin1String(l.page), QStringLiteral("dw_work"))).toJson().toStdString();
    }

    // A new project's base page and the texts its save requires.
    void fillProject(ProgramDriver &p, const QList<QPair<QString, QString>> &base)
    {
        fillBase(p, base);
        for (const Text &t : use().texts) {
            ASSERT_TRUE(section(p, QString::fromUtf8(t.section))) << t.section;
            ASSERT_TRUE(p.waitWindow(QLatin1String(t.page)));
            ASSERT_TRUE(typeCell(p, QLatin1String(t.page), 0, QLatin1String(t.column), QString::fromUtf8(t.text)));
            // The keys run after their replies: the text is read once they have.
            EXPECT_TRUE(p.waitGet(QLatin1String(t.page), QStringLiteral("dw_work"),
                                  [&](const QJsonObject &) {
                                      return cellText(p, QLatin1String(t.page), 0, QLatin1String(t.column))
                                             == QString::fromUtf8(t.text);
                                  })
                            .value(QStringLiteral("ok"))
                            .toBool())
                << t.page << " " << cellText(p, QLatin1String(t.page), 0, QLatin1String(t.column)).toStdString();
        }
    }

    // A new project, typed on the base page.
    void typedProject(ProgramDriver &p, const QList<QPair<QString, QString>> &base)
    {
        ASSERT_TRUE(newProject(p)) << boxes(p).toStdString();
        // The base page is shown again for typing.
        ASSERT_TRUE(section(p, QStringLiteral("一、项目基本情况")));
        ASSERT_TRUE(p.waitWindow(QStringLiteral("w_baseinfo")));
        ASSERT_NO_FATAL_FAILURE(fillProject(p, base));
    }

    void save(ProgramDriver &p, const QString &name)
    {
        ASSERT_TRUE(tool(p, "uo_save"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return projects(name) == 1; }, 10000)) << boxes(p).toStdString();
    }

    void typeList(ProgramDriver &p, const ListUse &l);
    void checkList(ProgramDriver &p, const ListUse &l);
    void checkSummaries(ProgramDriver &p, const ListUse &l, const QStringList &order);
    QString storedOrder(const ListUse &l, const QString &id) const
    {
        return db(QStringLiteral(
                      "SELECT GROUP_CONCAT(N, ',') FROM (SELECT TRIM(%1) AS N FROM %2 WHERE TRIM(XM_ID) = '%3'"
                      " ORDER BY %4)")
                      .arg(QString::fromLatin1(l.nameColumn).toUpper(), tableOf(l.table), id,
                           QString::fromLatin1(l.numberColumn).toUpper()))
            .toString();
    }
};

// Entries typed up to the limit, one more refused, the second deleted, the
// last moved up into the freed number, the list checked.
void JourneyLists::typeList(ProgramDriver &p, const ListUse &l)
{
    SCOPED_TRACE(l.page);
    const QString page = QLatin1String(l.page);
    const QString dw = QStringLiteral("dw_work");
    const QString number = QLatin1String(l.numberColumn);
    const QString name = QLatin1String(l.nameColumn);
    // A new project's list holds one row, numbered 1.
    ASSERT_NO_FATAL_FAILURE(showList(p, l, 1));
    EXPECT_EQ(cellText(p, page, 1, number), QStringLiteral("1"));

    for (int i = 0; i < l.entries; ++i) {
        if (i > 0) {
            ASSERT_TRUE(p.click(page, QStringLiteral("cb_add")));
            ASSERT_TRUE(p.waitGet(page, dw,
                                  [&](const QJsonObject &r) {
                                      return r.value(QStringLiteral("rows")).toInt() == i + 1
                                             && r.value(QStringLiteral("row")).toInt() == i + 1;
                                  })
                            .value(QStringLiteral("ok"))
                            .toBool())
                << boxes(p).toStdString();
        }
        ASSERT_TRUE(typeNewCell(p, page, i + 1, name, nameOf(l, i)));
        ASSERT_TRUE(
            p.waitGet(page, dw, [&](const QJsonObject &) { return cellText(p, page, i + 1, name) == nameOf(l, i); })
                .value(QStringLiteral("ok"))
                .toBool())
            << i << " " << cellText(p, page, i + 1, name).toStdString();
        EXPECT_EQ(cellText(p, page, i + 1, number), QString::number(i + 1));
    }

    // One more is refused with the list's own message.
    const int shown = boxTexts(p).size();
    if (l.refusedAtAdd) {
        ASSERT_TRUE(p.click(page, QStringLiteral("cb_add")));
        ASSERT_TRUE(p.waitBox(limitText(l))) << boxes(p).toStdString();
        EXPECT_EQ(p.get(page, dw).value(QStringLiteral("rows")).toInt(), l.entries);
    } else {
        ASSERT_TRUE(p.click(page, QStringLiteral("cb_save")));
        ASSERT_TRUE(p.waitBox(QString::fromUtf8(l.refusal))) << boxes(p).toStdString();
    }
    EXPECT_EQ(boxTexts(p).size(), shown + 1) << boxes(p).toStdString();

    // Checked, every entry has its item under the chapter (the experts'
    // check rebuilds it before it refuses again).
    ASSERT_TRUE(p.click(page, QStringLiteral("cb_save")));
    QStringList all;
    for (int i = 0; i < l.entries; ++i)
        all << nameOf(l, i);
    const QString plain = QString::fromUtf8(l.chapter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chapterItems(p, plain, l.entries).mid(1) == rowLabels(all); }, 10000))
        << chapterItems(p, plain, l.entries).join(QLatin1Char('|')).toStdString();

    // The second deleted: its item chosen in the tree, the question answered Yes.
    ASSERT_TRUE(section(p, rowLabels(all).at(1)));
    ASSERT_TRUE(p.waitGet(page, dw, [](const QJsonObject &r) { return r.value(QStringLiteral("row")).toInt() == 2; })
                    .value(QStringLiteral("ok"))
                    .toBool());
    ASSERT_TRUE(p.answer({1}));
    ASSERT_TRUE(p.click(page, QStringLiteral("cb_delete")));
    ASSERT_TRUE(p.waitBox(QString::fromUtf8(l.deleteQuestion) + nameOf(l, 1) + QString::fromUtf8(l.questionEnd)))
        << boxes(p).toStdString();
    ASSERT_TRUE(
        p.waitGet(page, dw,
                  [&](const QJsonObject &r) { return r.value(QStringLiteral("rows")).toInt() == l.entries - 1; })
            .value(QStringLiteral("ok"))
            .toBool())
        << boxes(p).toStdString();

    // The last moved up into the freed place by its number.
    if (!l.renumbered) {
        ASSERT_EQ(cellText(p, page, l.entries - 1, name), nameOf(l, l.entries - 1));
        ASSERT_TRUE(typeCell(p, page, l.entries - 1, number, QStringLiteral("2")));
        ASSERT_TRUE(p.waitGet(page, dw,
                              [&](const QJsonObject &) {
                                  return cellText(p, page, l.entries - 1, number) == QStringLiteral("2");
                              })
                        .value(QStringLiteral("ok"))
                        .toBool());
    }

    // Checked again without a box: the chapter counts the entries and lists
    // them by number; the summaries follow the rows.
    const int before = boxTexts(p).size();
    ASSERT_TRUE(p.click(page, QStringLiteral("cb_save")));
    const QStringList expected =
        QStringList{plain + QStringLiteral("(%1)").arg(l.entries - 1)} + rowLabels(numberOrder(l));
    EXPECT_TRUE(QTest::qWaitFor([&] { return chapterItems(p, plain, l.entries - 1) == expected; }, 10000))
        << chapterItems(p, plain, l.entries - 1).join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(boxTexts(p).size(), before) << boxes(p).toStdString();
    ASSERT_NO_FATAL_FAILURE(checkSummaries(p, l, rowOrder(l)));
}

// The list as the page shows it after the project was read again: every
// entry in the order of its number, the chapter and the summaries with it.
void JourneyLists::checkList(ProgramDriver &p, const ListUse &l)
{
    SCOPED_TRACE(l.page);
    const QString page = QLatin1String(l.page);
    const QStringList order = numberOrder(l);
    ASSERT_NO_FATAL_FAILURE(showList(p, l, order.size()));
    for (int row = 1; row <= order.size(); ++row) {
        EXPECT_EQ(cellText(p, page, row, QLatin1String(l.nameColumn)), order.at(row - 1)) << row;
        EXPECT_EQ(cellText(p, page, row, QLatin1String(l.numberColumn)), QString::number(row)) << row;
    }
    const QString plain = QString::fromUtf8(l.chapter);
    EXPECT_EQ(chapterItems(p, plain, order.size()),
              QStringList{plain + QStringLiteral("(%1)").arg(order.size())} + rowLabels(order));
    ASSERT_NO_FATAL_FAILURE(checkSummaries(p, l, order));
}

// What the list writes into the base information: under kind 2 the experts'
// names; under kind 6 the names of the finishers and of the units.
void JourneyLists::checkSummaries(ProgramDriver &p, const ListUse &l, const QStringList &order)
{
    const QString base = QStringLiteral("w_baseinfo");
    const QString joined = order.join(QLatin1Char(','));
    if (QLatin1String(l.page) == QLatin1String("w_specadv")) {
        EXPECT_EQ(cellText(p, base, 0, QStringLiteral("xm_recomspec")), joined);
    }
    if (kind() == 6 && QLatin1String(l.page) == QLatin1String("w_finishman")) {
        EXPECT_EQ(textObject(p, base, QStringLiteral("t_rys")), joined);
        EXPECT_EQ(textObject(p, base, QStringLiteral("t_ryname")), order.first());
    }
    if (kind() == 6 && QLatin1String(l.page) == QLatin1String("w_finishunit")) {
        EXPECT_EQ(textObject(p, base, QStringLiteral("t_dws")), joined);
    }
}

} // namespace

TEST_P(JourneyLists, EntriesUpToTheLimitReorderedDeletedAndKeptInTheirOrder)
{
    const ListKind k = use();
    {
        ProgramDriver p;
        ASSERT_TRUE(logIn(p, *env, kind(), year())) << p.errorOutput().toStdString();
        // The limits typed up to are the installation's.
        for (const ListUse &l : k.lists) {
            if (!l.refusedAtAdd)
                continue;
            const char *column =
                QLatin1String(l.page) == QLatin1String("w_finishunit") ? "QX_MAXFINISHUNIT" : "QX_MAXFINISHMAN";
            ASSERT_EQ(db(QStringLiteral("SELECT %1 FROM TB_QX_GLOBAL WHERE QX_KEY = 'QX'").arg(QLatin1String(column)))
                          .toInt(),
                      l.entries)
                << l.page;
        }
        ASSERT_NO_FATAL_FAILURE(typedProject(p, first()));
        for (const ListUse &l : k.lists)
            ASSERT_NO_FATAL_FAILURE(typeList(p, l));
        ASSERT_NO_FATAL_FAILURE(save(p, QStringLiteral("项目甲乙")));
        const QString id = idOf(QStringLiteral("项目甲乙"));
        for (const ListUse &l : k.lists)
            EXPECT_EQ(storedOrder(l, id), numberOrder(l).join(QLatin1Char(',')))
                << l.page << " " << boxes(p).toStdString();

        // A second project, then the first again: every entry as typed, in its order.
        ASSERT_NO_FATAL_FAILURE(typedProject(p, second()));
        ASSERT_NO_FATAL_FAILURE(save(p, QStringLiteral("项目丙丁")));
        const QString other = idOf(QStringLiteral("项目丙丁"));
        for (const ListUse &l : k.lists)
            EXPECT_EQ(storedOrder(l, other), QString()) << l.page;
        ASSERT_TRUE(openProject(p, QStringLiteral("A001 项目甲乙"), QStringLiteral("项目甲乙")));
        for (const ListUse &l : k.lists)
            ASSERT_NO_FATAL_FAILURE(checkList(p, l));
        for (const QString &box : boxTexts(p))
            EXPECT_FALSE(box.startsWith(QStringLiteral("发生错误的对象："))) << box.toStdString();
        ASSERT_NO_FATAL_FAILURE(quit(p));
    }

    // Started again: the lists are kept.
    ProgramDriver again;
    ASSERT_TRUE(logIn(again, *env, kind(), year())) << again.errorOutput().toStdString();
    ASSERT_TRUE(openProject(again, QStringLiteral("项目甲乙"), QStringLiteral("项目甲乙")));
    for (const ListUse &l : k.lists)
        ASSERT_NO_FATAL_FAILURE(checkList(again, l));
    ASSERT_NO_FATAL_FAILURE(quit(again));
}

INSTANTIATE_TEST_SUITE_P(Kinds, JourneyLists, ::testing::Values(2, 3, 4, 6), testsupport::KindName());
