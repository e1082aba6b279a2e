// The project life cycle in the real main window: save, new, delete, each one
// transaction that stores wholly or leaves everything as it was.

#include "navfixture.h"

#include "platform/datawindow/datastore.h"

#include "pubqeld/database/yeartables.h"
#include "pubqeld/services/projectdoc.h"
#include "zorvan/lists/listpage.h"
#include "zorvan/navigation/sections.h"

#include <QFileInfo>

using namespace navtest;

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

} // namespace

class LifecycleTest : public NavTest
{
protected:
    QString stored(const QString &sql, const QVariantList &params = {})
    {
        QVariantList into;
        const qint64 code = work->selectInto(sql, params, into);
        return code == 100 ? QStringLiteral("<none>") : into.value(0).toString();
    }

    // A project with the texts the check requires filled (the brief "简介"
    // and its name).
    void storedProject(const QString &id, const QString &name, const QString &pno)
    {
        addProject(id, name, pno);
        requiredTexts(id, QStringLiteral("简介") + name);
    }

    QString docPath(const char *prefix, const QString &id)
    {
        return uf_projectdocpath(QString::fromLatin1(prefix), id);
    }
};

// ---- save ---------------------------------------------------------------------------

TEST_F(LifecycleTest, SaveStoresEveryPageAndPrunesTheGrids)
{
    storedProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
    build(QStringLiteral("4"));
    tree()->of_openxm(QStringLiteral("P1"));

    dwOf("w_baseinfo")->setItem(1, "xm_name", QStringLiteral("甲改"));
    dwOf("w_innovation")->setItem(1, "xx_invent", QStringLiteral("创新"));
    dw::DataWindow *awards = dwOf("w_award");
    ASSERT_EQ(awards->rowCount(), 16);
    awards->setItem(2, "sj_name", QStringLiteral("奖"));
    awards->setItem(2, "sj_xmname", QStringLiteral("项目"));
    awards->setItem(5, "sj_name", QStringLiteral(" ")); // blanks count as filled
    awards->setItem(5, "sj_xmname", QStringLiteral(" "));
    awards->setItem(7, "sj_name", QStringLiteral("只有奖名"));
    dw::DataWindow *patents = dwOf("w_provpatent");
    patents->setItem(3, "cq_name", QStringLiteral(" "));

    EXPECT_TRUE(tree()->of_savexm());
    EXPECT_TRUE(ui::script::boxes().isEmpty()) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT XM_NAME FROM T_XM_BASEINFO2005 WHERE XM_ID = 'P1'")),
              QStringLiteral("甲改"));
    EXPECT_EQ(stored(QStringLiteral("SELECT XX_INVENT FROM T_YY_APPLICATION2005 WHERE XM_ID = 'P1'")),
              QStringLiteral("创新"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_SJ_GETAWARD2005")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_ZL_PATENT2005")), 1);
    // The single blank finisher and unit rows are not stored.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_RY_FINISHMAN2005")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_DW_FINISHUNIT2005")), 0);
    // Reopened: the project current again, the grids padded again.
    EXPECT_EQ(tree()->is_xmid, QStringLiteral("P1"));
    EXPECT_EQ(awards->rowCount(), 16);
    // The page numbers every row again after the retrieve, the stored ones too.
    EXPECT_EQ(awards->modifiedCount(), 16);
    EXPECT_EQ(dwOf("w_baseinfo")->modifiedCount(), 0);
}

// After a save the base page holds what reading it again whole gives: the
// saved project's row as the database now has it (a trigger rewrites a
// column), in its place by number then id (a project without number first),
// the other rows untouched, nothing left modified, the project still current.
TEST_F(LifecycleTest, SavedProjectsRowIsWhatAFullReadGives)
{
    storedProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
    storedProject(QStringLiteral("P2"), QStringLiteral("乙"), QStringLiteral("2005002"));
    storedProject(QStringLiteral("P3"), QStringLiteral("丙"), QStringLiteral("2005003"));
    ASSERT_EQ(work->executeImmediate(QStringLiteral(
                  "CREATE TRIGGER T_GUID AFTER UPDATE OF XM_NAME ON T_XM_BASEINFO2005 BEGIN UPDATE T_XM_BASEINFO2005"
                  " SET XM_GUID = 'G' || NEW.XM_NAME WHERE XM_ID = NEW.XM_ID; END")),
              0)
        << work->SQLErrText.toStdString();
    // Two projects share a number only where the dictionary does not ask it
    // to be unique: the order then falls to the id.
    ASSERT_EQ(work->execute(QStringLiteral("UPDATE TB_LL_COLLIST2005 SET LL_INQUEVAILD = 'N' "
                                           "WHERE BL_TNAME = 'T_XM_BASEINFO' AND LL_CNAME = 'XM_PNO'")),
              0);
    ASSERT_EQ(work->commit(), 0);
    build(QStringLiteral("4"));
    dw::DataWindow *base = dwOf("w_baseinfo");

    struct Case
    {
        const char *id;
        const char *pno;
        const char *name;
    };
    const Case cases[] = {
        {"P2", "2005002", "乙改"}, // stays where it is
        {"P2", "2005009", "乙"},   // to the end
        {"P3", "2005000", "丙"},   // to the front
        {"P3", "2005009", "丙"},   // a number P2 has: after it, by id
        {"P1", "2005009", "甲改"}, // the same number, first by id
        {"P2", nullptr, "乙"},     // no number: first
    };
    for (const Case &c : cases) {
        const QString id = QString::fromLatin1(c.id);
        tree()->of_openxm(id);
        const int row = base->getRow();
        ASSERT_EQ(base->getItemString(row, "xm_id"), id);
        base->setItem(row, "xm_pno", c.pno ? QVariant(QString::fromLatin1(c.pno)) : QVariant());
        base->setItem(row, "xm_name", QString::fromUtf8(c.name));
        ASSERT_TRUE(tree()->of_savexm()) << boxTexts().join(u'\n').toStdString();

        dw::DataStore full;
        full.setDefinition(base->dataStore()->definition());
        full.setSelect(base->dataStore()->select());
        full.setTransObject(work);
        ASSERT_EQ(full.retrieve(), base->rowCount());
        for (int r = 1; r <= full.rowCount(); ++r)
            for (int col = 1; col <= full.columnCount(); ++col)
                EXPECT_EQ(base->getItem(r, col), full.getItem(r, col)) << c.id << " " << c.name << " row " << r;
        EXPECT_EQ(base->modifiedCount(), 0);
        EXPECT_EQ(base->getItemString(base->getRow(), "xm_id"), id);
        EXPECT_EQ(tree()->is_xmid, id);
    }
    EXPECT_EQ(base->getItemString(1, "xm_guid"), QStringLiteral("G乙"));
}

TEST_F(LifecycleTest, SaveOutsideEditModeOrWithoutProjectWritesNothing)
{
    build(QStringLiteral("4"));
    EXPECT_TRUE(tree()->of_savexm()); // the placeholder row only
    EXPECT_EQ(waitLog().opened, 0);
    storedProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
    dwOf("w_baseinfo")->retrieve();
    tree()->of_openxm(QStringLiteral("P1"));
    dwOf("w_baseinfo")->setItem(1, "xm_name", QStringLiteral("改"));
    gb_editmode = false;
    EXPECT_TRUE(tree()->of_savexm());
    EXPECT_EQ(stored(QStringLiteral("SELECT XM_NAME FROM T_XM_BASEINFO2005")), QStringLiteral("甲"));
    EXPECT_EQ(dwOf("w_baseinfo")->modifiedCount(), 1);
}

// A row the database refuses on a later page leaves every table as it was and
// every edit pending; the retry after the fix stores everything.
TEST_F(LifecycleTest, RefusedRowLeavesNothingHalfSaved)
{
    storedProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
    build(QStringLiteral("4"));
    tree()->of_openxm(QStringLiteral("P1"));
    dwOf("w_baseinfo")->setItem(1, "xm_name", QStringLiteral("甲改"));
    dwOf("w_brief")->setItem(1, "xx_brief", QStringLiteral("新简介"));
    dw::DataWindow *awards = dwOf("w_award");
    for (int row : {1, 2}) {
        awards->setItem(row, "sj_name", QStringLiteral("奖%1").arg(row));
        awards->setItem(row, "sj_xmname", QStringLiteral("项"));
    }
    awards->setItem(2, "sj_id", 1); // the same key twice

    EXPECT_FALSE(tree()->of_savexm());
    EXPECT_EQ(ui::script::boxes().size(), 1); // the page's database error
    EXPECT_EQ(stored(QStringLiteral("SELECT XM_NAME FROM T_XM_BASEINFO2005")), QStringLiteral("甲"));
    EXPECT_EQ(stored(QStringLiteral("SELECT XX_BRIEF FROM T_XX_PARTICULAR2005")), QStringLiteral("简介甲"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_SJ_GETAWARD2005")), 0);
    // Nothing retrieved: the edits stay.
    EXPECT_EQ(dwOf("w_baseinfo")->getItemString(1, "xm_name"), QStringLiteral("甲改"));
    EXPECT_EQ(dwOf("w_brief")->getItemString(1, "xx_brief"), QStringLiteral("新简介"));
    EXPECT_EQ(awards->getItemString(2, "sj_name"), QStringLiteral("奖2"));

    awards->setItem(2, "sj_id", 2);
    ui::script::clear();
    EXPECT_TRUE(tree()->of_savexm());
    EXPECT_TRUE(ui::script::boxes().isEmpty());
    EXPECT_EQ(stored(QStringLiteral("SELECT XM_NAME FROM T_XM_BASEINFO2005")), QStringLiteral("甲改"));
    EXPECT_EQ(stored(QStringLiteral("SELECT XX_BRIEF FROM T_XX_PARTICULAR2005")), QStringLiteral("新简介"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_SJ_GETAWARD2005")), 2);
}

// A list page's delete is sent uncommitted; a failed save must not undo it,
// and the next good save commits it.
TEST_F(LifecycleTest, ListDeleteSentBeforeAFailedSaveIsCommittedByTheNextGoodSave)
{
    storedProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
    for (int n : {1, 2})
        ASSERT_EQ(
            work->execute(QStringLiteral("INSERT INTO T_RY_FINISHMAN2005 (XM_ID, RY_NO, RY_NAME) VALUES ('P1', ?, ?)"),
                          {n, QStringLiteral("人%1").arg(n)}),
            0);
    ASSERT_EQ(work->commit(), 0);
    build(QStringLiteral("4"));
    tree()->of_openxm(QStringLiteral("P1"));

    // The finishers' page deletes its second row and sends it.
    dw::DataWindow *men = dwOf("w_finishman");
    ASSERT_EQ(men->rowCount(), 2);
    men->deleteRow(2);
    ASSERT_EQ(men->update(), 1);

    dw::DataWindow *awards = dwOf("w_award");
    for (int row : {1, 2}) {
        awards->setItem(row, "sj_name", QStringLiteral("奖"));
        awards->setItem(row, "sj_xmname", QStringLiteral("项"));
    }
    awards->setItem(2, "sj_id", 1);
    EXPECT_FALSE(tree()->of_savexm());

    awards->setItem(2, "sj_id", 2);
    EXPECT_TRUE(tree()->of_savexm());
    ASSERT_EQ(work->rollback(), 0); // nothing may be left uncommitted
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_RY_FINISHMAN2005")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_SJ_GETAWARD2005")), 2);
}

// A COMMIT the database refuses (another connection still reads) is told,
// nothing is stored, every edit stays; the retry stores everything.
TEST_F(LifecycleTest, FailedCommitIsToldAndTheRetryStoresAll)
{
    storedProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
    ASSERT_EQ(work->disconnect(), 0);
    work->lockTimeoutMs = 200;
    ASSERT_EQ(dbtest::connect(*work, QStringLiteral("QXWRK")), 0);
    build(QStringLiteral("4"));
    tree()->of_openxm(QStringLiteral("P1"));
    dwOf("w_baseinfo")->setItem(1, "xm_name", QStringLiteral("甲改"));
    dwOf("w_brief")->setItem(1, "xx_brief", QStringLiteral("新简介"));

    Transaction reader;
    reader.lockTimeoutMs = 200;
    ASSERT_EQ(dbtest::connect(reader, QStringLiteral("QXWRK")), 0);
    QVariantList into;
    ASSERT_EQ(reader.selectInto(QStringLiteral("SELECT COUNT(*) FROM T_XM_BASEINFO2005"), {}, into), 0);

    EXPECT_FALSE(tree()->of_savexm());
    ASSERT_EQ(ui::script::boxes().size(), 1);
    const ui::ShownBox box = ui::script::boxes().at(0);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("项目数据保存失败，数据未写入："))) << box.text.toStdString();
    EXPECT_GT(box.text.size(), QStringLiteral("项目数据保存失败，数据未写入：").size());
    EXPECT_EQ(box.icon, ui::Icon::StopSign);
    EXPECT_EQ(dwOf("w_baseinfo")->getItemString(1, "xm_name"), QStringLiteral("甲改"));
    EXPECT_EQ(dwOf("w_brief")->getItemString(1, "xx_brief"), QStringLiteral("新简介"));

    ASSERT_EQ(reader.rollback(), 0);
    EXPECT_EQ(stored(QStringLiteral("SELECT XM_NAME FROM T_XM_BASEINFO2005")), QStringLiteral("甲"));
    reader.disconnect();
    ui::script::clear();
    EXPECT_TRUE(tree()->of_savexm());
    EXPECT_TRUE(ui::script::boxes().isEmpty()) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(stored(QStringLiteral("SELECT XM_NAME FROM T_XM_BASEINFO2005")), QStringLiteral("甲改"));
    EXPECT_EQ(stored(QStringLiteral("SELECT XX_BRIEF FROM T_XX_PARTICULAR2005")), QStringLiteral("新简介"));
}

TEST_F(LifecycleTest, LimitsTestTheLargestNumberOfEachList)
{
    struct Case
    {
        const char *kind;
        const char *table;
        const char *numberColumn;
        const char *nameColumn;
        int limitNumber;
        const char *message;
        const char *page;
    };
    const QList<Case> cases = {
        {"4", "T_RY_FINISHMAN2005", "RY_NO", "RY_NAME", 16, "完成人员不能超过15个!", "w_finishman"},
        {"2", "T_RY_FINISHMAN2005", "RY_NO", "RY_NAME", 16, "完成人员不能超过15个!", "w_finishman"},
        {"6", "T_DW_FINISHUNIT2005", "DW_NO", "DW_NAME", 11, "完成单位不能超过10个!", "w_finishunit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        start(QString::fromLatin1(c.kind).toInt());
        storedProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
        for (int n : {1, c.limitNumber})
            ASSERT_EQ(work->execute(QStringLiteral("INSERT INTO %1 (XM_ID, %2, %3) VALUES ('P1', ?, '名')")
                                        .arg(QString::fromLatin1(c.table), QString::fromLatin1(c.numberColumn),
                                             QString::fromLatin1(c.nameColumn)),
                                    {n}),
                      0);
        ASSERT_EQ(work->commit(), 0);
        build(QString::fromLatin1(c.kind));
        tree()->of_openxm(QStringLiteral("P1"));
        dwOf("w_baseinfo")->setItem(1, "xm_name", QStringLiteral("改"));
        // The row over the limit is not the current row.
        EXPECT_EQ(dwOf(c.page)->getRow(), 1);
        EXPECT_FALSE(tree()->of_savexm());
        EXPECT_EQ(boxTexts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(waitLog().opened, 0); // the check did not run
        EXPECT_EQ(stored(QStringLiteral("SELECT XM_NAME FROM T_XM_BASEINFO2005")), QStringLiteral("甲"));
        TearDown();
        SetUp();
    }
}

// ---- new ------------------------------------------------------------------------------

TEST_F(LifecycleTest, NewProjectsPerKind)
{
    struct Case
    {
        const char *kind;
        const char *templateName;
        const char *prefix;
        QVariant awardCode;
        QVariant groupNo;
    };
    const QList<Case> cases = {
        {"1", "BK1.ORG", "ZG", QStringLiteral("5"), QStringLiteral("30000")},
        {"5", "BK5.ORG", "GJ", QStringLiteral("8"), QStringLiteral("40000")},
        {"6", "BK6.ORG", "CX", QStringLiteral("9"), QStringLiteral("50000")},
        {"2", "NR2.ORG", "NR", QStringLiteral("6"), QVariant()},
        {"4", "NR4.ORG", "NR", QVariant(), QVariant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const QByteArray bytes = QByteArray("template ") + c.kind + QByteArray(1, '\0') + QByteArray("\xff\xfe", 2);
        writeFile(env->installFolder() + QStringLiteral("/FRM/") + QString::fromLatin1(c.templateName), bytes);
        build(QString::fromLatin1(c.kind));
        dw::DataWindow *base = dwOf("w_baseinfo");

        // The year's first project takes the start-up id, in the placeholder row.
        tree()->of_newxm();
        ASSERT_EQ(base->rowCount(), 1);
        EXPECT_EQ(base->getItemString(1, "xm_id"), gs_guid);
        EXPECT_EQ(base->getItemString(1, "xm_guid"), gs_guid);
        EXPECT_EQ(base->getItemString(1, "jz_awardsortcode"), QString::fromLatin1(c.kind));
        EXPECT_EQ(base->getItem(1, "jb_awardcode"), c.awardCode);
        EXPECT_EQ(base->getItem(1, "xk_grpno"), c.groupNo);
        EXPECT_EQ(main->uo_container->st_xmnum->text(), QStringLiteral("项数:1"));
        EXPECT_EQ(readFile(docPath(c.prefix, gs_guid)), bytes);
        EXPECT_EQ(tree()->is_xmid, gs_guid);

        // The second: the first is saved, a fresh id in a new row.
        base->setItem(1, "xm_name", QStringLiteral("第一"));
        if (c.kind[0] >= '2' && c.kind[0] <= '4') {
            dwOf("w_brief")->setItem(1, "xx_brief", QStringLiteral("简介"));
            dwOf("w_brief")->setItem(1, "xx_estbkg", QStringLiteral("背景"));
            dwOf("w_innovation")->setItem(1, "xx_invent", QStringLiteral("创新点"));
        }
        tree()->of_newxm();
        EXPECT_TRUE(ui::script::boxes().isEmpty()) << boxTexts().join(u'\n').toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_XM_BASEINFO2005")), 1);
        ASSERT_EQ(base->rowCount(), 2);
        const QString id = tree()->is_xmid;
        EXPECT_EQ(id.size(), 36);
        EXPECT_NE(id, gs_guid);
        EXPECT_EQ(base->getItemString(base->getRow(), "xm_id"), id);
        EXPECT_EQ(readFile(docPath(c.prefix, id)), bytes);
        EXPECT_EQ(main->uo_container->st_xmnum->text(), QStringLiteral("项数:2"));
        EXPECT_EQ(tree()->iw_current.data(), pageOf("w_baseinfo"));
        TearDown();
        SetUp();
    }
}

// A project whose document went while it was open (another copy of the
// program swept it as a leftover, or the user removed it): the save stores
// the rows, but is not done: it says that the document is gone and makes it
// again from the template when it can; told once, the next save passes.
TEST_F(LifecycleTest, ASaveThatFindsTheDocumentGoneSaysSoAndIsNotDone)
{
    const QByteArray bytes("template 1");
    for (const bool withTemplate : {true, false}) {
        SCOPED_TRACE(withTemplate);
        const QString templ = env->installFolder() + QStringLiteral("/FRM/BK1.ORG");
        writeFile(templ, bytes);
        build(QStringLiteral("1"));
        tree()->of_newxm();
        const QString id = tree()->is_xmid;
        const QString doc = docPath("ZG", id);
        ASSERT_TRUE(QFileInfo::exists(doc));
        dwOf("w_baseinfo")->setItem(1, "xm_name", QStringLiteral("第一"));
        ASSERT_TRUE(QFile::remove(doc));
        if (!withTemplate) {
            ASSERT_TRUE(QFile::remove(templ));
        }
        ui::script::clear();

        EXPECT_FALSE(tree()->of_savexm());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_XM_BASEINFO2005")), 1);
        ASSERT_EQ(ui::script::boxes().size(), 1) << boxTexts().join(u'\n').toStdString();
        const ui::ShownBox box = ui::script::boxes().at(0);
        EXPECT_TRUE(
            box.text.startsWith(QStringLiteral("项目文档不存在：ZG") + id + QStringLiteral(".WRD\n项目数据已保存，")))
            << box.text.toStdString();
        EXPECT_EQ(box.icon, ui::Icon::StopSign);
        if (withTemplate) {
            EXPECT_TRUE(box.text.endsWith(QStringLiteral("项目文档已按模板重新建立，原有内容已丢失。")));
            EXPECT_EQ(readFile(doc), bytes);
        } else {
            EXPECT_TRUE(box.text.endsWith(QStringLiteral("项目文档模板无法复制：") + templ)) << box.text.toStdString();
            EXPECT_FALSE(QFileInfo::exists(doc));
        }
        // Told once: the next save is done and says nothing.
        ui::script::clear();
        EXPECT_TRUE(tree()->of_savexm());
        EXPECT_TRUE(ui::script::boxes().isEmpty()) << boxTexts().join(u'\n').toStdString();
        TearDown();
        SetUp();
    }
}

// The project shown after log-in is made current by the main window's
// opening (its pages read it as they open), not by a switch: its document
// removed behind the program, every road that saves it first tells so once
// and makes the document again. 保存项目 is then done as any save is.
TEST_F(LifecycleTest, TheProjectShownAtLogInHasItsDocumentCheckedOnEveryRoad)
{
    const QString P1 = QStringLiteral("P1"), P2 = QStringLiteral("P2");
    const QString changed = QStringLiteral("甲改");
    const auto rename = [this, &changed] { dwOf("w_baseinfo")->setItem(1, "xm_name", changed); };
    const QString saveQuestion = QStringLiteral("您没有保存最新数据，需要存盘吗?");
    const QString quitQuestion = QStringLiteral("您确信要退出本系统吗?");
    // What the toolbar, the edit mode and the pages show after a save.
    const auto saveState = [this] {
        QStringList out;
        for (const PictureButton *b : main->findChildren<PictureButton *>())
            out << QStringLiteral("%1 enabled %2 down %3 state %4")
                       .arg(b->objectName())
                       .arg(b->ib_enabled())
                       .arg(b->ib_down())
                       .arg(b->vars().ii_state);
        out << QStringLiteral("edit mode %1").arg(gb_editmode)
            << QStringLiteral("unsaved %1").arg(tree()->hasUnsavedChanges())
            << QStringLiteral("modified rows %1").arg(dwOf("w_baseinfo")->modifiedCount())
            << QStringLiteral("pages enabled %1").arg(pageOf("w_baseinfo")->isEnabled());
        return out.join(u'\n').toStdString();
    };
    enum class After { Saved, Stays, Asks };
    const struct
    {
        const char *road;
        bool change; // the project's name changed first
        After after;
        std::function<void()> act;
    } roads[] = {
        {"保存项目, no change", false, After::Saved, [this] { main->saveClicked(); }},
        {"保存项目, a change", true, After::Saved, [this] { main->saveClicked(); }},
        {"新增项目", false, After::Stays, [this] { main->addClicked(); }},
        {"是 on the close's question", true, After::Asks,
         [this] {
             for (int answer : {1, 1, 2}) // save; the box's OK; stay
                 ui::script::pushAnswer(answer);
             EXPECT_FALSE(main->close());
         }},
        {"a click on another project", false, After::Stays,
         [this, &P2] { list()->selectItem(list()->findItemByData(P2)); }},
        {"下一项目", false, After::Stays, [this] { main->nextClicked(); }},
    };
    for (const auto &r : roads) {
        SCOPED_TRACE(r.road);
        const QByteArray bytes("template 4");
        writeFile(env->installFolder() + QStringLiteral("/FRM/NR4.ORG"), bytes);
        for (const QString &id : {P1, P2}) {
            storedProject(id, id == P1 ? QStringLiteral("甲") : QStringLiteral("乙"),
                          id == P1 ? QStringLiteral("2005001") : QStringLiteral("2005002"));
            writeFile(docPath("NR", id), QByteArray("content of ") + id.toLatin1());
        }
        // As the award-and-year window opens it: outside edit mode, then
        // 修改 as the user clicks it.
        gb_editmode = false;
        build(QStringLiteral("4"));
        ASSERT_EQ(tree()->is_xmid, P1);
        main->editClicked();
        const QString doc = docPath("NR", P1);
        ASSERT_TRUE(QFile::remove(doc));
        if (r.change)
            rename();
        ui::script::clear();

        r.act();
        QStringList lost;
        for (const QString &text : boxTexts())
            if (text != saveQuestion && text != quitQuestion)
                lost << text;
        EXPECT_EQ(lost.size(), 1) << boxTexts().join(u'\n').toStdString();
        EXPECT_EQ(lost.value(0), QStringLiteral("项目文档不存在：NRP1.WRD\n项目数据已保存，"
                                                "项目文档已按模板重新建立，原有内容已丢失。"));
        EXPECT_EQ(readFile(doc), bytes);
        EXPECT_EQ(tree()->is_xmid, P1);
        EXPECT_EQ(dwOf("w_baseinfo")->rowCount(), 2);
        if (r.change) {
            EXPECT_EQ(stored(QStringLiteral("SELECT XM_NAME FROM T_XM_BASEINFO2005 WHERE XM_ID = 'P1'")), changed);
        }
        switch (r.after) {
        case After::Saved: {
            // As a save that found the document leaves it.
            const std::string told = saveState();
            main->editClicked();
            ui::script::clear();
            main->saveClicked();
            EXPECT_TRUE(ui::script::boxes().isEmpty()) << boxTexts().join(u'\n').toStdString();
            EXPECT_EQ(told, saveState());
            break;
        }
        case After::Stays:
            // Told once: the road goes on when taken again.
            ui::script::clear();
            r.act();
            EXPECT_TRUE(ui::script::boxes().isEmpty()) << boxTexts().join(u'\n').toStdString();
            EXPECT_NE(tree()->is_xmid, P1);
            break;
        case After::Asks:
            // The rows are stored: the close asks only whether to quit.
            EXPECT_EQ(boxTexts().join(u'\n').toStdString(),
                      QStringList({saveQuestion, lost.value(0), quitQuestion}).join(u'\n').toStdString());
            break;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(LifecycleTest, NewProjectWithoutTemplateIsToldAndStillCreated)
{
    build(QStringLiteral("4"));
    tree()->of_newxm();
    ASSERT_EQ(ui::script::boxes().size(), 1);
    const ui::ShownBox box = ui::script::boxes().at(0);
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("项目文档模板无法复制："))) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("NR4.ORG")));
    EXPECT_EQ(box.icon, ui::Icon::Exclamation);
    EXPECT_EQ(dwOf("w_baseinfo")->getItemString(1, "xm_id"), gs_guid);
}

TEST_F(LifecycleTest, NewProjectStopsWhenTheSaveRefuses)
{
    storedProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
    build(QStringLiteral("4"));
    tree()->of_openxm(QStringLiteral("P1"));
    dwOf("w_brief")->setItem(1, "xx_brief", QString()); // the required text emptied
    tree()->of_newxm();
    EXPECT_EQ(dwOf("w_baseinfo")->rowCount(), 1);
    EXPECT_EQ(tree()->is_xmid, QStringLiteral("P1"));
    EXPECT_EQ(ui::script::boxes().size(), 1);
}

// ---- unsaved changes -------------------------------------------------------------------

// What the close's save question asks about: what changed since the project
// was opened or saved. Values written again as they were (the awards grid
// numbered anew at every read, codes looked up again by the check) and the
// blank rows the pages add are no change; a value changed, a text typed and
// not taken yet, a list entry deleted (sent uncommitted), a new project are.
TEST_F(LifecycleTest, UnsavedChangesAreWhatChangedSinceOpenOrSave)
{
    const auto name = [this](const QString &v) { dwOf("w_baseinfo")->setItem(1, "xm_name", v); };
    const struct
    {
        const char *what;
        std::function<void()> act;
        bool changed;
    } cases[] = {
        {"opened", [] {}, false},
        {"checked", [this] { EXPECT_TRUE(tree()->of_checkxm()); }, false},
        {"a value written as it was", [&] { name(QStringLiteral("甲")); }, false},
        {"a value changed", [&] { name(QStringLiteral("乙")); }, true},
        {"a value changed and put back",
         [&] {
             name(QStringLiteral("乙"));
             name(QStringLiteral("甲"));
         },
         false},
        {"a text typed, not taken",
         [this] {
             dw::DataWindow *base = dwOf("w_baseinfo");
             base->setColumn(QStringLiteral("xm_name"));
             base->setText(QStringLiteral("乙"));
         },
         true},
        {"a list entry deleted",
         [this] {
             ui::script::pushAnswer(1);
             auto *men = qobject_cast<lists::ListPage *>(pageOf("w_finishman"));
             men->dw_work->setRow(2);
             men->cb_delete_clicked();
             EXPECT_EQ(men->dw_work->rowCount(), 1);
         },
         true},
        {"a new project", [this] { tree()->of_newxm(); }, true},
        {"saved",
         [&] {
             name(QStringLiteral("乙"));
             EXPECT_TRUE(tree()->of_savexm());
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        storedProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
        for (int n : {1, 2})
            sql(QStringLiteral("INSERT INTO T_RY_FINISHMAN%Y (XM_ID, RY_NO, RY_NAME) VALUES ('P1', ?, ?)"),
                {n, QStringLiteral("人%1").arg(n)});
        build(QStringLiteral("4"));
        tree()->of_openxm(QStringLiteral("P1"));
        c.act();
        EXPECT_EQ(tree()->hasUnsavedChanges(), c.changed);
        TearDown();
        SetUp();
    }
}

// Kind 6, a project opened for editing and left as it was (its lists hold
// only the blank first rows the pages add): the close asks only whether to
// quit; a changed value asks to save first.
TEST_F(LifecycleTest, CloseAsksToSaveOnlyAfterAChange)
{
    start(6);
    addProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
    build(QStringLiteral("6"));
    tree()->of_openxm(QStringLiteral("P1"));
    main->editClicked();
    const QString save = QStringLiteral("您没有保存最新数据，需要存盘吗?");
    const QString quit = QStringLiteral("您确信要退出本系统吗?");

    ui::script::clear();
    ui::script::pushAnswer(2); // stay
    EXPECT_FALSE(main->close());
    EXPECT_EQ(boxTexts(), QStringList({quit}));

    dwOf("w_baseinfo")->setItem(1, "xm_pno", QStringLiteral("zz"));
    ui::script::clear();
    ui::script::pushAnswer(2); // no save
    ui::script::pushAnswer(2); // stay
    EXPECT_FALSE(main->close());
    EXPECT_EQ(boxTexts(), QStringList({save, QStringLiteral("您确信不存盘退出本系统吗?")}));
}

// ---- delete ---------------------------------------------------------------------------

class DeleteTest : public LifecycleTest
{
protected:
    // The kinds that share the NR prefix each have their database, as in an
    // installation: a document goes only when all of them were read.
    void SetUp() override
    {
        LifecycleTest::SetUp();
        for (int kind : {2, 3})
            ASSERT_TRUE(seeded::copyTo(seeded::workDatabase(kind), otherKind(kind)));
    }
    QString otherKind(int kind) const { return env->installFolder() + QStringLiteral("/DAT/VNWRK%1.DB").arg(kind); }
    void projectRows(const QString &id)
    {
        for (const auto &sql :
             {QStringLiteral("INSERT INTO T_RY_FINISHMAN2005 (XM_ID, RY_NO, RY_NAME) VALUES (?, 1, '人')"),
              QStringLiteral("INSERT INTO T_FJ_CATALOG2005 (XM_ID) VALUES (?)"),
              QStringLiteral(
                  "INSERT INTO T_SJ_GETAWARD2005 (XM_ID, SJ_ID, SJ_NAME, SJ_XMNAME) VALUES (?, 1, 'a', 'b')")})
            ASSERT_EQ(work->execute(sql, {id}), 0) << work->SQLErrText.toStdString();
        ASSERT_EQ(work->commit(), 0);
    }
    qint64 rowsOf(const QString &id)
    {
        qint64 n = 0;
        for (const QString &t : navigation::projectTables())
            n += count(QStringLiteral("SELECT COUNT(*) FROM %1%2 WHERE TRIM(XM_ID) = ?").arg(t, QStringLiteral("2005")),
                       {id.trimmed()});
        return n;
    }
    void document(const QString &id) { writeFile(docPath("NR", id), QByteArray("doc")); }
};

TEST_F(DeleteTest, DeletesEveryTableOfTheYearAndTheDocumentAfterwards)
{
    storedProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
    storedProject(QStringLiteral("O'X"), QStringLiteral("乙"), QStringLiteral("2005002"));
    storedProject(QStringLiteral("P3"), QStringLiteral("丙"), QStringLiteral("2005003"));
    for (const QString &id : {QStringLiteral("P1"), QStringLiteral("O'X"), QStringLiteral("P3")}) {
        projectRows(id);
        document(id);
    }
    // A padded copy of the id in one table is the same project.
    ASSERT_EQ(
        work->execute(QStringLiteral("INSERT INTO T_YJ_RECOMADV2005 (XM_ID) VALUES (?)"), {QStringLiteral(" O'X  ")}),
        0);
    // Another year of the database holds the first project.
    gs_year = QStringLiteral("2004");
    ASSERT_EQ(work->execute(QStringLiteral("INSERT INTO TB_ND_YEAR (ND_YEAR) VALUES ('2004')")), 0);
    ASSERT_TRUE(uf_inityeartable());
    ASSERT_EQ(work->execute(QStringLiteral("INSERT INTO T_XM_BASEINFO2004 (XM_ID, XM_NAME) VALUES ('P1', '旧')")), 0);
    ASSERT_EQ(work->commit(), 0);
    gs_year = QStringLiteral("2005");
    build(QStringLiteral("4"));

    // The middle project: the following one becomes current.
    tree()->of_openxm(QStringLiteral("O'X"));
    EXPECT_EQ(tree()->of_deletexm(), 2);
    EXPECT_EQ(rowsOf(QStringLiteral("O'X")), 0);
    EXPECT_GT(rowsOf(QStringLiteral("P1")), 0);
    EXPECT_FALSE(QFileInfo::exists(docPath("NR", QStringLiteral("O'X"))));
    EXPECT_EQ(tree()->is_xmid, QStringLiteral("P3"));
    EXPECT_EQ(main->uo_container->st_xmnum->text(), QStringLiteral("项数:2"));

    // The last row: the one before it becomes current.
    EXPECT_EQ(tree()->of_deletexm(), 1);
    EXPECT_EQ(tree()->is_xmid, QStringLiteral("P1"));

    // The only one, which another year still holds: its document stays.
    EXPECT_EQ(tree()->of_deletexm(), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("P1")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_XM_BASEINFO2004")), 1);
    EXPECT_TRUE(QFileInfo::exists(docPath("NR", QStringLiteral("P1"))));
    EXPECT_EQ(main->uo_container->st_xmnum->text(), QStringLiteral("项数:0"));
    EXPECT_EQ(dwOf("w_finishman")->getItemString(1, "xm_id"), gs_guid); // pages opened with the start-up id
    EXPECT_TRUE(ui::script::boxes().isEmpty()) << boxTexts().join(u'\n').toStdString();
    ASSERT_EQ(work->rollback(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_XM_BASEINFO2005")), 0);
}

TEST_F(DeleteTest, AFailingStatementRollsEverythingBack)
{
    storedProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
    storedProject(QStringLiteral("P2"), QStringLiteral("乙"), QStringLiteral("2005002"));
    projectRows(QStringLiteral("P1"));
    document(QStringLiteral("P1"));
    ASSERT_EQ(work->executeImmediate(QStringLiteral("DROP TABLE T_XM_SPECBOOK2005")), 0);
    ASSERT_EQ(work->commit(), 0);
    build(QStringLiteral("4"));
    tree()->of_openxm(QStringLiteral("P1"));
    const qint64 before = count(QStringLiteral("SELECT COUNT(*) FROM T_RY_FINISHMAN2005"));

    EXPECT_EQ(tree()->of_deletexm(), -1);
    ASSERT_EQ(ui::script::boxes().size(), 1);
    EXPECT_TRUE(ui::script::boxes().at(0).text.startsWith(QStringLiteral("删除项目失败，项目数据未作改动：")));
    EXPECT_TRUE(ui::script::boxes().at(0).text.contains(QStringLiteral("T_XM_SPECBOOK2005"), Qt::CaseInsensitive));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_XM_BASEINFO2005")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_RY_FINISHMAN2005")), before);
    EXPECT_TRUE(QFileInfo::exists(docPath("NR", QStringLiteral("P1"))));
    // Reopened as stored.
    EXPECT_EQ(tree()->is_xmid, QStringLiteral("P1"));
    EXPECT_EQ(dwOf("w_baseinfo")->rowCount(), 2);
    EXPECT_EQ(dwOf("w_finishman")->getItemString(1, "ry_name"), QStringLiteral("人"));
}

// Whether another year still holds the project is read before the document
// goes: a read that fails keeps the document, the project's rows go all the same.
TEST_F(DeleteTest, AFailedReadOfTheOtherYearsKeepsTheDocument)
{
    struct Case
    {
        const char *name;
        const char *breakIt;
    };
    const Case cases[] = {
        {"another year's table missing", "INSERT INTO TB_ND_YEAR (ND_YEAR) VALUES ('2004')"},
        {"the year list missing", "DROP TABLE TB_ND_YEAR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storedProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
        projectRows(QStringLiteral("P1"));
        document(QStringLiteral("P1"));
        ASSERT_EQ(work->executeImmediate(QString::fromLatin1(c.breakIt)), 0) << work->SQLErrText.toStdString();
        ASSERT_EQ(work->commit(), 0);
        build(QStringLiteral("4"));
        tree()->of_openxm(QStringLiteral("P1"));
        EXPECT_EQ(tree()->of_deletexm(), 0);
        EXPECT_EQ(rowsOf(QStringLiteral("P1")), 0);
        EXPECT_TRUE(QFileInfo::exists(docPath("NR", QStringLiteral("P1"))));
        TearDown();
        SetUp();
    }
}

TEST_F(DeleteTest, ReadOnlyDocumentOfKindsTwoToFourStays)
{
    start(3);
    storedProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
    document(QStringLiteral("P1"));
    QFile::setPermissions(docPath("NR", QStringLiteral("P1")), QFileDevice::ReadOwner);
    build(QStringLiteral("3"));
    EXPECT_EQ(tree()->of_deletexm(), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("P1")), 0);
    EXPECT_TRUE(QFileInfo::exists(docPath("NR", QStringLiteral("P1"))));
}

// Kinds 2 to 4 name their documents alike: a project of another kind with the
// same id keeps the document, and so does a database of theirs that cannot be
// read.
TEST_F(DeleteTest, AnotherKindsProjectOrUnreadDatabaseKeepsTheSharedDocument)
{
    struct Case
    {
        const char *name;
        std::function<bool(const QString &)> setUp; // on kind 3's database
        bool kept;
    };
    const Case cases[] = {
        {"nothing else names it", [](const QString &) { return true; }, false},
        {"a project of kind 3",
         [](const QString &f) {
             Transaction t;
             dbtest::registerDataSource(QStringLiteral("QXOTHER"), f);
             return dbtest::connect(t, QStringLiteral("QXOTHER")) == 0
                    && t.execute(QStringLiteral("CREATE TABLE T_XM_BASEINFO2001 (XM_ID VARCHAR(40))")) == 0
                    && t.execute(QStringLiteral("INSERT INTO T_XM_BASEINFO2001 VALUES (' P1')")) == 0 && t.commit() == 0
                    && t.disconnect() == 0;
         },
         true},
        {"kind 3's database missing", [](const QString &f) { return QFile::remove(f); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storedProject(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("2005001"));
        document(QStringLiteral("P1"));
        ASSERT_TRUE(c.setUp(otherKind(3)));
        build(QStringLiteral("4"));
        tree()->of_openxm(QStringLiteral("P1"));
        EXPECT_EQ(tree()->of_deletexm(), 0);
        EXPECT_EQ(rowsOf(QStringLiteral("P1")), 0);
        EXPECT_EQ(QFileInfo::exists(docPath("NR", QStringLiteral("P1"))), c.kept);
        TearDown();
        SetUp();
    }
}
