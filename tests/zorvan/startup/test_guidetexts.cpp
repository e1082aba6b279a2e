// The fill-in guide texts, checked against what the award office fixes for
// each kind: headings in order, the fields in 《》 brackets, the code lists,
// every limit, the print format, the blank lines and the line widths in GBK
// bytes. The expected lists are written out here, not read from the texts.

#include "support/fixture.h"

#include "platform/core/gbk.h"
#include "zorvan/startup/guidetexts.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <ostream>

// Readable failure messages.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// One stretch of a guide text, from its heading line to the line before the next heading. The test
// looks for its fields line by line, and for its codes and limits in the stretch's joined text,
// each list in the order given.
struct Section
{
    QString heading;    // empty for the opening, before the first heading
    QStringList fields; // each begins a line of its own (after its indent), in this order
    QStringList codes;  // code-list entries and fixed terms, in this order
    QStringList limits; // "不超过" limits, in this order
};

// The expectations for one award kind, passed to the parameterised test. kind is also the key
// given to zorvan::guideText and the suffix of the test's name.
struct Guide
{
    QString kind;
    QString form; // the form's title in 《》
    // The text's length in QChars must lie strictly between 85% and 115% of this, using integer
    // division: 1600 gives the bounds 1360 and 1840.
    int size;     // about this many characters
    // The text's last line must equal this. A single blank also counts as one of the expected
    // blank lines; any other value must end with 。.
    QString lastLine;
    // Together with the form and the 《》 names inside fields and codes, these make the set of names
    // the text may quote, and each of them must also appear at least once.
    QStringList mentions;        // further 《》 names the text may quote
    // Each entry must equal a section heading, and the line above that heading must then be empty;
    // an empty line anywhere else fails.
    QStringList emptyLineBefore; // headings set apart by an empty line before them
    // Compared only with the headings after the opening, so an empty value matches nothing: the
    // opening is the one section with an empty heading, and the comparison skips it.
    QString attachmentsHeading;  // preceded by a line of one blank; empty: none
    // Must begin with the headingless opening section, whose stretch starts after the two-blank
    // first line. The headings after it must occur in the text in this order.
    QList<Section> sections;
};

// Code lists, as the award office prints them.
const QStringList disciplineGroups = {"101 数学与力学", "102 物理与天文", "103 化学",
                                      "104 地球科学",   "105 生物学",     "106 基础医学",
                                      "107 信息科学",   "108 材料科学",   "109 工程技术科学"};

// In the texts' order, which is not the order of the codes.
const QStringList professionalGroups = {"201 农业",
                                        "202 林业",
                                        "203 养殖业",
                                        "210 油气资源、测绘",
                                        "224 采矿选矿",
                                        "211 轻工",
                                        "212 纺织",
                                        "213 化工",
                                        "214 无机非金属材料",
                                        "215 金属材料",
                                        "216 机械",
                                        "217 动力与电气",
                                        "218 民用核技术",
                                        "219 通信",
                                        "225 电子、仪器仪表",
                                        "220 自动控制",
                                        "226 计算机",
                                        "221 土木建筑",
                                        "222 水利",
                                        "223 交通运输",
                                        "230 技术基础",
                                        "231 环境保护",
                                        "232 自然灾害监测预报",
                                        "233 临床医学",
                                        "236 预防医学",
                                        "234 中医中药",
                                        "235 药物与生物医学工程",
                                        "240 公安科技",
                                        "241 国家安全科技",
                                        "242 国防科技工业",
                                        "243 军事科技",
                                        "244 军队后勤科技",
                                        "245 军队武器装备科技"};

// The twenty sections of GB/T 4754-2002.
const QStringList industries = {"A 农、林、牧、渔业",
                                "B 采矿业",
                                "C 制造业",
                                "D 电力、燃气及水的生产和供应业",
                                "E 建筑业",
                                "F 交通运输、仓储和邮政业",
                                "G 信息传输、计算机服务和软件业",
                                "H 批发和零售业",
                                "I 住宿和餐饮业",
                                "J 金融业",
                                "K 房地产业",
                                "L 租赁和商务服务业",
                                "M 科学研究、技术服务和地质勘查业",
                                "N 水利、环境和公共设施管理业",
                                "O 居民服务和其他服务业",
                                "P 教育",
                                "Q 卫生、社会保障和社会福利业",
                                "R 文化、体育和娱乐业",
                                "S 公共管理和社会组织",
                                "T 国际组织"};

// Sources A to D are shared by kinds 2, 3 and 4. The three lists below differ only from E on, and
// go to kinds 2, 3 and 4 respectively.
const QStringList taskSourcesAtoD = {"A 国家计划",          "A1 国家科技攻关计划", "A2 863计划",           "A3 973计划",
                                     "A4 其他计划",         "B 部委计划",          "C 省、市、自治区计划", "D 基金资助",
                                     "D1 国家自然科学基金", "D2 其他基金"};
const QStringList taskSources2 = taskSourcesAtoD + QStringList{"E 国际合作", "F 其他"};
const QStringList taskSources3 = taskSourcesAtoD + QStringList{"E 企业", "F 国际合作", "G 非职务", "H 自选", "I 其他"};
const QStringList taskSources4 = taskSourcesAtoD + QStringList{"E 企业", "F 国际合作", "G 自选", "H 其他"};

// Kinds 3 and 4 both expect this list and the countries in their proof-list section: kind 3 before
// the application-proof terms, kind 4 after them.
const QStringList propertyKinds = {"1 发明专利权", "2 计算机软件著作权", "3 集成电路布图设计权", "4 植物新品种权",
                                   "5 其他"};
const QStringList propertyCountries = {"1 中国", "2 美国", "3 欧洲", "4 日本", "5 香港", "6 台湾", "7 其他"};
// Expected only in kind 4's section on the completing units, right after the “单位性质” term.
const QStringList unitNatures = {"A 研究院所", "A1 转制研究院所", "A2 非转制研究院所", "B 学校", "C 社会团体",
                                 "D 事业单位", "E 国有企业",      "F 民营企业",        "G 军队", "H 其他"};
// Expected in kind 4's section 一, straight after the professional groups.
const QStringList progressClasses = {"技术开发类", "社会公益类", "国家安全类", "重大工程类"};

// The print format and the submission rule that open every text.
QStringList opening(const QString &form, bool basicDocument, bool coverNamesForm)
{
    // Order matters, because firstOutOfOrder searches for each term after the previous one. With
    // basicDocument, the form name and 基本技术文件 must come before the paper-size terms. The form name
    // is then expected again before the paper size, and once more near the end.
    QStringList terms;
    // Only kinds 2, 3 and 4 pass true.
    if (basicDocument)
        terms << form << "基本技术文件";
    // coverNamesForm picks the cover sentence. true expects the form title right before 装订后不再另加封面;
    // false expects a full-width comma there instead. Only kind 3 passes false.
    terms << form << "大十六开本"
          << "297毫米"
          << "210毫米"
          << "竖装"
          << "257毫米"
          << "170毫米"
          << "25毫米"
          << "5号字" << (coverNamesForm ? form + "装订后不再另加封面" : QString("，装订后不再另加封面")) << form
          << "Marvelin";
    return terms;
}

// Kind 1 quotes no extra 《》 names and has no empty lines between sections. It has no attachments
// blank line, and its text ends with a one-blank line.
Guide kind1()
{
    const QString form = "《国家最高科学技术奖推荐书》";
    return {"1",
            form,
            1600,
            " ",
            {},
            {},
            {},
            {
                {{}, {}, opening(form, false, true), {}},
                {"一、被推荐人基本情况",
                 {"1．《学位》", "2．《院士》", "3．《联系电话》", "4．《受教育情况》"},
                 {"最高学位", "“否”", "中国科学院", "中国工程院", "区号"},
                 {"不超过300汉字"}},
                {"二、工作简历", {}, {}, {}},
                {"三、被推荐人的主要科学技术成就和贡献", {}, {"附页"}, {}},
                {"四、主要的科学发现、技术发明或技术创新要点", {}, {"第三部分", "附页"}, {}},
                {"五、被推荐人发表论文、专著及被引用情况", {}, {"附页"}, {}},
                {"六、被推荐人曾获奖励情况", {}, {"科学技术部", "到月", "附件"}, {}},
                {"七、申请、获得专利情况表", {}, {}, {}},
                {"八、被推荐人工作单位意见", {}, {"公章"}, {"不超过600汉字"}},
                {"九、推荐单位意见", {}, {"中国人民解放军", "公章"}, {"不超过600汉字"}},
                {"十、专家推荐意见", {}, {"签名"}, {"不超过500汉字"}},
                {"十一、附件",
                 {"1．《公开发表的主要论文、专著》", "2．《他人引用的论文、专著》", "3．《技术鉴定证书及知识产权证明》",
                  "4．《被推荐人近期标准照片及工作照片各一张》", "5．《其他》"},
                 {"发明专利", "计算机软件著作权", "集成电路布图设计", "植物新品种"},
                 {}},
            }};
}

// The only kind whose last line is a sentence rather than a blank, so its text has no blank line
// at the end. Its one blank line sits above the 附件： heading.
Guide kind2()
{
    const QString form = "《国家自然科学奖推荐书》";
    return {
        "2",
        form,
        4350,
        "    纸质推荐书由主件（一至八部分）和附件组成。",
        {"《学科、专业评审组评审范围与代码》", "《编号》", "《国家科学技术奖励条例实施细则》", "《国家汉语主题词表》"},
        {},
        "附件：",
        {
            {{}, {}, opening(form, true, true), {}},
            {"一、项目基本情况",
             {"《学科评审组》", "《序号》", "《项目名称》", "《主要完成人》", "《推荐单位或推荐专家》", "《主题词》",
              "《学科分类名称与代码》", "《所属国民经济行业》", "《任务来源》", "《具体计划、基金的名称和编号》",
              "《项目起止时间》"},
             QStringList{"Marvelin"} + disciplineGroups
                 + QStringList{"Marvelin", "3至7个", "“；”", "GB/T 13745-92", "GB/T 4754-2002"} + industries
                 + taskSources2,
             {"不超过30汉字", "不超过3个", "不超过300汉字"}},
            {"二、项目简介", {"《项目简介》"}, {}, {"不超过800汉字"}},
            {"三、项目详细内容",
             {"《项目详细内容》", "1．《立项背景》", "2．《详细科学研究内容》", "3．《主要发现点》", "4．《引用情况》"},
             {"“总体思路”", "“研究成果”", "“科学价值”", "“学术界公认程度”", "“与当前国内外同类研究的综合比较”"},
             {"不超过800汉字", "不超过800汉字", "不超过800汉字"}},
            {"四、本项目曾获科技奖励情况", {"《本项目曾获科技奖励情况》"}, {"科学技术部"}, {}},
            {"五、主要完成人情况表",
             {"《主要完成人情况表》"},
             {"厅局级", "对本项目主要学术贡献", "《主要发现点》", "签名"},
             {"不超过300汉字"}},
            {"六、推荐单位意见", {"《推荐单位意见》"}, {"公章"}, {"不超过600汉字"}},
            {"七、专家推荐意见", {"《专家推荐意见》"}, {"签名"}, {"不超过500汉字"}},
            {"八、主要附件目录",
             {"1．《发表论文、专著目录》", "2．《他人引用、评价的论文、专著目录》", "3．《其他证明目录》"},
             {},
             {"不超过800汉字", "不超过800汉字", "不超过800汉字"}},
            {"九、主要附件内容",
             {"1．《主要论文内容》", "2．《主要引用情况》", "3．《其它证明》"},
             {"扫描"},
             {"不超过5篇", "不超过10篇"}},
            {"附件：", {"1．《主要论文、专著》", "2．《他人引用的论文、专著》", "3．《其它证明》"}, {}, {"不超过5篇"}},
            {"注：", {}, {"一至八", "九", "一至八"}, {"不超过40页", "不超过30页"}},
        }};
}

// What kinds 3 and 4 share in section 一 after the review group (and, for
// kind 4, the class of the award).
QStringList basicFieldsAfterNames(bool units)
{
    // units inserts the completing-units field after the completing-persons field. Only kind 4
    // passes true, so that one field is the only difference between the two kinds' later fields.
    QStringList fields{"《主要完成人》"};
    if (units)
        fields << "《主要完成单位》";
    return fields
           + QStringList{"《推荐单位》",
                         "《项目名称可否公布》",
                         "《密级》",
                         "《定密日期》",
                         "《保密期限》",
                         "《定密审查机构》",
                         "《主题词》",
                         "《学科分类名称与代码》",
                         "《所属国民经济行业》",
                         "《任务来源》",
                         "《具体计划、基金的名称和编号》",
                         "《项目起止时间》"};
}

// Kind 3 sets every numbered heading from 一 to 七 apart with an empty line, while 八 follows without
// one. A one-blank line stands above 附件 and at the end of the text.
Guide kind3()
{
    const QString form = "《国家技术发明奖推荐书》";
    return {
        "3",
        form,
        5800,
        " ",
        {"《学科、专业评审组评审范围与代码》", "《编号》", "《国家科学技术奖励条例实施细则》", "《国家汉语主题词表》"},
        {"一、项目基本情况", "二、项目简介", "三、项目详细内容", "四、本项目曾获科技奖励情况", "五、主要完成人情况表",
         "六、推荐单位意见", "七、主要证明目录"},
        "附件",
        {
            {{}, {}, opening(form, true, false), {}},
            {"一、项目基本情况",
             QStringList{"《专业评审组》", "《序号》", "《项目名称（中文）》", "《项目名称（英文）》"}
                 + basicFieldsAfterNames(false),
             QStringList{"Marvelin"} + professionalGroups
                 + QStringList{"Marvelin", "“否”", "“秘密”", "“机密”", "“绝密”", "3至7个", "GB/T 13745-92",
                               "GB/T 4754-2002"}
                 + industries + taskSources3,
             {"不超过30汉字", "不超过200字符", "不超过3个", "不超过300汉字"}},
            {"二、项目简介", {"《项目简介》"}, {"核心技术"}, {"不超过800汉字"}},
            {"三、项目详细内容",
             {"1．《立项背景》", "2．《详细科学技术内容》", "3．《主要技术发明点》",
              "4．《与当前国内外同类技术主要参数、效益、市场竞争力的比较》", "5．《应用情况》", "6．经济效益",
              "《经济效益》", "《各栏目的计算依据》", "7．社会效益", "《社会效益》"},
             {"“产品发明”", "“工艺发明”", "“材料发明”", "知识产权证明", "财务部门"},
             {"不超过800汉字", "不超过800汉字", "不超过两页", "不超过800汉字", "不超过200汉字", "不超过200汉字"}},
            {"四、本项目曾获科技奖励情况", {"《本项目曾获科技奖励情况》"}, {}, {}},
            {"五、主要完成人情况表",
             {"《主要完成人情况表》"},
             {"对本项目技术创造性贡献", "《主要技术发明点》"},
             {"不超过300汉字"}},
            {"六、推荐单位意见", {"《推荐单位意见》"}, {"公章"}, {"不超过600汉字"}},
            {"七、主要证明目录",
             {"1．《知识产权证明目录》", "2．《技术评价证明及国家法律法规要求行业审批文件目录》",
              "3．《应用单位目录》"},
             propertyKinds + propertyCountries + QStringList{"“提交应用证明”", "“√”"},
             {"不超过800汉字"}},
            {"八、主要证明内容",
             {"1．《知识产权证明》", "2．《技术评价证明及国家法律法规要求行业审批文件》", "3．《应用证明》"},
             {"扫描"},
             {"不超过5份"}},
            {"附件",
             {"1．《知识产权证明》", "2．《技术评价证明及国家法律法规要求行业审批文件》", "3．《应用证明》",
              "4．《其它证明》"},
             {"查新报告", "一年以上", "公章"},
             {}},
            {"注：", {}, {"一至七", "八", "一至七"}, {"不超过50页", "不超过20页"}},
        }};
}

// Kind 4 adds 《奖励类别》 and 《主要完成单位》 to kind 3's fields in section 一. It also has an extra section on
// the completing units, so its later headings shift by one number.
Guide kind4()
{
    const QString form = "《国家科学技术进步奖推荐书》";
    return {
        "4",
        form,
        6000,
        " ",
        {"《学科、专业评审组评审范围与代码》", "《编号》", "《国家科学技术奖励条例实施细则》", "《国家汉语主题词表》"},
        {},
        "附件",
        {
            {{}, {}, opening(form, true, true), {}},
            {"一、项目基本情况",
             QStringList{"《专业评审组》", "《奖励类别》", "《序号》", "《项目名称（中文）》", "《项目名称（英文）》"}
                 + basicFieldsAfterNames(true),
             QStringList{"Marvelin"} + professionalGroups + progressClasses
                 + QStringList{"Marvelin", "法人资格", "“否”", "“秘密”", "“机密”", "“绝密”", "3至7个", "GB/T 13745-92",
                               "GB/T 4754-2002"}
                 + industries + taskSources4,
             {"不超过30汉字", "不超过200字符", "不超过3个", "不超过300汉字"}},
            {"二、项目简介", {"《项目简介》"}, {"行业科技进步"}, {"不超过800汉字"}},
            {"三、项目详细内容",
             {"1．《立项背景》", "2．《详细技术内容》", "3．《主要技术创新点》",
              "4．《与当前国内外同类技术主要参数、效益、市场竞争力的比较》", "5．《应用情况》", "6．经济效益",
              "《经济效益》", "《各栏目的计算依据》", "7．社会效益", "《社会效益》"},
             QStringList{"“总体思路”", "“技术方案”", "“实施效果”"}
                 + QStringList{"“技术开发类”", "“社会公益类”", "“国家安全类”", "“重大工程类”"},
             {"不超过800汉字", "不超过800汉字", "不超过2页", "不超过800汉字", "不超过200汉字", "不超过200汉字"}},
            {"四、本项目曾获科技奖励情况", {"《本项目曾获科技奖励情况》"}, {}, {}},
            {"五、主要完成人情况表",
             {"《主要完成人情况表》"},
             {"对本项目主要技术贡献", "《主要技术创新点》"},
             {"不超过300汉字"}},
            {"六、主要完成单位情况表",
             {"《主要完成单位情况表》"},
             QStringList{"“单位性质”"} + unitNatures + QStringList{"“对本项目技术创新和应用的贡献”", "公章"},
             {"不超过600汉字"}},
            {"七、推荐单位意见", {"《推荐单位意见》"}, {"公章"}, {"不超过600汉字"}},
            {"八、主要证明目录",
             {"1．《应用单位目录》", "2．《技术评价证明及国家法律法规要求行业审批文件目录》",
              "3．《知识产权证明目录》"},
             QStringList{"“提交应用证明”", "“√”"} + propertyKinds + propertyCountries,
             {"不超过800汉字"}},
            {"九、主要证明内容",
             {"1．《主要应用证明》", "2．《技术评价证明及国家法律法规要求行业审批文件》", "3．《知识产权证明》"},
             {"扫描"},
             {"不超过10份"}},
            {"附件",
             {"1．《应用证明》", "2．《技术评价证明及国家法律法规要求行业审批文件》", "3．《知识产权证明》",
              "4．《其他证明》"},
             {"一年以上"},
             {}},
            {"注：", {}, {"一至八", "九", "一至八"}, {"不超过50页", "不超过20页"}},
        }};
}

// Kind 5, like kind 1, quotes no reference names, has no attachments blank line and ends with a
// one-blank line.
Guide kind5()
{
    const QString form = "《中华人民共和国国际科学技术合作奖推荐书》";
    return {"5",
            form,
            1700,
            " ",
            {},
            {},
            {},
            {
                {{}, {}, opening(form, false, true), {}},
                {"一、基本情况",
                 {"1．《被推荐人姓名或组织名称》", "2．《学位》", "3．《工作单位（中、英文）》",
                  "4．《推荐单位（推荐专家）》"},
                 {"母语", "最高学位", "离任", "使馆、领馆"},
                 {}},
                {"二、专家简历或组织简介（中、英文）", {}, {"中文和英文", "附页"}, {}},
                {"三、主要贡献（中、英文）", {}, {"中文和英文", "附页"}, {}},
                {"四、推荐单位意见", {}, {"公章"}, {"不超过600汉字"}},
                {"五、专家推荐意见", {}, {"签名"}, {"不超过500汉字"}},
                {"六、附件",
                 {"1．《技术评价证明》", "2．《培训情况证明》", "3．《设备及应用证明》", "4．《社会、经济效益证明》",
                  "5．《其它证明》"},
                 {},
                 {}},
            }};
}

// Lets gtest show a failing parameter as its kind, instead of a byte dump of the struct.
void PrintTo(const Guide &guide, std::ostream *os)
{
    *os << "kind " << guide.kind.toStdString();
}

// Strips leading ASCII spaces and U+3000 ideographic spaces only, so a line of such blanks becomes
// empty while a tab would stay. Comparing the result with the line tells whether the line was
// indented.
QString unindented(const QString &line)
{
    int i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\u3000'))
        ++i;
    return line.mid(i);
}

// Finds each needle in turn, each after the one before; the first missing one
// is returned, or an empty string when all are there in order.
QString firstOutOfOrder(const QString &haystack, const QStringList &needles)
{
    // The next search starts just past the previous match, so a needle listed twice needs two
    // separate occurrences. In "abcab", the needles b, a, c find b at 1 and a at 3; c is then
    // missing after index 4 and is returned.
    qsizetype from = 0;
    for (const QString &needle : needles) {
        const qsizetype at = haystack.indexOf(needle, from);
        if (at < 0)
            return needle;
        from = at + needle.size();
    }
    // An empty needle list also yields the empty string.
    return {};
}

// Combines the shared fixture with gtest's parameter interface, so GetParam() yields the Guide of
// each instantiation.
class GuideTexts : public TessalyTest, public ::testing::WithParamInterface<Guide>
{};

TEST_P(GuideTexts, FollowTheAwardOfficesLayout)
{
    const Guide &guide = GetParam();
    const QString text = zorvan::guideText(guide.kind);
    // Stops the test on an empty text, since every later check would only repeat that failure.
    ASSERT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.contains(u'\r'));
    EXPECT_FALSE(text.contains(u'\t'));
    EXPECT_TRUE(gbk::encodable(text));
    // Kind 2, with 4350, gives the bounds 3697 and 5002; both comparisons are strict.
    EXPECT_GT(text.size(), guide.size * 85 / 100);
    EXPECT_LT(text.size(), guide.size * 115 / 100);

    // A trailing newline would make the last element empty, which no kind's lastLine allows.
    const QStringList lines = text.split(u'\n');
    ASSERT_GT(lines.size(), 2);
    // The first line must be exactly two ASCII spaces, which is why the scans below start at index
    // 1.
    EXPECT_EQ(lines.first(), "  ");
    EXPECT_EQ(lines.last(), guide.lastLine);
    if (guide.lastLine != " ") {
        EXPECT_TRUE(guide.lastLine.endsWith(u'。'));
    }

    for (int i = 0; i < lines.size(); ++i) {
        // The cap of 73 is in GBK bytes, where a Chinese character counts as two. The messages
        // give 1-based line numbers.
        EXPECT_LE(gbk::length(lines[i]), 73) << "line " << i + 1 << ": " << lines[i].toStdString();
        EXPECT_FALSE(lines[i].endsWith(u'\u3000')) << "line " << i + 1;
    }

    // Headings stand alone on their lines, indented, in the fixed order.
    QList<int> headingLine;
    int from = 1;
    for (const Section &section : guide.sections) {
        if (section.heading.isEmpty()) {
            headingLine << 0;
            continue;
        }
        int found = -1;
        // A heading matches only a whole line after its indent, so a heading quoted inside running
        // text does not count.
        for (int i = from; i < lines.size() && found < 0; ++i)
            if (unindented(lines[i]) == section.heading)
                found = i;
        // ASSERT stops here because headingLine must hold one entry per section for the loops
        // below.
        ASSERT_GE(found, 0) << "heading missing or out of order: " << section.heading.toStdString();
        EXPECT_TRUE(lines[found].startsWith(u' ') || lines[found].startsWith(u'\u3000'))
            << section.heading.toStdString();
        headingLine << found;
        from = found + 1;
    }
    // Sentinel: the last section's stretch ends at the end of the text, so headingLine has one
    // more entry than there are sections.
    headingLine << lines.size();

    int limitCount = 0;
    for (int s = 0; s < guide.sections.size(); ++s) {
        const Section &section = guide.sections[s];
        const QString where = section.heading.isEmpty() ? QString("opening") : section.heading;
        // Each stretch excludes its own heading line. For kind 1, the opening runs from index 1 to
        // the line before 一、被推荐人基本情况.
        const int begin = headingLine[s] + 1, end = headingLine[s + 1];

        // Fields begin lines of their own, after an indent, in order.
        int next = begin;
        for (const QString &field : section.fields) {
            int found = -1;
            // A line qualifies only if it was indented and starts with the field after the indent.
            // A missing field is reported but leaves next unchanged, so later fields are still
            // sought from the last one found.
            for (int i = next; i < end && found < 0; ++i)
                if (unindented(lines[i]).startsWith(field) && lines[i] != unindented(lines[i]))
                    found = i;
            EXPECT_GE(found, 0) << where.toStdString() << ": field " << field.toStdString();
            if (found >= 0)
                next = found + 1;
        }

        // Codes, terms and limits may run over line breaks: they are read in
        // the section's text with the lines joined.
        QString joined;
        // Lines are joined with no separator after their indents are dropped, so a term wrapped at
        // a line end still matches as one string.
        for (int i = begin; i < end; ++i)
            joined += unindented(lines[i]);
        // Comparing with an empty QString makes a failure print the first term not found in order.
        EXPECT_EQ(firstOutOfOrder(joined, section.codes), QString())
            << where.toStdString() << ": code or term missing or out of order";
        EXPECT_EQ(firstOutOfOrder(joined, section.limits), QString())
            << where.toStdString() << ": limit missing or out of order";
        limitCount += section.limits.size();
    }
    // No limit beyond those fixed.
    QString all;
    for (const QString &line : lines)
        all += unindented(line);
    // Every 不超过 in the whole text must be one of the listed limits. Kind 1 lists four (300, 600,
    // 600 and 500 汉字), so its text must hold exactly four.
    EXPECT_EQ(all.count("不超过"), limitCount);

    // Every 《》 name is the form, a field or a named reference; each of them occurs.
    QSet<QString> allowed{guide.form};
    for (const QString &name : guide.mentions)
        allowed << name;
    // The class [^《》] keeps each match to one innermost pair of brackets. The same pattern
    // collects the allowed names from fields and codes and the names seen in the text; headings
    // and limits contribute none.
    static const QRegularExpression bracketed("《[^《》]*》");
    for (const Section &section : guide.sections)
        for (const QStringList *list : {&section.fields, &section.codes})
            for (const QString &item : *list) {
                auto it = bracketed.globalMatch(item);
                while (it.hasNext())
                    allowed << it.next().captured();
            }
    QSet<QString> seen;
    auto it = bracketed.globalMatch(all);
    while (it.hasNext())
        seen << it.next().captured();
    // Set differences are checked in both directions, so an extra name in the text and a listed
    // name the text never quotes each fail with the offending names printed.
    EXPECT_EQ(seen - allowed, QSet<QString>()) << "unexpected 《》 names";
    EXPECT_EQ(allowed - seen, QSet<QString>()) << "missing 《》 names";

    // Blank lines: a line of one blank only before the attachments and at the
    // end; empty lines only where the kind sets blocks apart.
    QSet<int> expectedEmpty, expectedBlank;
    // Starts at 1 because section 0 is the headingless opening, which has no heading line to
    // expect anything above.
    for (int s = 1; s < guide.sections.size(); ++s) {
        if (guide.emptyLineBefore.contains(guide.sections[s].heading))
            expectedEmpty << headingLine[s] - 1;
        if (guide.sections[s].heading == guide.attachmentsHeading)
            expectedBlank << headingLine[s] - 1;
    }
    // With a one-blank last line, that final line is itself an expected blank.
    if (guide.lastLine == " ")
        expectedBlank << lines.size() - 1;
    QSet<int> empty, blank;
    // Index 0, the two-space first line, is skipped. Lines of two or more blanks fall into neither
    // set.
    for (int i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            empty << i;
        else if (lines[i] == " ")
            blank << i;
    }
    // Exact set equality, so any empty or one-blank line outside the expected places fails, as
    // does a missing one.
    EXPECT_EQ(empty, expectedEmpty);
    EXPECT_EQ(blank, expectedBlank);
}

// Each kind runs as its own instance, named Kind1 to Kind5 by the generator below instead of by
// index.
INSTANTIATE_TEST_SUITE_P(Kinds, GuideTexts, ::testing::Values(kind1(), kind2(), kind3(), kind4(), kind5()),
                         [](const ::testing::TestParamInfo<Guide> &info) {
                             return "Kind" + info.param.kind.toStdString();
                         });

class GuideTextLookup : public TessalyTest
{};

TEST_F(GuideTextLookup, OnlyKindsOneToFiveHaveAText)
{
    QSet<QString> texts;
    for (const char *kind : {"1", "2", "3", "4", "5"}) {
        const QString text = zorvan::guideText(kind);
        EXPECT_FALSE(text.isEmpty()) << kind;
        texts << text;
    }
    // Five non-empty texts collected into a set must stay five, so no two kinds share a text.
    EXPECT_EQ(texts.size(), 5);

    // Only the exact keys 1 to 5 are looked up. Padded, doubled, out-of-range, empty and null keys
    // must all give a null QString, which is stricter than an empty one.
    for (const QString &kind : {QString("6"), QString("#"), QString(""), QString(), QString("0"), QString("7"),
                                QString(" 1"), QString("1 "), QString("11")})
        EXPECT_TRUE(zorvan::guideText(kind).isNull()) << '"' << kind.toStdString() << '"';
}

}
