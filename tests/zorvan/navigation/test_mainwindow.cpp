// End to end in the real main window (toolbar commands, panes, page turner)
// with its pages, kinds 1 and 5: in an empty year a new project,
// edited and saved, a second one, switching by the list and by next/prior,
// a delete, and a restart that shows the same projects.
//
// With TESSALY_SHOT_DIR set, the main window with both panes is saved there
// as a picture (run under xvfb-run with QT_QPA_PLATFORM=xcb to look at it).

#include "navfixture.h"
#include "support/kindname.h"

#include <QDir>
#include <QScreen>

using namespace navtest;

class MainWindowTest : public NavTest, public ::testing::WithParamInterface<int>
{
protected:
    // As the program opens it after log-in: outside edit mode.
    w_xm_main *openMain()
    {
        gb_editmode = false;
        MainTest::openMain(false);
        return main;
    }
    QStringList labels(w_xm_main *m)
    {
        QStringList out;
        for (long h : m->uo_container->tv_allxm->childHandles(0)) {
            TreeView::TreeViewItem i;
            m->uo_container->tv_allxm->getItem(h, i);
            out << i.label.trimmed(); // a positive number count puts the number (empty here) and a blank first
        }
        return out;
    }
    QString current(w_xm_main *m) { return m->uo_content->tv_dir->is_xmid; }
    void shot(w_xm_main *m, const QString &name)
    {
        const QString dir = qEnvironmentVariable("TESSALY_SHOT_DIR");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        QCoreApplication::processEvents();
        m->grab().save(dir + u'/' + name + QStringLiteral(".png"));
    }
};

TEST_P(MainWindowTest, NewEditSaveSwitchDeleteAndRestart)
{
    const int kind = GetParam();
    start(kind);
    // The first project takes the start-up id; it sorts before any new one.
    gs_guid = QStringLiteral("00000000-0000-0000-0000-000000000001");
    {
        QFile t(env->installFolder() + QStringLiteral("/FRM/BK%1.ORG").arg(kind));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("template");
    }
    w_xm_main *m = openMain();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(labels(m).isEmpty());
    EXPECT_EQ(m->uo_container->st_xmnum->text(), QStringLiteral("项数:0"));
    EXPECT_EQ(m->uo_content->tv_dir->childHandles(0).size(), 2);
    EXPECT_FALSE(m->uo_delete->ib_enabled());

    // A new project in the empty year, named and saved.
    m->addClicked();
    EXPECT_TRUE(gb_editmode);
    EXPECT_EQ(current(m), gs_guid);
    dwOf("w_baseinfo")->setItem(1, "xm_name", QStringLiteral("第一个项目"));
    m->saveClicked();
    EXPECT_FALSE(gb_editmode);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_XM_BASEINFO2005")), 1);
    EXPECT_EQ(labels(m), QStringList{QStringLiteral("第一个项目")});

    // A second one.
    m->addClicked();
    const QString second = current(m);
    EXPECT_NE(second, gs_guid);
    dwOf("w_baseinfo")->setItem(2, "xm_name", QStringLiteral("第二个项目"));
    m->saveClicked();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_XM_BASEINFO2005")), 2);
    EXPECT_EQ(labels(m).size(), 2);
    EXPECT_EQ(selectedListId(), second);
    EXPECT_TRUE(m->uo_prior->ib_enabled());
    EXPECT_FALSE(m->uo_next->ib_enabled());
    shot(m, QStringLiteral("main-kind%1").arg(kind));

    // Switch by the list, then by next and prior.
    TreeView::TreeViewItem first;
    list()->getItem(list()->childHandles(0).at(0), first);
    list()->selectItem(list()->childHandles(0).at(0));
    EXPECT_EQ(current(m), first.data.toString().trimmed());
    m->nextClicked();
    EXPECT_EQ(current(m), second);
    EXPECT_EQ(selectedListId(), second);
    m->priorClicked();
    EXPECT_EQ(current(m), first.data.toString().trimmed());
    EXPECT_EQ(selectedListId(), first.data.toString());

    // Delete the first: the second is current, one item left.
    ui::script::pushAnswer(1);
    m->deleteClicked();
    EXPECT_EQ(current(m), second);
    EXPECT_EQ(labels(m), QStringList{QStringLiteral("第二个项目")});
    EXPECT_EQ(m->uo_container->st_xmnum->text(), QStringLiteral("项数:1"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM T_XM_BASEINFO2005")), 1);
    EXPECT_EQ(ui::script::boxes().size(), 1) << boxTexts().join(u'\n').toStdString(); // the warning only

    // A restart shows the same projects.
    closeMain();
    m = openMain();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(labels(m), QStringList{QStringLiteral("第二个项目")});
    EXPECT_EQ(m->uo_container->st_xmnum->text(), QStringLiteral("项数:1"));
    EXPECT_EQ(current(m), second);
    EXPECT_EQ(selectedListId(), second);
}

// The guide, opened by the section tree before the pages, lies in the page
// area as they do: inside the main window, at their place (it lay under the
// main window, at the screen's corner, never seen).
TEST_P(MainWindowTest, TheGuideLiesInThePageAreaLikeThePages)
{
    start(GetParam());
    w_xm_main *m = openMain();
    ASSERT_NE(m, nullptr);
    Window *guide = windows::var<w_guide>();
    ASSERT_NE(guide, nullptr);
    Window *base = windows::find(QStringLiteral("w_baseinfo"));
    ASSERT_NE(base, nullptr);
    for (Window *w : {guide, base}) {
        EXPECT_EQ(w->parentWidget(), m);
        EXPECT_FALSE(w->isWindow());
        EXPECT_TRUE(w->isInsideOwner());
    }
    EXPECT_EQ(guide->geometry(), base->geometry());
}

// What an import run asks of the main window once it is done: the count,
// and the buttons that need a project once the year has one.
TEST_P(MainWindowTest, AfterAnImportTheCountAndTheProjectButtons)
{
    start(GetParam());
    w_xm_main *m = openMain();
    ASSERT_NE(m, nullptr);
    const QList<PictureButton *> needProject{m->uo_report, m->uo_scatter, m->uo_edit, m->uo_delete};
    for (PictureButton *b : needProject)
        b->of_enable(false);
    auto *calls = shell::offered<shell::MainWindowCalls>(m);
    ASSERT_NE(calls, nullptr);
    calls->afterImport(0);
    EXPECT_EQ(m->uo_container->st_xmnum->text(), QStringLiteral("项目数: 0"));
    for (PictureButton *b : needProject)
        EXPECT_FALSE(b->ib_enabled()) << b->objectName().toStdString();
    calls->afterImport(3);
    EXPECT_EQ(m->uo_container->st_xmnum->text(), QStringLiteral("项目数: 3"));
    for (PictureButton *b : needProject)
        EXPECT_TRUE(b->ib_enabled()) << b->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Kinds, MainWindowTest, ::testing::Values(1, 5), testsupport::KindName());
