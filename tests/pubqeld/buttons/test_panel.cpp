// The framed panel: the group boxes follow the panel's size, open at the top.

#include "support/fixture.h"

#include "pubqeld/buttons/uo_win_base.h"

namespace {

class FramedPanelTest : public TessalyTest
{};

// A pane that replaces the panel's layout with its own.
class Pane : public uo_win_base
{
public:
    using uo_win_base::resize;
    void resize() override { ++ownRuns; }
    int ownRuns = 0;
};

} // namespace

TEST_F(FramedPanelTest, BoxesFollowThePanelsSize)
{
    uo_win_base panel;
    ASSERT_EQ(panel.Control(), (QList<QWidget *>{panel.gb_1, panel.gb_2}));
    const int bandHeight = panel.gb_1->Height();
    const int x1 = panel.gb_1->X(), x2 = panel.gb_2->X();

    panel.Resize(400, 300);
    EXPECT_EQ(panel.gb_1->Y(), -20);
    EXPECT_EQ(panel.gb_2->Y(), -20);
    EXPECT_EQ(panel.gb_1->Width(), 390);
    EXPECT_EQ(panel.gb_2->Width(), 390);
    EXPECT_EQ(panel.gb_2->Height(), 300);
    EXPECT_EQ(panel.gb_1->Height(), bandHeight);

    panel.Resize(520, 300);
    EXPECT_EQ(panel.gb_1->Width(), 510);
    EXPECT_EQ(panel.gb_2->Width(), 510);
    EXPECT_EQ(panel.gb_1->X(), x1);
    EXPECT_EQ(panel.gb_2->X(), x2);
    // The top border of both boxes lies above the panel: the frame is open there.
    EXPECT_LT(panel.gb_1->geometry().top(), 0);
}

TEST_F(FramedPanelTest, TriggerResizeRunsTheDescendantsLayout)
{
    Pane pane;
    pane.Resize(400, 300);
    const int runs = pane.ownRuns;
    EXPECT_GE(runs, 1);
    pane.ue_triggerresize();
    EXPECT_EQ(pane.ownRuns, runs + 1);
    // The panel's own layout did not run.
    EXPECT_EQ(pane.gb_1->Width(), 0);
}

TEST_F(FramedPanelTest, SizedByQtTheUnitsFollow)
{
    uo_win_base panel;
    panel.resize(175, 75); // pixels: 800 by 300 units
    panel.show();
    EXPECT_EQ(panel.Width(), 800);
    EXPECT_EQ(panel.Height(), 300);
    EXPECT_EQ(panel.gb_1->Width(), 790);
}
