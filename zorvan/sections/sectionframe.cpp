#include "zorvan/sections/sectionframe.h"

#include "platform/core/globals.h"
#include "platform/core/units.h"
#include "platform/datawindow/datastore.h"
#include "pubqeld/database/yearbinding.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "zorvan/kinds/awardkinds.h"
#include "zorvan/sections/sectiontree.h"
#include "zorvan/shell/places.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>

static void initSectionResources()
{
    // The layers are static libraries: the objects must be pulled in by name.
    Q_INIT_RESOURCE(sections);
}

namespace sections {

namespace {

// The page's own geometry, in layout units.
constexpr int kMargin = 24;
constexpr int kBookSize = 220;
constexpr int kPictureSize = 80;
constexpr int kHeadingY = 70;
constexpr int kHeadingHeight = 96;
constexpr int kButtonWidth = 330;
constexpr int kButtonHeight = 100;
constexpr int kStripGap = 24;

// The page's background and the colour of the fields that cannot be typed
// into, as the runtime's colour values.
constexpr long kPageColor = 15790320; // RGB(240,240,240)

} // namespace

QString treeXmid()
{
    return dirTreeXmid();
}

QString rowProjectId()
{
    const QString id = treeXmid();
    if (!id.isNull() && id.isEmpty())
        return gs_guid;
    return id;
}

void setUpWork(dataentry::EntryDataWindow *dw, const QString &stem, const QStringList &tables, w_datawindow_base *page)
{
    dw->setDataObject(kinds::dataObject(stem));
    paintPage(dw);
    uf_binddwtoyear(dw, tables, gs_year, gtr_work);
    dw->of_initcolumns(page);
    loadDropDowns(dw);
}

void paintPage(dw::DataWindow *dw)
{
    dw->modify(QStringLiteral("DataWindow.Color=%1").arg(kPageColor));
}

void firstRow(dw::DataWindow *dw, const QString &id)
{
    if (dw->rowCount() != 0)
        return;
    dw->insertRow(0);
    dw->setItem(1, QStringLiteral("xm_id"), id.isNull() ? QVariant() : QVariant(id));
}

void loadDropDowns(dw::DataWindow *dw)
{
    // The grids show their codes as drop-down lists on the year's code tables.
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+([A-Za-z0-9_]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    dw::DataStore *s = dw->dataStore();
    for (int c = 1; c <= s->columnCount(); ++c) {
        dw::DataStore *child = dw->getChild(s->columnName(c));
        if (!child)
            continue;
        const QRegularExpressionMatch m = from.match(child->describe(QStringLiteral("DataWindow.Table.Select")));
        if (!m.hasMatch())
            continue;
        if (uf_binddwctoyear(child, {m.captured(1)}, gs_year, gtr_work))
            child->retrieve();
    }
}

// ------------------------------------------------------------------ the page base

SectionPage::SectionPage(QWidget *parent) : w_datawindow_prompt(parent)
{
    static const bool loaded = (initSectionResources(), true);
    Q_UNUSED(loaded);
    // The pages are Chinese text: a CJK font first spares every character
    // the search for a fallback font when long texts are laid out.
    QFont f = font();
    f.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"), f.family()});
    setFont(f);
    // The definition's place is the frame's, so the pages whose open does not
    // run the ancestor's keep the same rectangle.
    setGeometry(units::xToPixels(kX), units::yToPixels(kY), units::xToPixels(kWidth), units::yToPixels(kHeight));
}

QLabel *SectionPage::makePicture(const char *name, const char *file)
{
    auto *p = new QLabel(this);
    p->setObjectName(QString::fromLatin1(name));
    // The pictures lie in ..\pic\ beside the working folder.
    p->setPixmap(QPixmap(QDir::current().absoluteFilePath(QStringLiteral("../pic/") + QLatin1String(file))));
    p->setScaledContents(true);
    return p;
}

QLabel *SectionPage::makeHeading(const char *name, const QString &text)
{
    auto *l = new QLabel(text, this);
    l->setObjectName(QString::fromLatin1(name));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    l->setFont(f);
    return l;
}

QAbstractButton *SectionPage::makeButton(const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    m_buttons.append(b);
    return b;
}

void SectionPage::resizeEvent(QResizeEvent *e)
{
    w_datawindow_prompt::resizeEvent(e);
    layoutPage();
}

void SectionPage::layoutPage()
{
    using units::xToPixels;
    using units::yToPixels;
    if (m_book)
        m_book->setGeometry(xToPixels(kMargin), yToPixels(8), xToPixels(kBookSize), yToPixels(kBookSize));
    const int left = xToPixels(kMargin + kBookSize + 40);
    if (m_picture)
        m_picture->setGeometry(left, yToPixels(kHeadingY), yToPixels(kPictureSize), yToPixels(kPictureSize));
    // The page turner, a window of the main window at X 3872, Y 408 of its
    // client area (140 x 26 pixels), stands over the top right of a page
    // placed at X 1143, Y 324. The command buttons must not hide under it:
    // they go in a row below it where the body leaves room, else left of it.
    const int turnerLeft = xToPixels(shell::kTurnerX - kX);
    const int turnerBottom = yToPixels(shell::kTurnerY - kY) + 26;
    const int buttonsWidth = int(m_buttons.size()) * xToPixels(kButtonWidth + 20);
    const int headingX = left + (m_picture ? yToPixels(kPictureSize) + 8 : 0);
    const int rowGap = 2;
    const bool below = yToPixels(m_bodyTop) - turnerBottom - 2 * rowGap >= 20;
    int rowRight = width() - xToPixels(kMargin) + xToPixels(20);
    int rowY = yToPixels(kHeadingY);
    int rowHeight = yToPixels(kButtonHeight);
    if (!m_buttons.isEmpty() && rowRight > turnerLeft) {
        if (below) {
            rowY = turnerBottom + rowGap;
            rowHeight = qMin(rowHeight, yToPixels(m_bodyTop) - rowGap - rowY);
        } else {
            rowRight = turnerLeft - xToPixels(20);
        }
    }
    if (m_heading) {
        const int right = m_buttons.isEmpty() ? width() - xToPixels(kMargin)
                          : below             ? turnerLeft - xToPixels(20)
                                              : rowRight - buttonsWidth;
        m_heading->setGeometry(headingX, yToPixels(kHeadingY - 8), qMax(0, right - headingX),
                               yToPixels(kHeadingHeight));
    }
    int x = rowRight - buttonsWidth;
    for (QAbstractButton *b : m_buttons) {
        b->setGeometry(x, rowY, xToPixels(kButtonWidth), rowHeight);
        x += xToPixels(kButtonWidth + 20);
    }
    if (m_body) {
        const int top = yToPixels(m_bodyTop);
        const int stripTop = dw_prompt ? dw_prompt->geometry().top() - yToPixels(kStripGap) : height();
        const int h = m_bodyHeight > 0 ? yToPixels(m_bodyHeight) : qMax(0, stripTop - top);
        m_body->setGeometry(xToPixels(kMargin), top, width() - 2 * xToPixels(kMargin), h);
    }
    if (m_oneRow)
        fitRowToBody();
}

void SectionPage::oneRowAtATime()
{
    m_oneRow = true;
    fitRowToBody();
}

void SectionPage::fitRowToBody()
{
    auto *dw = qobject_cast<dw::DataWindow *>(m_body);
    if (!dw || dw->dataObject().isEmpty())
        return;
    int bottom = 0;
    const QStringList objects = dw->describe(QStringLiteral("datawindow.objects")).split(u'\t', Qt::SkipEmptyParts);
    for (const QString &name : objects) {
        const QString band = dw->describe(name + QStringLiteral(".band")).trimmed().toLower();
        if (band != QLatin1String("detail") && band != QLatin1String("!"))
            continue;
        bottom = qMax(bottom, dw->describe(name + QStringLiteral(".y")).toInt()
                                  + dw->describe(name + QStringLiteral(".height")).toInt());
    }
    const int body = units::pixelsToY(dw->contentsRect().height());
    const QString height = QString::number(qMax(bottom + 8, body));
    if (dw->describe(QStringLiteral("datawindow.detail.height")) != height)
        dw->modify(QStringLiteral("DataWindow.Detail.Height=") + height);
    // The page shows one row; the others lie below it only because the data
    // window holds them all (the base page holds every project of the year).
    // A row that fits the body needs no vertical scroll bar: one there let
    // the user scroll the next project's row half into the page.
    dw->setVerticalScrollBarPolicy(bottom + 8 <= body ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

} // namespace sections
