// What the user types lands where the page shows the keys: the prompt strip
// naming a field, a caret or selected text in a cell say where typing goes.
// On a real desktop, after the roads that left a page saying so while the
// keys were elsewhere: a click on a caption or on an empty place of the page
// (the keys stay in the field that had them, as in any form), a click on a
// read-only cell (no field has them, and nothing says one has), a click in
// the section tree onto a list page, and 上一项目.

#include "support/desktop.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <functional>
#include <utility>

using namespace journey;
using namespace desknames;

namespace {

const QString kFinishers = QStringLiteral("w_finishman");

class DesktopTyping : public DesktopTest
{
protected:
    // What a page shows of where the keys are.
    struct Shown
    {
        QString strip;      // the prompt strip's text
        QString selected;   // the text selected in the current cell
        bool caret = false; // the current cell's editor holds the keys
        bool any() const { return !strip.isEmpty() || !selected.isEmpty() || caret; }
        bool operator==(const Shown &) const = default;
        std::string str() const
        {
            return QStringLiteral("strip \"%1\", selected \"%2\", caret %3")
                .arg(strip, selected, caret ? QStringLiteral("yes") : QStringLiteral("no"))
                .toStdString();
        }
    };
    Shown shown(ProgramDriver &p, const QString &page)
    {
        Shown s;
        s.strip = p.cell(page, QStringLiteral("dw_prompt"), 1, QStringLiteral("prompt"))
                      .value(QStringLiteral("text"))
                      .toString();
        s.selected = p.get(page, kWork).value(QStringLiteral("selected")).toString();
        // In a cell's editor: inside the data window, not the control itself.
        const QJsonObject f = p.call(QStringLiteral("focus"));
        s.caret = f.value(QStringLiteral("window")).toString() == page
                  && f.value(QStringLiteral("path")).toString().startsWith(kWork + QLatin1Char('/'))
                  && keysOn(p, page, kWork);
        return s;
    }
    // Waits until the input sent so far has reached the program and the work
    // it queued at once is done (the driver's mark behind it).
    bool sync(ProgramDriver &p)
    {
        const unsigned long main = DesktopSession::windowId(p, kMain);
        const long mark = ++m_mark;
        return main != 0 && desk->mark(main, mark) && DesktopSession::waitFor([&] {
                   return p.call(QStringLiteral("focus")).value(QStringLiteral("synced")).toInteger() >= mark;
               });
    }
    // The road's own work done and the page at rest: what it shows is what
    // the user sees as he types.
    Shown settled(ProgramDriver &p, const QString &page)
    {
        EXPECT_TRUE(sync(p));
        Shown last = shown(p, page);
        DesktopSession::waitFor([&] {
            QThread::msleep(200);
            const Shown now = shown(p, page);
            return std::exchange(last, now) == now;
        });
        return last;
    }
    // Types "Zq": it lands in the current cell of the page when the page
    // shows a field holding the keys, and changes nothing on it otherwise.
    void typeWhereShown(ProgramDriver &p, const QString &page)
    {
        const Shown before = settled(p, page);
        const QString text = editText(p, page);
        ASSERT_TRUE(desk->type("Zq"));
        if (before.any()) {
            EXPECT_TRUE(DesktopSession::waitFor([&] { return editText(p, page).contains(QStringLiteral("Zq")); }))
                << "the page showed " << before.str() << ", the cell holds \"" << editText(p, page).toStdString()
                << "\"; " << activeInfo(p);
        } else {
            // The mark comes behind the keys: once it is noted, they have
            // been handled.
            ASSERT_TRUE(sync(p));
            EXPECT_EQ(editText(p, page), text) << "nothing showed where the keys are; " << activeInfo(p);
        }
    }
    // A new project with its number and name, the keys put in the name by a
    // real click (the strip names it).
    // Numbered and named, the cursor at the end of 项目名称.
    void startNamedProject(ProgramDriver &p, const QString &number, const QString &name)
    {
        ASSERT_NO_FATAL_FAILURE(startProject(p, number, name));
        ASSERT_TRUE(clickCell(p, kBase, QStringLiteral("xm_name"))) << activeInfo(p);
        ASSERT_TRUE(desk->key("End"));
    }
    // The centre of an object of the base page's band on the screen.
    static QPoint objectAt(ProgramDriver &p, const QString &object)
    {
        return DesktopSession::objectCentre(p, kBase, kWork, object);
    }
    // A place of the base page's band with nothing on it: under the caption
    // of 项目序号, above the next line's.
    static QPoint emptyPlace(ProgramDriver &p)
    {
        const QJsonObject r = p.call(QStringLiteral("get"), {{QStringLiteral("window"), kBase},
                                                             {QStringLiteral("path"), kWork},
                                                             {QStringLiteral("object"), QStringLiteral("xm_pno_t")}})
                                  .value(QStringLiteral("cell"))
                                  .toObject();
        const int x = r.value(QStringLiteral("x")).toInt() + r.value(QStringLiteral("width")).toInt() / 2;
        const int bottom = r.value(QStringLiteral("y")).toInt() + r.value(QStringLiteral("height")).toInt();
        for (int y = bottom; y < bottom + 40; ++y) {
            const QJsonObject at = p.call(QStringLiteral("at"), {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}});
            const QJsonArray chain = at.value(QStringLiteral("widgets")).toArray();
            if (at.contains(QStringLiteral("object")) && at.value(QStringLiteral("object")).toString().isEmpty()
                && at.value(QStringLiteral("row")).toInt() >= 1 && chain.size() > 1
                && chain.at(1).toObject().value(QStringLiteral("name")).toString() == kWork)
                return {x, y};
        }
        return {};
    }
    // A chapter of the section tree clicked for real (the item that holds
    // `part`), its page shown.
    void showChapter(ProgramDriver &p, const QString &part, const QString &page)
    {
        QString chapter;
        for (const QJsonValue &v : p.get(kMain, kSections).value(QStringLiteral("items")).toArray())
            if (v.toString().contains(part))
                chapter = v.toString();
        ASSERT_TRUE(clickItem(p, kMain, kSections, chapter)) << chapter.toStdString();
        ASSERT_TRUE(DesktopSession::waitFor([&] { return DesktopSession::shows(p, page, kWork); }))
            << boxTexts(p).join(u'|').toStdString();
    }

private:
    long m_mark = 0;
};

// A click on a caption or an empty place of the base page leaves the keys in
// the name, where the strip goes on saying they are (what was typed went
// nowhere, and Tab went on from the name). A click on a read-only cell leaves
// no field with the keys, and nothing says one has them (the strip named the
// field left). A click in the section tree onto a list page leaves the keys
// in the tree, and 排名 of the list showed its "1" selected.
TEST_F(DesktopTyping, ClicksOnThePageAndTheTree)
{
    struct Case
    {
        int kind;
        QString caption;  // a caption of the base page
        QString readOnly; // a read-only cell of it: a column or a value shown as text
        QString code;     // a code field of it
    };
    for (const Case &c :
         {Case{4, QStringLiteral("xk_grpno_t"), QStringLiteral("xm_sn"), QStringLiteral("sel_xk_grpno")},
          Case{6, QStringLiteral("xm_name_t"), QStringLiteral("t_emailbox"), QStringLiteral("sel_bm_deptcode")}}) {
        SCOPED_TRACE(c.kind);
        setKind(c.kind);
        const auto run = [&] {
            ProgramDriver p;
            ASSERT_NO_FATAL_FAILURE(startNamedProject(p, QStringLiteral("C01"), QStringLiteral("Ann")));
            const Shown inName = settled(p, kBase);
            ASSERT_TRUE(inName.caret && inName.strip.startsWith(QStringLiteral("【"))) << inName.str();
            const QString name = editText(p, kBase);
            const QList<std::pair<const char *, std::function<QPoint()>>> places = {
                {"caption", [&] { return objectAt(p, c.caption); }}, {"empty place", [&] { return emptyPlace(p); }}};
            for (const auto &[what, place] : places) {
                SCOPED_TRACE(what);
                const QPoint at = place();
                ASSERT_FALSE(at.isNull());
                ASSERT_TRUE(desk->click(at));
                ASSERT_NO_FATAL_FAILURE(typeWhereShown(p, kBase));
                EXPECT_TRUE(keysIn(p, kBase, QStringLiteral("xm_name"))) << activeInfo(p);
                EXPECT_EQ(shown(p, kBase).strip, inName.strip);
                EXPECT_EQ(editText(p, kBase), name + QStringLiteral("Zq"));
                // Back to the name as it was.
                ASSERT_TRUE(desk->key("BackSpace"));
                ASSERT_TRUE(desk->key("BackSpace"));
                ASSERT_TRUE(DesktopSession::waitFor([&] { return editText(p, kBase) == name; }))
                    << editText(p, kBase).toStdString();
            }
            {
                SCOPED_TRACE("read-only cell");
                const QPoint at = objectAt(p, c.readOnly);
                ASSERT_FALSE(at.isNull());
                ASSERT_TRUE(desk->click(at));
                ASSERT_NO_FATAL_FAILURE(typeWhereShown(p, kBase));
                const Shown after = shown(p, kBase);
                EXPECT_FALSE(after.any()) << after.str();
                EXPECT_EQ(cellText(p, kBase, 0, QStringLiteral("xm_name")), name);
            }
            {
                // The code field names itself in the strip; the data window
                // taking the keys from it named the field too.
                SCOPED_TRACE("read-only cell after a code field");
                ASSERT_TRUE(desk->click(DesktopSession::rect(p, kBase, c.code).center()));
                ASSERT_TRUE(DesktopSession::waitFor([&] { return keysOn(p, kBase, c.code); })) << activeInfo(p);
                EXPECT_TRUE(settled(p, kBase).strip.startsWith(QStringLiteral("【")));
                const QString code = p.get(kBase, c.code).value(QStringLiteral("text")).toString();
                ASSERT_TRUE(desk->click(objectAt(p, c.readOnly)));
                ASSERT_NO_FATAL_FAILURE(typeWhereShown(p, kBase));
                const Shown after = shown(p, kBase);
                EXPECT_FALSE(after.any()) << after.str();
                EXPECT_EQ(p.get(kBase, c.code).value(QStringLiteral("text")).toString(), code);
            }
            {
                // A name too long, taken by 下一页 with the keys parked on
                // the data window by a click on a read-only cell: after the
                // box the keys are back in the name, its text selected, and
                // the strip names it (it stayed empty: the data window's
                // getfocus had run as it took the keys itself).
                SCOPED_TRACE("read-only cell, then a refusal");
                ASSERT_TRUE(clickCell(p, kBase, QStringLiteral("xm_name"))) << activeInfo(p);
                ASSERT_TRUE(desk->key("End"));
                ASSERT_TRUE(desk->type(QString(101, u'w')));
                ASSERT_TRUE(desk->click(objectAt(p, c.readOnly)));
                const qsizetype boxes = p.boxes().size();
                ASSERT_TRUE(clickOn(p, QStringLiteral("w_loadon"), QStringLiteral("uo_nextpage")));
                ASSERT_TRUE(DesktopSession::waitFor([&] { return p.boxes().size() > boxes; }));
                const QString refusal = p.boxes().last().value(QStringLiteral("text")).toString();
                ASSERT_TRUE(refusal.contains(QStringLiteral("最多填写"))) << refusal.toStdString();
                ASSERT_TRUE(waitBoxActive(p, refusal));
                ASSERT_TRUE(desk->key("Return"));
                ASSERT_TRUE(DesktopSession::waitFor([&] { return keysIn(p, kBase, QStringLiteral("xm_name")); }))
                    << activeInfo(p);
                EXPECT_TRUE(settled(p, kBase).strip.startsWith(QStringLiteral("【"))) << shown(p, kBase).str();
                ASSERT_NO_FATAL_FAILURE(typeWhereShown(p, kBase));
                EXPECT_EQ(editText(p, kBase), QStringLiteral("Zq"));
            }
            {
                SCOPED_TRACE("section tree onto a list page");
                ASSERT_NO_FATAL_FAILURE(showChapter(p, QStringLiteral("主要完成人"), kFinishers));
                ASSERT_NO_FATAL_FAILURE(typeWhereShown(p, kFinishers));
                // A project's first finisher is its blank first row.
                ASSERT_TRUE(typeCell(p, kFinishers, 0, QStringLiteral("ry_name"), QStringLiteral("Lee")))
                    << boxTexts(p).join(u'|').toStdString();
                ASSERT_NO_FATAL_FAILURE(showChapter(p, QStringLiteral("项目基本情况"), kBase));
                ASSERT_NO_FATAL_FAILURE(showChapter(p, QStringLiteral("主要完成人"), kFinishers));
                ASSERT_NO_FATAL_FAILURE(typeWhereShown(p, kFinishers));
            }
        };
        run();
        if (HasFatalFailure())
            return;
    }
}

// 上一项目 opens the project before, with 项目序号 current on its base page
// while the keys are in the project list: its "C01" showed selected, and
// what was typed went nowhere.
TEST_F(DesktopTyping, PriorProject)
{
    for (const int kind : {6, 1}) {
        SCOPED_TRACE(kind);
        setKind(kind);
        const auto run = [&] {
            ProgramDriver p;
            ASSERT_NO_FATAL_FAILURE(startNamedProject(p, QStringLiteral("C01"), QStringLiteral("Ann")));
            ASSERT_TRUE(clickTool(p, QStringLiteral("uo_save")));
            ASSERT_TRUE(p.waitWhileWorking([&] { return projects(QStringLiteral("Ann")) == 1; }))
                << boxTexts(p).join(u'|').toStdString();
            ASSERT_TRUE(newProject(p));
            ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_pno"), QStringLiteral("C02")));
            ASSERT_TRUE(typeCell(p, kBase, 0, QStringLiteral("xm_name"), QStringLiteral("Bob")));
            ASSERT_TRUE(clickCell(p, kBase, QStringLiteral("xm_pno"))) << activeInfo(p);
            ASSERT_TRUE(clickTool(p, QStringLiteral("uo_prior")));
            ASSERT_TRUE(p.waitWhileWorking([&] { return projects(QStringLiteral("Bob")) == 1; }))
                << boxTexts(p).join(u'|').toStdString();
            // 项目序号 is the base page's current cell, its "C01" in the editor.
            ASSERT_TRUE(DesktopSession::waitFor([&] {
                return p.get(kBase, kWork).value(QStringLiteral("column")).toString() == u"xm_pno"
                       && editText(p, kBase) == u"C01";
            })) << p.get(kBase, kWork).value(QStringLiteral("column")).toString().toStdString()
                << " " << editText(p, kBase).toStdString();
            ASSERT_NO_FATAL_FAILURE(typeWhereShown(p, kBase));
        };
        run();
        if (HasFatalFailure())
            return;
    }
}

} // namespace
