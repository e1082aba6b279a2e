/*
 * Describes each award kind, keyed by the text "1" to "6", as an AwardKind of pages, page lists
 * and rules, and answers page questions for the kind named by gs_awardtype. The kindN builders
 * fill one AwardKind each; kind5 starts from kind1 and kind4 from kind3, so whatever they do not
 * set is inherited. awardKind builds all six once into a static table and hands out pointers into
 * it, while current and the page helpers read gs_awardtype at every call. kLists holds the three
 * list pages, found by page class or by key.
 */
#include "zorvan/kinds/awardkinds.h"

#include "platform/core/globals.h"
#include "platform/ui/messages.h"
#include "pubqeld/services/messageroute.h"
#include "vellisk/generators/generators.h"

namespace kinds {

namespace {

using S = HandleSlot;

// Page classes.
constexpr const char *BASE = "w_baseinfo";
constexpr const char *BRIEF = "w_brief";
constexpr const char *ESTBKG = "w_estbkg";
constexpr const char *STUDYCONT = "w_studycont";
constexpr const char *INNOVATION = "w_innovation";
constexpr const char *ECONOMY = "w_economy";
constexpr const char *AWARD = "w_award";
constexpr const char *FINISHMAN = "w_finishman";
constexpr const char *FINISHUNIT = "w_finishunit";
constexpr const char *RECOMADV = "w_recomadv";
constexpr const char *SPECADV = "w_specadv";
constexpr const char *PROVPATENT = "w_provpatent";
constexpr const char *PROVFILE = "w_provfile";
constexpr const char *PROVFILE1 = "w_provfile1";
// PROVAPPUNIT and PROVFILE1 appear only in headings and grid heights; no kind opens them.
constexpr const char *PROVAPPUNIT = "w_provappunit";
constexpr const char *SPECBOOK = "w_specbook";

// The DataWindow name most page entries use; ECONOMY also names a second one, dw_xmxy.
constexpr const char *W = "dw_work";

// The list pages' buttons.
const QStringList &allButtons()
{
    // Built once on first use; the reference stays valid for the program's life.
    static const QStringList all = {QStringLiteral("cb_save"), QStringLiteral("cb_add"), QStringLiteral("cb_delete")};
    return all;
}

// Two pages, base information and the recommendation book; only the base page is in enabled, and
// no retrieve, check, save or clear rules are set, so those lists keep their defaults. turnerPages
// is the opened list in the same order.
AwardKind kind1()
{
    AwardKind k;
    k.items = {{0, "一、被推荐人基本情况", "BaseInfo", S::None},
               {0, "二、突出贡献奖（个人）推荐书", "SpecBook", S::None}};
    k.pagesOpened = {BASE, SPECBOOK};
    k.shareBriefRows = false;
    k.enabled = {BASE};
    k.templatePath = QStringLiteral("\\FRM\\BK1.ORG");
    k.docPrefix = QStringLiteral("ZG");
    k.awardCode = QStringLiteral("5");
    k.groupNo = QStringLiteral("30000");
    k.transferTag = QStringLiteral("ZG");
    k.turnerPages = k.pagesOpened;
    k.headings = {{BASE, QStringLiteral("一、被推荐人基本情况")},
                  {SPECBOOK, QStringLiteral("《突出贡献奖(个人)推荐书》")}};
    k.exportLabel = QStringLiteral("特殊贡献奖:");
    k.exportDocument = QStringLiteral("'推荐书'");
    return k;
}

AwardKind kind5()
{
    // A copy of kind1: pagesOpened, enabled, turnerPages, shareBriefRows and exportDocument carry
    // over; the lines below replace the item texts, template, codes, tag, headings and export
    // label.
    AwardKind k = kind1();
    k.items = {{0, "一、被推荐人或组织基本情况", "BaseInfo", S::None},
               {0, "二、国际技术合作奖推荐书", "SpecBook", S::None}};
    k.templatePath = QStringLiteral("\\FRM\\BK5.ORG");
    k.docPrefix = QStringLiteral("GJ");
    k.awardCode = QStringLiteral("8");
    k.groupNo = QStringLiteral("40000");
    k.transferTag = QStringLiteral("GJ");
    k.headings = {{BASE, QStringLiteral("一、被推荐人或组织基本情况")},
                  {SPECBOOK, QStringLiteral("《国际科学技术合作奖推荐书》")}};
    k.exportLabel = QStringLiteral("国际合作奖:");
    return k;
}

// The finish-man and finish-unit lists sit between the base page and the book. Both lists are
// retrieved, checked by their name column, limited, saved by a single-row rule and cleared whole;
// the unit list uses SingleRowAccepted where the man list uses SingleRow.
AwardKind kind6()
{
    AwardKind k;
    k.items = {{0, "一、项目基本情况", "BaseInfo", S::None},
               {0, "二、项目主要完成人情况", "FinishMan", S::FinishMan},
               {0, "三、项目主要完成情况", "FinishUnit", S::FinishUnit},
               {0, "四、突出贡献奖（集体）推荐书", "SpecBook", S::None}};
    k.pagesOpened = {BASE, FINISHMAN, FINISHUNIT, SPECBOOK};
    k.shareBriefRows = false;
    k.retrieved = {{FINISHMAN, W}, {FINISHUNIT, W}};
    k.enabled = {BASE, FINISHMAN, FINISHUNIT};
    k.checks = {{{FINISHMAN, W}, "ry_name"}, {{FINISHUNIT, W}, "dw_name"}};
    k.limited = {FINISHUNIT, FINISHMAN};
    k.saves = {{{FINISHUNIT, W}, SaveRule::SingleRowAccepted, "dw_name"},
               {{FINISHMAN, W}, SaveRule::SingleRow, "ry_name"}};
    k.clears = {{{FINISHMAN, W}, ClearRule::AllRows}, {{FINISHUNIT, W}, ClearRule::AllRows}};
    k.templatePath = QStringLiteral("\\FRM\\BK6.ORG");
    k.docPrefix = QStringLiteral("CX");
    k.awardCode = QStringLiteral("9");
    k.groupNo = QStringLiteral("50000");
    k.transferTag = QStringLiteral("CX");
    k.turnerPages = k.pagesOpened;
    k.editButtons = {{FINISHMAN, allButtons()}, {FINISHUNIT, allButtons()}};
    // Only the book page has a heading here; the list pages take theirs from listLabels, and
    // refreshHeadings gives the unit list another text.
    k.headings = {{SPECBOOK, QStringLiteral("《突出贡献奖（集体）推荐书》")}};
    k.listLabels = {{FINISHMAN, QStringLiteral("二、主要完成人情况")},
                    {FINISHUNIT, QStringLiteral("三、主要完成单位情况")}};
    k.refreshHeadings = {{FINISHUNIT, QStringLiteral("三、团队组成单位情况")}};
    // Both lists are summarised; summarises answers from this set.
    k.summarised = {FINISHMAN, FINISHUNIT};
    k.exportLabel = QStringLiteral("团队创新奖:");
    k.exportDocument = QStringLiteral("'推荐书'");
    return k;
}

// Ten entries over nine pages: EstBkg appears twice, as the section entry and its first sub-entry,
// while StudyCont is opened but left out of enabled, retrieved, checks, saves and clears. groupNo
// is never set here.
AwardKind kind2()
{
    AwardKind k;
    k.items = {{0, "一、项目基本情况", "BaseInfo", S::None},
               {0, "二、项目简介", "Brief", S::None},
               {0, "三、主要发现点", "Innovation", S::None},
               {0, "四、项目详细内容", "EstBkg", S::None},
               {4, "1. 立项背景", "EstBkg", S::None},
               {4, "2. 详细技术内容", "StudyCont", S::None},
               {0, "五、主要完成人情况", "FinishMan", S::FinishMan},
               {0, "六、推荐单位意见", "RecomAdv", S::None},
               {0, "七、专家推荐意见", "SpecAdv", S::SpecAdv},
               {0, "八、主要附件目录", "Provfile", S::None}};
    k.pagesOpened = {BASE, BRIEF, ESTBKG, STUDYCONT, INNOVATION, FINISHMAN, RECOMADV, SPECADV, PROVFILE};
    // Brief rows are shared in kinds 2, 3 and 4 (4 inherits it), not in 1, 5 and 6.
    k.shareBriefRows = true;
    k.retrieved = {{BRIEF, W}, {INNOVATION, W}, {FINISHMAN, W}, {RECOMADV, W}, {SPECADV, W}, {PROVFILE, W}};
    k.enabled = {BASE, BRIEF, ESTBKG, INNOVATION, FINISHMAN, RECOMADV, SPECADV, PROVFILE};
    // Entries with nullptr carry no column; the two list pages name their person column.
    k.checks = {{{BRIEF, W}, nullptr},
                {{ESTBKG, W}, nullptr},
                {{INNOVATION, W}, nullptr},
                {{FINISHMAN, W}, "ry_name"},
                {{SPECADV, W}, "zj_name"}};
    k.limited = {FINISHMAN};
    k.saves = {{{BRIEF, W}, SaveRule::AcceptText, nullptr},      {{INNOVATION, W}, SaveRule::AcceptText, nullptr},
               {{RECOMADV, W}, SaveRule::AcceptText, nullptr},   {{PROVFILE, W}, SaveRule::Plain, nullptr},
               {{FINISHMAN, W}, SaveRule::SingleRow, "ry_name"}, {{SPECADV, W}, SaveRule::SingleRow, "zj_name"}};
    // Single-text pages clear their current row; the expert list clears all its rows, and the
    // finish-man list has no clear rule.
    k.clears = {{{BRIEF, W}, ClearRule::CurrentRow},
                {{INNOVATION, W}, ClearRule::CurrentRow},
                {{RECOMADV, W}, ClearRule::CurrentRow},
                {{PROVFILE, W}, ClearRule::CurrentRow},
                {{SPECADV, W}, ClearRule::AllRows}};
    k.templatePath = QStringLiteral("\\FRM\\NR2.ORG");
    k.docPrefix = QStringLiteral("NR");
    k.awardCode = QStringLiteral("6");
    k.transferTag = QStringLiteral("ZR");
    // Page-turning order differs from pagesOpened: INNOVATION comes before ESTBKG.
    k.turnerPages = {BASE, BRIEF, INNOVATION, ESTBKG, STUDYCONT, FINISHMAN, RECOMADV, SPECADV, PROVFILE};
    k.editButtons = {{FINISHMAN, allButtons()}, {SPECADV, allButtons()}};
    k.projectForm = true;
    k.generator = uf_gengjzrkxbook;
    k.headings = {{INNOVATION, QStringLiteral("三、主要发现点")},
                  {RECOMADV, QStringLiteral("六、推荐单位意见")},
                  {PROVAPPUNIT, QStringLiteral("八、主要证明目录")},
                  {PROVFILE, QStringLiteral("八、主要附件目录")},
                  {PROVFILE1, QStringLiteral("八、主要证明目录")}};
    // Only PROVAPPUNIT has a grid height; gridHeight gives 0 for every other page.
    k.gridHeights = {{PROVAPPUNIT, 2004}};
    k.listLabels = {{FINISHMAN, QStringLiteral("五、主要完成人情况")}, {SPECADV, QStringLiteral("七、推荐专家意见")}};
    k.refreshHeadings = {{SPECADV, QStringLiteral("七、推荐专家意见")}};
    k.summarised = {SPECADV};
    k.oneRowCatalogue = true;
    k.exportLabel = QStringLiteral("项目:");
    k.exportDocument = QStringLiteral("'详细技术内容'");
    return k;
}

// Eleven pages. ECONOMY holds two DataWindows, W and dw_xmxy, each with its own retrieve, check,
// save and clear entry; the award and patent grids save through AwardsGrid and PatentGrid and are
// cleared whole.
AwardKind kind3()
{
    AwardKind k;
    // The economic and social benefit entries both lead to the Economy page.
    k.items = {{0, "一、项目基本情况", "BaseInfo", S::None},
               {0, "二、项目简介", "Brief", S::None},
               {0, "三、主要技术发明点", "Innovation", S::None},
               {0, "四、项目详细内容", "EstBkg", S::None},
               {4, "1. 立项背景", "EstBkg", S::None},
               {4, "2. 详细科学技术内容", "StudyCont", S::None},
               {4, "3. 经济效益", "Economy", S::None},
               {4, "4. 社会效益", "Economy", S::None},
               {0, "五、本项目曾获科技奖励情况", "Award", S::None},
               {0, "六、主要完成人情况", "FinishMan", S::FinishMan},
               {0, "七、推荐单位意见", "RecomAdv", S::None},
               {0, "八、主要知识产权证明目录", "Provpatent", S::None},
               {0, "九、主要附件目录", "Provfile", S::None}};
    k.pagesOpened = {BASE,  BRIEF,     ESTBKG,   STUDYCONT,  INNOVATION, ECONOMY,
                     AWARD, FINISHMAN, RECOMADV, PROVPATENT, PROVFILE};
    k.shareBriefRows = true;
    k.retrieved = {{BRIEF, W},     {INNOVATION, W}, {ECONOMY, W},    {ECONOMY, "dw_xmxy"}, {AWARD, W},
                   {FINISHMAN, W}, {RECOMADV, W},   {PROVPATENT, W}, {PROVFILE, W}};
    k.enabled = {BASE, BRIEF, ESTBKG, INNOVATION, ECONOMY, AWARD, FINISHMAN, RECOMADV, PROVPATENT, PROVFILE};
    k.checks = {{{BRIEF, W}, nullptr},       {{ESTBKG, W}, nullptr},          {{INNOVATION, W}, nullptr},
                {{ECONOMY, W}, nullptr},     {{ECONOMY, "dw_xmxy"}, nullptr}, {{AWARD, W}, nullptr},
                {{FINISHMAN, W}, "ry_name"}, {{PROVPATENT, W}, nullptr}};
    k.limited = {FINISHMAN};
    k.saves = {{{BRIEF, W}, SaveRule::AcceptText, nullptr},     {{INNOVATION, W}, SaveRule::AcceptText, nullptr},
               {{RECOMADV, W}, SaveRule::AcceptText, nullptr},  {{PROVFILE, W}, SaveRule::Plain, nullptr},
               {{ECONOMY, W}, SaveRule::AcceptText, nullptr},   {{ECONOMY, "dw_xmxy"}, SaveRule::AcceptText, nullptr},
               {{AWARD, W}, SaveRule::AwardsGrid, nullptr},     {{FINISHMAN, W}, SaveRule::SingleRow, "ry_name"},
               {{PROVPATENT, W}, SaveRule::PatentGrid, nullptr}};
    k.clears = {{{BRIEF, W}, ClearRule::CurrentRow},        {{INNOVATION, W}, ClearRule::CurrentRow},
                {{RECOMADV, W}, ClearRule::CurrentRow},     {{PROVFILE, W}, ClearRule::CurrentRow},
                {{AWARD, W}, ClearRule::AllRows},           {{ECONOMY, W}, ClearRule::AllRows},
                {{ECONOMY, "dw_xmxy"}, ClearRule::AllRows}, {{PROVPATENT, W}, ClearRule::AllRows}};
    k.templatePath = QStringLiteral("\\FRM\\NR3.ORG");
    k.docPrefix = QStringLiteral("NR");
    k.awardCode = QStringLiteral("7");
    k.transferTag = QStringLiteral("FM");
    k.turnerPages = {BASE,  BRIEF,     INNOVATION, ESTBKG,     STUDYCONT, ECONOMY,
                     AWARD, FINISHMAN, RECOMADV,   PROVPATENT, PROVFILE};
    // The award grid offers only deletion; the finish-man list has all three buttons.
    k.editButtons = {{FINISHMAN, allButtons()}, {AWARD, {QStringLiteral("cb_delete")}}};
    k.projectForm = true;
    k.generator = uf_gengjjsfmbook;
    // projectForm and awardsInForm pass on to kind4 through its copy.
    k.awardsInForm = true;
    k.headings = {{INNOVATION, QStringLiteral("三、主要技术发明点")},
                  {STUDYCONT, QStringLiteral("四、项目详细内容　2. 详细科学技术内容")},
                  {RECOMADV, QStringLiteral("七、推荐单位意见")},
                  {PROVPATENT, QStringLiteral("八、主要知识产权证明目录")},
                  {PROVAPPUNIT, QStringLiteral("八、主要证明目录")},
                  {PROVFILE, QStringLiteral("九、主要附件目录")},
                  {PROVFILE1, QStringLiteral("九、主要证明目录")}};
    // Both grid heights carry over to kind4.
    k.gridHeights = {{PROVPATENT, 2408}, {PROVAPPUNIT, 2408}};
    k.listLabels = {{FINISHMAN, QStringLiteral("六、主要完成人情况")}};
    k.exportLabel = QStringLiteral("项目:");
    k.exportDocument = QStringLiteral("'详细技术内容'");
    return k;
}

AwardKind kind4()
{
    // Starts from kind3, so projectForm, awardsInForm, shareBriefRows, gridHeights, exportLabel
    // and exportDocument are kept; the lines below replace the rest to add the finish-unit list
    // between the finish-man list and the recommendation page.
    AwardKind k = kind3();
    k.items = {{0, "一、项目基本情况", "BaseInfo", S::None},
               {0, "二、项目简介", "Brief", S::None},
               {0, "三、主要技术创新点", "Innovation", S::None},
               {0, "四、项目详细内容", "EstBkg", S::None},
               {4, "1. 立项背景", "EstBkg", S::None},
               {4, "2. 详细技术内容", "StudyCont", S::None},
               {4, "3. 经济效益", "Economy", S::None},
               {4, "4. 社会效益", "Economy", S::None},
               {0, "五、本项目曾获科技奖励情况", "Award", S::None},
               {0, "六、主要完成人情况", "FinishMan", S::FinishMan},
               {0, "七、主要完成单位情况", "FinishUnit", S::FinishUnit},
               {0, "八、推荐单位意见", "RecomAdv", S::None},
               {0, "九、主要知识产权证明目录", "ProvPatent", S::None},
               {0, "十、主要附件目录", "Provfile", S::None}};
    k.pagesOpened = {BASE,  BRIEF,     ESTBKG,     STUDYCONT, INNOVATION, ECONOMY,
                     AWARD, FINISHMAN, FINISHUNIT, RECOMADV,  PROVPATENT, PROVFILE};
    k.retrieved = {{BRIEF, W},     {INNOVATION, W}, {ECONOMY, W},  {ECONOMY, "dw_xmxy"}, {AWARD, W},
                   {FINISHMAN, W}, {FINISHUNIT, W}, {RECOMADV, W}, {PROVPATENT, W},      {PROVFILE, W}};
    k.enabled = {BASE,      BRIEF,      ESTBKG,   INNOVATION, ECONOMY, AWARD,
                 FINISHMAN, FINISHUNIT, RECOMADV, PROVPATENT, PROVFILE};
    k.checks = {{{BRIEF, W}, nullptr},       {{ESTBKG, W}, nullptr},          {{INNOVATION, W}, nullptr},
                {{ECONOMY, W}, nullptr},     {{ECONOMY, "dw_xmxy"}, nullptr}, {{AWARD, W}, nullptr},
                {{FINISHMAN, W}, "ry_name"}, {{FINISHUNIT, W}, "dw_name"},    {{PROVPATENT, W}, nullptr}};
    k.limited = {FINISHUNIT, FINISHMAN};
    k.saves = {
        {{BRIEF, W}, SaveRule::AcceptText, nullptr},      {{INNOVATION, W}, SaveRule::AcceptText, nullptr},
        {{RECOMADV, W}, SaveRule::AcceptText, nullptr},   {{PROVFILE, W}, SaveRule::Plain, nullptr},
        {{ECONOMY, W}, SaveRule::AcceptText, nullptr},    {{ECONOMY, "dw_xmxy"}, SaveRule::AcceptText, nullptr},
        {{AWARD, W}, SaveRule::AwardsGrid, nullptr},      {{FINISHUNIT, W}, SaveRule::SingleRowAccepted, "dw_name"},
        {{FINISHMAN, W}, SaveRule::SingleRow, "ry_name"}, {{PROVPATENT, W}, SaveRule::PatentGrid, nullptr}};
    // Unlike kind3, both people lists are cleared whole here.
    k.clears = {{{BRIEF, W}, ClearRule::CurrentRow},        {{INNOVATION, W}, ClearRule::CurrentRow},
                {{RECOMADV, W}, ClearRule::CurrentRow},     {{PROVFILE, W}, ClearRule::CurrentRow},
                {{AWARD, W}, ClearRule::AllRows},           {{ECONOMY, W}, ClearRule::AllRows},
                {{ECONOMY, "dw_xmxy"}, ClearRule::AllRows}, {{FINISHMAN, W}, ClearRule::AllRows},
                {{FINISHUNIT, W}, ClearRule::AllRows},      {{PROVPATENT, W}, ClearRule::AllRows}};
    k.templatePath = QStringLiteral("\\FRM\\NR4.ORG");
    k.docPrefix = QStringLiteral("NR");
    k.awardCode = QString(); // kind 4 keeps what the DataWindow gives
    k.transferTag = QStringLiteral("JB");
    k.turnerPages = {BASE,  BRIEF,     INNOVATION, ESTBKG,   STUDYCONT,  ECONOMY,
                     AWARD, FINISHMAN, FINISHUNIT, RECOMADV, PROVPATENT, PROVFILE};
    k.editButtons = {{FINISHMAN, allButtons()}, {AWARD, {QStringLiteral("cb_delete")}}, {FINISHUNIT, allButtons()}};
    k.generator = uf_gengjkjjbbook;
    k.headings = {
        {INNOVATION, QStringLiteral("三、主要技术创新点")},       {RECOMADV, QStringLiteral("八、推荐单位意见")},
        {PROVPATENT, QStringLiteral("九、主要知识产权证明目录")}, {PROVAPPUNIT, QStringLiteral("九、主要证明目录")},
        {PROVFILE, QStringLiteral("十、主要附件目录")},           {PROVFILE1, QStringLiteral("十、主要证明目录")}};
    k.listLabels = {{FINISHMAN, QStringLiteral("六、主要完成人情况")},
                    {FINISHUNIT, QStringLiteral("七、主要完成单位情况")}};
    k.refreshHeadings = {{FINISHUNIT, QStringLiteral("七、主要完成单位情况")}};
    return k;
}

} // namespace

// Each entry ties a list page class and its key to its names, columns, handle slot and Limit; the
// expert-advice entry has Limit::None, for which passLimit always returns true.
const ListFacts kLists[] = {
    {"w_finishman", "finishman", "d_finishman", "t_ry_finishman", "ry_no", "ry_name", HandleSlot::FinishMan,
     Limit::FinishMan},
    {"w_finishunit", "finishunit", "d_finishunit", "t_dw_finishunit", "dw_no", "dw_name", HandleSlot::FinishUnit,
     Limit::FinishUnit},
    {"w_specadv", "specadv", "d_specadv", "t_yj_specadv", "zj_no", "zj_name", HandleSlot::SpecAdv, Limit::None},
};

// Exact, case-sensitive match on the page class; a page that is no list, such as "w_baseinfo",
// gives nullptr.
const ListFacts *listOfPage(const QString &page)
{
    for (const ListFacts &l : kLists)
        if (page == QLatin1String(l.page))
            return &l;
    return nullptr;
}

// Matches the key ignoring case, so "FinishMan" finds the first entry; nullptr otherwise.
const ListFacts *listOfKey(const QString &key)
{
    for (const ListFacts &l : kLists)
        if (key.compare(QLatin1String(l.key), Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

// The six kinds are built on the first call and kept, so returned pointers stay valid for the
// program's life. An unknown text such as "7" gives nullptr.
const AwardKind *awardKind(const QString &kind)
{
    static const QHash<QString, AwardKind> kinds = {
        {QStringLiteral("1"), kind1()}, {QStringLiteral("2"), kind2()}, {QStringLiteral("3"), kind3()},
        {QStringLiteral("4"), kind4()}, {QStringLiteral("5"), kind5()}, {QStringLiteral("6"), kind6()},
    };
    const auto it = kinds.constFind(kind);
    return it == kinds.constEnd() ? nullptr : &it.value();
}

const AwardKind *current()
{
    // The answer follows gs_awardtype at each call; a pointer taken earlier still points to the
    // kind that was current then.
    return awardKind(gs_awardtype);
}

namespace {
// table selects one of AwardKind's page-text hashes, so one lookup serves headings, list labels
// and refresh headings; with no current kind, or a page missing from that hash, otherwise comes
// back.
QString pageText(QHash<QString, QString> AwardKind::*table, const QString &page, const QString &otherwise)
{
    const AwardKind *k = current();
    return k ? (k->*table).value(page, otherwise) : otherwise;
}
} // namespace

// Under kind 2, INNOVATION gives its section heading; under kind 1, any page but BASE and SPECBOOK
// gives otherwise.
QString heading(const QString &page, const QString &otherwise)
{
    return pageText(&AwardKind::headings, page, otherwise);
}

int gridHeight(const QString &page)
{
    const AwardKind *k = current();
    // QHash::value gives 0 for a missing page, so pages without an entry and unknown kinds both
    // answer 0; kind 3 gives 2408 for PROVPATENT.
    return k ? k->gridHeights.value(page) : 0;
}

QString listLabel(const QString &page)
{
    // Null when the current kind has no label for the page.
    return pageText(&AwardKind::listLabels, page, QString());
}

QString refreshHeading(const QString &page)
{
    // Kind 6 answers only for FINISHUNIT; a null text otherwise.
    return pageText(&AwardKind::refreshHeadings, page, QString());
}

QString dataObject(const QString &stem)
{
    // Appends the award type to the stem: "d_x" under type "3" gives "d_x3", whether or not such a
    // kind exists.
    return stem + gs_awardtype;
}

bool summarises(const QString &page)
{
    const AwardKind *k = current();
    // False with no current kind; kind 2 summarises only SPECADV, kind 6 both lists.
    return k && k->summarised.contains(page);
}

// Passes when there is no limit or no count. Otherwise FinishUnit is held to gi_maxfinishunit and
// FinishMan to gi_maxfinishman: with a maximum of 10, a count of 10 passes and 11 shows the
// message with an OK button and returns false.
bool passLimit(Limit limit, std::optional<qint64> number)
{
    if (limit == Limit::None || !number)
        return true;
    const bool units = limit == Limit::FinishUnit;
    const int most = units ? gi_maxfinishunit : gi_maxfinishman;
    if (*number <= most)
        return true;
    ui::messageBox(uf_getdwmessagetitle(),
                   (units ? QStringLiteral("完成单位不能超过") : QStringLiteral("完成人员不能超过"))
                       + QString::number(most) + QStringLiteral("个!"),
                   ui::Icon::Exclamation, ui::Buttons::OK);
    return false;
}

} // namespace kinds
