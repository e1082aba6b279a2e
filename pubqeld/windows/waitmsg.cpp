#include "pubqeld/windows/waitmsg.h"

#include "platform/ui/pointer.h"
#include "platform/ui/winapi.h"
#include "pubqeld/services/windowplacement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>

namespace {

constexpr double kTopmostInterval = 0.5;

void keepOnTop(QWidget *w)
{
    SetWindowPos(w, winapi::HWND_TOPMOST, 0, 0, 0, 0, winapi::SWP_NOSIZE | winapi::SWP_NOMOVE);
}

} // namespace

w_msg_base::w_msg_base(const QString &message, Qt::WindowFlags flags)
    : Window(nullptr, flags | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      m_message(message)
{
    // Never the active window: shown without taking the activation, and a
    // click on it leaves the focus where it was (a box open beside it keeps
    // it; the window manager gave it to the wait window, which takes no keys).
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(380, 90);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 251, 240));
    setPalette(pal);

    st_msg = new QLabel(message, this);
    st_msg->setObjectName(QStringLiteral("st_msg"));
    st_msg->setAlignment(Qt::AlignCenter);
    st_msg->setWordWrap(true);
    st_msg->setGeometry(16, 12, 348, 66);
    QFont f = st_msg->font();
    f.setPointSizeF(f.pointSizeF() + 1);
    st_msg->setFont(f);
    st_msg->installEventFilter(this);

    r_1 = new QFrame(this);
    r_1->setObjectName(QStringLiteral("r_1"));
    // A plain two-pixel box in the frame colour, drawn by the frame itself (a
    // style sheet would build a style for every window of the kind opened).
    r_1->setFrameStyle(QFrame::Box | QFrame::Plain);
    r_1->setLineWidth(2);
    QPalette framePal = r_1->palette();
    framePal.setColor(QPalette::WindowText, QColor(0x1f, 0x5f, 0x99));
    r_1->setPalette(framePal);
    r_1->setGeometry(0, 0, 380, 90);
    r_1->setAttribute(Qt::WA_TransparentForMouseEvents);
    r_1->lower();
}

void w_msg_base::paintNow()
{
    if (!isVisible())
        return;
    // Lets the window system map the window, then draws it synchronously; user
    // input (and anything arriving on sockets) waits, so nothing else runs in
    // the middle of the opener's work.
    m_messagePainted = false;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
    // The window shown or its message changed is mostly painted by now; a
    // second paint would only draw the same again.
    if (!m_messagePainted)
        repaint();
}

void w_msg_base::reopening()
{
    st_msg->setText(m_message);
}

bool w_msg_base::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == st_msg && event->type() == QEvent::Paint)
        m_messagePainted = true;
    return Window::eventFilter(watched, event);
}

w_wait_msg::w_wait_msg(QWidget *parent)
    : w_msg_base(QStringLiteral("正在处理，请稍候..."), Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("w_wait_msg"));
    // Named for the window list of the desktop (it shows no title bar).
    setWindowTitle(QStringLiteral("请稍候"));
    // Opened and closed around every change of project: kept, not made again.
    setKept(true);
    if (parent)
        setParent(parent, windowFlags());
}

void w_wait_msg::onOpen()
{
    hide();
    uf_movewndtocenter(this);
    keepOnTop(this);
    show();
    Timer(kTopmostInterval);
}

void w_wait_msg::onTimer()
{
    // A box shown during the wait (a check's message) stays above it.
    if (QApplication::activeModalWidget())
        return;
    keepOnTop(this);
}

w_load_msg::w_load_msg(QWidget *parent)
    : w_msg_base(QStringLiteral("正在保存当前项目并打开所选项目，请稍候..."), Qt::Tool)
{
    setObjectName(QStringLiteral("w_load_msg"));
    if (parent)
        setParent(parent, windowFlags());
}

void w_load_msg::onOpen()
{
    hide();
    uf_movewndtocenter(this);
    show();
    paintNow();
}

w_loadsys::w_loadsys(QWidget *parent) : w_msg_base(QStringLiteral("正在准备年度数据，请稍候..."), Qt::Tool)
{
    setObjectName(QStringLiteral("w_loadsys"));
    if (parent)
        setParent(parent, windowFlags());
}

void w_loadsys::onOpen()
{
    hide();
    uf_movewndtocenter(this);
    show();
    paintNow();
}

void uf_showmsg(const QString &text)
{
    QPointer<w_wait_msg> &v = windows::var<w_wait_msg>();
    w_wait_msg *w = v && !v->isClosed() ? v.data() : nullptr;
    if (w)
        w->raise(); // in front again, but the focus stays where the user works
    else
        w = windows::open<w_wait_msg>();
    w->st_msg->setText(text);
    w->paintNow();
    ui::setPointer(ui::Pointer::HourGlass);
}

void uf_closemsg()
{
    w_wait_msg *w = windows::var<w_wait_msg>().data();
    if (w && !w->isClosed()) {
        w->hide();
        w->closeWindow();
    }
    ui::setPointer(ui::Pointer::Arrow);
}
