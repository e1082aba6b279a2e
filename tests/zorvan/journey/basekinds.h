#pragma once
// What the base-page journeys type, per award kind: every column the kind's
// base page types, in its tab order, with the way the value goes in (typed, or
// for a coded column its code, description, pinyin initials or a pick in the
// code tree) and the code it must leave; the wrong entries and the messages
// that refuse them; the coded column of the second project.

#include <QList>
#include <QString>

namespace basejourney {

// How a value goes into its column.
enum class Way {
    Typed,       // a plain column: the text typed
    Code,        // a coded column: the code typed
    Description, // a coded column: the code's description typed
    Initials,    // a coded column: the pinyin initials of the description typed
    Tree,        // a coded column: picked in the code tree of the popup
};

struct Entry
{
    const char *column;
    Way way;
    QString input; // typed text (Typed, Initials; Code when it differs from the code)
    QString code;  // the code the column holds (coded columns)
};

// A wrong entry and the page's message for it. A wrong code is told only when
// the project is saved; the others when the column is left.
struct Wrong
{
    const char *column;
    Way way; // Typed or Code
    QString input;
    QString message;
};

struct Kind
{
    int kind;
    QList<Entry> entries; // every typed column, in the page's tab order
    QList<Wrong> wrongs;
    Entry secondCode; // the second project's coded column
};

inline QString L(const char *s)
{
    return QString::fromUtf8(s);
}

inline const QString kBadDate = L("日期填写格式为:YYYY.MM.DD(如2001.10.18)");
inline const QString kDiscipline = L("学科代码需选择输入，按下左上角项目内容栏“代码”按钮，可用鼠标双击输入!");

inline QString tooLong(const char *label, int bytes)
{
    return L("\"%1\"最多填写%2个字节（%3个汉字），请删减后再试。").arg(L(label)).arg(bytes).arg(bytes / 2);
}
inline QString badCode(const char *label)
{
    return L("'%1'填写错误!").arg(L(label));
}

inline QList<Kind> kinds()
{
    using W = Way;
    // Columns of the projects of kinds 2 to 4 that are alike.
    const QList<Entry> disciplines = {{"xk_majorcode1", W::Tree, {}, "1101100"},
                                      {"xk_majorcode2", W::Tree, {}, "1101400"},
                                      {"xk_majorcode3", W::Tree, {}, "1201000"}};
    Kind k1{1,
            {{"xm_pno", W::Typed, "A101", {}},
             {"xm_name", W::Typed, L("张三丰"), {}},
             {"zg_sexcode", W::Code, {}, "1"},
             {"zg_nationcode", W::Initials, "MGZ", "02"},
             {"zg_birthday", W::Typed, "1950.03", {}},
             {"zg_bplace", W::Description, {}, "BJ"},
             {"zg_id", W::Typed, "110101195003071234", {}},
             {"zg_sectcode", W::Tree, {}, "03"},
             {"zg_overseanation", W::Code, {}, "250"},
             {"zg_educode", W::Description, {}, "20"},
             {"zg_degcode", W::Initials, "bs", "2"},
             {"zg_granttime", W::Typed, "1980.07", {}},
             {"zg_academcode", W::Tree, {}, "2"},
             {"zg_taketime", W::Typed, "1999.12", {}},
             {"zg_titlecode", W::Initials, "FJS", "012"},
             {"zg_position", W::Typed, L("所长"), {}},
             {"zg_dwname", W::Typed, L("中国科学院数学研究所"), {}},
             {"zg_dwpostaddr", W::Typed, L("北京市海淀区中关村东路55号"), {}},
             {"zg_dwpostcode", W::Typed, "100190", {}},
             {"zg_dwtel", W::Typed, "010-62551234", {}},
             {"zg_dwfax", W::Typed, "010-62551235", {}},
             {"zg_dwemailbox", W::Typed, "office@amss.ac.cn", {}},
             {"zg_zjpostaddr", W::Typed, L("北京市海淀区黄庄"), {}},
             {"zg_zjpostcode", W::Typed, "100080", {}},
             {"zg_zjtel", W::Typed, "13800001111", {}},
             {"zg_zjfax", W::Typed, "010-62550000", {}},
             {"zg_emailbox", W::Typed, "zhang@amss.ac.cn", {}},
             {"bm_deptcode", W::Code, {}, "11"}},
            {{"zg_birthday", W::Typed, "1950.13", kBadDate},
             {"zg_dwpostcode", W::Typed, "1001900", tooLong("单位邮政编码", 6)},
             {"zg_sexcode", W::Code, "ZZ9", badCode("性别")}},
            {"bm_deptcode", W::Initials, "JYB", "104"}};

    Kind k2{2,
            {{"xm_pno", W::Typed, "B201", {}},
             {"xk_grpno", W::Description, {}, "10100"},
             {"xm_name", W::Typed, L("非线性偏微分方程的研究"), {}},
             {"bm_deptcode", W::Tree, {}, "12"},
             {"xm_topicword", W::Typed, L("偏微分方程；非线性；稳定性"), {}},
             disciplines[0],
             disciplines[1],
             disciplines[2],
             {"hy_etradecode", W::Code, {}, "C"},
             {"ly_socucode", W::Initials, "GJJH", "A"},
             {"xm_planname", W::Typed, L("国家自然科学基金10071001"), {}},
             {"xm_startdate", W::Typed, "2001.01", {}},
             {"xm_finishdate", W::Typed, "2005.12", {}}},
            {{"xm_startdate", W::Typed, "2001.13", kBadDate},
             {"xm_topicword", W::Typed, L("偏微分方程非线性稳定性").repeated(4), tooLong("主题词", 70)},
             {"xk_majorcode1", W::Code, L("数学"), kDiscipline},
             {"hy_etradecode", W::Code, "ZZ9", badCode("所属国民经济行业")}},
            {"bm_deptcode", W::Initials, "TDB", "115"}};

    const QList<Entry> k3tail = {{"xm_fixsecrdate", W::Typed, "2003.05", {}},
                                 {"xm_secrterm", W::Typed, "10", {}},
                                 {"xm_fixsecrorgan", W::Typed, L("国家保密局"), {}},
                                 {"xm_topicword", W::Typed, L("电机；节能；变频"), {}},
                                 disciplines[0],
                                 disciplines[1],
                                 disciplines[2],
                                 {"hy_etradecode", W::Description, {}, "C"},
                                 {"ly_socucode", W::Code, {}, "D1"},
                                 {"xm_planname", W::Typed, L("国家科技攻关计划2001BA101"), {}},
                                 {"xm_startdate", W::Typed, "2001.03", {}},
                                 {"xm_finishdate", W::Typed, "2004.10", {}}};
    Kind k3{3,
            QList<Entry>{{"xm_pno", W::Typed, "C301", {}},
                         {"xk_grpno", W::Code, {}, "20200"},
                         {"xm_name", W::Typed, L("高效节能电机的研制"), {}},
                         {"xm_ename", W::Typed, "Efficient motors", {}},
                         {"bm_deptcode", W::Description, {}, "11"},
                         {"sf_public", W::Tree, {}, "1"},
                         {"mj_secrcode", W::Initials, "JM", "2"}}
                + k3tail,
            {{"xm_fixsecrdate", W::Typed, "2003.00", kBadDate},
             {"xm_secrterm", W::Typed, "12345678901", tooLong("保密期限（年）", 10)},
             {"xk_majorcode2", W::Code, L("数学史"), kDiscipline},
             {"mj_secrcode", W::Code, "ZZ9", badCode("密级")}},
            {"bm_deptcode", W::Initials, "WSB", "122"}};

    Kind k4{4,
            QList<Entry>{{"xm_pno", W::Typed, "D401", {}},
                         {"xk_grpno", W::Tree, {}, "20300"},
                         {"jb_awardcode", W::Code, {}, "2"},
                         {"xm_name", W::Typed, L("水产养殖新技术的推广"), {}},
                         {"xm_ename", W::Typed, "New aquaculture", {}},
                         {"bm_deptcode", W::Initials, "NYB", "119"},
                         {"sf_public", W::Description, {}, "0"},
                         {"mj_secrcode", W::Code, {}, "1"}}
                + k3tail,
            {{"xm_finishdate", W::Typed, "2004.99", kBadDate},
             {"xm_ename", W::Typed, QString(201, QLatin1Char('E')), tooLong("项目名称（英文）", 200)},
             {"xk_majorcode3", W::Code, "11011", kDiscipline},
             {"jb_awardcode", W::Code, "ZZ9", badCode("奖励类别")}},
            {"bm_deptcode", W::Initials, "JYB", "104"}};

    Kind k5{5,
            {{"xm_pno", W::Typed, "E501", {}},
             {"xm_name", W::Typed, L("史密斯"), {}},
             {"xm_ename", W::Typed, "John Smith", {}},
             {"gj_rysexcode", W::Description, {}, "2"},
             {"gj_rybirthday", W::Typed, "1960.05", {}},
             {"gj_ryhomelan", W::Code, {}, "840"},
             {"gj_ryoverseanation", W::Tree, {}, "276"},
             {"gj_ryposition", W::Typed, L("系主任"), {}},
             {"gj_rytitlecode", W::Initials, "YJY", "081"},
             {"gj_ryspecmajor", W::Typed, L("材料科学"), {}},
             {"gj_rydegcode", W::Code, {}, "3"},
             {"gj_dwcname", W::Typed, L("麻省理工学院"), {}},
             {"gj_dwename", W::Typed, "Massachusetts Institute of Technology", {}},
             {"gj_dwpostaddr", W::Typed, "77 Massachusetts Avenue", {}},
             {"gj_dwpostcode", W::Typed, "02139", {}},
             {"gj_dwtel", W::Typed, "001-6172531000", {}},
             {"gj_dwfax", W::Typed, "001-6172530000", {}},
             {"gj_emailbox", W::Typed, "smith@mit.edu", {}},
             {"gj_counit", W::Typed, L("清华大学材料系"), {}},
             {"gj_costartdate", W::Typed, "1998.09", {}},
             {"gj_coenddate", W::Typed, "2008.06", {}},
             {"bm_deptcode", W::Description, {}, "12"},
             {"xm_recomspec", W::Typed, L("李四；王五"), {}}},
            {{"gj_costartdate", W::Typed, "1998.13", kBadDate},
             {"gj_dwpostcode", W::Typed, "0213900", tooLong("邮政编码", 6)},
             {"gj_rydegcode", W::Code, "ZZ9", badCode("学位")}},
            {"bm_deptcode", W::Initials, "WJB", "101"}};

    Kind k6{6,
            {{"xm_pno", W::Typed, "F601", {}},
             {"xm_name", W::Typed, L("青藏铁路建设集体"), {}},
             {"bm_deptcode", W::Tree, {}, "115"}},
            {{"xm_name", W::Typed, L("青藏铁路建设集体").repeated(7), tooLong("项目名称", 100)},
             {"bm_deptcode", W::Code, "ZZ9", badCode("推荐单位")}},
            {"bm_deptcode", W::Initials, "JYB", "104"}};
    return {k1, k2, k3, k4, k5, k6};
}

inline const Kind &kindData(int kind)
{
    static const QList<Kind> all = kinds();
    return all.at(kind - 1);
}

} // namespace basejourney
