// The ancestor window: splitting a layout-ratio tag, and recording the tags
// of the controls by kind.

#include "support/fixture.h"

#include "platform/core/runtime.h"
#include "platform/core/units.h"
#include "pubqeld/buttons/controls.h"
#include "pubqeld/buttons/picbtn.h"
#include "zorvan/mainwindow/w_ancestor.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Written into all four out-parameters before a split, so a part the split leaves alone is told
// apart from one it sets to null or empty.
const QString kUnchanged = QStringLiteral("unchanged");

// One row of the split table: the tag given and the four parts expected, in x, y, w, h order.
struct SplitCase
{
    QString tag;
    QStringList expected; // four values; a null QString is null
};

// QString compares a null string equal to an empty one, so the cases also check isNull to keep the
// two apart.
QString null()
{
    return QString();
}
QString empty()
{
    return QLatin1String("");
}

// A window whose workspace size the test chooses, in layout units.
class Workspace : public w_ancestor
{
public:
    // Fixes what the ratios are divided by, so each tag below is a known quotient.
    Workspace(int w, int h) : m_w(w), m_h(h) {}
    int WorkSpaceWidth() const override { return m_w; }
    int WorkSpaceHeight() const override { return m_h; }
    // Runs the window's open handling, which writes the same tags as ue_position; at a zero
    // workspace it routes the error rather than throwing it.
    void open() { openWindow(); }

private:
    int m_w, m_h;
};

// Places a widget at a position and size given in layout units.
template <class W>
W *placed(QWidget *parent, int x, int y, int w, int h)
{
    auto *c = new W(parent);
    c->setGeometry(units::xToPixels(x), units::yToPixels(y), units::xToPixels(w), units::yToPixels(h));
    return c;
}

QString tag(const QWidget *w)
{
    return w->property("tag").toString();
}

} // namespace

class AncestorTest : public TessalyTest
{};

TEST_F(AncestorTest, SplitTagFollowsTheTable)
{
    const SplitCase cases[] = {
        {QStringLiteral("0.1/0.25/0.5/0.042"), {"0.1", "0.25", "0.5", "0.042"}},
        {QStringLiteral("a/b"), {"a", "b", null(), null()}},
        {QStringLiteral("a/b/c/d/e"), {"a", "b", "c", "d"}},
        {QStringLiteral("a/b/"), {"a", "b", null(), null()}},
        {QStringLiteral("a/b/  "), {"a", "b", null(), null()}},
        {QStringLiteral("/b"), {empty(), "b", null(), null()}},
        {QStringLiteral("a//c"), {"a", empty(), "c", null()}},
        {QStringLiteral(" a / b "), {" a ", " b ", null(), null()}},
        {QStringLiteral("   "), {null(), null(), null(), null()}},
        // Only the space is blank: a tab is a piece.
        {QStringLiteral("a/\t"), {"a", "\t", null(), null()}},
    };
    for (const SplitCase &c : cases) {
        QString x = kUnchanged, y = kUnchanged, w = kUnchanged, h = kUnchanged;
        w_ancestor::wf_splittag(c.tag, x, y, w, h);
        const QString got[] = {x, y, w, h};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(got[i], c.expected[i]) << c.tag.toStdString() << " part " << i;
            // The first check cannot tell null from empty; this one can, which the "/b" and "a//c"
            // rows rely on.
            EXPECT_EQ(got[i].isNull(), c.expected[i].isNull()) << c.tag.toStdString() << " part " << i;
        }
    }
    // A null tag and an empty tag both leave all four out-parameters untouched, unlike a tag of
    // spaces, which sets all four to null.
    for (const QString &t : {QString(), empty()}) {
        QString x = kUnchanged, y = kUnchanged, w = kUnchanged, h = kUnchanged;
        w_ancestor::wf_splittag(t, x, y, w, h);
        EXPECT_EQ(QStringList({x, y, w, h}), QStringList({kUnchanged, kUnchanged, kUnchanged, kUnchanged}));
    }
}

TEST_F(AncestorTest, OpenWritesRatiosOfHandledKindsAndSkipsOthers)
{
    // Sizes chosen so that units and pixels convert exactly.
    Workspace win(3200, 2000);
    // Worked ratios against 3200 by 2000: x 320/3200 = 0.1, y 200/2000 = 0.1, width 1600/3200 =
    // 0.5, height 400/2000 = 0.2, replacing the old tag.
    auto *picture = placed<QLabel>(&win, 320, 200, 1600, 400);
    picture->setProperty("picture", true);
    picture->setProperty("tag", QStringLiteral("old text"));
    auto *text = placed<QLabel>(&win, 0, 0, 320, 200);
    auto *button = new uo_picbtn(&win);
    // Left of the workspace and twice its width: -320/3200 = -0.1, 1000/2000 = 0.5, 6400/3200 = 2,
    // and no ratio is clamped.
    button->Move(-320, 1000);
    button->Resize(6400, 200);
    // A line's tag holds its end point, not a size: begin 320/3200 and 200/2000 give 0.1 and 0.1,
    // end 1600/3200 and 200/2000 give 0.5 and 0.1.
    auto *line = new buttons::ButtonLine(&win, 0);
    line->setBeginX(320);
    line->setBeginY(200);
    line->setEndX(1600);
    line->setEndY(200);
    auto *rectangle = placed<QFrame>(&win, 32, 40, 32, 40);
    rectangle->setProperty("tag", QStringLiteral("kept"));
    auto *tab = placed<QTabWidget>(&win, 1600, 1000, 1600, 1000);
    // A control on the tab widget rather than directly on the window keeps its tag, while the tab
    // widget itself gets ratios.
    auto *onPage = new QPushButton(tab);
    onPage->setProperty("tag", QStringLiteral("inside"));
    // x 3200 is the full workspace width, so its ratio is 1.
    auto *command = placed<QPushButton>(&win, 3200, 0, 320, 200);

    win.open();
    EXPECT_EQ(tag(picture), QStringLiteral("0.1/0.1/0.5/0.2"));
    EXPECT_EQ(tag(text), QStringLiteral("0/0/0.1/0.1"));
    EXPECT_EQ(tag(line), QStringLiteral("0.1/0.1/0.5/0.1"));
    // Partly outside the workspace: the ratios as computed.
    EXPECT_EQ(tag(button), QStringLiteral("-0.1/0.5/2/0.1"));
    EXPECT_EQ(tag(rectangle), QStringLiteral("kept"));
    EXPECT_EQ(tag(tab), QStringLiteral("0.5/0.5/0.5/0.5"));
    EXPECT_EQ(tag(onPage), QStringLiteral("inside"));
    EXPECT_EQ(tag(command), QStringLiteral("1/0/0.1/0.1"));

    // Twice with nothing moved gives the same tags.
    const QString before = tag(picture) + tag(line) + tag(button);
    win.ue_position();
    EXPECT_EQ(tag(picture) + tag(line) + tag(button), before);
}

TEST_F(AncestorTest, WorkedExampleRoundsToThreeDecimals)
{
    // Worked rounding: 30/900 = 0.0333 gives 0.033, 100/600 = 0.1667 gives 0.167, 600/900 = 0.6667
    // gives 0.667, 56/600 = 0.0933 gives 0.093.
    Workspace win(900, 600);
    auto *picture = new buttons::ButtonPicture(&win);
    picture->setX(30);
    picture->setY(100);
    picture->setWidth(600);
    picture->setHeight(56);
    // The fourth value is the end y, 100/600 = 0.167, not a height.
    auto *line = new buttons::ButtonLine(&win, 0);
    line->setBeginX(30);
    line->setBeginY(100);
    line->setEndX(600);
    line->setEndY(100);
    win.ue_position();
    EXPECT_EQ(tag(picture), QStringLiteral("0.033/0.167/0.667/0.093"));
    EXPECT_EQ(tag(line), QStringLiteral("0.033/0.167/0.667/0.167"));
}

TEST_F(AncestorTest, ZeroWorkspaceRaisesDivisionByZeroAtTheFirstHandledControl)
{
    for (const auto &[w, h] : {std::pair{0, 600}, std::pair{900, 0}}) {
        Workspace win(w, h);
        auto *rectangle = placed<QFrame>(&win, 10, 10, 10, 10);
        rectangle->setProperty("tag", QStringLiteral("kept"));
        auto *first = placed<QPushButton>(&win, 30, 100, 600, 56);
        first->setProperty("tag", QStringLiteral("old"));
        auto *second = placed<QPushButton>(&win, 30, 100, 600, 56);
        // The error comes at first before its tag is written, so it keeps "old", second is never
        // reached and has no tag, and the unhandled rectangle raises nothing.
        try {
            win.ue_position();
            ADD_FAILURE() << "no error for a workspace of " << w << " by " << h;
        } catch (const RuntimeError &e) {
            EXPECT_EQ(e.number(), int(RuntimeErrorCode::DivideByZero));
        }
        EXPECT_EQ(tag(first), QStringLiteral("old"));
        EXPECT_TRUE(tag(second).isEmpty());
        EXPECT_EQ(tag(rectangle), QStringLiteral("kept"));
    }
    // Through the open event the error is routed and the program goes on.
    Workspace win(0, 0);
    placed<QPushButton>(&win, 30, 100, 600, 56);
    win.open();
    EXPECT_EQ(error.Number, int(RuntimeErrorCode::DivideByZero));
}

TEST_F(AncestorTest, EmptyWindowChangesNothing)
{
    // With no controls there is nothing to divide, so even a zero workspace raises nothing.
    Workspace win(900, 600);
    EXPECT_NO_THROW(win.ue_position());
    Workspace zero(0, 0);
    EXPECT_NO_THROW(zero.ue_position());
}
