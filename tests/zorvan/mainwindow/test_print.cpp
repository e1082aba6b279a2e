// The print road on the real Word engine: templates built here, the print
// command and the word processor replaced by recording scripts, the print
// options and the wait window by stand-ins reached by class name.

#include "mainwindowtest.h"
#include "platform/word/docxbuilder.h"

#include "platform/core/paths.h"
#include "platform/registry/settings.h"
#include "platform/word/document.h"
#include "platform/word/office.h"
#include "platform/word/session.h"
#include "pubqeld/windows/w_print_msg.h"
#include "zorvan/mainwindow/uo_printer.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace mwtest;
using namespace docx;

namespace {

// Counts the showings of the wait window.
class WaitWatcher : public QObject
{
public:
    // Number of Show events seen on any widget whose meta-object class name is w_wait_msg; tests
    // compare it before and after a click.
    int shown = 0;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()
            && QLatin1String(o->metaObject()->className()) == QLatin1String("w_wait_msg"))
            ++shown;
        // Returning false lets every event reach its target, so the filter only observes.
        return false;
    }
};

// Answers the print options as the user does, once the window is up.
void answer(const QString &choice)
{
    // The answer is queued on the event loop so that it runs after click() has triggered the
    // button and the print options window exists; run at once it would find no window.
    QTimer::singleShot(0, [choice] {
        w_print_msg *w = windows::var<w_print_msg>().data();
        ASSERT_NE(w, nullptr);
        // The choice has two characters: "00" cancels. Otherwise a first '1' checks rb_print and
        // anything else checks rb_prieve, and a second '0' ticks cbx_bktable. For example, "10"
        // prints with the box ticked, and "21" views with it cleared.
        if (choice == QLatin1String("00")) {
            w->cb_cancle->click();
            return;
        }
        (choice.at(0) == QLatin1Char('1') ? w->rb_print : w->rb_prieve)->setChecked(true);
        w->cbx_bktable->setChecked(choice.at(1) == QLatin1Char('0'));
        w->cb_ok->click();
    });
}

// Q_OBJECT gives this page the meta-object class name w_baseinfo; the moc include at the end of
// the file builds it.
class w_baseinfo : public StandInPage
{
    Q_OBJECT
};

// The project id is set as the tree's current id and joins the document names, for example "NR" +
// "PRJ01" + ".WRD".
const QString kId = QStringLiteral("PRJ01");

class PrintRoad : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (!canMakeAndReadPdf())
            GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
        page<w_baseinfo>();
        // The filter is installed before makeMain so that every wait window shown from here on is
        // counted.
        qApp->installEventFilter(&waits);
        makeMain();
        tree->is_xmid = kId;
        printed = env->root() + QStringLiteral("/printed.pdf");
        shown = env->root() + QStringLiteral("/shown.docx");
        // The print script copies the file it is given to printed.pdf, which click() then reads
        // with pdftotext.
        setCommand(settings::PrintCommand, QStringLiteral("print.sh"), QStringLiteral("cp \"$1\" '%1'\n").arg(printed));
        // The copy goes to a .part file and is renamed, so shown.docx appears only when complete;
        // click() opens it as soon as it exists.
        setCommand(settings::WordProcessorCommand, QStringLiteral("show.sh"),
                   QStringLiteral("cp \"$1\" '%1.part' && mv '%1.part' '%1'\n").arg(shown));
        // One template per kind, FRM/BK1.ORG to BK6.ORG, is written for every test.
        for (int kind = 1; kind <= 6; ++kind)
            writeTemplate(kind);
    }
    void TearDown() override
    {
        qApp->removeEventFilter(&waits);
        MainWindowTest::TearDown();
    }

    // The script goes to the test root with owner-only permissions, including execute, and its
    // full path becomes the setting. A failed ASSERT returns only from this helper.
    void setCommand(const char *setting, const QString &name, const QString &body)
    {
        QFile script(env->root() + QLatin1Char('/') + name);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\n" + body).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        settings::setValue(setting, script.fileName());
    }

    QString dat(const QString &name) const { return env->installFolder() + QStringLiteral("/DAT/") + name; }
    QString frm(const QString &name) const { return env->installFolder() + QStringLiteral("/FRM/") + name; }

    static QString marked(int id, const QString &name, const QString &text)
    {
        return QStringLiteral("<w:p>") + bmStart(id, name) + run(text) + bmEnd(id) + QStringLiteral("</w:p>");
    }
    // A bookmark spanning exactly one table.
    static QString tableMarked(int id, const QString &name, const QString &cell)
    {
        const QString t = table(1, 2, [&](int, int c) { return c == 1 ? cell : QStringLiteral("一等"); });
        // The index points just past the first "<w:p>" of the first cell (5 is its length). The
        // bookmark opens inside the table and closes in a paragraph after it, so it encloses the
        // whole table.
        const qsizetype at = t.indexOf(QStringLiteral("<w:p>"), t.indexOf(QStringLiteral("<w:tc>"))) + 5;
        return t.left(at) + bmStart(id, name) + t.mid(at) + QStringLiteral("<w:p>") + bmEnd(id)
               + QStringLiteral("</w:p>");
    }
    // An empty bookmark that marks only a position.
    static QString collapsed(int id, const QString &name)
    {
        return QStringLiteral("<w:p>") + bmStart(id, name) + bmEnd(id) + QStringLiteral("</w:p>");
    }

    // The print template of a kind; those of kinds 2 to 4 are protected with
    // the template password, as shipped.
    void writeTemplate(int kind)
    {
        Builder b;
        b.styles = basicStyles();
        b.body = marked(1, QStringLiteral("heading"), QStringLiteral("推荐书%1").arg(kind));
        // Kinds 2 to 4 get the NR and ending points. Kinds 3 and 4 also get award_all and the two
        // bookmarked award tables, the plain one and the blank one.
        if (kind >= 2 && kind <= 4) {
            if (kind != 2)
                b.body += p(QStringLiteral("获奖情况")) + collapsed(2, QStringLiteral("award_all"));
            b.body += p(QStringLiteral("详细内容")) + collapsed(3, QStringLiteral("NR"))
                      + collapsed(4, QStringLiteral("ending"));
            if (kind != 2)
                b.body += tableMarked(5, QStringLiteral("award"), QStringLiteral("获奖表格"))
                          + tableMarked(6, QStringLiteral("award_null"), QStringLiteral("空白获奖表格"));
        }
        b.body += p(QStringLiteral("模板结束"));
        const QString org = frm(QStringLiteral("BK%1.ORG").arg(kind));
        ASSERT_TRUE(b.write(org));
        // Only the bookmarked templates of kinds 2 to 4 pass through a Word session opened with
        // the template password and closed with true.
        if (kind >= 2 && kind <= 4) {
            word::Session s;
            ASSERT_TRUE(s.WDOpenDoc(org, settings::value(settings::TemplatePassword)));
            ASSERT_TRUE(s.WDExitWord(true));
        }
    }

    // The prefix of the project document: ZG for kind 1, GJ for 5, CX for 6 and NR otherwise. With
    // kId, kind 3 gives DAT/NRPRJ01.WRD.
    static QString docPrefix(int kind)
    {
        switch (kind) {
        case 1:
            return QStringLiteral("ZG");
        case 5:
            return QStringLiteral("GJ");
        case 6:
            return QStringLiteral("CX");
        default:
            return QStringLiteral("NR");
        }
    }
    void writeProjectDoc(int kind)
    {
        Builder b;
        b.styles = basicStyles();
        b.body = p(QStringLiteral("项目文档正文%1").arg(kind));
        ASSERT_TRUE(b.write(dat(docPrefix(kind) + kId + QStringLiteral(".WRD"))));
    }

    // One click with the answer; the text of what was printed or shown.
    QString click(const QString &choice)
    {
        // The answer is queued before the trigger so that it is waiting when the options window
        // comes up.
        answer(choice);
        // Old outputs are removed first, so a missing file means this click produced nothing.
        QFile::remove(printed);
        QFile::remove(shown);
        // The recorded message boxes are cleared so that boxTexts() sees only this click's boxes.
        ui::script::clear();
        main->uo_printer->TriggerEvent(QStringLiteral("clicked"));
        // Nothing of the click stays: no wait window, no hourglass.
        Window *wait = windows::find(QStringLiteral("w_wait_msg"));
        EXPECT_TRUE(!wait || !wait->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // The printed PDF is read as soon as the trigger returns; the shown copy is polled for up
        // to 20000 ms.
        if (choice.startsWith(QLatin1Char('1'))) {
            if (!QFileInfo::exists(printed))
                return QString();
            QProcess p;
            p.start(QStringLiteral("pdftotext"), {printed, QStringLiteral("-")});
            p.waitForFinished(-1);
            // The PDF's text puts spaces between scripts: compare without them.
            return QString::fromUtf8(p.readAllStandardOutput()).remove(QLatin1Char(' '));
        }
        if (choice.startsWith(QLatin1Char('2'))) {
            if (!QTest::qWaitFor([&] { return QFileInfo::exists(shown); }, 20000))
                return QString();
            auto d = word::Document::open(shown);
            return d ? d->text() : QString();
        }
        // A cancelled click ("00") yields empty text.
        return QString();
    }

    // Texts of the message boxes recorded since the last ui::script::clear(), in their order.
    QStringList boxTexts() const
    {
        QStringList out;
        for (const ui::ShownBox &b : ui::script::boxes())
            out << b.text;
        return out;
    }

    QString printed, shown;
    WaitWatcher waits;
};

// This notice is the first box expected after every click that is not cancelled.
const QString kNotice =
    QStringLiteral("说明：生成的推荐书文档仅供浏览、打印用，\n如果要对填写内容进行修改，须返回系统中进\n行！");

} // namespace

TEST_F(PrintRoad, EveryKindPrintsAndShowsBlankAndFilledForms)
{
    struct Case
    {
        int kind;
        const char *choice;
        bool projectDoc;
    };
    QList<Case> cases;
    for (int kind = 1; kind <= 6; ++kind) {
        // Five cases per kind, 30 in all: blank and filled views with the document, a filled view
        // without it, a blank print without it and a filled print with it.
        cases << Case{kind, "20", true} << Case{kind, "21", true} << Case{kind, "21", false} << Case{kind, "10", false}
              << Case{kind, "11", true};
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1 choice %2 %3")
                         .arg(c.kind)
                         .arg(QLatin1String(c.choice))
                         .arg(c.projectDoc ? "with document" : "without")
                         .toStdString());
        gs_awardtype = QString::number(c.kind);
        const QString docFile = dat(docPrefix(c.kind) + kId + QStringLiteral(".WRD"));
        // The document is removed so that a case without one really finds none.
        QFile::remove(docFile);
        if (c.projectDoc)
            writeProjectDoc(c.kind);
        const int waitsBefore = waits.shown;
        const QString text = click(QLatin1String(c.choice));
        ASSERT_FALSE(text.isEmpty());
        // A second character of '1' means the filled form.
        const bool filled = c.choice[1] == '1';
        // Only kinds 2 to 4 have a template with content bookmarks to fill.
        const bool generated = c.kind >= 2 && c.kind <= 4;

        QStringList boxes = {kNotice};
        // The missing-document box comes only with a filled form and no document. For example,
        // kind 1 with "21" names ZGPRJ01.WRD.
        if (filled && !c.projectDoc)
            boxes << QStringLiteral("项目文档不存在：%1%2.WRD\n生成的推荐书不含该文档的内容。")
                         .arg(docPrefix(c.kind), kId);
        EXPECT_EQ(boxTexts(), boxes);
        EXPECT_EQ(waits.shown, waitsBefore + 1);

        // For kind 1 with "21" and a document, the text has 项目文档正文1 but not the heading 推荐书1. For
        // kind 3 with the same case, the text has both.
        const bool opensProjectDoc = filled && c.projectDoc && !generated;
        EXPECT_EQ(text.contains(QStringLiteral("推荐书%1").arg(c.kind)), !opensProjectDoc);
        EXPECT_EQ(text.contains(QStringLiteral("项目文档正文%1").arg(c.kind)), filled && c.projectDoc);
        if (c.kind == 3 || c.kind == 4) {
            // The chosen awards table once, at "award_all"; the sources gone.
            EXPECT_EQ(text.count(QStringLiteral("空白获奖表格")), filled ? 0 : 1) << text.toStdString();
            EXPECT_EQ(text.count(QStringLiteral("获奖表格")), 1) << text.toStdString();
        }
        // The nomination document is a fresh copy for every click.
        EXPECT_TRUE(QFileInfo::exists(dat(QStringLiteral("BK%1.DOC").arg(c.kind))));
    }
}

TEST_F(PrintRoad, FilledFormWithoutCurrentProjectIsTheSilentBlankForm)
{
    gs_awardtype = QStringLiteral("3");
    // A blank id asks for a filled form with no project. Only the notice appears, and the blank
    // awards table stays.
    tree->is_xmid = QStringLiteral("  ");
    const QString text = click(QStringLiteral("21"));
    EXPECT_EQ(boxTexts(), QStringList{kNotice});
    EXPECT_EQ(text.count(QStringLiteral("空白获奖表格")), 1);
}

TEST_F(PrintRoad, CancelChangesNoFile)
{
    gs_awardtype = QStringLiteral("4");
    // Each DAT file as name, size and modification time to the millisecond, sorted, so any write
    // or new file changes the list.
    auto snapshot = [&] {
        QStringList s;
        QDirIterator it(env->installFolder() + QStringLiteral("/DAT"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo f(it.next());
            s << f.fileName() + QString::number(f.size()) + f.lastModified().toString(Qt::ISODateWithMs);
        }
        s.sort();
        return s;
    };
    const QStringList before = snapshot();
    click(QStringLiteral("00"));
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(ui::script::boxes().isEmpty());
    // Cancelling shows no wait window at all.
    EXPECT_EQ(waits.shown, 0);
}

TEST_F(PrintRoad, ReadOnlyNominationDocumentIsReplaced)
{
    gs_awardtype = QStringLiteral("1");
    const QString doc = dat(QStringLiteral("BK1.DOC"));
    {
        QFile f(doc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("left from an earlier print");
    }
    // A read-only leftover BK1.DOC must still be overwritten with a fresh copy carrying the
    // template heading.
    QFile::setPermissions(doc, QFile::ReadOwner | QFile::ReadGroup);
    const QString text = click(QStringLiteral("20"));
    EXPECT_TRUE(text.contains(QStringLiteral("推荐书1")));
    auto d = word::Document::open(doc);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->text().contains(QStringLiteral("推荐书1")));
}

TEST_F(PrintRoad, MissingTemplateStopsBeforeTheWaitWindow)
{
    gs_awardtype = QStringLiteral("2");
    // Without BK2.ORG, the second box is a stop sign naming the native path. No wait window
    // appears and no BK2.DOC is made.
    ASSERT_TRUE(QFile::remove(frm(QStringLiteral("BK2.ORG"))));
    const QString text = click(QStringLiteral("10"));
    EXPECT_TRUE(text.isEmpty());
    ASSERT_EQ(ui::script::boxes().size(), 2);
    EXPECT_EQ(ui::script::boxes().at(1).text,
              QStringLiteral("无法复制推荐书模板：") + paths::native(frm(QStringLiteral("BK2.ORG"))));
    EXPECT_EQ(ui::script::boxes().at(1).icon, ui::Icon::StopSign);
    EXPECT_EQ(waits.shown, 0);
    EXPECT_FALSE(QFileInfo::exists(dat(QStringLiteral("BK2.DOC"))));
}

TEST_F(PrintRoad, RefusedIdNamesNoDocument)
{
    gs_awardtype = QStringLiteral("5");
    // A file the id would reach if it were taken as a path.
    {
        Builder b;
        b.styles = basicStyles();
        b.body = p(QStringLiteral("不该打开的文件"));
        ASSERT_TRUE(b.write(env->installFolder() + QStringLiteral("/GJx.WRD")));
    }
    // The missing-document box names the id exactly as it stands, and the form keeps the template
    // heading.
    tree->is_xmid = QStringLiteral("../x");
    const QString text = click(QStringLiteral("21"));
    EXPECT_FALSE(text.contains(QStringLiteral("不该打开的文件")));
    EXPECT_TRUE(text.contains(QStringLiteral("推荐书5")));
    EXPECT_EQ(boxTexts(),
              QStringList({kNotice, QStringLiteral("项目文档不存在：GJ../x.WRD\n生成的推荐书不含该文档的内容。")}));
}

TEST_F(PrintRoad, FailingPrintCommandIsToldOnceAndNothingStays)
{
    gs_awardtype = QStringLiteral("4");
    // The print script exits with status 3. The tests expect exactly two boxes, the notice first,
    // and one showing of the wait window.
    setCommand(settings::PrintCommand, QStringLiteral("broken.sh"), QStringLiteral("exit 3\n"));
    click(QStringLiteral("10"));
    const QStringList boxes = boxTexts();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes.first(), kNotice);
    EXPECT_EQ(waits.shown, 1);
}

#include "test_print.moc"
