#include "pubqeld/dataentry/w_datawindow_base.h"

#include "platform/core/units.h"
#include "pubqeld/codehelp/uo_helpsle_base.h"
#include "pubqeld/codehelp/w_helptree_base.h"

#include <QApplication>
#include <QFrame>

static void initDataEntryResources()
{
    // The layers are static libraries: the resource must be pulled in by name.
    Q_INIT_RESOURCE(dataentry);
}

namespace {

// Height of the prompt strip in layout units, and the gap of the lines above it.
constexpr int kStripHeight = 216;
constexpr int kLineGap = 8;

} // namespace

void dataentry::showPrompt(dw::DataWindow *strip, const QString &text)
{
    const QString column = QStringLiteral("prompt");
    if (strip->getItemString(1, column) != text)
        strip->setItem(1, column, text);
}

uo_prompt::uo_prompt(QWidget *parent) : dw::DataWindow(parent)
{
    static const bool loaded = (initDataEntryResources(), true);
    Q_UNUSED(loaded);
}

uo_datawindow_print::uo_datawindow_print(QWidget *parent) : dw::DataWindow(parent) {}

w_datawindow_base::w_datawindow_base(QWidget *parent, Qt::WindowFlags flags) : Window(parent, flags) {}

void w_datawindow_base::onOpen()
{
    w_helptree_base::of_open();
}

w_datawindow_prompt::w_datawindow_prompt(QWidget *parent, Qt::WindowFlags flags) : w_datawindow_base(parent, flags)
{
    dw_prompt = new uo_prompt(this);
    dw_prompt->setObjectName(QStringLiteral("dw_prompt"));
    dw_prompt->setDataObject(QStringLiteral("d_prompt"));
    dw_prompt->setFrameShape(QFrame::NoFrame);
    dw_prompt->setFocusPolicy(Qt::NoFocus);
    dw_prompt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dw_prompt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ln_1 = new QFrame(this);
    ln_1->setObjectName(QStringLiteral("ln_1"));
    ln_1->setFrameShape(QFrame::HLine);
    ln_1->setFrameShadow(QFrame::Sunken);
    ln_2 = new QFrame(this);
    ln_2->setObjectName(QStringLiteral("ln_2"));
    ln_2->setFrameShape(QFrame::HLine);
    ln_2->setFrameShadow(QFrame::Plain);
    // The strip's one row, there before the window opens (the constructor
    // event of the strip has run by now: setting the DataObject is a first use).
    dw_prompt->insertRow(0);
    layoutPromptStrip();

    // The strip names the field that holds the keys, or nothing: keys gone
    // elsewhere in the window (the project list, the section tree, a button)
    // or parked on a data window itself (a click on a read-only cell) leave
    // it empty. A field of the page that takes them (a data window's cell, a
    // code field) names itself; a box or another window only borrows them,
    // and the code popup serves the field it was opened for.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (!idw_prompt || !now || now->window() != window())
            return;
        const bool inPage = isAncestorOf(now);
        for (QWidget *w = now; w && w != this; w = w->parentWidget())
            if (inPage ? (qobject_cast<dw::DataWindow *>(w) && w != now) || qobject_cast<uo_helpsle_base *>(w)
                       : qobject_cast<w_helptree_base *>(w) != nullptr)
                return;
        dataentry::showPrompt(idw_prompt, QStringLiteral(""));
    });
}

void w_datawindow_prompt::onOpen()
{
    move(units::xToPixels(kX), units::yToPixels(kY));
    resize(units::xToPixels(kWidth), units::yToPixels(kHeight));
    idw_prompt = dw_prompt;
}

void w_datawindow_prompt::resizeEvent(QResizeEvent *e)
{
    w_datawindow_base::resizeEvent(e);
    layoutPromptStrip();
}

void w_datawindow_prompt::layoutPromptStrip()
{
    // The strip runs along the bottom of the page under two lines.
    const int h = units::yToPixels(kStripHeight);
    const int gap = units::yToPixels(kLineGap);
    const int top = height() - h;
    dw_prompt->setGeometry(0, top, width(), h);
    // The text runs over the whole strip.
    const QString column = QStringLiteral("prompt");
    dw_prompt->dataStore()->setProperty(column, QStringLiteral("width"),
                                        QString::number(units::pixelsToX(qMax(0, width() - 8))));
    dw_prompt->dataStore()->setProperty(column, QStringLiteral("height"), QString::number(kStripHeight - 24));
    ln_1->setGeometry(0, top - 2 * gap - 2, width(), 2);
    ln_2->setGeometry(0, top - gap - 1, width(), 1);
}
