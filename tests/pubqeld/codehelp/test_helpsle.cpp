// The code-entry edit on a data-entry page over the seeded code tables: the
// look-up by code, description, help id and pinyin initials, whole values
// before parts; the write-back of code and text; the discipline check; the
// award-sort event; and the faults mended: a stored code kept when its
// description is shown, a refused discipline text, a failing code table, and
// "0" against letter codes.

#include "codehelppage.h"

#include "platform/core/runtime.h"

using namespace codehelptest;

namespace {

class HelpSle : public CodeHelpPage
{
protected:
    void SetUp() override
    {
        CodeHelpPage::SetUp();
        if (HasFatalFailure())
            return;
        finishmanDictionary();
    }
    // Types the text into the edit as the user does and leaves the field.
    void type(uo_helpsle_base *e, const QString &text)
    {
        ASSERT_TRUE(focusOn(e));
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else
            typeText(e, text);
        leave(e);
    }
};

} // namespace

TEST_F(HelpSle, LooksUpByCodeDescriptionHelpIdAndInitials)
{
    addPerson(1, QStringLiteral("张三"));
    open("d_help_finishman", "T_RY_FINISHMAN");
    uo_helpsle_base *nation = edit("mz_nationcode");
    ASSERT_NE(nation, nullptr);
    // Late entries whose help id ("A") or initials ("H" of 哈) are only parts
    // of the first entry's "01-汉族-HA": the whole value must win.
    exec(QStringLiteral("INSERT INTO T_MZ_NATIONCODE2005 (ST_CODE, ST_CHDESCR, ST_HPID) VALUES ('97', '哈', NULL), "
                        "('98', '测试族', 'A')"));

    struct Case
    {
        QString typed;
        QString code; // what the row holds afterwards
        QString text; // what the edit shows afterwards
    };
    const QList<Case> cases = {
        {QStringLiteral("1"), QStringLiteral("01"), QStringLiteral("汉族")},       // code as a whole number
        {QStringLiteral("03"), QStringLiteral("03"), QStringLiteral("回族")},      // "03" is a part of "03-回族-HU"
        {QStringLiteral(" 苗族 "), QStringLiteral("06"), QStringLiteral("苗族")},  // description
        {QStringLiteral("mg"), QStringLiteral("02"), QStringLiteral("蒙古族")},    // help id, any case
        {QStringLiteral("hz"), QStringLiteral("01"), QStringLiteral("汉族")},      // initials of 汉族
        {QStringLiteral("WWE"), QStringLiteral("05"), QStringLiteral("维吾尔族")}, // initials, a part of WWEZ
        {QStringLiteral("维吾尔"), QStringLiteral("05"), QStringLiteral("维吾尔族")}, // a part of a description
        {QStringLiteral("7-彝"), QStringLiteral("07"), QStringLiteral("彝族")},       // across the joined fields
        {QStringLiteral("a"), QStringLiteral("98"), QStringLiteral("测试族")},        // whole help id, late
        {QStringLiteral("h"), QStringLiteral("97"), QStringLiteral("哈")},            // whole initials, late
    };
    for (const Case &c : cases) {
        type(nation, c.typed);
        EXPECT_EQ(item("mz_nationcode"), c.code) << c.typed.toStdString();
        EXPECT_EQ(nation->text(), c.text) << c.typed.toStdString();
    }

    // Nothing matches: the column is emptied, the typed text stays.
    type(nation, QStringLiteral("不存在的民族"));
    EXPECT_EQ(item("mz_nationcode"), QString());
    EXPECT_EQ(nation->text(), QStringLiteral("不存在的民族"));
    // An erased text empties the column.
    type(nation, QStringLiteral("1"));
    ASSERT_EQ(item("mz_nationcode"), QStringLiteral("01"));
    type(nation, QString());
    EXPECT_EQ(item("mz_nationcode"), QString());
    EXPECT_TRUE(ui::script::boxes().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();

    // Whole values of a late row beat a part of an early one: 教授 is a part
    // of 教授级高级工程师 (061), but the whole description of 011.
    uo_helpsle_base *title = edit("zc_titlecode");
    type(title, QStringLiteral("教授"));
    EXPECT_EQ(item("zc_titlecode"), QStringLiteral("011"));
    // Descriptions with Latin letters are shown upper-cased.
    exec(QStringLiteral("INSERT INTO T_ZC_TITLECODE2005 (ST_CODE, ST_CHDESCR) VALUES ('Z99', 'it 工程师')"));
    type(title, QStringLiteral("It 工程师"));
    EXPECT_EQ(item("zc_titlecode"), QStringLiteral("Z99"));
    EXPECT_EQ(title->text(), QStringLiteral("IT 工程师"));
}

TEST_F(HelpSle, LetterCodesAreComparedAsTextNotAsZero)
{
    addPerson(1, QStringLiteral("张三"));
    open("d_help_finishman", "T_RY_FINISHMAN");
    uo_helpsle_base *place = edit("ry_bplace");
    ASSERT_NE(place, nullptr);

    // "0" once matched the first letter code (AH) as the number 0.
    type(place, QStringLiteral("0"));
    EXPECT_EQ(item("ry_bplace"), QString());
    type(place, QStringLiteral("bj"));
    EXPECT_EQ(item("ry_bplace"), QStringLiteral("BJ"));
    EXPECT_EQ(place->text(), QStringLiteral("北京市"));
    // Whole-number codes still compare as numbers: "0" is the sex code 0.
    uo_helpsle_base *sex = edit("xb_sexcode");
    type(sex, QStringLiteral("0"));
    EXPECT_EQ(item("xb_sexcode"), QStringLiteral("0"));
    EXPECT_EQ(sex->text(), QStringLiteral("未知的性别"));
}

TEST_F(HelpSle, LeavingKeepsTheStoredCodeOfTheShownDescription)
{
    // Two codes share one description; the row holds the later one.
    exec(QStringLiteral("INSERT INTO T_XB_SEXCODE2005 (ST_CODE, ST_CHDESCR) VALUES ('8', '男')"));
    addPerson(1, QStringLiteral("张三"), {QStringLiteral("8")});
    addPerson(2, QStringLiteral("李四"), {QStringLiteral("1")});
    open("d_help_finishman", "T_RY_FINISHMAN");
    uo_helpsle_base *sex = edit("xb_sexcode");
    ASSERT_NE(sex, nullptr);
    EXPECT_EQ(sex->text(), QStringLiteral("男"));

    // Entering and leaving the field, and the row check, keep code 8.
    ASSERT_TRUE(focusOn(sex));
    leave(sex);
    EXPECT_EQ(item("xb_sexcode"), QStringLiteral("8"));
    EXPECT_EQ(dw()->of_checkrows(), 0);
    EXPECT_EQ(item("xb_sexcode"), QStringLiteral("8"));
    EXPECT_EQ(sex->text(), QStringLiteral("男"));

    // Typing the description into a row without that code takes the first.
    dw()->scrollToRow(2);
    type(sex, QStringLiteral("未说明"));
    type(sex, QStringLiteral("男"));
    EXPECT_EQ(item("xb_sexcode"), QStringLiteral("1"));
}

TEST_F(HelpSle, AFailingCodeTableChangesNothingAndIsReported)
{
    addPerson(1, QStringLiteral("张三"), {QStringLiteral("1"), QStringLiteral("01")});
    open("d_help_finishman", "T_RY_FINISHMAN");
    uo_helpsle_base *nation = edit("mz_nationcode");
    ASSERT_NE(nation, nullptr);
    ASSERT_EQ(nation->text(), QStringLiteral("汉族"));

    exec(QStringLiteral("DROP TABLE T_MZ_NATIONCODE2005"));
    ASSERT_EQ(work->commit(), 0);
    type(nation, QStringLiteral("回族"));
    EXPECT_EQ(item("mz_nationcode"), QStringLiteral("01"));
    EXPECT_EQ(nation->text(), QStringLiteral("回族"));
    const QList<ui::ShownBox> boxes = ui::script::boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().text.startsWith(QStringLiteral("代码表T_MZ_NATIONCODE2005读取失败，代码未更改。")))
        << boxes.first().text.toStdString();
}

TEST_F(HelpSle, ReadOnlyEditsNeverLookUp)
{
    addPerson(1, QStringLiteral("张三"), {QVariant(), QVariant(), QVariant(), QStringLiteral("20")});
    open("d_help_finishman", "T_RY_FINISHMAN");
    uo_helpsle_base *edu = edit("wp_educode");
    ASSERT_NE(edu, nullptr);
    EXPECT_TRUE(edu->DisplayOnly());
    EXPECT_EQ(edu->text(), QStringLiteral("大学本科"));
    edu->setText(QStringLiteral("研究生"));
    edu->modified();
    edu->setText(QString());
    edu->modified();
    EXPECT_EQ(item("wp_educode"), QStringLiteral("20"));
}

TEST_F(HelpSle, FocusShowsThePromptAndSelectsTheText)
{
    addPerson(1, QStringLiteral("张三"), {QStringLiteral("2")});
    open("d_help_finishman", "T_RY_FINISHMAN");
    uo_helpsle_base *sex = edit("xb_sexcode");
    ASSERT_NE(sex, nullptr);
    EXPECT_EQ(sex->BackColor(), 200 + 256 * 231 + 65536 * 255); // required
    ASSERT_TRUE(focusOn(sex));
    EXPECT_EQ(page->dw_prompt->getItemString(1, QStringLiteral("prompt")), QStringLiteral("【性别】选择性别"));
    EXPECT_EQ(sex->selectedText(), QStringLiteral("女"));
    // A typed character replaces the description.
    QTest::keyClicks(sex, QStringLiteral("1"));
    EXPECT_EQ(sex->text(), QStringLiteral("1"));

    // The strip draws what the edit put there, and repaints for it.
    const auto inked = [this] {
        const QImage img = page->dw_prompt->viewport()->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(inked(), 0);
    EventCount paints(QEvent::Paint);
    page->dw_prompt->viewport()->installEventFilter(&paints);
    uo_helpsle_base *nation = edit("mz_nationcode");
    ASSERT_TRUE(focusOn(nation));
    EXPECT_EQ(page->dw_prompt->getItemString(1, QStringLiteral("prompt")), QStringLiteral(""));
    EXPECT_GT(paints.n, 0);
    EXPECT_EQ(inked(), 0);
    paints.n = 0;
    ASSERT_TRUE(focusOn(sex));
    EXPECT_GT(paints.n, 0);
    EXPECT_GT(inked(), 0);
    page->dw_prompt->viewport()->removeEventFilter(&paints);

    // The read-only edit clears the strip although its column has a prompt.
    uo_helpsle_base *edu = edit("wp_educode");
    ASSERT_TRUE(focusOn(edu));
    EXPECT_EQ(page->dw_prompt->getItemString(1, QStringLiteral("prompt")), QStringLiteral(""));
    // Leaving the sex field took over the typed "1".
    EXPECT_EQ(item("xb_sexcode"), QStringLiteral("1"));
}

namespace {

class DisciplineSle : public CodeHelpPage
{
protected:
    void SetUp() override
    {
        CodeHelpPage::SetUp();
        if (HasFatalFailure())
            return;
        const char *B = "T_XM_BASEINFO";
        attributes(B, "XM_ID", {tab(0), readOnly()});
        attributes(B, "XM_NAME", {tab(1), arrow(1)});
        attributes(B, "XK_MAJORCODE1", {tab(2), arrow(2)});
        attributes(B, "JB_AWARDCODE", {tab(3), arrow(3)});
        attributes(B, "BM_DEPTCODE", {tab(4), arrow(4)});
        addDiscipline("990", "00", "00", QStringLiteral("测试学科"));
        addDiscipline("990", "01", "00", QStringLiteral("无机化学（含配位化学）"));
        addDiscipline("990", "02", "00", QStringLiteral("Physics (general)"));
    }
    void addProject(const QString &id, const QVariant &discipline)
    {
        exec(QStringLiteral("INSERT INTO T_XM_BASEINFO2005 (XM_ID, XM_NAME, XK_MAJORCODE1) VALUES (?, ?, ?)"),
             {id, id, discipline});
    }
};

} // namespace

TEST_F(DisciplineSle, AcceptsTheStoredDisciplineInFullOrShortenedAndRefusesTypedText)
{
    addProject(QStringLiteral("A"), QStringLiteral("9900200"));
    addProject(QStringLiteral("B"), QStringLiteral("9900100"));
    addProject(QStringLiteral("C"), QVariant());
    open("d_help_baseinfo", "T_XM_BASEINFO");
    uo_helpsle_base *xk = edit("xk_majorcode1");
    ASSERT_NE(xk, nullptr);

    // Row A: the row change shows the short form, with lower-case letters.
    ASSERT_EQ(xk->text(), QStringLiteral("Physics"));
    for (const QString &shown :
         {QStringLiteral("Physics"), QStringLiteral(" PHYSICS "), QStringLiteral("physics (General)")}) {
        xk->setText(shown);
        xk->modified();
        EXPECT_EQ(item("xk_majorcode1"), QStringLiteral("9900200"));
        EXPECT_EQ(xk->text(), QStringLiteral("Physics")) << shown.toStdString();
    }
    EXPECT_TRUE(ui::script::boxes().isEmpty()) << boxTexts().join(QLatin1Char('|')).toStdString();

    // Typed text is refused: the code stays, its description comes back.
    xk->setText(QStringLiteral("数学"));
    xk->modified();
    ASSERT_EQ(ui::script::boxes().size(), 1);
    EXPECT_EQ(ui::script::boxes().first().title, QStringLiteral("学科代码"));
    EXPECT_EQ(ui::script::boxes().first().text,
              QStringLiteral("学科代码需选择输入，按下左上角项目内容栏“代码”按钮，可用鼠标双击输入!"));
    EXPECT_EQ(item("xk_majorcode1"), QStringLiteral("9900200"));
    EXPECT_EQ(xk->text(), QStringLiteral("Physics"));

    // Row B: a full-width bracket.
    dw()->scrollToRow(2);
    EXPECT_EQ(xk->text(), QStringLiteral("无机化学"));
    xk->setText(QStringLiteral("无机化学（含配位化学）"));
    xk->modified();
    EXPECT_EQ(xk->text(), QStringLiteral("无机化学"));
    EXPECT_EQ(ui::script::boxes().size(), 1);
    // An erased text empties the column.
    xk->setText(QString());
    xk->modified();
    EXPECT_EQ(item("xk_majorcode1"), QString());

    // Row C holds no discipline: the message, then an empty edit.
    dw()->scrollToRow(3);
    xk->setText(QStringLiteral("测试学科"));
    xk->modified();
    EXPECT_EQ(ui::script::boxes().size(), 2);
    EXPECT_EQ(xk->text(), QString());
    EXPECT_EQ(item("xk_majorcode1"), QString());
}

TEST_F(DisciplineSle, AFailingDisciplineTableChangesNothingAndIsReported)
{
    addProject(QStringLiteral("A"), QStringLiteral("9900100"));
    open("d_help_baseinfo", "T_XM_BASEINFO");
    uo_helpsle_base *xk = edit("xk_majorcode1");
    ASSERT_NE(xk, nullptr);
    ASSERT_EQ(xk->text(), QStringLiteral("无机化学"));

    exec(QStringLiteral("DROP TABLE T_XK_MAJORCODE2005"));
    ASSERT_EQ(work->commit(), 0);
    xk->setText(QStringLiteral("无机化学"));
    xk->modified();
    // Not the "choose by the tree" message that blames the user.
    const QList<ui::ShownBox> boxes = ui::script::boxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().text.startsWith(QStringLiteral("代码表t_xk_majorcode2005读取失败，代码未更改。")))
        << boxes.first().text.toStdString();
    EXPECT_EQ(item("xk_majorcode1"), QStringLiteral("9900100"));
    EXPECT_EQ(xk->text(), QStringLiteral("无机化学"));
}

TEST_F(DisciplineSle, AwardSortAnnouncesAWrittenCodeOnly)
{
    addProject(QStringLiteral("A"), QVariant());
    open("d_help_baseinfo", "T_XM_BASEINFO");
    int announced = 0;
    QString codeWhenAnnounced;
    dw()->setUserEvent(QStringLiteral("ue_chawardsort"), [&] {
        ++announced;
        codeWhenAnnounced = item("jb_awardcode");
        return 0L;
    });
    uo_helpsle_base *sort = edit("jb_awardcode");
    ASSERT_NE(sort, nullptr);
    sort->setText(QStringLiteral("社会公益类"));
    sort->modified();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(codeWhenAnnounced, QStringLiteral("2"));
    sort->setText(QStringLiteral("没有这一类"));
    sort->modified();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(item("jb_awardcode"), QString());
}
