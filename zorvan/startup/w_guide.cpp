#include "zorvan/startup/w_guide.h"

#include "platform/core/globals.h"
#include "platform/core/units.h"
#include "zorvan/startup/guidetexts.h"

#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>

static void initGuideWindowResources()
{
    Q_INIT_RESOURCE(guide);
}

namespace {

// Design-time geometry in layout units.
constexpr int kBookX = 14, kBookY = 8, kBookSize = 220;
constexpr int kHeadingX = 260, kHeadingY = 40, kHeadingWidth = 1600, kHeadingHeight = 80;
constexpr int kWorkX = 1900, kWorkY = 20, kWorkWidth = 1560, kWorkHeight = 90;
constexpr int kHelpX = 14, kHelpY = 240;

QPixmap picture(const QString &name)
{
    // The pictures lie in ..\pic\ beside the working folder.
    return QPixmap(QDir::current().absoluteFilePath(QStringLiteral("../pic/") + name));
}

} // namespace

w_guide::w_guide(QWidget *parent) : w_datawindow_prompt(parent)
{
    static const bool loaded = (initGuideWindowResources(), true);
    Q_UNUSED(loaded);
    setWindowTitle(QStringLiteral("推荐书填写说明"));

    p_xmbook = new QLabel(this);
    p_xmbook->setObjectName(QStringLiteral("p_xmbook"));
    p_xmbook->setPixmap(picture(QStringLiteral("xmbook.bmp")));

    dw_work = new dw::DataWindow(this);
    dw_work->setObjectName(QStringLiteral("dw_work"));
    dw_work->setDataObject(QStringLiteral("d_guide"));
    dw_work->setFrameShape(QFrame::NoFrame);
    dw_work->setFocusPolicy(Qt::NoFocus);
    dw_work->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dw_work->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    p_xm1 = new QLabel(this);
    p_xm1->setObjectName(QStringLiteral("p_xm1"));
    p_xm1->setPixmap(picture(QStringLiteral("guide.bmp")));

    st_xm1 = new QLabel(QStringLiteral("填写说明"), this);
    st_xm1->setObjectName(QStringLiteral("st_xm1"));
    QFont headingFont = st_xm1->font();
    headingFont.setBold(true);
    headingFont.setPointSize(headingFont.pointSize() + 3);
    st_xm1->setFont(headingFont);

    // The texts are wrapped already: no word wrap, a vertical scroll bar, and
    // a font whose CJK characters are twice as wide as Latin ones, so the
    // columns line up as laid out.
    mle_help = new QPlainTextEdit(this);
    mle_help->setObjectName(QStringLiteral("mle_help"));
    mle_help->setReadOnly(true);
    mle_help->setLineWrapMode(QPlainTextEdit::NoWrap);
    mle_help->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("Noto Sans Mono CJK SC"));
    mono.setStyleHint(QFont::TypeWriter);
    mle_help->setFont(mono);

    // Its open does not place it: it is designed at the pages' place, the
    // page area of the main window, where the section tree keeps it.
    move(units::xToPixels(kX), units::yToPixels(kY));
    resize(units::xToPixels(kWidth), units::yToPixels(kHeight));
}

void w_guide::onOpen()
{
    dw_work->insertRow(0);
    const QString text = zorvan::guideText(gs_awardtype);
    if (!text.isNull())
        mle_help->setPlainText(text);
}

void w_guide::resizeEvent(QResizeEvent *e)
{
    w_datawindow_prompt::resizeEvent(e);
    using units::xToPixels;
    using units::yToPixels;
    p_xmbook->setGeometry(xToPixels(kBookX), yToPixels(kBookY), xToPixels(kBookSize), yToPixels(kBookSize));
    p_xm1->setGeometry(xToPixels(kHeadingX), yToPixels(kHeadingY), yToPixels(kHeadingHeight),
                       yToPixels(kHeadingHeight));
    st_xm1->setGeometry(xToPixels(kHeadingX) + yToPixels(kHeadingHeight) + 6, yToPixels(kHeadingY),
                        xToPixels(kHeadingWidth), yToPixels(kHeadingHeight));
    dw_work->setGeometry(xToPixels(kWorkX), yToPixels(kWorkY), xToPixels(kWorkWidth), yToPixels(kWorkHeight));
    const int stripTop = dw_prompt ? dw_prompt->geometry().top() - yToPixels(16) : height();
    mle_help->setGeometry(xToPixels(kHelpX), yToPixels(kHelpY), width() - 2 * xToPixels(kHelpX),
                          qMax(0, stripTop - yToPixels(kHelpY)));
}
