// A code typed into the base page's code field and not yet looked up, when a
// click on the toolbar saves the project and its row moves to its place among
// the year's projects: the code is stored, no error box comes. Real clicks
// and keys on a real desktop (award kind 6).

#include "support/desktop.h"

#include <QJsonObject>

using namespace journey;
using namespace desknames;

namespace {

const QString kCode = QStringLiteral("sel_bm_deptcode");

class DesktopCodeField : public DesktopTest
{
protected:
    DesktopCodeField() : DesktopTest(6) {}

    void saveProject(ProgramDriver &p, const QString &number, const QString &name)
    {
        ASSERT_TRUE(newProject(p));
        ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_pno"), number));
        ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_name"), name));
        // Not from the code field: leaving it later would write its (empty)
        // code into this row again, and the next save would write two rows.
        ASSERT_TRUE(clickCell(p, kBase, QStringLiteral("xm_pno"))) << activeInfo(p);
        ASSERT_TRUE(tool(p, "uo_save"));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return projects(name) == 1; }))
            << boxTexts(p).join(u'|').toStdString();
    }

    // The new project is the last row of the page; numbered before the saved
    // one, its save puts its row first. The click on the toolbar comes with
    // the code typed and not yet looked up.
    void codeTypedThenClicked(const char *button)
    {
        ProgramDriver p;
        ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
        ASSERT_NO_FATAL_FAILURE(saveProject(p, QStringLiteral("2"), QStringLiteral("Alpha")));
        ASSERT_TRUE(tool(p, "uo_edit"));
        ASSERT_TRUE(newProject(p));
        ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_pno"), QStringLiteral("1")));
        ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_name"), QStringLiteral("Beta")));
        ASSERT_EQ(p.get(kBase, kWork).value(QStringLiteral("row")).toInt(), 2);

        ASSERT_TRUE(clickOn(p, kBase, kCode)) << activeInfo(p);
        ASSERT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kBase, kCode); })) << activeInfo(p);
        ASSERT_TRUE(desk->type("11"));
        const qsizetype boxes = boxTexts(p).size();
        ASSERT_TRUE(clickTool(p, QString::fromLatin1(button)));

        const auto stored = [&] {
            return db(QStringLiteral("select trim(bm_deptcode) from %1 where xm_name = 'Beta'")
                          .arg(tableOf("T_XM_BASEINFO")))
                       .toString()
                   == u"11";
        };
        EXPECT_TRUE(p.waitWhileWorking(stored)) << boxTexts(p).join(u'|').toStdString();
        ASSERT_TRUE(p.running());
        EXPECT_TRUE(
            p.waitGet(kBase, kWork, [](const QJsonObject &r) { return r.value(QStringLiteral("row")).toInt() == 1; })
                .value(QStringLiteral("ok"))
                .toBool());
        EXPECT_TRUE(waitSettled(p)) << activeInfo(p);
        EXPECT_TRUE(boxTexts(p).mid(boxes).isEmpty()) << boxTexts(p).mid(boxes).join(u'|').toStdString();
    }
};

TEST_F(DesktopCodeField, SaveWithACodeTypedWhileTheRowMoves)
{
    codeTypedThenClicked("uo_save");
}

TEST_F(DesktopCodeField, PriorProjectWithACodeTypedWhileTheRowMoves)
{
    codeTypedThenClicked("uo_prior");
}

} // namespace
