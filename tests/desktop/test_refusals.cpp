// Every road that can refuse what the user typed, crossed with where the keys
// are at the click: one box, and after Return the keys in the field the box
// names, its refused text selected so that typing replaces it, and the next
// save stores what was typed. Real clicks and keys on a real desktop (award
// kind 6: a base page with a coded field, a list page of finishers; kind 4's
// intellectual-property grid for a cell of the lighter grid control).

#include "support/desktop.h"

#include <QJsonArray>
#include <QJsonObject>

#include <ostream>

using namespace journey;
using namespace desknames;

namespace {

const QString kFinishers = QStringLiteral("w_finishman");

// What is refused.
enum class Refusal {
    Required, // the project check: the base page's 项目名称 left empty
    Row,      // a list's row check: the second finisher without a name
    Entry,    // the field itself: a 项目序号 longer than its 12 bytes, still in its editor
};

// Where the keys are when the road is taken.
enum class Place { InField, OtherField, CodeField, OtherPage, ProjectList, SectionTree };

const char *placeName(Place p)
{
    switch (p) {
    case Place::InField:
        return "InField";
    case Place::OtherField:
        return "OtherField";
    case Place::CodeField:
        return "CodeField";
    case Place::OtherPage:
        return "OtherPage";
    case Place::ProjectList:
        return "ProjectList";
    case Place::SectionTree:
        return "SectionTree";
    }
    return "";
}

enum class Road {
    Save,
    New,
    Prior,
    Next,
    ListClick,
    ListDown,
    NextPage,
    PriorPage,
    TreeClick,
    Check,
    ListSave,
    Delete,
    Print,
    Export,
    Close
};

// A road, the refusals it meets and the places the keys can be at its click.
// A pair missing from the table does not exist; `absent` says why.
struct RoadRow
{
    Road road;
    const char *name;
    QList<QPair<Refusal, QList<Place>>> pairs;
    const char *absent;
};

const QList<Place> kEverywhere = {Place::InField,   Place::OtherField,  Place::CodeField,
                                  Place::OtherPage, Place::ProjectList, Place::SectionTree};
// A list's own buttons and the turner act on the page shown: the keys are not on another page.
const QList<Place> kOnTheList = {Place::InField, Place::OtherField, Place::CodeField, Place::ProjectList,
                                 Place::SectionTree};
// A refused text keeps the keys in its field until it is answered.
const QList<Place> kInField = {Place::InField};

const QList<RoadRow> &roads()
{
    static const QList<RoadRow> table = {
        {Road::Save,
         "Save",
         {{Refusal::Required, kEverywhere}, {Refusal::Row, kEverywhere}, {Refusal::Entry, kInField}},
         ""},
        {Road::New,
         "New",
         {{Refusal::Required, kEverywhere}, {Refusal::Row, kEverywhere}, {Refusal::Entry, kInField}},
         ""},
        // The finishers' refusal is met on these roads as on Save (one project is enough there).
        {Road::Prior, "Prior", {{Refusal::Required, kEverywhere}, {Refusal::Entry, kInField}}, ""},
        {Road::Next, "Next", {{Refusal::Required, kEverywhere}, {Refusal::Entry, kInField}}, ""},
        {Road::ListClick, "ListClick", {{Refusal::Required, kEverywhere}, {Refusal::Entry, kInField}}, ""},
        {Road::ListDown,
         "ListDown",
         {{Refusal::Required, {Place::ProjectList}}},
         "Down moves the list only while the keys are in it"},
        {Road::NextPage,
         "NextPage",
         {{Refusal::Row, kOnTheList}, {Refusal::Entry, kInField}},
         "the turner checks the rows of a list page only"},
        {Road::PriorPage,
         "PriorPage",
         {{Refusal::Row, kOnTheList}},
         "the base page is the first: nothing before it to turn to"},
        {Road::TreeClick, "TreeClick", {{Refusal::Entry, kInField}}, "showing a section checks nothing"},
        {Road::Check, "Check", {{Refusal::Row, kOnTheList}}, "a list page's button"},
        {Road::ListSave, "ListSave", {}, "the finishers' 保存 picture button does nothing: rows are checked by 检查"},
        {Road::Delete,
         "Delete",
         {},
         "deleting checks nothing: its warning alone comes, and a text left in a field goes with the project "
         "(DesktopKeyOwner.DeleteAfterARefusedDateOneBox)"},
        {Road::Print, "Print", {}, "打印推荐书 is off while the pages take input (edit mode)"},
        {Road::Export, "Export", {}, "导出推荐书 is off while the pages take input (edit mode)"},
        {Road::Close,
         "Close",
         {{Refusal::Required, kEverywhere}, {Refusal::Row, kEverywhere}, {Refusal::Entry, kInField}},
         ""},
    };
    return table;
}

struct Pair
{
    Road road;
    const char *roadName;
    Refusal refusal;
    Place place;
};

QList<Pair> pairs()
{
    QList<Pair> out;
    for (const RoadRow &r : roads())
        for (const auto &[refusal, places] : r.pairs)
            for (Place place : places)
                out.append({r.road, r.name, refusal, place});
    return out;
}

const char *refusalName(Refusal r)
{
    switch (r) {
    case Refusal::Required:
        return "Required";
    case Refusal::Row:
        return "Row";
    case Refusal::Entry:
        return "Entry";
    }
    return "";
}

// A failure names its pair, not the bytes of the parameter.
void PrintTo(const Pair &c, std::ostream *os)
{
    *os << c.roadName << ' ' << refusalName(c.refusal) << ' ' << placeName(c.place);
}

const QString kLong = QStringLiteral("K123456789012345");

class DesktopRefusals : public DesktopTest, public ::testing::WithParamInterface<Pair>
{
protected:
    DesktopRefusals() : DesktopTest(6) {}

    // The page, the field and the row the refusal names, its box, and what
    // the user types to mend it.
    struct Target
    {
        QString page, column;
        int row = 0; // 0: the current project's row
        QString message, typed;
    };

    static Target targetOf(Refusal r)
    {
        switch (r) {
        case Refusal::Required:
            return {kBase, QStringLiteral("xm_name"), 0, QStringLiteral("'项目名称''必须填写!"),
                    QStringLiteral("Fixed")};
        case Refusal::Row:
            return {kFinishers, QStringLiteral("ry_name"), 2, QStringLiteral("'姓名''必须填写!"),
                    QStringLiteral("Second")};
        case Refusal::Entry:
            return {kBase, QStringLiteral("xm_pno"), 0,
                    QStringLiteral("\"项目序号\"最多填写12个字节（6个汉字），请删减后再试。"), QStringLiteral("K12")};
        }
        return {};
    }

    QString finishersChapter(ProgramDriver &p) { return chapterLabel(p, QStringLiteral("二、主要完成人情况")); }
    QString baseChapter(ProgramDriver &p)
    {
        return p.get(kMain, kSections).value(QStringLiteral("items")).toArray().first().toString();
    }
    QStringList projectItems(ProgramDriver &p)
    {
        QStringList out;
        for (const QJsonValue &v : p.get(kMain, kProjects).value(QStringLiteral("items")).toArray())
            out << v.toString();
        return out;
    }
    // The project list's item of a project, by its name.
    QString itemOf(ProgramDriver &p, const QString &name)
    {
        for (const QString &item : projectItems(p))
            if (item.trimmed().endsWith(name))
                return item;
        return {};
    }

    // The project open when the road is taken: Next goes on from the first
    // one, Down from the first in the list, Prior from the last, a click in
    // the list to the other one. The projects are in the order of their
    // numbers, then of their ids, the list in the order they were added:
    // which of the two saved comes first is known only once both are.
    QString m_first, m_last, m_listFirst;
    QString openName(const Pair &c) const
    {
        return c.road == Road::ListDown ? m_listFirst : c.road == Road::Next ? m_first : m_last;
    }
    QString otherName(const Pair &c) const
    {
        return openName(c) == QStringLiteral("Alpha") ? QStringLiteral("Beta") : QStringLiteral("Alpha");
    }

    void saveNamed(ProgramDriver &p, const QString &name)
    {
        ASSERT_TRUE(JourneyTest::newProject(p));
        ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_name"), name));
        ASSERT_TRUE(tool(p, "uo_save"));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return projects(name) == 1; }))
            << boxTexts(p).join(u'|').toStdString();
        ASSERT_TRUE(DesktopSession::waitFor([&] { return !itemOf(p, name).isEmpty(); }));
    }

    // The projects saved, the one the road starts from open for editing, and
    // the refusal's cause put in (but for a refused entry: it is typed at the
    // place). Driven without real input: the road and the place are the test.
    void prepare(ProgramDriver &p, const Pair &c)
    {
        ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
        ASSERT_NO_FATAL_FAILURE(saveNamed(p, QStringLiteral("Alpha")));
        m_first = m_last = m_listFirst = QStringLiteral("Alpha");
        if (c.refusal != Refusal::Row) {
            ASSERT_NO_FATAL_FAILURE(saveNamed(p, QStringLiteral("Beta")));
            const bool betaLast = p.get(kBase, kWork).value(QStringLiteral("row")).toInt() == 2;
            m_first = betaLast ? QStringLiteral("Alpha") : QStringLiteral("Beta");
            m_last = betaLast ? QStringLiteral("Beta") : QStringLiteral("Alpha");
            m_listFirst = projectItems(p).value(0).trimmed().endsWith(QStringLiteral("Beta")) ? QStringLiteral("Beta")
                                                                                              : QStringLiteral("Alpha");
            // Stepped to, not chosen in the list: only the steps set which
            // of 上一项目 and 下一项目 can be clicked.
            if (openName(c) != u"Beta") {
                ASSERT_TRUE(tool(p, betaLast ? "uo_prior" : "uo_next"));
                const int row = betaLast ? 1 : 2;
                ASSERT_TRUE(
                    p.waitGet(kBase, kWork,
                              [&](const QJsonObject &r) { return r.value(QStringLiteral("row")).toInt() == row; })
                        .value(QStringLiteral("ok"))
                        .toBool());
            }
        }
        ASSERT_TRUE(tool(p, "uo_edit"));
        ASSERT_TRUE(
            p.waitGet(kBase, kWork, [](const QJsonObject &r) { return r.value(QStringLiteral("enabled")).toBool(); })
                .value(QStringLiteral("ok"))
                .toBool());
        if (c.refusal == Refusal::Required) {
            ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_name"), QString()));
        }
        if (c.refusal == Refusal::Row) {
            ASSERT_TRUE(showSection(p, finishersChapter(p), kFinishers));
            ASSERT_TRUE(typeNewCell(p, kFinishers, 1, QStringLiteral("ry_name"), QStringLiteral("First")));
            ASSERT_TRUE(p.click(kFinishers, QStringLiteral("cb_add")));
            ASSERT_TRUE(p.waitGet(kFinishers, kWork,
                                  [](const QJsonObject &r) {
                                      return r.value(QStringLiteral("rows")).toInt() == 2
                                             && r.value(QStringLiteral("row")).toInt() == 2;
                                  })
                            .value(QStringLiteral("ok"))
                            .toBool());
        }
        ASSERT_TRUE(waitSettled(p)) << activeInfo(p);
    }

    // The keys put at the place by the user's clicks.
    void putKeys(ProgramDriver &p, const Pair &c)
    {
        const Target t = targetOf(c.refusal);
        const bool list = c.refusal == Refusal::Row;
        const QString code = list ? QStringLiteral("sel_xb_sexcode") : QStringLiteral("sel_bm_deptcode");
        switch (c.place) {
        case Place::InField:
            ASSERT_TRUE(clickCell(p, t.page, t.column)) << activeInfo(p);
            if (c.refusal == Refusal::Entry) {
                ASSERT_TRUE(desk->type(kLong));
                ASSERT_TRUE(DesktopSession::waitFor([&] { return editText(p, t.page) == kLong; }))
                    << editText(p, t.page).toStdString();
            }
            break;
        case Place::OtherField:
            ASSERT_TRUE(clickCell(p, t.page, list ? QStringLiteral("ry_unit") : QStringLiteral("xm_pno")))
                << activeInfo(p);
            break;
        case Place::CodeField:
            ASSERT_TRUE(clickOn(p, t.page, code));
            ASSERT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, t.page, code); })) << activeInfo(p);
            break;
        case Place::OtherPage: {
            // The finishers' page for the base page's refusal, the base page for the finishers'.
            const QString page = list ? kBase : kFinishers;
            ASSERT_TRUE(clickItem(p, kMain, kSections, list ? baseChapter(p) : finishersChapter(p)));
            ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::shows(p, page, kWork); }));
            ASSERT_TRUE(clickCell(p, page, list ? QStringLiteral("xm_pno") : QStringLiteral("ry_name")))
                << activeInfo(p);
            break;
        }
        case Place::ProjectList: {
            // The item of the project open: no switch.
            ASSERT_TRUE(clickItem(p, kMain, kProjects, itemOf(p, openName(c))));
            ASSERT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kMain, kProjects); })) << activeInfo(p);
            break;
        }
        case Place::SectionTree:
            ASSERT_TRUE(clickItem(p, kMain, kSections, list ? finishersChapter(p) : baseChapter(p)));
            ASSERT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kMain, kSections); })) << activeInfo(p);
            break;
        }
        // The list's own roads act on the page shown.
        if (list && c.place != Place::OtherPage) {
            ASSERT_TRUE(DesktopSession::shows(p, kFinishers, kWork));
        }
    }

    // The road taken by the user's click or key.
    void takeRoad(ProgramDriver &p, const Pair &c)
    {
        switch (c.road) {
        case Road::Save:
            ASSERT_TRUE(clickTool(p, QStringLiteral("uo_save")));
            break;
        case Road::New:
            ASSERT_TRUE(clickTool(p, QStringLiteral("uo_add")));
            break;
        case Road::Prior:
            ASSERT_TRUE(clickTool(p, QStringLiteral("uo_prior")));
            break;
        case Road::Next:
            ASSERT_TRUE(clickTool(p, QStringLiteral("uo_next")));
            break;
        case Road::ListClick:
            ASSERT_TRUE(clickItem(p, kMain, kProjects, itemOf(p, otherName(c))));
            break;
        case Road::ListDown:
            ASSERT_TRUE(desk->key("Down"));
            break;
        case Road::NextPage:
            ASSERT_TRUE(clickOn(p, QStringLiteral("w_loadon"), QStringLiteral("uo_nextpage")));
            break;
        case Road::PriorPage:
            ASSERT_TRUE(clickOn(p, QStringLiteral("w_loadon"), QStringLiteral("uo_priorpage")));
            break;
        case Road::TreeClick:
            ASSERT_TRUE(clickItem(p, kMain, kSections, finishersChapter(p)));
            break;
        case Road::Check:
            ASSERT_TRUE(clickOn(p, kFinishers, QStringLiteral("cb_save")));
            break;
        case Road::Delete:
            ASSERT_TRUE(clickTool(p, QStringLiteral("uo_delete")));
            break;
        case Road::ListSave:
        case Road::Print:
        case Road::Export:
            FAIL() << "no pair";
        case Road::Close: {
            ASSERT_TRUE(clickOn(p, kMain, QStringLiteral("p_close")));
            const QString question = QStringLiteral("您没有保存最新数据，需要存盘吗?");
            // A refused entry may come before the question: then there is none.
            ASSERT_TRUE(DesktopSession::waitFor(
                [&] { return boxCount(p, question) == 1 || boxCount(p, targetOf(c.refusal).message) == 1; }, 10000))
                << boxTexts(p).join(u'|').toStdString();
            if (boxCount(p, question) == 1) {
                ASSERT_TRUE(waitBoxActive(p, question));
                ASSERT_TRUE(desk->key("Return")); // 是: saved first
            }
            break;
        }
        }
    }
};

TEST_P(DesktopRefusals, OneBoxThenTheKeysInTheNamedField)
{
    const Pair c = GetParam();
    const Target t = targetOf(c.refusal);
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(prepare(p, c));
    ASSERT_NO_FATAL_FAILURE(putKeys(p, c));
    ASSERT_NO_FATAL_FAILURE(takeRoad(p, c));

    ASSERT_TRUE(waitBoxActive(p, t.message))
        << boxTexts(p).join(u'|').toStdString() << "; " << activeInfo(p) << "; project list at \""
        << p.get(kMain, kProjects).value(QStringLiteral("text")).toString().toStdString() << "\", base row "
        << p.get(kBase, kWork).value(QStringLiteral("row")).toInt();
    // A second box comes within a few event rounds, if at all.
    const qsizetype questions =
        c.road == Road::Close ? boxCount(p, QStringLiteral("您没有保存最新数据，需要存盘吗?")) : 0;
    DesktopSession::waitFor([&] { return p.boxes().size() > questions + 1; }, 1000);
    EXPECT_EQ(p.boxes().size(), questions + 1) << boxTexts(p).join(u'|').toStdString();
    ASSERT_TRUE(desk->key("Return"));

    const auto inField = [&] {
        return keysIn(p, t.page, t.column)
               && (t.row == 0 || p.get(t.page, kWork).value(QStringLiteral("row")).toInt() == t.row);
    };
    EXPECT_TRUE(DesktopSession::waitFor(inField))
        << activeInfo(p) << "; column "
        << p.get(t.page, kWork).value(QStringLiteral("column")).toString().toStdString();
    ASSERT_TRUE(p.running()) << "the program ended";
    // What is typed replaces the refused text.
    ASSERT_TRUE(desk->type(t.typed));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return editText(p, t.page) == t.typed; }))
        << "the field holds \"" << editText(p, t.page).toStdString() << "\"; " << activeInfo(p);
    EXPECT_EQ(p.boxes().size(), questions + 1) << boxTexts(p).join(u'|').toStdString();
    if (HasFailure())
        return; // the save below would only show what went wrong above

    // The next save stores it.
    ASSERT_TRUE(clickTool(p, QStringLiteral("uo_save")));
    const QString stored =
        c.refusal == Refusal::Row
            ? QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RY_NAME = '%2'").arg(tableOf("T_RY_FINISHMAN"), t.typed)
            : QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = '%3'")
                  .arg(tableOf("T_XM_BASEINFO"), t.column.toUpper(), t.typed);
    EXPECT_TRUE(DesktopSession::waitFor([&] { return db(stored).toInt() == 1; }))
        << boxTexts(p).join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, DesktopRefusals, ::testing::ValuesIn(pairs()),
                         [](const ::testing::TestParamInfo<Pair> &info) {
                             return std::string(info.param.roadName) + "_" + refusalName(info.param.refusal) + "_"
                                    + placeName(info.param.place);
                         });

// The intellectual-property grid of award kind 4 (w_provpatent), the lighter
// grid control: a 授权号 longer than its 20 bytes left by a click on another
// cell or on 增加, one box, and once it is answered (Return, or a click on its
// button) the keys are in 授权号 again, the refused text selected so that
// typing replaces it. The page shows no prompts (its strip lies hidden under
// the grid): the selection alone says where typing goes.
enum class Away { OtherCell, AddButton };
enum class Answer { Return, Click };

struct GridCase
{
    Away away;
    Answer answer;
    const char *name;
};

void PrintTo(const GridCase &c, std::ostream *os)
{
    *os << c.name;
}

class DesktopGridRefusal : public DesktopTest, public ::testing::WithParamInterface<GridCase>
{
protected:
    DesktopGridRefusal() : DesktopTest(4) {}
};

TEST_P(DesktopGridRefusal, TheKeysBackInTheNamedCell)
{
    const GridCase c = GetParam();
    const QString page = QStringLiteral("w_provpatent");
    const QString message = QStringLiteral("\"授权号\"最多填写20个字节（10个汉字），请删减后再试。");
    const QString tooLong = QStringLiteral("ZL2019100123456789012"); // 21 bytes
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    ASSERT_TRUE(showSection(p, chapterLabel(p, QStringLiteral("九、主要知识产权证明目录")), page));
    ASSERT_TRUE(clickCell(p, page, QStringLiteral("cq_no"))) << activeInfo(p);
    ASSERT_TRUE(desk->type(tooLong));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return editText(p, page) == tooLong; }))
        << editText(p, page).toStdString();

    switch (c.away) {
    case Away::OtherCell: {
        // Where the walk clicked: a cell of a numbered row further down.
        const QPoint at = DesktopSession::cellCentre(p, page, kWork, 21, QStringLiteral("cq_name"));
        ASSERT_FALSE(at.isNull());
        ASSERT_TRUE(desk->click(at));
        break;
    }
    case Away::AddButton:
        ASSERT_TRUE(clickOn(p, page, QStringLiteral("cb_zladd")));
        break;
    }
    ASSERT_TRUE(waitBoxActive(p, message)) << boxTexts(p).join(u'|').toStdString() << "; " << activeInfo(p);
    switch (c.answer) {
    case Answer::Return:
        ASSERT_TRUE(desk->key("Return"));
        break;
    case Answer::Click: {
        // Its button with the keys.
        const QJsonObject g = p.call(QStringLiteral("focus")).value(QStringLiteral("geometry")).toObject();
        const QRect button(g.value(QStringLiteral("x")).toInt(), g.value(QStringLiteral("y")).toInt(),
                           g.value(QStringLiteral("width")).toInt(), g.value(QStringLiteral("height")).toInt());
        ASSERT_GT(button.width(), 0);
        ASSERT_TRUE(desk->click(button.center()));
        break;
    }
    }
    ASSERT_TRUE(p.waitGone(kBox, 5000)) << activeInfo(p);

    EXPECT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, page, QStringLiteral("cq_no")); }))
        << activeInfo(p) << "; column " << p.get(page, kWork).value(QStringLiteral("column")).toString().toStdString();
    EXPECT_EQ(p.get(page, kWork).value(QStringLiteral("selected")).toString(), tooLong);
    ASSERT_TRUE(desk->type(QStringLiteral("CN12")));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return editText(p, page) == QStringLiteral("CN12"); }))
        << "the field holds \"" << editText(p, page).toStdString() << "\"; " << activeInfo(p);
    EXPECT_EQ(boxCount(p, message), 1) << boxTexts(p).join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, DesktopGridRefusal,
                         ::testing::Values(GridCase{Away::OtherCell, Answer::Return, "OtherCell_Return"},
                                           GridCase{Away::OtherCell, Answer::Click, "OtherCell_Click"},
                                           GridCase{Away::AddButton, Answer::Return, "AddButton_Return"},
                                           GridCase{Away::AddButton, Answer::Click, "AddButton_Click"}),
                         [](const ::testing::TestParamInfo<GridCase> &info) { return std::string(info.param.name); });

} // namespace
