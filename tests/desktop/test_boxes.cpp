// Boxes on a real desktop: a refused entry shows its box once, the box is
// answered with the keyboard, and the cursor is back in the refused cell,
// its page the active window, so the next key lands there.

#include "support/desktop.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

using namespace journey;
using namespace desknames;

namespace {

class DesktopBoxes : public DesktopTest
{
protected:
    DesktopBoxes() : DesktopTest(1) {}

    // After the box is answered: the keys are back in the cell and no second
    // box comes while the activation settles.
    void expectOneBoxAndKeysBack(ProgramDriver &p, const QString &page, const QString &column, const QString &message)
    {
        ASSERT_TRUE(desk->key("Return"));
        EXPECT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, page, column); })) << activeInfo(p);
        // A second box came within a few event rounds of the activation.
        DesktopSession::waitFor([&] { return boxCount(p, message) > 1; }, 1000);
        EXPECT_EQ(boxCount(p, message), 1) << boxTexts(p).join(QLatin1Char('|')).toStdString();
    }
};

// Tab out of a refused entry: one box; 确定 by the keyboard; the cursor back
// in the cell with the refused text, and a typed key lands there.
TEST_F(DesktopBoxes, RefusedEntryOneBoxThenKeysInCell)
{
    struct Case
    {
        const char *column;
        const char *typed;
        QString message;
    };
    const QList<Case> cases = {
        {"zg_birthday", "1962.13", QStringLiteral("日期填写格式为:YYYY.MM.DD(如2001.10.18)")},
        {"zg_dwpostcode", "1001900", QStringLiteral("\"单位邮政编码\"最多填写6个字节（3个汉字），请删减后再试。")},
    };
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        const QString column = QLatin1String(c.column);
        ASSERT_TRUE(clickCell(p, kBase, column));
        ASSERT_TRUE(desk->type(QLatin1String(c.typed)));
        ASSERT_TRUE(desk->key("Tab"));
        ASSERT_TRUE(waitBoxActive(p, c.message)) << boxTexts(p).join(QLatin1Char('|')).toStdString();
        if (column == u"zg_dwpostcode")
            keepShot(QStringLiteral("refused-entry-one-box.png"));
        ASSERT_NO_FATAL_FAILURE(expectOneBoxAndKeysBack(p, kBase, column, c.message));
        if (column == u"zg_dwpostcode")
            keepShot(QStringLiteral("refused-entry-cursor-back.png"));
        // The refused text is still there to be corrected, and the keys reach it.
        ASSERT_TRUE(desk->key("End"));
        ASSERT_TRUE(desk->key("BackSpace"));
        const QString corrected = QString::fromLatin1(c.typed).chopped(1);
        EXPECT_TRUE(DesktopSession::waitFor([&] {
            return editText(p, kBase).remove(QLatin1Char('.')) == QString(corrected).remove(QLatin1Char('.'));
        })) << editText(p, kBase).toStdString();
        // Emptied again for the next case.
        ASSERT_TRUE(desk->key("ctrl+a"));
        ASSERT_TRUE(desk->key("BackSpace"));
    }
}

// A save click with an over-long text still in its cell: one box, and the
// cursor back in the cell. The click's events reach the program as a busy
// one reads them, the activation of the main window after the release: its
// focus change accepted the cell first and showed the refusal, the click ran
// inside that box, and the save's check took the cell's accept, still under
// way, for accepted and showed a second box over the first.
TEST_F(DesktopBoxes, SaveClickWithOverlongTextOneBox)
{
    const QString column = QStringLiteral("zg_dwpostcode");
    const QString message = QStringLiteral("\"单位邮政编码\"最多填写6个字节（3个汉字），请删减后再试。");
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    ASSERT_TRUE(clickCell(p, kBase, column));
    ASSERT_TRUE(desk->type("1001900"));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return editText(p, kBase) == u"1001900"; }));
    ASSERT_TRUE(clickToolBusy(p, QStringLiteral("uo_save")));
    ASSERT_TRUE(p.waitBox(message)) << boxTexts(p).join(u'|').toStdString();
    // A second box comes within a few event rounds.
    DesktopSession::waitFor([&] { return p.boxes().size() > 1; }, 1000);
    EXPECT_EQ(p.boxes().size(), 1) << boxTexts(p).join(u'|').toStdString();
    // Every box answered with the keyboard, the cursor is back in the cell.
    for (qsizetype answered = 0; answered < p.boxes().size(); ++answered) {
        ASSERT_TRUE(DesktopSession::waitFor([&] {
            const unsigned long x = desk->activeWindow();
            return x != 0 && desk->windowClass(x).startsWith(QLatin1String("zorvan"))
                   && p.call(QStringLiteral("focus")).value(QStringLiteral("active")).toString() == u"QMessageBox";
        })) << activeInfo(p);
        ASSERT_TRUE(desk->key("Return"));
        ASSERT_TRUE(DesktopSession::waitFor([&] {
            return p.call(QStringLiteral("focus")).value(QStringLiteral("active")).toString() != u"QMessageBox"
                   || answered + 1 < p.boxes().size();
        })) << activeInfo(p);
    }
    EXPECT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, kBase, column); })) << activeInfo(p);
}

// 检查(S) on a finisher over the list's limit: after the box the cursor is in
// the finisher's rank, the field to correct (the keys stayed on the button).
TEST_F(DesktopBoxes, LimitRefusalKeysBackInTheRank)
{
    setKind(6);
    const QString page = QStringLiteral("w_finishman");
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    ASSERT_TRUE(showSection(p, QStringLiteral("二、主要完成人情况"), page));
    ASSERT_TRUE(typeCell(p, page, 1, QStringLiteral("ry_name"), QStringLiteral("Name16")));
    ASSERT_TRUE(enterCell(p, page, QStringLiteral("ry_no"), QStringLiteral("16")));
    const QString message = QStringLiteral("完成人员不能超过15个!");
    ASSERT_TRUE(clickOn(p, page, QStringLiteral("cb_save")));
    ASSERT_TRUE(waitBoxActive(p, message)) << boxTexts(p).join(u'|').toStdString();
    ASSERT_NO_FATAL_FAILURE(expectOneBoxAndKeysBack(p, page, QStringLiteral("ry_no"), message));
}

// A discipline typed instead of picked is refused; after the box the cursor
// is in that field still (it had moved on to the next discipline, whose
// field the code popup then filled).
TEST_F(DesktopBoxes, RefusedDisciplineKeepsTheCursorInItsField)
{
    setKind(4);
    const QString first = helperOf(QStringLiteral("xk_majorcode1"));
    const QString message = QStringLiteral("学科代码需选择输入，按下左上角项目内容栏“代码”按钮，可用鼠标双击输入!");
    ProgramDriver p;
    ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
    ASSERT_TRUE(clickOn(p, kBase, first));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kBase, first); })) << activeInfo(p);
    ASSERT_TRUE(desk->type("210"));
    ASSERT_TRUE(desk->key("Tab"));
    ASSERT_TRUE(waitBoxActive(p, message)) << boxTexts(p).join(u'|').toStdString();
    ASSERT_TRUE(desk->key("Return"));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kBase, first); })) << activeInfo(p);
    EXPECT_EQ(boxCount(p, message), 1);
}

// The print options by the keyboard: the keys start at the first choice, so
// a Space leaves the blank-form box alone; Escape cancels; Enter takes the
// choice (preview, by the arrow key: the word processor is handed the form).
TEST_F(DesktopBoxes, PrintOptionsByTheKeyboard)
{
    const QString window = QStringLiteral("w_print_msg");
    const QString shown = recordShows(*env);
    ASSERT_FALSE(shown.isEmpty());
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    ASSERT_TRUE(waitSettled(p)) << activeInfo(p);
    const auto checked = [&](const char *control) {
        return p.get(window, QLatin1String(control)).value(QStringLiteral("checked")).toBool();
    };

    ASSERT_TRUE(clickTool(p, QStringLiteral("uo_printer")));
    ASSERT_TRUE(waitActive(p, window)) << activeInfo(p);
    EXPECT_EQ(p.call(QStringLiteral("focus")).value(QStringLiteral("path")).toString(), QStringLiteral("rb_print"));
    ASSERT_TRUE(desk->key("space"));
    EXPECT_FALSE(DesktopSession::waitFor([&] { return checked("cbx_bktable"); }, 1000)) << "a blank form asked for";
    ASSERT_TRUE(desk->key("Escape"));
    ASSERT_TRUE(p.waitGone(window));

    // A picture button takes a click once the pointer has come onto it.
    ASSERT_TRUE(desk->move(QPoint(500, 700)));
    ASSERT_TRUE(clickTool(p, QStringLiteral("uo_printer")));
    ASSERT_TRUE(waitActive(p, window)) << activeInfo(p);
    ASSERT_TRUE(desk->key("Down"));
    ASSERT_TRUE(DesktopSession::waitFor([&] { return checked("rb_prieve"); }));
    ASSERT_TRUE(desk->key("Return"));
    ASSERT_TRUE(p.waitGone(window));
    const QString note =
        QStringLiteral("说明：生成的推荐书文档仅供浏览、打印用，\n如果要对填写内容进行修改，须返回系统中进\n行！");
    ASSERT_TRUE(waitBoxActive(p, note)) << boxTexts(p).join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(desk->key("Return"));
    EXPECT_TRUE(DesktopSession::waitFor([&] { return QFileInfo::exists(shown); }, 30000));
}

// The award-and-year window answers the keyboard as every dialog does: Enter
// is 确定 (the main window of the kind chosen opens) and Escape 取消 (the run
// ends), when it opens and after a kind is chosen with the mouse. Both did
// nothing until Tab brought the keys to 确定.
TEST_F(DesktopBoxes, AwardAndYearWindowByTheKeyboard)
{
    const QString login = QStringLiteral("w_login");
    struct Case
    {
        int kind;        // chosen with the mouse; 0: the one it opens with (1)
        const char *key; // Return or Escape
        QString chapter; // a chapter only that kind's section tree has
    };
    const QList<Case> cases = {
        {0, "Return", QStringLiteral("二、突出贡献奖（个人）推荐书")},
        {0, "Escape", {}},
        {2, "Escape", {}},
        {4, "Return", QStringLiteral("七、主要完成单位情况")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1, %2").arg(c.kind).arg(QLatin1String(c.key)).toStdString());
        const auto run = [&] {
            ProgramDriver p;
            ASSERT_TRUE(p.start(env->installFolder(), desk->programEnvironment())) << p.errorOutput().toStdString();
            ASSERT_TRUE(p.waitWindow(QStringLiteral("w_flash")));
            ASSERT_TRUE(p.click(QStringLiteral("w_flash"), QStringLiteral("ole_quorind/cb_login")));
            ASSERT_TRUE(p.waitWindow(login));
            ASSERT_TRUE(waitActive(p, login)) << activeInfo(p);
            const auto yearsListed = [&] {
                return !p.get(login, QStringLiteral("ddlb_year")).value(QStringLiteral("items")).toArray().isEmpty();
            };
            ASSERT_TRUE(DesktopSession::waitFor(yearsListed));
            if (c.kind > 0) {
                ASSERT_TRUE(clickOn(p, login, QStringLiteral("ddlb_jz")));
                // The open list takes the keys: its place on the screen, its
                // six kinds in rows of one height.
                QJsonObject focus;
                ASSERT_TRUE(DesktopSession::waitFor([&] {
                    focus = p.call(QStringLiteral("focus"));
                    return focus.contains(QStringLiteral("popup"));
                })) << activeInfo(p);
                const QJsonObject g = focus.value(QStringLiteral("geometry")).toObject();
                const int top = g.value(QStringLiteral("y")).toInt(),
                          height = g.value(QStringLiteral("height")).toInt();
                const QPoint at(g.value(QStringLiteral("x")).toInt() + g.value(QStringLiteral("width")).toInt() / 2,
                                top + (2 * c.kind - 1) * height / 12);
                ASSERT_TRUE(desk->click(at));
                ASSERT_TRUE(DesktopSession::waitFor([&] {
                    return p.get(login, QStringLiteral("ddlb_jz")).value(QStringLiteral("current")).toInt()
                               == c.kind - 1
                           && !p.call(QStringLiteral("focus")).contains(QStringLiteral("popup"));
                })) << p.get(login, QStringLiteral("ddlb_jz")).value(QStringLiteral("text")).toString().toStdString();
                ASSERT_TRUE(DesktopSession::waitFor(yearsListed));
                ASSERT_TRUE(waitActive(p, login)) << activeInfo(p);
            }
            ASSERT_TRUE(desk->key(QLatin1String(c.key)));
            if (c.chapter.isEmpty()) {
                EXPECT_EQ(p.waitExit(), 0);
                EXPECT_TRUE(p.boxes().isEmpty()) << boxTexts(p).join(u'|').toStdString();
                return;
            }
            ASSERT_TRUE(p.waitWindow(QStringLiteral("w_xm_main"), 30000)) << boxTexts(p).join(u'|').toStdString();
            EXPECT_TRUE(p.get(QStringLiteral("w_xm_main"), QStringLiteral("uo_content/tv_dir"))
                            .value(QStringLiteral("items"))
                            .toArray()
                            .contains(c.chapter));
        };
        run();
    }
}

} // namespace

// A box of the save closed by the close button in its title bar ends as its
// 确定 does: no second box, and the keys in the field the box names (the
// refused cell, or the field to fill in).
TEST_F(DesktopBoxes, SaveBoxClosedByItsTitleBar)
{
    struct Case
    {
        const char *column; // where the text is typed
        const char *typed;
        QString message;
        const char *after; // the field with the keys once the box is gone
    };
    const QList<Case> cases = {
        {"xm_pno", "K1", QStringLiteral("'被推荐人姓名''必须填写!"), "xm_name"},
        {"zg_dwpostcode", "1001900", QStringLiteral("\"单位邮政编码\"最多填写6个字节（3个汉字），请删减后再试。"),
         "zg_dwpostcode"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.column);
        ProgramDriver p;
        ASSERT_NO_FATAL_FAILURE(logInNewProject(p));
        ASSERT_TRUE(clickCell(p, kBase, QLatin1String(c.column)));
        ASSERT_TRUE(desk->type(QLatin1String(c.typed)));
        ASSERT_TRUE(DesktopSession::waitFor([&] { return editText(p, kBase) == QLatin1String(c.typed); }));
        ASSERT_TRUE(clickTool(p, QStringLiteral("uo_save")));
        ASSERT_TRUE(waitBoxActive(p, c.message)) << boxTexts(p).join(u'|').toStdString();
        const QPoint close = desk->titleButton(DesktopSession::windowId(p, kBox), DesktopSession::TitleButton::Close);
        ASSERT_FALSE(close.isNull());
        ASSERT_TRUE(desk->click(close));
        ASSERT_TRUE(p.waitGone(kBox)) << activeInfo(p);
        // A second box came within a few event rounds of the activation.
        DesktopSession::waitFor([&] { return p.boxes().size() > 1; }, 1000);
        EXPECT_EQ(p.boxes().size(), 1) << boxTexts(p).join(u'|').toStdString();
        EXPECT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, kBase, QLatin1String(c.after)); })) << activeInfo(p);
    }
}
