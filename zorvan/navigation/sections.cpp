#include "zorvan/navigation/sections.h"

#include <QHash>

namespace navigation {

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
constexpr const char *SPECBOOK = "w_specbook";

constexpr const char *W = "dw_work";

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
    return k;
}

AwardKind kind5()
{
    AwardKind k = kind1();
    k.items = {{0, "一、被推荐人或组织基本情况", "BaseInfo", S::None},
               {0, "二、国际技术合作奖推荐书", "SpecBook", S::None}};
    k.templatePath = QStringLiteral("\\FRM\\BK5.ORG");
    k.docPrefix = QStringLiteral("GJ");
    k.awardCode = QStringLiteral("8");
    k.groupNo = QStringLiteral("40000");
    return k;
}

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
    k.limits = {{{FINISHUNIT, W}, "dw_no", Limit::FinishUnit}, {{FINISHMAN, W}, "ry_no", Limit::FinishMan}};
    k.saves = {{{FINISHUNIT, W}, SaveRule::SingleRowAccepted, "dw_name"},
               {{FINISHMAN, W}, SaveRule::SingleRow, "ry_name"}};
    k.clears = {{{FINISHMAN, W}, ClearRule::AllRows}, {{FINISHUNIT, W}, ClearRule::AllRows}};
    k.templatePath = QStringLiteral("\\FRM\\BK6.ORG");
    k.docPrefix = QStringLiteral("CX");
    k.awardCode = QStringLiteral("9");
    k.groupNo = QStringLiteral("50000");
    return k;
}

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
    k.shareBriefRows = true;
    k.retrieved = {{BRIEF, W}, {INNOVATION, W}, {FINISHMAN, W}, {RECOMADV, W}, {SPECADV, W}, {PROVFILE, W}};
    k.enabled = {BASE, BRIEF, ESTBKG, INNOVATION, FINISHMAN, RECOMADV, SPECADV, PROVFILE};
    k.checks = {{{BRIEF, W}, nullptr},
                {{ESTBKG, W}, nullptr},
                {{INNOVATION, W}, nullptr},
                {{FINISHMAN, W}, "ry_name"},
                {{SPECADV, W}, "zj_name"}};
    k.limits = {{{FINISHMAN, W}, "ry_no", Limit::FinishMan}};
    k.saves = {{{BRIEF, W}, SaveRule::AcceptText, nullptr},
               {{INNOVATION, W}, SaveRule::AcceptText, nullptr},
               {{RECOMADV, W}, SaveRule::AcceptText, nullptr},
               {{PROVFILE, W}, SaveRule::Plain, nullptr},
               {{FINISHMAN, W}, SaveRule::SingleRow, "ry_name"},
               {{SPECADV, W}, SaveRule::SingleRow, "zj_name"}};
    k.clears = {{{BRIEF, W}, ClearRule::CurrentRow},
                {{INNOVATION, W}, ClearRule::CurrentRow},
                {{RECOMADV, W}, ClearRule::CurrentRow},
                {{PROVFILE, W}, ClearRule::CurrentRow},
                {{SPECADV, W}, ClearRule::AllRows}};
    k.templatePath = QStringLiteral("\\FRM\\NR2.ORG");
    k.docPrefix = QStringLiteral("NR");
    k.awardCode = QStringLiteral("6");
    return k;
}

AwardKind kind3()
{
    AwardKind k;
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
    k.pagesOpened = {BASE, BRIEF, ESTBKG, STUDYCONT, INNOVATION, ECONOMY, AWARD, FINISHMAN, RECOMADV,
                     PROVPATENT, PROVFILE};
    k.shareBriefRows = true;
    k.retrieved = {{BRIEF, W}, {INNOVATION, W}, {ECONOMY, W}, {ECONOMY, "dw_xmxy"}, {AWARD, W},
                   {FINISHMAN, W}, {RECOMADV, W}, {PROVPATENT, W}, {PROVFILE, W}};
    k.enabled = {BASE, BRIEF, ESTBKG, INNOVATION, ECONOMY, AWARD, FINISHMAN, RECOMADV, PROVPATENT, PROVFILE};
    k.checks = {{{BRIEF, W}, nullptr},
                {{ESTBKG, W}, nullptr},
                {{INNOVATION, W}, nullptr},
                {{ECONOMY, W}, nullptr},
                {{ECONOMY, "dw_xmxy"}, nullptr},
                {{AWARD, W}, nullptr},
                {{FINISHMAN, W}, "ry_name"},
                {{PROVPATENT, W}, nullptr}};
    k.limits = {{{FINISHMAN, W}, "ry_no", Limit::FinishMan}};
    k.saves = {{{BRIEF, W}, SaveRule::AcceptText, nullptr},
               {{INNOVATION, W}, SaveRule::AcceptText, nullptr},
               {{RECOMADV, W}, SaveRule::AcceptText, nullptr},
               {{PROVFILE, W}, SaveRule::Plain, nullptr},
               {{ECONOMY, W}, SaveRule::AcceptText, nullptr},
               {{ECONOMY, "dw_xmxy"}, SaveRule::AcceptText, nullptr},
               {{AWARD, W}, SaveRule::AwardsGrid, nullptr},
               {{FINISHMAN, W}, SaveRule::SingleRow, "ry_name"},
               {{PROVPATENT, W}, SaveRule::PatentGrid, nullptr}};
    k.clears = {{{BRIEF, W}, ClearRule::CurrentRow},
                {{INNOVATION, W}, ClearRule::CurrentRow},
                {{RECOMADV, W}, ClearRule::CurrentRow},
                {{PROVFILE, W}, ClearRule::CurrentRow},
                {{AWARD, W}, ClearRule::AllRows},
                {{ECONOMY, W}, ClearRule::AllRows},
                {{ECONOMY, "dw_xmxy"}, ClearRule::AllRows},
                {{PROVPATENT, W}, ClearRule::AllRows}};
    k.templatePath = QStringLiteral("\\FRM\\NR3.ORG");
    k.docPrefix = QStringLiteral("NR");
    k.awardCode = QStringLiteral("7");
    return k;
}

AwardKind kind4()
{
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
    k.pagesOpened = {BASE, BRIEF, ESTBKG, STUDYCONT, INNOVATION, ECONOMY, AWARD, FINISHMAN, FINISHUNIT,
                     RECOMADV, PROVPATENT, PROVFILE};
    k.retrieved = {{BRIEF, W}, {INNOVATION, W}, {ECONOMY, W}, {ECONOMY, "dw_xmxy"}, {AWARD, W},
                   {FINISHMAN, W}, {FINISHUNIT, W}, {RECOMADV, W}, {PROVPATENT, W}, {PROVFILE, W}};
    k.enabled = {BASE, BRIEF, ESTBKG, INNOVATION, ECONOMY, AWARD, FINISHMAN, FINISHUNIT, RECOMADV,
                 PROVPATENT, PROVFILE};
    k.checks = {{{BRIEF, W}, nullptr},
                {{ESTBKG, W}, nullptr},
                {{INNOVATION, W}, nullptr},
                {{ECONOMY, W}, nullptr},
                {{ECONOMY, "dw_xmxy"}, nullptr},
                {{AWARD, W}, nullptr},
                {{FINISHMAN, W}, "ry_name"},
                {{FINISHUNIT, W}, "dw_name"},
                {{PROVPATENT, W}, nullptr}};
    k.limits = {{{FINISHUNIT, W}, "dw_no", Limit::FinishUnit}, {{FINISHMAN, W}, "ry_no", Limit::FinishMan}};
    k.saves = {{{BRIEF, W}, SaveRule::AcceptText, nullptr},
               {{INNOVATION, W}, SaveRule::AcceptText, nullptr},
               {{RECOMADV, W}, SaveRule::AcceptText, nullptr},
               {{PROVFILE, W}, SaveRule::Plain, nullptr},
               {{ECONOMY, W}, SaveRule::AcceptText, nullptr},
               {{ECONOMY, "dw_xmxy"}, SaveRule::AcceptText, nullptr},
               {{AWARD, W}, SaveRule::AwardsGrid, nullptr},
               {{FINISHUNIT, W}, SaveRule::SingleRowAccepted, "dw_name"},
               {{FINISHMAN, W}, SaveRule::SingleRow, "ry_name"},
               {{PROVPATENT, W}, SaveRule::PatentGrid, nullptr}};
    k.clears = {{{BRIEF, W}, ClearRule::CurrentRow},
                {{INNOVATION, W}, ClearRule::CurrentRow},
                {{RECOMADV, W}, ClearRule::CurrentRow},
                {{PROVFILE, W}, ClearRule::CurrentRow},
                {{AWARD, W}, ClearRule::AllRows},
                {{ECONOMY, W}, ClearRule::AllRows},
                {{ECONOMY, "dw_xmxy"}, ClearRule::AllRows},
                {{FINISHMAN, W}, ClearRule::AllRows},
                {{FINISHUNIT, W}, ClearRule::AllRows},
                {{PROVPATENT, W}, ClearRule::AllRows}};
    k.templatePath = QStringLiteral("\\FRM\\NR4.ORG");
    k.docPrefix = QStringLiteral("NR");
    k.awardCode = QString();   // kind 4 keeps what the DataWindow gives
    return k;
}

} // namespace

const AwardKind *awardKind(const QString &kind)
{
    static const QHash<QString, AwardKind> kinds = {
        {QStringLiteral("1"), kind1()}, {QStringLiteral("2"), kind2()}, {QStringLiteral("3"), kind3()},
        {QStringLiteral("4"), kind4()}, {QStringLiteral("5"), kind5()}, {QStringLiteral("6"), kind6()},
    };
    const auto it = kinds.constFind(kind);
    return it == kinds.constEnd() ? nullptr : &it.value();
}

QString pageOfKey(const QString &key)
{
    static const QHash<QString, QString> pages = {
        {QStringLiteral("baseinfo"), QStringLiteral("w_baseinfo")},
        {QStringLiteral("brief"), QStringLiteral("w_brief")},
        {QStringLiteral("estbkg"), QStringLiteral("w_estbkg")},
        {QStringLiteral("studycont"), QStringLiteral("w_studycont")},
        {QStringLiteral("innovation"), QStringLiteral("w_innovation")},
        {QStringLiteral("studycomp"), QStringLiteral("w_studycomp")},
        {QStringLiteral("application"), QStringLiteral("w_application")},
        {QStringLiteral("economy"), QStringLiteral("w_economy")},
        {QStringLiteral("award"), QStringLiteral("w_award")},
        {QStringLiteral("finishman"), QStringLiteral("w_finishman")},
        {QStringLiteral("finishunit"), QStringLiteral("w_finishunit")},
        {QStringLiteral("recomadv"), QStringLiteral("w_recomadv")},
        {QStringLiteral("specadv"), QStringLiteral("w_specadv")},
        {QStringLiteral("provpatent"), QStringLiteral("w_provpatent")},
        {QStringLiteral("provfile"), QStringLiteral("w_provfile")},
        {QStringLiteral("specbook"), QStringLiteral("w_specbook")},
    };
    return pages.value(key.toLower());
}

QString numberColumnOfKey(const QString &key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("finishman"))
        return QStringLiteral("ry_no");
    if (k == QLatin1String("finishunit"))
        return QStringLiteral("dw_no");
    if (k == QLatin1String("specadv"))
        return QStringLiteral("zj_no");
    return {};
}

int leadingNumber(const QString &label)
{
    int i = 0;
    while (i < label.size() && label.at(i) == QLatin1Char(' '))
        ++i;
    qint64 n = 0;
    const int first = i;
    while (i < label.size() && label.at(i) >= QLatin1Char('0') && label.at(i) <= QLatin1Char('9')) {
        n = n * 10 + (label.at(i).unicode() - '0');
        if (n > 1000000000)
            return 0;   // no list has so many entries: not a number of ours
        ++i;
    }
    return i == first ? 0 : static_cast<int>(n);
}

const QStringList &projectTables()
{
    static const QStringList tables = {
        QStringLiteral("T_BJ_STUDYCOMP"), QStringLiteral("T_DW_FINISHUNIT"), QStringLiteral("T_RY_FINISHMAN"),
        QStringLiteral("T_SJ_GETAWARD"),  QStringLiteral("T_XX_INVEST"),     QStringLiteral("T_XX_PARTICULAR"),
        QStringLiteral("T_XY_MILEAGE"),   QStringLiteral("T_YJ_RECOMADV"),   QStringLiteral("T_YY_APPLICATION"),
        QStringLiteral("T_ZL_PATENT"),    QStringLiteral("T_NR_STUDYCONT"),  QStringLiteral("T_FJ_APPUNIT"),
        QStringLiteral("T_FJ_PROVEFILE"), QStringLiteral("T_YJ_SPECADV"),    QStringLiteral("T_FJ_CATALOG"),
        QStringLiteral("T_XM_SPECBOOK"),  QStringLiteral("T_XM_BASEINFO"),
    };
    return tables;
}

} // namespace navigation
