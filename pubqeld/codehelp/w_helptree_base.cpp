#include "pubqeld/codehelp/w_helptree_base.h"

#include "pubqeld/codehelp/uo_helpsle_base.h"
#include "pubqeld/codehelp/uo_helptree.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>

w_helptree_base::w_helptree_base(QWidget *parent) : Window(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    // Above the pages too: they are the main window's own windows, which a
    // window manager keeps over every other window of the program.
    // The popup never takes the activation from the page: the edit keeps the focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("代码"));
    resize(m_clientSize);
}

w_helptree_base::~w_helptree_base() = default;

void w_helptree_base::onOpen()
{
    iuo_curtree = nullptr;
}

w_helptree_base *w_helptree_base::of_instance()
{
    return windows::var<w_helptree_base>().data();
}

w_helptree_base *w_helptree_base::of_open()
{
    QPointer<w_helptree_base> &v = windows::var<w_helptree_base>();
    if (v)
        return v.data();
    auto *w = new w_helptree_base;
    v = w;
    windows::remember(w);
    // Opened hidden: the edit that needs it decides whether it shows.
    w->setAttribute(Qt::WA_WState_ExplicitShowHide);
    w->setAttribute(Qt::WA_WState_Hidden);
    w->openWindow();
    return w;
}

void w_helptree_base::of_hidecurrent()
{
    w_helptree_base *w = of_instance();
    if (!w || !w->iuo_curtree)
        return;
    w->iuo_curtree->setVisible(false);
    w->iuo_curtree = nullptr;
    w->setVisible(false);
}

void w_helptree_base::of_showcodehelp(bool show)
{
    w_helptree_base *w = of_instance();
    if (!w || !w->iuo_curtree)
        return;
    w->iuo_curtree->setVisible(show);
    // Turned on while a field has the cursor: against that field, as its
    // focus would have placed it.
    if (show && w->iuo_curtree->iuo_edit)
        w->placeBeside(w->iuo_curtree->iuo_edit);
    w->setVisible(show);
}

QRect w_helptree_base::treeArea() const
{
    return rect();
}

void w_helptree_base::resizeEvent(QResizeEvent *e)
{
    Window::resizeEvent(e);
    for (uo_helptree *tree : findChildren<uo_helptree *>(Qt::FindDirectChildrenOnly))
        tree->setGeometry(treeArea());
}

QRect w_helptree_base::placement(const QRect &field, const QRect &available, const QSize &frame, const QSize &margins)
{
    // Below the field when the whole popup fits there, else above it when it
    // fits there, else on the roomier side, shortened to the room it has:
    // never over the field being typed into.
    const int roomBelow = available.bottom() + 1 - (field.bottom() + 1);
    const int roomAbove = field.top() - available.top();
    int height = frame.height();
    bool below = true;
    if (height > roomBelow) {
        if (height <= roomAbove)
            below = false;
        else {
            below = roomBelow >= roomAbove;
            height = std::max(below ? roomBelow : roomAbove, margins.height() + 1);
        }
    }
    const int y = below ? field.bottom() + 1 : field.top() - height;
    int x = field.left();
    if (x + frame.width() > available.right() + 1)
        x = available.right() + 1 - frame.width();
    x = std::max(x, available.left());
    return QRect(x, y, frame.width(), height);
}

namespace {
// The last frame seen around the popup: the next showing is placed with it
// before the window manager has told this one's.
QSize &lastFrame()
{
    static QSize s;
    return s;
}
} // namespace

QSize w_helptree_base::frameMargins() const
{
    const QRect frameRect = frameGeometry();
    const QSize margins(frameRect.width() - geometry().width(), frameRect.height() - geometry().height());
    if (!margins.isEmpty() || testAttribute(Qt::WA_DontShowOnScreen))
        return margins;
    if (!lastFrame().isEmpty())
        return lastFrame();
    // Never seen yet: a title bar and thin borders, put right once shown.
    const int title = style() ? style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) : 24;
    return QGuiApplication::platformName() == QLatin1String("xcb") ? QSize(2, title + 2) : QSize();
}

void w_helptree_base::placeAgainIfFrameChanged()
{
    if (!isVisible() || !m_field || !m_field->isVisible())
        return;
    const QRect frameRect = frameGeometry();
    const QSize margins(frameRect.width() - geometry().width(), frameRect.height() - geometry().height());
    if (margins.isEmpty())
        return;
    lastFrame() = margins;
    if (margins != m_placedMargins)
        placeBeside(m_field);
}

void w_helptree_base::placeBeside(QWidget *widget)
{
    if (!widget)
        return;
    m_field = widget;
    QScreen *screen = widget->screen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect field(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    // The frame the window manager adds around the client area.
    const QSize margins = frameMargins();
    m_placedMargins = margins;
    const QSize wanted(m_clientSize.width() + margins.width(), m_clientSize.height() + margins.height());
    const QRect at = placement(field, avail, wanted, margins);
    resize(at.width() - margins.width(), at.height() - margins.height());
    move(at.topLeft());
}

void w_helptree_base::closeEvent(QCloseEvent *e)
{
    e->ignore();
    hide();
}

bool w_helptree_base::event(QEvent *e)
{
    if (e->type() == QEvent::Show)
        m_shown.start();
    // The window manager frames the popup after it shows: then its whole
    // window, title bar included, must still be on the screen and off the field.
    if (e->type() == QEvent::Show || e->type() == QEvent::Move)
        QTimer::singleShot(0, this, [this] { placeAgainIfFrameChanged(); });
    // An activation that comes with the showing (the window manager's or the
    // platform's) goes back to the field; a later one is the user's.
    if (e->type() == QEvent::WindowActivate && m_shown.isValid() && m_shown.elapsed() < 1000 && iuo_curtree
        && iuo_curtree->iuo_edit) {
        m_shown.invalidate();
        QPointer<uo_helpsle_base> edit = iuo_curtree->iuo_edit;
        QPointer<w_helptree_base> self(this);
        QTimer::singleShot(0, edit, [edit, self] {
            if (!edit || !edit->isVisible())
                return;
            edit->window()->activateWindow();
            edit->setFocus(Qt::ActiveWindowFocusReason);
            // A window manager raises the field's window with the activation:
            // the popup stays above it, where the user is about to pick.
            if (self && self->isVisible() && !QApplication::activeModalWidget())
                self->raise();
        });
    }
    return Window::event(e);
}
