/*
 * Builds the finishers' list page: pictures, heading, list, three picture buttons and three
 * command buttons, handed to the ListPage base through its m_ slots before wire() and layoutPage()
 * run. Its summaries go to the base information: every row's ry_name is joined into t_rys, and the
 * first row's contact columns go into their own text objects. layoutPage puts the picture buttons
 * to the left of the command buttons and shortens the heading so it ends before them.
 */
#include "zorvan/lists/w_finishman.h"

#include "platform/core/globals.h"
#include "platform/core/units.h"
#include "platform/ui/messages.h"
#include "pubqeld/buttons/picbtn.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "pubqeld/services/messageroute.h"
#include "pubqeld/services/nvo_tooltip.h"
#include "zorvan/lists/summaries.h"
#include "zorvan/navigation/uo_xm_dirtree.h"
#include "zorvan/startup/stringhelpers.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

// The finishers' list raises the framework's follow-up of getfocus once more.
class FinishmanList : public uo_datawindow_base
{
public:
    using uo_datawindow_base::uo_datawindow_base;

protected:
    // Runs the base getfocus, then raises itemfocuschanged for the current row and column, and
    // passes the base's return value on unchanged.
    long getfocus() override
    {
        const long r = uo_datawindow_base::getfocus();
        itemfocuschanged(getRow(), getColumnName());
        return r;
    }
};

uo_bluepicbtn *pictureButton(QWidget *page, const char *name, const char *picture, const QString &caption,
                             const QString &tip)
{
    auto *b = new uo_bluepicbtn(page);
    b->setObjectName(QString::fromLatin1(name));
    const QString file = QStringLiteral("..\\pic\\") + QLatin1String(picture);
    b->of_setbutton4(file, file, file, caption);
    gnv_tooltip.of_addtool(b, tip, 0);
    // Each mouse move over the button is relayed to the shared tooltip, so the tip added just
    // above can show.
    QObject::connect(b, &uo_bluepicbtn::ue_mousemove, b, [b] { gnv_tooltip.of_relaymsg(b); });
    return b;
}

} // namespace

w_finishman::w_finishman() : ListPage("w_finishman")
{
    p_xmbook = makePicture("p_xmbook", "xmbook.bmp");
    p_xm1 = makePicture("p_xm1", "xm1.bmp");
    st_heading = makeHeading("st_heading", QStringLiteral("主要完成人情况"));
    dw_work = makeWork<FinishmanList>();
    uo_addpsun =
        pictureButton(this, "uo_addpsun", "naddpsun_l.bmp", QStringLiteral("增加"), QStringLiteral("增加完成人"));
    uo_drop = pictureButton(this, "uo_drop", "ndroppsun_l.bmp", QStringLiteral("删除"), QStringLiteral("删除完成人"));
    uo_savepsun =
        pictureButton(this, "uo_savepsun", "nsavepsun_l.bmp", QStringLiteral("保存"), QStringLiteral("保存完成人"));
    cb_delete = makeButton("cb_delete", QStringLiteral("删除(&D)"));
    cb_save = makeButton("cb_save", QStringLiteral("检查(&S)"));
    cb_add = makeButton("cb_add", QStringLiteral("增加(&A)"));
    m_book = p_xmbook;
    m_picture = p_xm1;
    m_heading = st_heading;
    m_body = dw_work;
    wire();
    layoutPage();
}

void w_finishman::headingBeforeBinding()
{
    headingFromLabel(st_heading);
}

void w_finishman::writeSummaries()
{
    wf_setbaseinfotext();
}

void w_finishman::wf_setbaseinfotext()
{
    QStringList names;
    // Every row adds its name, nulls included, and joinNames drops those. Only row 1 also writes
    // the contact texts, so with no rows those texts keep what they had and only t_rys is written.
    for (int row = 1; row <= dw_work->rowCount(); ++row) {
        names << dw_work->getItemString(row, QStringLiteral("ry_name"));
        if (row != 1)
            continue;
        auto item = [this](const char *column) { return dw_work->getItemString(1, QLatin1String(column)); };
        lists::setBaseInfoText("t_ryname", item("ry_name"));
        lists::setBaseInfoText("t_unittel", item("ry_unittel"));
        lists::setBaseInfoText("t_hometel", item("ry_hometel"));
        lists::setBaseInfoText("t_mpno", item("ry_mpno"));
        // uf_nulltostr stops a null address or post code from emptying the whole text; the two go
        // in with one blank between them.
        lists::setBaseInfoText("t_postaddr", uf_nulltostr(item("ry_postaddr")) + QLatin1Char(' ')
                                                 + uf_nulltostr(item("ry_postcode")));
        lists::setBaseInfoText("t_emailbox", item("ry_emailbox"));
    }
    lists::setBaseInfoText("t_rys", lists::joinNames(names));
}

int w_finishman::askDelete(const QString &name)
{
    return ui::messageBox(uf_getdwmessagetitle(), QStringLiteral("您确信要删除完成人'") + name + QStringLiteral("'!"),
                          ui::Icon::Question, ui::Buttons::YesNo);
}

void w_finishman::layoutPage()
{
    SectionPage::layoutPage();
    // Returns when this is called before the picture buttons exist, or when the page has no
    // command buttons to line up against.
    if (!uo_addpsun || m_buttons.isEmpty())
        return;
    // The picture buttons stand left of the command buttons, the heading
    // gives way to them.
    const int w = units::xToPixels(260), gap = units::xToPixels(20);
    // x starts so that the three buttons, each w wide with gap between them, end two gaps to the
    // left of the first command button. With w 80, gap 6 and that button at 500, they stand at
    // 236, 322 and 408 and end at 488.
    int x = m_buttons.first()->x() - 3 * (w + gap) - gap;
    const int y = m_buttons.first()->y();
    for (uo_bluepicbtn *b : {uo_addpsun, uo_drop, uo_savepsun}) {
        b->Move(units::pixelsToX(x), units::pixelsToY(y));
        b->Resize(260, 100);
        x += w + gap;
    }
    // The heading ends one gap before the first picture button, and its width never goes below
    // zero.
    if (st_heading)
        st_heading->resize(qMax(0, uo_addpsun->x() - st_heading->x() - gap), st_heading->height());
}
