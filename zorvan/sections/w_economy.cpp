/*
 * Builds the benefit page with two data windows on the tree's project. dw_work gets the first-row
 * rule when its retrieve is empty, and the three-year grid dw_xmxy runs threeYearRule at its
 * retrieve end. The page lays out both windows itself, since it sets no m_body. The grid sits in a
 * fixed band, and dw_work fills the rest down to the prompt strip.
 */
#include "zorvan/sections/w_economy.h"

#include "platform/core/globals.h"
#include "platform/core/units.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"

#include <QLabel>

namespace {

// The grid above the investment row, in layout units.
constexpr int kGridTop = 300;
constexpr int kGridHeight = 420;
constexpr int kGap = 30;

} // namespace

w_economy::w_economy()
{
    p_xmbook = makePicture("p_xmbook", "xmbook.bmp");
    p_xm2 = makePicture("p_xm2", "xm2.bmp");
    st_xm2 = makeHeading("st_xm2", QStringLiteral("四、项目详细内容　3. 经济效益　4. 社会效益"));
    dw_xmxy = makeWork<uo_datawindow_table>("dw_xmxy");
    dw_work = makeWork<uo_datawindow_base>();
    m_book = p_xmbook;
    m_picture = p_xm2;
    m_heading = st_xm2;
    connect(dw_work, &dw::DataWindow::retrieveendEvent, this,
            [this](int, long &) { sections::firstRow(dw_work, sections::rowProjectId()); });
    connect(dw_xmxy, &dw::DataWindow::retrieveendEvent, this, [this](int, long &) { threeYearRule(); });
    layoutPage();
}

QStringList w_economy::threeYears()
{
    // The data year as a 16-bit whole number, as the runtime converts it.
    const qint16 y = qint16(gs_year.trimmed().toInt());
    // A year that does not parse counts as 0, which gives "-3", "-2" and "-1".
    return {QString::number(y - 3), QString::number(y - 2), QString::number(y - 1)};
}

void w_economy::onOpen()
{
    // The frame's open runs too: the page takes the frame's place and shows the
    // prompts of its columns like every other data page.
    w_datawindow_prompt::onOpen();
    const QString id = sections::treeXmid();
    sections::setUpWork(dw_work, QStringLiteral("d_economy"), {QStringLiteral("t_xx_invest")}, this);
    dw_work->retrieve({id});
    sections::setUpWork(dw_xmxy, QStringLiteral("d_xmxy"), {QStringLiteral("t_xy_mileage")}, this);
    dw_xmxy->retrieve({id});
}

void w_economy::threeYearRule()
{
    const QString id = sections::rowProjectId();
    const QVariant idValue = id.isNull() ? QVariant() : QVariant(id);
    const QStringList years = threeYears();
    // An empty grid gets three rows. The count is then 3, so the next block stamps them again.
    if (dw_xmxy->rowCount() == 0) {
        for (int n = 1; n <= 3; ++n) {
            dw_xmxy->insertRow(0);
            dw_xmxy->setItem(n, QStringLiteral("xm_id"), idValue);
            dw_xmxy->setItem(n, QStringLiteral("xy_year"), years.at(n - 1));
        }
    }
    // When there are exactly three rows, they are stamped with the project and the years in row
    // order, overwriting the retrieved years. Any other count is left as retrieved.
    if (dw_xmxy->rowCount() == 3) {
        for (int n = 1; n <= 3; ++n) {
            dw_xmxy->setItem(n, QStringLiteral("xm_id"), idValue);
            dw_xmxy->setItem(n, QStringLiteral("xy_year"), years.at(n - 1));
        }
    }
}

void w_economy::layoutPage()
{
    sections::SectionPage::layoutPage();
    using units::xToPixels;
    using units::yToPixels;
    const int left = xToPixels(24);
    const int w = width() - 2 * left;
    dw_xmxy->setGeometry(left, yToPixels(kGridTop), w, yToPixels(kGridHeight));
    // Example: dw_work starts at 750 units (300 + 420 + 30). It ends 24 units above the prompt
    // strip, or at the page bottom when there is no strip.
    const int top = yToPixels(kGridTop + kGridHeight + kGap);
    const int stripTop = dw_prompt ? dw_prompt->geometry().top() - yToPixels(24) : height();
    dw_work->setGeometry(left, top, w, qMax(0, stripTop - top));
}
