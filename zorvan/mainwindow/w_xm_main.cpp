/*
 * Builds and runs the program's frameless main window. The constructor creates the toolbar buttons
 * and pictures, lays them out in two rows, wires each click to a handler, and only then runs the
 * constructors of the project-list and section panes. keepForm, called from the resize, move and
 * state-change events, puts the fixed geometry back whenever it changes outside minimisation.
 * onOpen sets the buttons from the year's project count and opens the page turner, closeQuery
 * offers a save before the window may close, and the registered factory runs the import recovery
 * and the leftover sweep first.
 */
#include "zorvan/mainwindow/w_xm_main.h"
#include "zorvan/exchange/projectstage.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/core/units.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/datawindow/datastore.h"
#include "platform/ui/keys.h"
#include "platform/ui/messages.h"
#include "pubqeld/database/yearbinding.h"
#include "pubqeld/services/messageroute.h"
#include "zorvan/kinds/awardkinds.h"
#include "zorvan/mainwindow/uo_printer.h"
#include "zorvan/mainwindow/w_help.h"
#include "zorvan/mainwindow/w_loadon.h"
#include "zorvan/navigation/leftovers.h"
#include "zorvan/navigation/nextxmno.h"
#include "zorvan/shell/lookup.h"
#include "zorvan/startup/w_about.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>

namespace {

// The button takes the picture, caption and tip that the toolbar table holds under the given name.
uo_picbtn *makeButton(QWidget *parent, const char *name)
{
    auto *b = new uo_picbtn(parent);
    toolbar::setUp(b, toolbar::look(QLatin1String(name)));
    return b;
}

} // namespace

w_xm_main::w_xm_main() : w_xm_main(Trees{nullptr, nullptr}) {}

// The print button is written "new class uo_printer" because, inside this class, the member
// uo_printer hides the class of the same name.
w_xm_main::w_xm_main(Trees trees)
    : w_ancestor(nullptr, Qt::Window | Qt::FramelessWindowHint),
      uo_help(makeButton(this, "uo_help")),
      uo_gather(makeButton(this, "uo_gather")),
      p_sperateline4(new ToolbarPicture(this, QStringLiteral("p_sperateline4"), ToolbarPicture::Shape::Separator)),
      uo_about(makeButton(this, "uo_about")),
      uo_scatter(makeButton(this, "uo_scatter")),
      p_sperateline2(new ToolbarPicture(this, QStringLiteral("p_sperateline2"), ToolbarPicture::Shape::Separator)),
      p_sperateline1(new ToolbarPicture(this, QStringLiteral("p_sperateline1"), ToolbarPicture::Shape::Separator)),
      p_close(new ToolbarPicture(this, QStringLiteral("p_close"), ToolbarPicture::Shape::Close,
                                 QStringLiteral("退出系统"))),
      p_min(new ToolbarPicture(this, QStringLiteral("p_min"), ToolbarPicture::Shape::Minimise,
                               QStringLiteral("系统最小化"))),
      p_quorind(new ToolbarPicture(this, QStringLiteral("p_quorind"), ToolbarPicture::Shape::Emblem)),
      p_sperateline3(new ToolbarPicture(this, QStringLiteral("p_sperateline3"), ToolbarPicture::Shape::Separator)),
      uo_printer(new class uo_printer(this)),
      uo_edit(makeButton(this, "uo_edit")),
      uo_add(makeButton(this, "uo_add")),
      uo_delete(makeButton(this, "uo_delete")),
      uo_report(makeButton(this, "uo_report")),
      uo_save(makeButton(this, "uo_save")),
      uo_container(new uo_index_container(this, trees.allxm)),
      uo_content(new uo_dir_container(this, trees.dirtree)),
      uo_next(makeButton(this, "uo_next")),
      uo_prior(makeButton(this, "uo_prior")),
      p_toolbarbk(new ToolbarPicture(this, QStringLiteral("p_toolbarbk"), ToolbarPicture::Shape::Background)),
      p_xmglxtfrm(new ToolbarPicture(this, QStringLiteral("p_xmglxtfrm"), ToolbarPicture::Shape::Frame))
{
    setObjectName(QStringLiteral("w_xm_main"));
    // Recorded as the main-window instance before the layout and the pane constructors below run.
    windows::var<w_xm_main>() = this;
    // The two backgrounds lie under everything else.
    p_toolbarbk->lower();
    // Lowered in this order, the frame ends at the very bottom, with the toolbar background just
    // above it.
    p_xmglxtfrm->lower();
    // The fixed geometry is set before the controls are placed, and keepForm later compares
    // against the same value.
    setGeometry(fixedGeometry());
    layoutControls();

    connect(uo_help, &PictureButton::clicked, this, [this] {
        // The border is cleared before the help opens. The help is reached through TriggerEvent,
        // the same name dispatch that other code can call.
        uo_help->of_drawborder(0);
        TriggerEvent(QStringLiteral("ue_help"));
    });
    connect(uo_about, &PictureButton::clicked, this, [] { windows::open<w_about>(); });
    connect(p_close, &ToolbarPicture::clicked, this, [this] { close(); });
    // The minimised flag is added to the current state, and keepForm does nothing while it is set.
    connect(p_min, &ToolbarPicture::clicked, this, [this] { setWindowState(windowState() | Qt::WindowMinimized); });
    connect(uo_gather, &PictureButton::clicked, this, &w_xm_main::gatherClicked);
    connect(uo_scatter, &PictureButton::clicked, this, &w_xm_main::scatterClicked);
    connect(uo_edit, &PictureButton::clicked, this, &w_xm_main::editClicked);
    connect(uo_add, &PictureButton::clicked, this, &w_xm_main::addClicked);
    connect(uo_delete, &PictureButton::clicked, this, &w_xm_main::deleteClicked);
    connect(uo_report, &PictureButton::clicked, this, &w_xm_main::reportClicked);
    connect(uo_save, &PictureButton::clicked, this, &w_xm_main::saveClicked);
    connect(uo_next, &PictureButton::clicked, this, &w_xm_main::nextClicked);
    connect(uo_prior, &PictureButton::clicked, this, &w_xm_main::priorClicked);

    // The panes' constructor events, now that the window the pages reach
    // them through exists: the project list fills itself, the section tree
    // builds itself and opens the pages.
    uo_container->constructor();
    // This must precede uo_content->constructor, which opens the pages that need this owner.
    uo_content->tv_dir->setPageOwner(this);
    uo_content->constructor();
    // The keys of the main screen have one owner: the project list takes
    // them when no page can.
    ui::keys::own(this, uo_container->tv_allxm);
}

// Either window may never have been opened, hence the null checks.
w_xm_main::~w_xm_main()
{
    // The page turner and the help belong to the main window's run.
    if (w_loadon *t = windows::var<w_loadon>())
        delete t;
    if (w_help *h = windows::var<w_help>())
        delete h;
}

// The fixed control array. Both the inherited ue_position and button() walk this list instead of
// the child widgets.
QList<QWidget *> w_xm_main::Control() const
{
    return {uo_help, uo_gather,    p_sperateline4, uo_about,   uo_scatter, p_sperateline2, p_sperateline1, p_close,
            p_min,   p_quorind,    p_sperateline3, uo_printer, uo_edit,    uo_add,         uo_delete,      uo_report,
            uo_save, uo_container, uo_content,     uo_next,    uo_prior,   p_toolbarbk,    p_xmglxtfrm};
}

// Returns null when no control has the name, and also when the named control is not a picture
// button: "p_close" is a ToolbarPicture, so button("p_close") gives null.
PictureButton *w_xm_main::button(const QString &name) const
{
    for (QWidget *w : Control())
        if (w->objectName() == name)
            return qobject_cast<PictureButton *>(w);
    return nullptr;
}

// Names match case-insensitively, so "UE_Help" runs ue_help. The result is 1 when the event is
// handled and -1 for an unknown event.
int w_xm_main::TriggerEvent(const QString &name)
{
    if (name.compare(QLatin1String("ue_help"), Qt::CaseInsensitive) == 0) {
        ue_help();
        return 1;
    }
    if (name.compare(QLatin1String("ue_position"), Qt::CaseInsensitive) == 0) {
        ue_position();
        return 1;
    }
    return -1;
}

// ---- Layout -----------------------------------------------------------------

void w_xm_main::layoutControls()
{
    // Move and Resize take layout units, so the pixel values are converted first.
    auto place = [](PictureButton *b, int x, int y, int w, int h) {
        b->Move(units::pixelsToX(x), units::pixelsToY(y));
        b->Resize(units::pixelsToX(w), units::pixelsToY(h));
    };
    // Two rows above the pages, which stand from y 81: the project commands,
    // then the documents, the exchange and the help. Each button is as wide as
    // its picture and caption.
    const QList<QList<PictureButton *>> rows = {{uo_add, uo_edit, uo_save, uo_delete, uo_prior, uo_next},
                                                {uo_printer, uo_report, uo_gather, uo_scatter, uo_help, uo_about}};
    // Paired with the next list by index: p_sperateline1 follows uo_delete, p_sperateline3 follows
    // uo_report, p_sperateline4 follows uo_scatter and p_sperateline2 follows uo_prior.
    const QList<PictureButton *> separatorAfter = {uo_delete, uo_report, uo_scatter, uo_prior};
    const QList<ToolbarPicture *> separators = {p_sperateline1, p_sperateline3, p_sperateline4, p_sperateline2};
    const int bh = 34, pictureAndMargins = 48, separator = 10;
    const QFontMetrics fm(uo_add->st_name->font());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Rows start at y 4 and y 40, 36 pixels apart (34 high plus a 2-pixel gap). The second row
        // therefore ends at 74, inside the background that spans y 1 to 76.
        const int top = 4 + int(r) * (bh + 2);
        int x = 8;
        for (PictureButton *b : rows[r]) {
            // Every caption is measured with uo_add's caption font. A caption 30 pixels wide makes
            // a 78-pixel button; x then advances by that width, plus 10 after a button that has a
            // separator.
            const int w = pictureAndMargins + fm.horizontalAdvance(b->of_gettext());
            place(b, x, top, w, bh);
            x += w;
            if (const qsizetype at = separatorAfter.indexOf(b); at >= 0) {
                // A 6-pixel separator sits centred in its 10-pixel gap, 4 pixels shorter than the
                // buttons at top and bottom.
                separators[at]->setGeometry(x + 2, top + 4, 6, bh - 8);
                x += separator;
            }
        }
    }
    p_toolbarbk->setGeometry(1, 1, 1022, 76);
    p_xmglxtfrm->setGeometry(1, 77, 1022, 664);
    // Positions are counted back from x 1024: the close picture spans 992 to 1018 and the minimise
    // picture 964 to 990.
    p_quorind->setGeometry(1024 - 64, 36, 40, 40);
    p_min->setGeometry(1024 - 60, 6, 26, 24);
    p_close->setGeometry(1024 - 32, 6, 26, 24);
    // The project list spans y 81 to 331 and the section pane y 335 to 737, both inside the frame
    // at y 77 to 741. The moves here are in pixels, the sizes in units.
    uo_container->move(4, 81);
    uo_container->Resize(units::pixelsToX(240), units::pixelsToY(250));
    uo_content->move(4, 335);
    uo_content->Resize(units::pixelsToX(240), units::pixelsToY(402));
}

void w_xm_main::paintEvent(QPaintEvent *event)
{
    // The base paints first, so the border is drawn over it. The rectangle shrinks by one so that
    // its right and bottom edges fall inside the widget.
    w_ancestor::paintEvent(event);
    // The thin border of a window without a title bar.
    QPainter p(this);
    p.setPen(QColor(90, 110, 140));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The window has one form and place: any change is put back at once, but
// never while it is minimised, and without hiding or showing it.
void w_xm_main::keepForm()
{
    // m_keepingForm stops re-entry, because the setWindowState and setGeometry below raise the
    // very events that call keepForm.
    if (m_keepingForm || (windowState() & Qt::WindowMinimized))
        return;
    if (geometry() == fixedGeometry() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    m_keepingForm = true;
    // The maximised or full-screen state is cleared first, and the geometry is compared again
    // afterwards, since leaving that state can itself change it.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    if (geometry() != fixedGeometry())
        setGeometry(fixedGeometry());
    m_keepingForm = false;
}

void w_xm_main::resizeEvent(QResizeEvent *event)
{
    w_ancestor::resizeEvent(event);
    keepForm();
}

void w_xm_main::moveEvent(QMoveEvent *event)
{
    w_ancestor::moveEvent(event);
    keepForm();
}

void w_xm_main::changeEvent(QEvent *event)
{
    w_ancestor::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        keepForm();
}

// ---- Open and close ---------------------------------------------------------

void w_xm_main::onOpen()
{
    // The ancestor's open (the layout-ratio tags) is replaced, not extended.
    const qint64 count = uf_getxmnum(gs_year, gtr_work);
    // With no projects in the year, the buttons that need a project stay off until afterImport
    // enables them.
    if (count == 0) {
        uo_report->of_enable(false);
        uo_scatter->of_enable(false);
        uo_edit->of_enable(false);
        uo_delete->of_enable(false);
    }
    // Save is always off at open, and edit mode starts off.
    uo_save->of_enable(false);
    wf_seteditmode(false);
    wf_setnavbuttons();
    // The turner opens after wf_seteditmode, so on a first open that call's ue_show finds no
    // turner.
    windows::open<w_loadon>(this);
    uo_content->of_showcodehelp();
}

bool w_xm_main::closeQuery()
{
    // The about window goes before the questions: left open, it stood
    // behind the main window through them, and held the run after them
    // until its own timer closed it.
    if (w_about *about = windows::var<w_about>(); about && !about->isClosed())
        about->close();
    const QString title = uf_getdwmessagetitle();
    QString question = QStringLiteral("您确信要退出本系统吗?");
    // The save button is on through the whole of edit mode: a project opened
    // for editing and left unchanged is closed without the save question.
    if (uo_save->ib_enabled() && uo_content->tv_dir->hasUnsavedChanges()) {
        const int answer = ui::messageBox(title, QStringLiteral("您没有保存最新数据，需要存盘吗?"),
                                          ui::Icon::Exclamation, ui::Buttons::YesNo);
        // Answer 1 saves through the save button's clicked event. If the button is still enabled
        // afterwards, the save is taken as failed and the close is refused.
        if (answer == 1) {
            uo_save->TriggerEvent(QStringLiteral("clicked"));
            if (uo_save->ib_enabled())
                return false;
        } else {
            question = QStringLiteral("您确信不存盘退出本系统吗?");
        }
    }
    // Answer 2 to the final question refuses the close; otherwise the window hides before
    // returning true.
    if (ui::messageBox(title, question, ui::Icon::Exclamation, ui::Buttons::YesNo) == 2)
        return false;
    hide();
    return true;
}

// ---- Routines ---------------------------------------------------------------

void w_xm_main::ue_help()
{
    w_help::showTopic(QStringLiteral("main.htm"));
}

void w_xm_main::wf_newxm()
{
    uo_content->tv_dir->of_newxm();
}

void w_xm_main::wf_getcurxmid()
{
    uo_content->tv_dir->of_getcurxmid();
}

void w_xm_main::wf_enablesections(bool enabled)
{
    uo_content->tv_dir->of_enablesections(enabled);
}

void w_xm_main::wf_setnavbuttons()
{
    // Rows are counted from 1: row 1 of 5 turns prior off and next on, row 5 of 5 does the
    // reverse, and a single row turns both off.
    dw::DataWindow *projects = shell::baseInfo();
    const int row = projects->getRow();
    const int rows = projects->rowCount();
    uo_prior->of_enable(row > 1);
    uo_next->of_enable(row < rows);
    uo_container->tv_allxm->of_selectcurxm();
}

void w_xm_main::afterImport(qint64 projects)
{
    // Only a positive count enables the buttons, and nothing here disables them. The count label
    // is always rewritten.
    if (projects > 0)
        for (PictureButton *b : {uo_report, uo_scatter, uo_edit, uo_delete})
            b->of_enable(true);
    uo_container->st_xmnum->setText(QStringLiteral("项目数: ") + QString::number(projects));
}

bool w_xm_main::wf_savexm()
{
    return uo_content->tv_dir->of_savexm();
}

int w_xm_main::wf_deletexm()
{
    return uo_content->tv_dir->of_deletexm();
}

QString w_xm_main::wf_nextxmno(const dw::DataStore *projects) const
{
    // Collects every row's xm_id; a null store passes an empty list.
    QStringList ids;
    if (projects)
        for (int row = 1; row <= projects->rowCount(); ++row)
            ids << projects->getItemString(row, QStringLiteral("xm_id"));
    return uf_nextxmno(ids, gs_year);
}

void w_xm_main::wf_seteditmode(bool editMode)
{
    wf_enablesections(editMode);
    uo_content->uo_helpcode->of_enable(editMode);
    // Leaving edit mode hands the keys to the project list. The kind's per-page buttons then
    // follow editMode, and this step is skipped when there is no current kind.
    if (!editMode)
        ui::giveKeys(uo_container);
    if (const kinds::AwardKind *kind = kinds::current())
        for (const kinds::EditButtons &row : kind->editButtons)
            shell::enableButtons(QLatin1String(row.page), row.buttons, editMode);
    if (w_loadon *t = windows::var<w_loadon>())
        t->ue_show();
    // The global flag is set only after the controls are switched. Updates are then re-enabled and
    // a repaint is queued.
    gb_editmode = editMode;
    setUpdatesEnabled(true);
    update();
}

// ---- Registration -----------------------------------------------------------

void registerMainWindow()
{
    windows::registerFactory(QStringLiteral("w_xm_main"), [] {
        // An import cut short in an earlier run is finished or dropped before
        // the panes read the year's projects.
        exchange::recoverPendingImports(gtr_work);
        // Then what an interrupted or abandoned run left: nothing of this run
        // is under way yet.
        leftovers::sweep();
        return new w_xm_main();
    });
}
