// Every page of every award kind as the user sees it: each item of the
// section tree clicked in turn (the list chapters' entries too), the page it
// shows at its place in the page area and on top there, the page turner's
// buttons at their place above it. With TESSALY_SHOTS set, the whole screen
// is kept per page (<kind>-<nn>-<page>.png), to compare the pages pixel for
// pixel with those of another build.

#include "support/desktop.h"

#include "platform/core/units.h"
#include "pubqeld/dataentry/w_datawindow_base.h"
#include "zorvan/mainwindow/w_loadon.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

using namespace journey;
using namespace desknames;

namespace {

const QString kTree = QStringLiteral("uo_content/tv_dir");

// A chapter of the section tree and the page it shows; a list's chapter also
// gets two entries, which the walk clicks too.
struct Chapter
{
    const char *page;
    const char *list = nullptr;       // the chapter's label without its count
    const char *nameColumn = nullptr; // the list's name column
    const char *names[2] = {};        // the entries typed
};

const Chapter kBase{"w_baseinfo"};
const Chapter kSpecBook{"w_specbook"};
const Chapter kBrief{"w_brief"};
const Chapter kInnovation{"w_innovation"};
const Chapter kEstBkg{"w_estbkg"};
const Chapter kStudyCont{"w_studycont"};
const Chapter kEconomy{"w_economy"};
const Chapter kAward{"w_award"};
const Chapter kRecomAdv{"w_recomadv"};
const Chapter kProvPatent{"w_provpatent"};
const Chapter kProvFile{"w_provfile"};

Chapter finishers(const char *label)
{
    return {"w_finishman", label, "ry_name", {"张甲明", "李乙华"}};
}
Chapter finishingUnits(const char *label)
{
    return {"w_finishunit", label, "dw_name", {"第一研究所", "第二研究院"}};
}

// The chapters of a kind's section tree, top to bottom (a chapter's own
// items count as chapters).
QList<Chapter> chaptersOf(int kind)
{
    switch (kind) {
    case 2:
        return {kBase,
                kBrief,
                kInnovation,
                kEstBkg,
                kEstBkg,
                kStudyCont,
                finishers("五、主要完成人情况"),
                kRecomAdv,
                {"w_specadv", "七、推荐专家意见", "zj_name", {"王教授甲", "赵研究员"}},
                kProvFile};
    case 3:
        return {kBase,      kBrief,      kInnovation, kEstBkg, kEstBkg,
                kStudyCont, kEconomy,    kEconomy,    kAward,  finishers("六、主要完成人情况"),
                kRecomAdv,  kProvPatent, kProvFile};
    case 4: {
        // Kind 3's, with the finishing units after the finishers.
        QList<Chapter> chapters = chaptersOf(3);
        chapters.insert(10, finishingUnits("七、主要完成单位情况"));
        return chapters;
    }
    case 6:
        return {kBase, finishers("二、主要完成人情况"), finishingUnits("三、主要完成单位情况"), kSpecBook};
    default: // 1 and 5
        return {kBase, kSpecBook};
    }
}

QRect rectOf(const QJsonObject &r)
{
    return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                 r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
}

QString text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Whether a widget of the chain of DesktopSession::widgetsAt is the control
// (by class or object name) or lies in it.
bool liesIn(const QStringList &chain, const QString &control)
{
    for (const QString &w : chain) {
        const QStringList parts = w.split(QLatin1Char(' '));
        if (parts.contains(control))
            return true;
    }
    return false;
}

class DesktopPages : public DesktopTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        setKind(GetParam());
        DesktopTest::SetUp();
    }

    // Two entries typed into a list page and checked: its chapter lists them.
    void fillList(ProgramDriver &p, const Chapter &c)
    {
        SCOPED_TRACE(c.page);
        const QString page = QLatin1String(c.page);
        const QString dw = QStringLiteral("dw_work");
        ASSERT_TRUE(section(p, chapterLabel(p, QString::fromUtf8(c.list))));
        ASSERT_TRUE(
            p.waitGet(page, dw, [](const QJsonObject &r) { return r.value(QStringLiteral("visible")).toBool(); })
                .value(QStringLiteral("ok"))
                .toBool());
        for (int i = 0; i < 2; ++i) {
            if (i > 0) {
                ASSERT_TRUE(p.click(page, QStringLiteral("cb_add")));
                ASSERT_TRUE(p.waitGet(page, dw,
                                      [](const QJsonObject &r) { return r.value(QStringLiteral("rows")).toInt() == 2; })
                                .value(QStringLiteral("ok"))
                                .toBool());
            }
            const QString name = QString::fromUtf8(c.names[i]);
            ASSERT_TRUE(typeNewCell(p, page, i + 1, QLatin1String(c.nameColumn), name));
            ASSERT_TRUE(
                DesktopSession::waitFor([&] { return cellText(p, page, i + 1, QLatin1String(c.nameColumn)) == name; }));
        }
        ASSERT_TRUE(p.click(page, QStringLiteral("cb_save")));
        const QString second = QStringLiteral(" 2 ") + QString::fromUtf8(c.names[1]);
        ASSERT_TRUE(DesktopSession::waitFor([&] {
            return p.get(kMain, kTree).value(QStringLiteral("items")).toArray().contains(second);
        })) << boxTexts(p).join(u'|').toStdString();
    }

    // The X server's stacking of the main window, the page and the turner,
    // bottom first, for a failure's message.
    std::string stackingOf(ProgramDriver &p, const QString &page)
    {
        QStringList out;
        const QList<unsigned long> order = desk->stacking();
        for (const QString &w : {kMain, page, QStringLiteral("w_loadon")})
            out << QStringLiteral("%1 %2").arg(w).arg(order.indexOf(DesktopSession::windowId(p, w)));
        return out.join(QStringLiteral(", ")).toStdString() + " of " + std::to_string(order.size());
    }

    // What is wrong with the page shown after a click on the tree's item
    // `label` (the list's row `row` current, when not 0); empty when nothing.
    QString pageProblem(ProgramDriver &p, const QString &label, const QString &page, int row)
    {
        if (p.get(kMain, kTree).value(QStringLiteral("text")).toString() != label)
            return QStringLiteral("the tree's current item is not the one clicked");
        const QJsonObject shown = p.get(page);
        if (!shown.value(QStringLiteral("visible")).toBool())
            return QStringLiteral("the page is not shown");
        if (row) {
            const int current = p.get(page, QStringLiteral("dw_work")).value(QStringLiteral("row")).toInt();
            if (current != row)
                return QStringLiteral("row %1 is current, not %2").arg(current).arg(row);
        }
        // The page fills the page area of the main window.
        const QPoint origin = rectOf(p.get(kMain).value(QStringLiteral("geometry")).toObject()).topLeft();
        using w = w_datawindow_base;
        const QRect place(origin + QPoint(units::xToPixels(w::kX), units::yToPixels(w::kY)),
                          QSize(units::xToPixels(w::kWidth), units::yToPixels(w::kHeight)));
        const QRect at = rectOf(shown.value(QStringLiteral("geometry")).toObject());
        if (at != place)
            return QStringLiteral("the page stands at %1, not at %2").arg(text(at), text(place));

        // The turner's buttons at their place, on top.
        const QPoint turner = origin + w_loadon::offset();
        const QRect next(turner, QSize(70, 26));
        const QRect prior(turner + QPoint(70, 0), QSize(70, 26));
        for (const auto &[button, expected] :
             {std::pair{QStringLiteral("uo_nextpage"), next}, std::pair{QStringLiteral("uo_priorpage"), prior}}) {
            const QJsonObject b = p.get(QStringLiteral("w_loadon"), button);
            const QRect r = rectOf(b.value(QStringLiteral("geometry")).toObject());
            if (!b.value(QStringLiteral("visible")).toBool() || r != expected)
                return QStringLiteral("%1 stands at %2 (%3), not at %4")
                    .arg(button, text(r),
                         b.value(QStringLiteral("visible")).toBool() ? QStringLiteral("shown")
                                                                     : QStringLiteral("hidden"),
                         text(expected));
            const QStringList top = DesktopSession::widgetsAt(p, r.center());
            if (!liesIn(top, button))
                return QStringLiteral("over %1 lies %2").arg(button, top.join(QStringLiteral(" < ")));
        }

        // The page is on top at its centre and near its corners, but where
        // the turner stands over it.
        const QRect inner = place.adjusted(3, 3, -3, -3);
        for (const QPoint &pt :
             {place.center(), inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
            if (next.contains(pt) || prior.contains(pt))
                continue;
            const QStringList top = DesktopSession::widgetsAt(p, pt);
            if (!liesIn(top, page))
                return QStringLiteral("at %1,%2 lies %3").arg(pt.x()).arg(pt.y()).arg(top.join(QStringLiteral(" < ")));
        }
        return {};
    }
};

} // namespace

TEST_P(DesktopPages, EveryPageOnTopAtItsPlaceWithTheTurner)
{
    const QList<Chapter> chapters = chaptersOf(kind());
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    // The base page shown again for typing (its chapter comes first).
    ASSERT_TRUE(section(p, p.get(kMain, kTree).value(QStringLiteral("items")).toArray().first().toString()));
    ASSERT_NO_FATAL_FAILURE(fillBase(p, {{QStringLiteral("xm_pno"), QStringLiteral("A001")},
                                         {QStringLiteral("xm_name"), QStringLiteral("高效节能新工艺研究")}}));
    for (const Chapter &c : chapters) {
        if (c.list) {
            ASSERT_NO_FATAL_FAILURE(fillList(p, c));
        }
    }

    // The tree's items top to bottom: each chapter, then its entries
    // (" 1 name": the entry's number, then its name).
    const QJsonArray items = p.get(kMain, kTree).value(QStringLiteral("items")).toArray();
    static const QRegularExpression entry(QStringLiteral("^ *(\\d+) "));
    int chapter = -1;
    int shown = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString label = items.at(i).toString();
        const QRegularExpressionMatch m = entry.match(label);
        const int row = m.hasMatch() ? m.captured(1).toInt() : 0;
        if (!row)
            ++chapter;
        ASSERT_LT(chapter, chapters.size()) << "more chapters than expected: " << label.toStdString();
        ASSERT_GE(chapter, 0) << label.toStdString();
        const QString page = QLatin1String(chapters.at(chapter).page);
        SCOPED_TRACE((QString::number(i + 1) + QLatin1Char(' ') + label + QLatin1Char(' ') + page).toStdString());

        QPoint at = DesktopSession::itemCentre(p, kMain, kTree, label);
        if (at.isNull()) {
            // The first item under a closed chapter: the chapter, clicked
            // last, opened by its key.
            ASSERT_TRUE(desk->key("Right"));
            ASSERT_TRUE(DesktopSession::waitFor([&] {
                return !(at = DesktopSession::itemCentre(p, kMain, kTree, label)).isNull();
            })) << "the item is not on the screen";
        }
        ASSERT_TRUE(desk->click(at));
        QString problem;
        EXPECT_TRUE(DesktopSession::waitFor([&] { return (problem = pageProblem(p, label, page, row)).isEmpty(); }))
            << problem.toStdString() << "; " << activeInfo(p) << "; stacking " << stackingOf(p, page);
        keepShot(QStringLiteral("%1-%2-%3.png").arg(kind()).arg(i + 1, 2, 10, QLatin1Char('0')).arg(page));
        ++shown;
    }
    EXPECT_EQ(chapter, chapters.size() - 1) << "fewer chapters than expected";
    int entries = 0;
    for (const Chapter &c : chapters)
        entries += c.list ? 2 : 0;
    EXPECT_EQ(shown, chapters.size() + entries);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DesktopPages, ::testing::Range(1, 7),
                         [](const ::testing::TestParamInfo<int> &info) { return "Kind" + std::to_string(info.param); });
