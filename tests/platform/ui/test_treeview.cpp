// The tree-view stand-in: handles, item operations and when selectionchanged runs.

#include "support/fixture.h"

#include "platform/ui/treeview.h"

#include <QStyledItemDelegate>
#include <QTest>

namespace {

class RecordingTree : public TreeView
{
public:
    QList<QPair<long, long>> events;
    std::function<void(long)> onSelect;

protected:
    void selectionchanged(long oldhandle, long newhandle) override
    {
        events.append({oldhandle, newhandle});
        if (onSelect)
            onSelect(newhandle);
    }
};

class PaintCountingTree : public TreeView
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *e) override
    {
        ++paints;
        TreeView::paintEvent(e);
    }
};

TreeView::TreeViewItem item(const QString &label, const QString &data = QString())
{
    TreeView::TreeViewItem i;
    i.label = label;
    i.data = data;
    return i;
}

QStringList labels(const TreeView &t, long parent = 0)
{
    QStringList out;
    for (long h : t.childHandles(parent)) {
        TreeView::TreeViewItem i;
        t.getItem(h, i);
        out << i.label;
    }
    return out;
}

} // namespace

using TreeViewTest = TessalyTest;

TEST_F(TreeViewTest, InsertFindAndRead)
{
    RecordingTree t;
    EXPECT_EQ(t.findItem(TreeView::Navigation::RootTreeItem, 0), -1);
    const long a = t.insertItemLast(0, item(QStringLiteral("一、A"), QStringLiteral("BaseInfo")));
    const long b = t.insertItemLast(0, item(QStringLiteral("二、B")));
    const long b1 = t.insertItemLast(b, item(QStringLiteral("1. x")));
    const long c = t.insertItem(0, a, item(QStringLiteral("插入")));
    const long f = t.insertItemFirst(0, item(QStringLiteral("首")));
    EXPECT_EQ(t.insertItemLast(999, item(QStringLiteral("x"))), -1);
    EXPECT_EQ(t.insertItem(0, 999, item(QStringLiteral("x"))), -1);
    for (long h : {a, b, b1, c, f})
        EXPECT_GT(h, 0);
    EXPECT_EQ(labels(t), (QStringList{QStringLiteral("首"), QStringLiteral("一、A"), QStringLiteral("插入"),
                                      QStringLiteral("二、B")}));
    EXPECT_EQ(t.findItem(TreeView::Navigation::RootTreeItem, 0), f);
    EXPECT_EQ(t.findItem(TreeView::Navigation::NextTreeItem, a), c);
    EXPECT_EQ(t.findItem(TreeView::Navigation::NextTreeItem, b), -1);
    EXPECT_EQ(t.findItem(TreeView::Navigation::PreviousTreeItem, a), f);
    EXPECT_EQ(t.findItem(TreeView::Navigation::PreviousTreeItem, f), -1);
    EXPECT_EQ(t.findItem(TreeView::Navigation::ParentTreeItem, b1), b);
    EXPECT_EQ(t.findItem(TreeView::Navigation::ChildTreeItem, b), b1);
    EXPECT_EQ(t.findItem(TreeView::Navigation::CurrentTreeItem, 0), -1);

    TreeView::TreeViewItem i;
    ASSERT_EQ(t.getItem(a, i), 1);
    EXPECT_EQ(i.data.toString(), QStringLiteral("BaseInfo"));
    EXPECT_EQ(i.level, 1);
    ASSERT_EQ(t.getItem(b1, i), 1);
    EXPECT_EQ(i.level, 2);
    EXPECT_EQ(t.getItem(12345, i), -1);

    // A null label stays null, an empty one empty.
    const long n = t.insertItemLast(0, item(QString()));
    const long e = t.insertItemLast(0, item(QStringLiteral("")));
    t.getItem(n, i);
    EXPECT_TRUE(i.label.isNull());
    t.getItem(e, i);
    EXPECT_FALSE(i.label.isNull());
    EXPECT_TRUE(i.label.isEmpty());

    // SetItem writes label, data and the children flag.
    i.label = QStringLiteral("新");
    i.data = QStringLiteral("k");
    i.children = true;
    ASSERT_EQ(t.setItem(e, i), 1);
    TreeView::TreeViewItem back;
    t.getItem(e, back);
    EXPECT_EQ(back.label, QStringLiteral("新"));
    EXPECT_EQ(back.data.toString(), QStringLiteral("k"));
    EXPECT_TRUE(back.children);
}

TEST_F(TreeViewTest, ManyItemsAtOnceKeepTheirOrderAndHandles)
{
    TreeView t;
    const long first = t.insertItemLast(0, item(QStringLiteral("a")));
    const QList<long> hs =
        t.insertItemsLast(0, {item(QStringLiteral("b"), QStringLiteral("1")), item(QString(), QStringLiteral("2"))});
    ASSERT_EQ(hs.size(), 2);
    EXPECT_EQ(t.childHandles(0), (QList<long>{first, hs[0], hs[1]}));
    TreeView::TreeViewItem i;
    ASSERT_EQ(t.getItem(hs[1], i), 1);
    EXPECT_TRUE(i.label.isNull());
    EXPECT_EQ(i.data.toString(), QStringLiteral("2"));
    EXPECT_TRUE(t.insertItemsLast(999, {item(QStringLiteral("x"))}).isEmpty());
}

// Finding an item by its data follows every way an item comes, changes and
// goes: one or many inserted, SetItem, deleted with its parent or through
// Qt's own item API; of several with the same data the earliest inserted.
TEST_F(TreeViewTest, FindByDataFollowsInsertsChangesAndDeletes)
{
    TreeView t;
    const long a = t.insertItemLast(0, item(QStringLiteral("a"), QStringLiteral("P1")));
    const QList<long> many = t.insertItemsLast(
        0, {item(QStringLiteral("b"), QStringLiteral("P2")), item(QStringLiteral("c"), QStringLiteral("P3"))});
    const long child = t.insertItemLast(many[1], item(QStringLiteral("c1"), QStringLiteral("C")));
    const long twin = t.insertItemFirst(0, item(QStringLiteral("a2"), QStringLiteral("P1")));
    EXPECT_EQ(t.findItemByData(QStringLiteral("P1")), a);
    EXPECT_EQ(t.findItemByData(QStringLiteral("P2")), many[0]);
    EXPECT_EQ(t.findItemByData(QStringLiteral("C")), child);
    EXPECT_EQ(t.findItemByData(QStringLiteral("p1")), -1);

    TreeView::TreeViewItem i;
    t.getItem(many[0], i);
    i.data = QStringLiteral("P9");
    t.setItem(many[0], i);
    EXPECT_EQ(t.findItemByData(QStringLiteral("P2")), -1);
    EXPECT_EQ(t.findItemByData(QStringLiteral("P9")), many[0]);

    t.deleteItem(a);
    EXPECT_EQ(t.findItemByData(QStringLiteral("P1")), twin);
    t.deleteItem(many[1]);
    EXPECT_EQ(t.findItemByData(QStringLiteral("P3")), -1);
    EXPECT_EQ(t.findItemByData(QStringLiteral("C")), -1);
    delete t.itemOf(twin);
    EXPECT_EQ(t.findItemByData(QStringLiteral("P1")), -1);
    t.deleteItem(0);
    EXPECT_EQ(t.findItemByData(QStringLiteral("P9")), -1);
}

TEST_F(TreeViewTest, SortedInsertionByLabel)
{
    TreeView t;
    const long chapter = t.insertItemLast(0, item(QStringLiteral("六、主要完成人情况")));
    for (const char *l : {"12 王", " 3 张", "10 李", " 1 赵", " 9 钱"})
        t.insertItemSort(chapter, item(QString::fromUtf8(l)));
    EXPECT_EQ(labels(t, chapter),
              (QStringList{QStringLiteral(" 1 赵"), QStringLiteral(" 3 张"), QStringLiteral(" 9 钱"),
                           QStringLiteral("10 李"), QStringLiteral("12 王")}));
}

// The event runs on every change of the selected item, never for the item
// already selected; deleting the selected item leaves none selected.
TEST_F(TreeViewTest, SelectionChangedRules)
{
    RecordingTree t;
    const long a = t.insertItemLast(0, item(QStringLiteral("a")));
    const long b = t.insertItemLast(0, item(QStringLiteral("b")));
    const long b1 = t.insertItemLast(b, item(QStringLiteral("b1")));
    const long c = t.insertItemLast(0, item(QStringLiteral("c")));

    EXPECT_EQ(t.selectItem(a), 1);
    EXPECT_EQ(t.selectItem(a), 1); // already selected: nothing
    EXPECT_EQ(t.selectItem(b1), 1);
    EXPECT_EQ(t.selectItem(777), -1);
    EXPECT_EQ(t.events, (QList<QPair<long, long>>{{0, a}, {a, b1}}));
    EXPECT_EQ(t.findItem(TreeView::Navigation::CurrentTreeItem, 0), b1);

    // Deleting an item that is not selected (nor holds it): no event.
    t.events.clear();
    t.deleteItem(c);
    EXPECT_TRUE(t.events.isEmpty());
    // Deleting the parent of the selected item: one event, nothing selected.
    t.deleteItem(b);
    EXPECT_EQ(t.events, (QList<QPair<long, long>>{{b1, 0}}));
    EXPECT_EQ(t.selectedHandle(), 0);
    TreeView::TreeViewItem i;
    EXPECT_EQ(t.getItem(b1, i), -1); // dead handle

    // A user's click raises it too.
    t.events.clear();
    QTreeWidgetItem *w = t.itemOf(a);
    t.setCurrentItem(w);
    EXPECT_EQ(t.events, (QList<QPair<long, long>>{{0, a}}));

    // DeleteItem(0) removes everything; handles are never reused.
    t.events.clear();
    EXPECT_EQ(t.deleteItem(0), 1);
    EXPECT_EQ(t.events, (QList<QPair<long, long>>{{a, 0}}));
    EXPECT_EQ(t.findItem(TreeView::Navigation::RootTreeItem, 0), -1);
    EXPECT_GT(t.insertItemLast(0, item(QStringLiteral("n"))), c);
}

// The handler may select again from inside the event (the project list does):
// each change is one event, nested, and the last selection stands.
TEST_F(TreeViewTest, NestedSelectionFromTheHandler)
{
    RecordingTree t;
    const long a = t.insertItemLast(0, item(QStringLiteral("a")));
    const long b = t.insertItemLast(0, item(QStringLiteral("b")));
    t.onSelect = [&](long h) {
        if (h == b)
            t.selectItem(a);
    };
    t.selectItem(b);
    EXPECT_EQ(t.events, (QList<QPair<long, long>>{{0, b}, {b, a}}));
    EXPECT_EQ(t.selectedHandle(), a);
}

// Redraw off holds the tree's paints back; turned on again, a tree that was
// asked to paint meanwhile is painted whole, one that was not stays as it is
// (switching projects turns it off and on around every opening).
TEST_F(TreeViewTest, RedrawOffHoldsPaintsBack)
{
    PaintCountingTree t;
    t.resize(200, 200);
    const long a = t.insertItemLast(0, item(QStringLiteral("a")));
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    QCoreApplication::processEvents();

    t.paints = 0;
    t.setRedraw(false);
    t.setItem(a, item(QStringLiteral("changed")));
    t.viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_EQ(t.paints, 0);
    t.setRedraw(true);
    QCoreApplication::processEvents();
    EXPECT_GE(t.paints, 1);

    t.paints = 0;
    t.setRedraw(false);
    t.setRedraw(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(t.paints, 0);
}

// A click on an item highlights it before the event runs (whatever the event
// paints, a wait window's first paint included, shows the chosen item), and
// an item the handler selects instead stays the one highlighted.
TEST_F(TreeViewTest, AClickedItemIsHighlightedWhenItsEventRuns)
{
    RecordingTree t;
    t.resize(200, 200);
    const long a = t.insertItemLast(0, item(QStringLiteral("a")));
    const long b = t.insertItemLast(0, item(QStringLiteral("b")));
    const long c = t.insertItemLast(0, item(QStringLiteral("c")));
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    t.selectItem(a);
    const auto highlighted = [&] {
        QList<long> out;
        for (long h : {a, b, c})
            if (t.itemOf(h)->isSelected())
                out << h;
        return out;
    };
    const auto click = [&](long h) {
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, t.visualItemRect(t.itemOf(h)).center());
    };

    QList<QList<long>> seen;
    t.onSelect = [&](long) { seen << highlighted(); };
    click(b);
    EXPECT_EQ(seen, (QList<QList<long>>{{b}}));
    EXPECT_EQ(highlighted(), (QList<long>{b}));

    // The handler refuses the change and selects the current item again.
    t.onSelect = [&](long h) {
        if (h == c)
            t.selectItem(b);
    };
    click(c);
    EXPECT_EQ(t.selectedHandle(), b);
    EXPECT_EQ(highlighted(), (QList<long>{b}));
    EXPECT_EQ(t.currentItem(), t.itemOf(b));
}

// Items are drawn from kept pictures: the tree looks exactly as the style
// draws it, the selected and the current item, a label cut short with its
// ellipsis and a label changed since its last paint included.
TEST_F(TreeViewTest, KeptItemPicturesDrawWhatTheStyleDraws)
{
    RecordingTree t;
    t.resize(160, 160);
    const long a = t.insertItemLast(0, item(QStringLiteral("一、项目基本情况")));
    const long b = t.insertItemLast(0, item(QStringLiteral("二、主要完成人情况(2)")));
    t.insertItemLast(b, item(QStringLiteral("1 张三")));
    const long b2 = t.insertItemLast(b, item(QStringLiteral("2 李四")));
    t.insertItemLast(0, item(QStringLiteral("第1项1行4栏本项目针对关键技术问题开展了长期的研究")));
    t.expandItem(b);
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    t.selectItem(b2);

    const auto styleDrawn = [&] {
        QAbstractItemDelegate *kept = t.itemDelegate();
        QStyledItemDelegate plain;
        t.setItemDelegate(&plain);
        const QImage image = t.viewport()->grab().toImage();
        t.setItemDelegate(kept);
        return image;
    };
    const QImage expected = styleDrawn();
    EXPECT_EQ(t.viewport()->grab().toImage(), expected); // pictures made
    EXPECT_EQ(t.viewport()->grab().toImage(), expected); // pictures drawn again

    t.setItem(a, item(QStringLiteral("一、项目基本情况(1)")));
    t.selectItem(a);
    const QImage changed = styleDrawn();
    EXPECT_NE(changed, expected);
    EXPECT_EQ(t.viewport()->grab().toImage(), changed);

    // The focus gained, lost and gained again: an item not selected keeps one
    // picture, which is what the style draws either way.
    t.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t));
    for (const bool focus : {true, false, true}) {
        if (focus)
            t.setFocus();
        else
            t.clearFocus();
        ASSERT_EQ(t.hasFocus(), focus);
        const QImage drawn = t.viewport()->grab().toImage();
        EXPECT_EQ(drawn, styleDrawn()) << "focus " << focus;
    }
}
