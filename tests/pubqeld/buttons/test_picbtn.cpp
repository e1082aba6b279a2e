// The picture buttons without a screen: model, layout, states and enabling,
// set-up, and the mouse state machine driven through its handlers.

#include "buttontest.h"
#include "support/fixture.h"

#include "platform/ui/capture.h"
#include "pubqeld/buttons/picbtn.h"

#include <memory>

using buttons::RGB;
using buttontest::border;
using buttontest::flush;

namespace {

enum class Kind { Pic, Gray, Blue };

std::unique_ptr<PictureButton> make(Kind k)
{
    switch (k) {
    case Kind::Gray:
        return std::make_unique<uo_graypicbtn>();
    case Kind::Blue:
        return std::make_unique<uo_bluepicbtn>();
    default:
        return std::make_unique<uo_picbtn>();
    }
}

class PicBtnTest : public TessalyTest
{
protected:
    void TearDown() override
    {
        ui::releaseCapture();
        TessalyTest::TearDown();
    }
};

} // namespace

TEST_F(PicBtnTest, CreationHoldsSixControlsAndStartsAway)
{
    uo_picbtn b;
    const QList<QWidget *> c = b.Control();
    ASSERT_EQ(c.size(), 6);
    EXPECT_EQ(c[0], b.p_btnpic);
    EXPECT_EQ(c[1], b.st_name);
    EXPECT_EQ(c[2], b.ln_top);
    EXPECT_EQ(c[3], b.ln_bottom);
    EXPECT_EQ(c[4], b.ln_left);
    EXPECT_EQ(c[5], b.ln_right);
    const auto &v = b.vars();
    EXPECT_EQ(v.ii_state, 0);
    EXPECT_FALSE(v.ib_toggle || v.ib_down || v.ib_overbutton || v.ib_overpicture || v.ib_overcaption);
    EXPECT_EQ(border(b), 0);
    EXPECT_EQ(v.il_handle, &b);
    // Light top edge, dark bottom edge, as the lines were created.
    EXPECT_EQ(v.il_lightcolor, b.ln_top->LineColor());
    EXPECT_EQ(v.il_shadowcolor, b.ln_bottom->LineColor());
    EXPECT_NE(v.il_lightcolor, v.il_shadowcolor);
}

struct LayoutCase
{
    Kind kind;
    stru_btnframe frame;
    int top[4], left[4], bottom[4], right[4];
    int pic[4];     // X, Y, Width, Height
    int caption[3]; // X, Y, Width
};

TEST_F(PicBtnTest, LayoutOfA400By100Button)
{
    const LayoutCase cases[] = {
        {Kind::Pic,
         {5, 5, 395, 95},
         {5, 5, 395, 5},
         {5, 5, 5, 95},
         {9, 95, 399, 95},
         {395, 5, 395, 95},
         {25, 15, 86, 75},
         {121, 23, 269}},
        {Kind::Gray,
         {8, 5, 392, 95},
         {8, 5, 392, 5},
         {8, 5, 8, 95},
         {12, 95, 396, 95},
         {392, 5, 392, 95},
         {16, 13, 86, 75},
         {112, 27, 272}},
        {Kind::Blue,
         {5, 5, 395, 95},
         {5, 5, 395, 5},
         {5, 5, 5, 95},
         {9, 95, 399, 95},
         {395, 5, 395, 95},
         {13, 13, 86, 75},
         {109, 27, 281}},
    };
    auto line = [](const buttons::ButtonLine *l) {
        return std::vector<int>{l->BeginX(), l->BeginY(), l->EndX(), l->EndY()};
    };
    for (const LayoutCase &c : cases) {
        auto b = make(c.kind);
        ASSERT_EQ(b->st_name->Height(), 64);
        b->Resize(400, 100);
        SCOPED_TRACE(b->objectName().toStdString());
        const auto &v = b->vars();
        EXPECT_EQ(v.istr_frame.left, c.frame.left);
        EXPECT_EQ(v.istr_frame.top, c.frame.top);
        EXPECT_EQ(v.istr_frame.right, c.frame.right);
        EXPECT_EQ(v.istr_frame.bottom, c.frame.bottom);
        EXPECT_EQ(line(b->ln_top), std::vector<int>(c.top, c.top + 4));
        EXPECT_EQ(line(b->ln_left), std::vector<int>(c.left, c.left + 4));
        EXPECT_EQ(line(b->ln_bottom), std::vector<int>(c.bottom, c.bottom + 4));
        EXPECT_EQ(line(b->ln_right), std::vector<int>(c.right, c.right + 4));
        EXPECT_EQ((std::vector<int>{b->p_btnpic->X(), b->p_btnpic->Y(), b->p_btnpic->Width(), b->p_btnpic->Height()}),
                  std::vector<int>(c.pic, c.pic + 4));
        EXPECT_EQ((std::vector<int>{b->st_name->X(), b->st_name->Y(), b->st_name->Width()}),
                  std::vector<int>(c.caption, c.caption + 3));
        EXPECT_EQ(b->st_name->Height(), 64);
        EXPECT_EQ((std::vector<int>{v.il_picx, v.il_picy, v.il_textx, v.il_texty}),
                  (std::vector<int>{c.pic[0], c.pic[1], c.caption[0], c.caption[1]}));
    }
}

TEST_F(PicBtnTest, LayoutClampsNothing)
{
    uo_picbtn b;
    // 25 high: a picture of no size, the caption 10 right of its X.
    b.Resize(400, 25);
    EXPECT_EQ(b.p_btnpic->Height(), 0);
    EXPECT_EQ(b.p_btnpic->Width(), 0);
    EXPECT_EQ(b.st_name->X(), b.p_btnpic->X() + 10);
    // Lower: negative sizes; the caption (64 high) reaches above the button.
    b.Resize(400, 21);
    EXPECT_EQ(b.p_btnpic->Height(), -4);
    EXPECT_LT(b.p_btnpic->Width(), 0);
    EXPECT_EQ(b.st_name->Y(), (21 - 64) / 2 + 5);
    // Narrow: the caption's width is zero or less.
    b.Resize(120, 100);
    EXPECT_LE(b.st_name->Width(), 0);
    // An odd difference of heights has a half, made whole within one unit.
    b.Resize(400, 101);
    EXPECT_NEAR(b.st_name->Y(), 18.5 + 5, 0.5);
    // The layout keeps nothing of the run before it.
    b.Resize(400, 100);
    EXPECT_EQ(b.vars().il_texty, 23);
    EXPECT_EQ(b.p_btnpic->Width(), 86);
}

TEST_F(PicBtnTest, ResizeWhilePressedPlacesAtNewRestPositions)
{
    uo_picbtn b;
    b.Resize(400, 100);
    b.of_drawborder(2);
    const qint64 topColor = b.ln_top->LineColor();
    b.Resize(400, 140);
    EXPECT_EQ(b.p_btnpic->X(), b.vars().il_picx);
    EXPECT_EQ(b.p_btnpic->Y(), b.vars().il_picy);
    EXPECT_EQ(b.st_name->Y(), b.vars().il_texty);
    EXPECT_EQ(b.ln_top->LineColor(), topColor);
    EXPECT_TRUE(b.ln_top->Visible());
}

TEST_F(PicBtnTest, BordersPlaceAbsolutelyAndSwapColours)
{
    uo_picbtn b;
    b.Resize(400, 100);
    const auto &v = b.vars();
    b.of_drawborder(2);
    b.of_drawborder(2);
    EXPECT_EQ(border(b), 2);
    EXPECT_EQ(b.p_btnpic->X(), v.il_picx + 4);
    EXPECT_EQ(b.p_btnpic->Y(), v.il_picy + 4);
    EXPECT_EQ(b.st_name->X(), v.il_textx + 4);
    EXPECT_EQ(b.st_name->Y(), v.il_texty + 4);
    b.of_drawborder(1);
    EXPECT_EQ(border(b), 1);
    EXPECT_EQ(b.ln_left->LineColor(), v.il_lightcolor);
    EXPECT_EQ(b.ln_right->LineColor(), v.il_shadowcolor);
    EXPECT_EQ(b.p_btnpic->X(), v.il_picx);
    EXPECT_EQ(b.st_name->Y(), v.il_texty);

    // Raised and sunken leave the background alone; flat restores it.
    b.setBackColor(RGB(1, 2, 3));
    b.st_name->setBackColor(RGB(1, 2, 3));
    b.of_drawborder(2);
    EXPECT_EQ(b.BackColor(), RGB(1, 2, 3));
    b.of_drawborder(0);
    EXPECT_EQ(border(b), 0);
    EXPECT_EQ(b.BackColor(), v.il_backcolor);
    EXPECT_EQ(b.st_name->BackColor(), v.il_backcolor);
    // Flat leaves the line colours as they were.
    EXPECT_EQ(b.ln_top->LineColor(), v.il_shadowcolor);
    // Unknown styles do nothing.
    b.of_drawborder(7);
    EXPECT_EQ(border(b), 0);
}

TEST_F(PicBtnTest, StatesChooseThePicture)
{
    uo_picbtn b;
    b.of_setbutton4(QStringLiteral("n.bmp"), QString(QLatin1String("")), QStringLiteral("d.bmp"), QStringLiteral("x"));
    b.of_setstate(1);
    EXPECT_EQ(b.p_btnpic->PictureName(), QStringLiteral("n.bmp")); // empty over name: the normal picture
    b.of_setstate(2);
    EXPECT_EQ(b.p_btnpic->PictureName(), QStringLiteral("d.bmp"));
    b.of_setstate(3);
    EXPECT_EQ(b.vars().ii_state, 3);
    EXPECT_EQ(b.p_btnpic->PictureName(), QStringLiteral("d.bmp"));
    // A new set-up re-applies state 3 and so still leaves the old picture.
    b.of_setpictures(QStringLiteral("a.bmp"), QStringLiteral("b.bmp"), QStringLiteral("c.bmp"));
    EXPECT_EQ(b.p_btnpic->PictureName(), QStringLiteral("d.bmp"));
}

TEST_F(PicBtnTest, SetUpStoresPicturesAndCaption)
{
    uo_picbtn b;
    b.of_setpicture(QStringLiteral("  ..\\pic\\base  "));
    EXPECT_EQ(b.vars().is_picnormal, QStringLiteral("..\\pic\\base_g.bmp"));
    EXPECT_EQ(b.vars().is_picover, QStringLiteral("..\\pic\\base_l.bmp"));
    EXPECT_EQ(b.vars().is_picdisabled, QStringLiteral("..\\pic\\base_d.bmp"));
    EXPECT_EQ(b.p_btnpic->PictureName(), QStringLiteral("..\\pic\\base_g.bmp"));
    b.of_setpicture(QString());
    EXPECT_TRUE(b.vars().is_picnormal.isNull() && b.vars().is_picover.isNull() && b.vars().is_picdisabled.isNull());

    b.of_setpictures(QStringLiteral("n.bmp"), QString(QLatin1String("")), QString(QLatin1String("")));
    EXPECT_EQ(b.vars().is_picover, QStringLiteral("n.bmp"));
    EXPECT_EQ(b.vars().is_picdisabled, QStringLiteral("n.bmp"));
    // Blanks only are trimmed to an empty name; no fall-back to the normal picture.
    b.of_setpictures(QStringLiteral("n.bmp"), QStringLiteral("   "), QString());
    EXPECT_TRUE(b.vars().is_picover.isEmpty());
    EXPECT_FALSE(b.vars().is_picover.isNull());
    EXPECT_TRUE(b.vars().is_picdisabled.isNull());

    // A set-up shows the picture of the current state at once.
    b.of_setstate(2);
    b.of_setbutton4(QStringLiteral("n2"), QStringLiteral("o2"), QStringLiteral("d2"), QStringLiteral("x"));
    EXPECT_EQ(b.p_btnpic->PictureName(), QStringLiteral("d2"));
    b.of_setstate(1);
    b.of_setbutton4(QStringLiteral("n3"), QStringLiteral("o3"), QStringLiteral("d3"), QStringLiteral("x"));
    EXPECT_EQ(b.p_btnpic->PictureName(), QStringLiteral("o3"));

    b.of_settext(QStringLiteral("  打印 推荐书  "));
    EXPECT_EQ(b.of_gettext(), QStringLiteral("打印 推荐书"));
    EXPECT_EQ(b.st_name->text(), QStringLiteral("打印 推荐书"));
    // Only blanks are trimmed.
    b.of_settext(QStringLiteral("\t帮助 "));
    EXPECT_EQ(b.of_gettext(), QStringLiteral("\t帮助"));
}

TEST_F(PicBtnTest, ToggleModeStaysAndToggleFlips)
{
    uo_picbtn b;
    b.of_toggle(); // not a toggle button: nothing, not even the border
    EXPECT_FALSE(b.ib_down());
    EXPECT_EQ(border(b), 0);

    b.of_settogglebutton4(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("导入"));
    EXPECT_TRUE(b.vars().ib_toggle);
    EXPECT_FALSE(b.ib_down());
    b.of_drawborder(2);
    b.of_toggle(); // goes down: the sunken border stays
    EXPECT_TRUE(b.ib_down());
    EXPECT_EQ(border(b), 2);
    b.of_settogglebutton4(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("导入"));
    EXPECT_TRUE(b.ib_down()); // a toggle set-up leaves the down state
    b.of_setbutton4(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("导入"));
    EXPECT_TRUE(b.vars().ib_toggle); // and toggle mode stays for good
    b.of_toggle();                   // comes up: raised
    EXPECT_FALSE(b.ib_down());
    EXPECT_EQ(border(b), 1);
}

TEST_F(PicBtnTest, EnablingPerVariant)
{
    for (Kind k : {Kind::Pic, Kind::Gray, Kind::Blue}) {
        auto b = make(k);
        SCOPED_TRACE(b->objectName().toStdString());
        b->of_settogglebutton4(QStringLiteral("n"), QStringLiteral("o"), QStringLiteral("d"), QStringLiteral("代码"));
        b->of_drawborder(2);
        b->of_toggle();
        ASSERT_TRUE(b->ib_down());

        b->of_enable(false);
        EXPECT_FALSE(b->ib_enabled());
        EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(b->ib_down());
        EXPECT_EQ(border(*b), 0);
        EXPECT_EQ(b->p_btnpic->PictureName(), QStringLiteral("d"));
        EXPECT_EQ(b->st_name->TextColor(), RGB(134, 134, 134));
        // uo_picbtn leaves its picture's and caption's own Enabled alone.
        const bool childrenOff = k != Kind::Pic;
        EXPECT_EQ(b->p_btnpic->testAttribute(Qt::WA_ForceDisabled), childrenOff);
        EXPECT_EQ(b->st_name->testAttribute(Qt::WA_ForceDisabled), childrenOff);

        b->of_enable(true);
        EXPECT_TRUE(b->ib_enabled());
        EXPECT_TRUE(b->isEnabled());
        EXPECT_EQ(b->p_btnpic->PictureName(), QStringLiteral("n"));
        EXPECT_EQ(b->st_name->TextColor(), RGB(0, 0, 0));
        EXPECT_EQ(border(*b), 0);
        EXPECT_FALSE(b->ib_down());
        EXPECT_FALSE(b->p_btnpic->testAttribute(Qt::WA_ForceDisabled));
    }
}

TEST_F(PicBtnTest, VariantColours)
{
    uo_picbtn pic;
    uo_graypicbtn gray;
    uo_bluepicbtn blue;
    EXPECT_EQ(gray.vars().il_backcolor, RGB(206, 206, 206));
    EXPECT_EQ(gray.vars().il_downcolor, RGB(206, 206, 206));
    EXPECT_EQ(blue.vars().il_backcolor, RGB(166, 202, 240));
    EXPECT_EQ(blue.vars().il_downcolor, RGB(166, 202, 240));
    EXPECT_EQ(pic.vars().il_backcolor, RGB(240, 240, 240));
    for (PictureButton *b : std::initializer_list<PictureButton *>{&pic, &gray, &blue}) {
        EXPECT_EQ(b->BackColor(), b->vars().il_backcolor);
        EXPECT_EQ(b->st_name->BackColor(), b->vars().il_backcolor);
    }
}

// ---- the mouse state machine, through the handlers ---------------------------

class PicBtnMouseModel : public PicBtnTest
{
protected:
    void SetUp() override
    {
        PicBtnTest::SetUp();
        b = std::make_unique<uo_picbtn>();
        b->Resize(400, 100);
        b->of_setbutton4(QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("保存项目"));
        QObject::connect(b.get(), &PictureButton::clicked, [this] {
            ++clicks;
            borderAtClick = border(*b);
            capturedAtClick = ui::captureHolder() == b.get();
        });
    }
    std::unique_ptr<PictureButton> b;
    int clicks = 0;
    int borderAtClick = -1;
    bool capturedAtClick = false;
};

TEST_F(PicBtnMouseModel, HoverEdgesAndLeave)
{
    b->mousemove(0, 50, 50);
    EXPECT_EQ(border(*b), 1);
    EXPECT_EQ(ui::captureHolder(), b.get());
    for (auto [x, y] : {std::pair{400, 50}, {50, 100}, {0, 0}}) {
        b->mousemove(0, x, y);
        EXPECT_EQ(border(*b), 1) << x << "," << y;
    }
    for (auto [x, y] : {std::pair{-1, 50}, {50, -1}, {401, 50}, {50, 101}}) {
        b->mousemove(0, 50, 50); // arrive again
        ASSERT_EQ(border(*b), 1);
        b->mousemove(0, x, y);
        EXPECT_EQ(border(*b), 0) << x << "," << y;
        EXPECT_EQ(ui::captureHolder(), nullptr);
        EXPECT_FALSE(b->vars().ib_overbutton);
    }
    // The mouse handling never changes the picture.
    EXPECT_EQ(b->p_btnpic->PictureName(), QStringLiteral("n"));
}

TEST_F(PicBtnMouseModel, ReleaseDecidesTheClick)
{
    struct Case
    {
        int x;
        bool click;
    } cases[] = {{0, true}, {400, true}, {401, false}, {-1, false}};
    for (const Case &c : cases) {
        clicks = 0;
        b->mousemove(0, 50, 50);
        b->ue_mousedown(1, 50, 50);
        EXPECT_EQ(border(*b), 2);
        b->ue_mouseup(0, c.x, 50);
        EXPECT_EQ(clicks, 0) << "clicked is posted, never run inside the release";
        flush();
        EXPECT_EQ(clicks, c.click ? 1 : 0) << c.x;
        // After any release: raised, holding the capture.
        EXPECT_EQ(border(*b), 1);
        EXPECT_EQ(ui::captureHolder(), b.get());
        if (c.click) {
            EXPECT_EQ(borderAtClick, 1);
            EXPECT_TRUE(capturedAtClick);
        }
        b->mousemove(0, -5, -5); // the next move outside lays it flat
        EXPECT_EQ(border(*b), 0);
    }
}

TEST_F(PicBtnMouseModel, DragOffAndBack)
{
    b->mousemove(0, 50, 50);
    b->ue_mousedown(1, 50, 50);
    b->mousemove(1, 450, 50); // off, mouse button still held
    EXPECT_EQ(border(*b), 0);
    EXPECT_EQ(ui::captureHolder(), nullptr);
    b->mousemove(1, 60, 50); // back on: an arrival, raised not sunken
    EXPECT_EQ(border(*b), 1);
    b->ue_mouseup(0, 60, 50);
    flush();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PicBtnMouseModel, PressElsewhereReleaseHereIsAClick)
{
    b->mousemove(1, 50, 50); // arrives with the button already held
    b->ue_mouseup(0, 50, 50);
    flush();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PicBtnMouseModel, HolderLayingTheBorderFlatKeepsItFlatWhileOver)
{
    QObject::connect(b.get(), &PictureButton::clicked, b.get(), [this] { b->of_drawborder(0); });
    b->mousemove(0, 50, 50);
    b->ue_mousedown(1, 50, 50);
    b->ue_mouseup(0, 50, 50);
    flush();
    EXPECT_EQ(border(*b), 0);
    b->mousemove(0, 55, 50);
    EXPECT_EQ(border(*b), 0);
    b->mousemove(0, 500, 50);
    b->mousemove(0, 55, 50);
    EXPECT_EQ(border(*b), 1);
}

TEST_F(PicBtnMouseModel, ToggleButtonRoundTrip)
{
    b->of_settogglebutton4(QStringLiteral("n"), QStringLiteral("o"), QStringLiteral("d"), QStringLiteral("导出推荐书"));
    b->setBackColor(RGB(9, 9, 9));
    b->mousemove(0, 50, 50);
    EXPECT_EQ(b->BackColor(), b->vars().il_backcolor); // the arrival sets the background
    EXPECT_EQ(border(*b), 1);
    b->ue_mousedown(1, 50, 50);
    b->ue_mouseup(0, 50, 50);
    EXPECT_TRUE(b->ib_down()); // flipped before "clicked"
    EXPECT_EQ(border(*b), 2);
    flush();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(borderAtClick, 2);

    b->mousemove(0, -1, 50); // leave: stays sunken, down colour
    EXPECT_EQ(border(*b), 2);
    EXPECT_EQ(b->BackColor(), b->vars().il_downcolor);
    b->mousemove(0, 50, 50); // arrival: normal background, still sunken
    EXPECT_EQ(border(*b), 2);
    EXPECT_EQ(b->BackColor(), b->vars().il_backcolor);
    b->ln_top->setLineColor(RGB(1, 1, 1));
    b->ue_mousedown(1, 50, 50); // pressing a down toggle draws nothing
    EXPECT_EQ(b->ln_top->LineColor(), RGB(1, 1, 1));
    b->ue_mouseup(0, 50, 50); // comes up, raised
    EXPECT_FALSE(b->ib_down());
    EXPECT_EQ(border(*b), 1);
    flush();
    EXPECT_EQ(clicks, 2);
    b->mousemove(0, 500, 50);
    EXPECT_EQ(border(*b), 0);
}

TEST_F(PicBtnMouseModel, ReleaseOutsideNeitherTogglesNorClicks)
{
    b->of_settogglebutton4(QStringLiteral("n"), QStringLiteral("o"), QStringLiteral("d"), QStringLiteral("导入"));
    b->mousemove(0, 50, 50);
    b->ue_mousedown(1, 50, 50);
    b->ue_mouseup(0, 401, 50);
    flush();
    EXPECT_FALSE(b->ib_down());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(border(*b), 1);
}

TEST_F(PicBtnMouseModel, ClickedTriggeredFromOutsideRunsAtOnceAndFlipsNothing)
{
    b->of_settogglebutton4(QStringLiteral("n"), QStringLiteral("o"), QStringLiteral("d"), QStringLiteral("导入"));
    EXPECT_EQ(b->TriggerEvent(QStringLiteral("clicked")), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->ib_down());
    EXPECT_EQ(b->TriggerEvent(QStringLiteral("ue_nosuchevent")), -1);
    uo_picbtn lonely;
    EXPECT_EQ(lonely.TriggerEvent(QStringLiteral("clicked")), -1); // no script: nothing, no error
}

TEST_F(PicBtnMouseModel, ChildrenHandTheArrivingPointerOver)
{
    // Straight onto the picture: the picture takes the capture for the button.
    b->p_btnpic_mousemove(0, 10, 10);
    EXPECT_EQ(ui::captureHolder(), b.get());
    EXPECT_FALSE(b->vars().ib_overbutton);
    EXPECT_EQ(border(*b), 0);
    b->mousemove(0, 40, 30); // the next move reaches the button: arrival
    EXPECT_EQ(border(*b), 1);
    // A hand-over always clears ib_overbutton, even when the capture was lost
    // without a leave.
    ui::releaseCapture();
    b->st_name_mousemove(0, 5, 5);
    EXPECT_FALSE(b->vars().ib_overbutton);
    EXPECT_TRUE(b->vars().ib_overcaption);
    EXPECT_FALSE(b->vars().ib_overpicture);
    b->mousemove(0, 150, 50);
    EXPECT_EQ(border(*b), 1);
    EXPECT_FALSE(b->vars().ib_overcaption); // the arrival clears the children's flags
    // A child's own leave gives the capture back.
    b->p_btnpic_mousemove(0, 10, 10);
    b->p_btnpic_mousemove(0, b->p_btnpic->Width() + 1, 10);
    EXPECT_FALSE(b->vars().ib_overpicture);
    EXPECT_EQ(ui::captureHolder(), nullptr);
}

// The capture taken away between a hand-over and the next move (a modal box,
// another window grabbing the mouse): the picture or the caption hands the
// pointer over again, so a click on it still counts.
TEST_F(PicBtnTest, HandOverAgainAfterTheCaptureWasTakenAway)
{
    for (Kind k : {Kind::Pic, Kind::Gray, Kind::Blue}) {
        for (bool onCaption : {false, true}) {
            auto b = make(k);
            SCOPED_TRACE(b->objectName().toStdString() + (onCaption ? " caption" : " picture"));
            b->Resize(400, 100);
            int clicks = 0;
            QObject::connect(b.get(), &PictureButton::clicked, [&] { ++clicks; });
            auto childMove = [&] { return onCaption ? b->st_name_mousemove(0, 5, 5) : b->p_btnpic_mousemove(0, 5, 5); };
            childMove();
            ASSERT_EQ(ui::captureHolder(), b.get());
            QWidget other;
            ui::setCapture(&other); // taken away before the button heard a move
            ui::releaseCapture();
            childMove(); // the pointer still rests on the child
            EXPECT_EQ(ui::captureHolder(), b.get());
            b->mousemove(0, 20, 20);
            EXPECT_EQ(border(*b), 1);
            b->ue_mousedown(1, 20, 20);
            b->ue_mouseup(0, 20, 20);
            flush();
            EXPECT_EQ(clicks, 1);
            ui::releaseCapture();
        }
    }
}

// The blue variant used to keep its picture's hand-over flag after the first
// hover, so that a pointer arriving on the picture again was never handed
// over: no raised border, and a press and release on the picture were no click.
TEST_F(PicBtnTest, BlueButtonKeepsClickingOnItsPicture)
{
    uo_bluepicbtn b;
    b.Resize(400, 100);
    int clicks = 0, moves = 0;
    QObject::connect(&b, &PictureButton::clicked, [&] { ++clicks; });
    QObject::connect(&b, &uo_bluepicbtn::ue_mousemove, [&] { ++moves; });
    for (int round = 0; round < 3; ++round) {
        b.p_btnpic_mousemove(0, 5, 5); // arrives straight on the picture
        // Handed over: without the capture the button would hear nothing more.
        EXPECT_EQ(ui::captureHolder(), &b) << round;
        EXPECT_FALSE(b.vars().ib_overbutton);
        b.mousemove(0, 20, 20); // the button's arrival
        EXPECT_EQ(border(b), 1) << round;
        b.ue_mousedown(1, 20, 20);
        b.ue_mouseup(0, 20, 20);
        flush();
        EXPECT_EQ(clicks, round + 1);
        b.mousemove(0, -3, 20); // leaves
        EXPECT_EQ(border(b), 0);
    }
    // ue_mousemove: once for every move handled by the button or its children,
    // also for moves that change nothing.
    EXPECT_EQ(moves, 9);
    b.mousemove(0, 20, 20);
    b.mousemove(0, 21, 20);
    b.st_name_mousemove(0, 1, 1);
    EXPECT_EQ(moves, 12);
    EXPECT_EQ(b.TriggerEvent(QStringLiteral("ue_mousemove")), 1);
    EXPECT_EQ(moves, 13);
    uo_picbtn plain;
    EXPECT_EQ(plain.TriggerEvent(QStringLiteral("ue_mousemove")), -1);
}

// A disabled button never clicks and never changes its border, whatever its
// children (still enabled in uo_picbtn) are told.
TEST_F(PicBtnTest, DisabledButtonIgnoresTheMouse)
{
    for (Kind k : {Kind::Pic, Kind::Gray, Kind::Blue}) {
        auto b = make(k);
        SCOPED_TRACE(b->objectName().toStdString());
        b->Resize(400, 100);
        int clicks = 0;
        QObject::connect(b.get(), &PictureButton::clicked, [&] { ++clicks; });
        b->of_enable(false);
        b->p_btnpic_mousemove(0, 5, 5);
        b->st_name_mousemove(0, 5, 5);
        b->mousemove(0, 20, 20);
        b->ue_mousedown(1, 20, 20);
        EXPECT_EQ(border(*b), 0);
        b->ue_mouseup(0, 20, 20);
        flush();
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(border(*b), 0);
        EXPECT_EQ(ui::captureHolder(), nullptr);
        EXPECT_EQ(b->p_btnpic->PictureName(), b->vars().is_picdisabled);
    }
}

TEST_F(PicBtnTest, DisablingReleasesTheCaptureAndCancelsAPostedClick)
{
    uo_picbtn b;
    b.Resize(400, 100);
    int clicks = 0;
    QObject::connect(&b, &PictureButton::clicked, [&] { ++clicks; });
    b.mousemove(0, 20, 20);
    b.ue_mousedown(1, 20, 20);
    b.ue_mouseup(0, 20, 20);
    ASSERT_EQ(ui::captureHolder(), &b);
    b.of_enable(false); // before the posted click has run
    EXPECT_EQ(ui::captureHolder(), nullptr);
    EXPECT_FALSE(b.vars().ib_overbutton);
    flush();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(border(b), 0);
    // Enabled again it is flat and up, and the next move is an arrival.
    b.of_enable(true);
    b.mousemove(0, 20, 20);
    EXPECT_EQ(border(b), 1);
}
