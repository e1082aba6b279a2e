#include "pubqeld/buttons/picbtn.h"
#include "platform/core/text.h"

#include "platform/core/runtime.h"
#include "platform/core/units.h"
#include "platform/ui/capture.h"

#include <QApplication>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPointer>

using buttons::RGB;

namespace {

// The class defaults of uo_picbtn's background and down colours; the button
// pictures of the toolbar are laid on the same colour.
constexpr qint64 kToolbarColor = RGB(240, 240, 240);
// The designed line colours: light top and left edges, dark bottom and right.
constexpr qint64 kLightLine = RGB(255, 255, 255);
constexpr qint64 kShadowLine = RGB(128, 128, 128);
// The caption keeps the height it is created with (16 pixels).
constexpr int kCaptionHeight = 64;
// A new button's size before its holder places it.
constexpr int kDefaultWidth = 448;
constexpr int kDefaultHeight = 124;

bool outside(int x, int y, int width, int height)
{
    // Compared on the runtime's 16-bit values.
    const qint16 x16 = qint16(x), y16 = qint16(y);
    return x16 < 0 || y16 < 0 || x16 > qint16(width) || y16 > qint16(height);
}

// The key flags of a mouse message (MK_LBUTTON, MK_RBUTTON, MK_SHIFT,
// MK_CONTROL, MK_MBUTTON).
quint32 keyFlags(const QMouseEvent *e)
{
    quint32 f = 0;
    if (e->buttons() & Qt::LeftButton)
        f |= 0x01;
    if (e->buttons() & Qt::RightButton)
        f |= 0x02;
    if (e->modifiers() & Qt::ShiftModifier)
        f |= 0x04;
    if (e->modifiers() & Qt::ControlModifier)
        f |= 0x08;
    if (e->buttons() & Qt::MiddleButton)
        f |= 0x10;
    return f;
}

// While a mouse event runs, `message` holds it: the key flags and the position
// in the control's client pixels (x low, y high 16 bits), as the tooltip
// service reads them.
class MessageScope
{
public:
    MessageScope(int number, quint32 flags, QPoint px) : m_saved(message)
    {
        message.Number = number;
        message.WordParm = flags;
        message.LongParm = (qint64(quint16(px.x()))) | (qint64(quint16(px.y())) << 16);
    }
    ~MessageScope() { message = m_saved; }

private:
    MessageObject m_saved;
};

constexpr int WM_MOUSEMOVE = 512;
constexpr int WM_LBUTTONDOWN = 513;
constexpr int WM_LBUTTONUP = 514;

} // namespace

PictureButton::PictureButton(QWidget *parent, const Variant &variant)
    : QWidget(parent),
      p_btnpic(new buttons::ButtonPicture(this)),
      st_name(new buttons::ButtonCaption(this)),
      ln_top(new buttons::ButtonLine(this, kLightLine)),
      ln_bottom(new buttons::ButtonLine(this, kShadowLine)),
      ln_left(new buttons::ButtonLine(this, kLightLine)),
      ln_right(new buttons::ButtonLine(this, kShadowLine)),
      m_variant(variant),
      m_backColor(kToolbarColor)
{
    ln_top->setObjectName(QStringLiteral("ln_top"));
    ln_bottom->setObjectName(QStringLiteral("ln_bottom"));
    ln_left->setObjectName(QStringLiteral("ln_left"));
    ln_right->setObjectName(QStringLiteral("ln_right"));
    setAutoFillBackground(true);
    setMouseTracking(true);
    for (QWidget *child : {static_cast<QWidget *>(p_btnpic), static_cast<QWidget *>(st_name)}) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
    st_name->setHeight(kCaptionHeight);
    // The children's constructors clear their hand-over flags.
    v.ib_overpicture = false;
    v.ib_overcaption = false;
    v.il_backcolor = kToolbarColor;
    v.il_downcolor = kToolbarColor;
    m_width = kDefaultWidth;
    m_height = kDefaultHeight;
    m_placing = true;
    resize(pixelSize());
    m_placing = false;
    connect(&ui::MouseCapture::instance(), &ui::MouseCapture::lost, this, &PictureButton::captureLost);
    constructor();
}

PictureButton::~PictureButton()
{
    if (ui::captureHolder() == this)
        ui::releaseCapture();
}

void PictureButton::constructor()
{
    v.il_lightcolor = ln_top->LineColor();
    v.il_shadowcolor = ln_bottom->LineColor();
    v.ib_overbutton = false;
    v.il_handle = this;
    of_layout();
    if (m_variant.ownColors) {
        v.il_backcolor = m_variant.color;
        v.il_downcolor = m_variant.color;
    }
    setBackground(v.il_backcolor);
    of_drawborder(0);
}

QList<QWidget *> PictureButton::Control() const
{
    return {p_btnpic, st_name, ln_top, ln_bottom, ln_left, ln_right};
}

QSize PictureButton::pixelSize() const
{
    return QSize(qMax(0, units::xToPixels(m_width)), qMax(0, units::yToPixels(m_height)));
}

QSize PictureButton::sizeHint() const
{
    return pixelSize();
}

void PictureButton::Resize(int width, int height)
{
    m_width = qint16(width);
    m_height = qint16(height);
    m_placing = true;
    resize(pixelSize());
    m_placing = false;
    ue_resize();
}

void PictureButton::Move(int x, int y)
{
    m_x = qint16(x);
    m_y = qint16(y);
    m_placing = true;
    move(units::xToPixels(m_x), units::yToPixels(m_y));
    m_placing = false;
}

void PictureButton::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_placing || size() == pixelSize())
        return;
    // Sized by a Qt layout: the units follow the pixels.
    m_width = units::pixelsToX(width());
    m_height = units::pixelsToY(height());
    ue_resize();
}

void PictureButton::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!m_placing && pos() != QPoint(units::xToPixels(m_x), units::yToPixels(m_y))) {
        m_x = units::pixelsToX(x());
        m_y = units::pixelsToY(y());
    }
}

void PictureButton::setBackColor(qint64 rgb)
{
    m_backColor = rgb;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, buttons::toColor(rgb));
    setPalette(pal);
}

void PictureButton::setBackground(qint64 rgb)
{
    setBackColor(rgb);
    st_name->setBackColor(rgb);
}

// ---- set-up -----------------------------------------------------------------

void PictureButton::of_setbutton4(const QString &normal, const QString &over, const QString &disabled,
                                  const QString &text)
{
    of_setpictures(normal, over, disabled);
    of_settext(text);
}

void PictureButton::of_settogglebutton4(const QString &normal, const QString &over, const QString &disabled,
                                        const QString &text)
{
    of_setbutton4(normal, over, disabled, text);
    v.ib_toggle = true;
}

void PictureButton::of_setbutton(const QString &base, const QString &text)
{
    of_setpicture(base);
    of_settext(text);
}

void PictureButton::of_settogglebutton(const QString &base, const QString &text)
{
    of_setbutton(base, text);
    v.ib_toggle = true;
}

void PictureButton::of_setpictures(const QString &normal, const QString &over, const QString &disabled)
{
    // "Exactly the empty string" is tested before trimming; a null name is not
    // empty in that sense and stays null.
    auto exactlyEmpty = [](const QString &s) { return !s.isNull() && s.isEmpty(); };
    v.is_picnormal = text::trimBlanks(normal);
    v.is_picover = exactlyEmpty(over) ? v.is_picnormal : text::trimBlanks(over);
    v.is_picdisabled = exactlyEmpty(disabled) ? v.is_picnormal : text::trimBlanks(disabled);
    of_setstate(v.ii_state);
}

void PictureButton::of_setpicture(const QString &base)
{
    const QString b = text::trimBlanks(base);
    auto with = [&b](const char *suffix) { return b.isNull() ? QString() : b + QLatin1String(suffix); };
    v.is_picnormal = with("_g.bmp");
    v.is_picdisabled = with("_d.bmp");
    v.is_picover = with("_l.bmp");
    of_setstate(v.ii_state);
}

void PictureButton::of_settext(const QString &text)
{
    v.is_text = text::trimBlanks(text);
    st_name->setText(v.is_text);
}

// ---- layout -----------------------------------------------------------------

void PictureButton::of_layout()
{
    const int L = m_variant.left;
    stru_btnframe &f = v.istr_frame;
    f.left = L;
    f.top = 5;
    f.right = m_width - f.left;
    f.bottom = m_height - f.top;

    ln_top->setBeginX(f.left);
    ln_top->setBeginY(f.top);
    ln_top->setEndX(f.right);
    ln_top->setEndY(f.top);
    ln_left->setBeginX(f.left);
    ln_left->setBeginY(f.top);
    ln_left->setEndX(f.left);
    ln_left->setEndY(f.bottom);
    ln_bottom->setBeginX(f.left + 4);
    ln_bottom->setBeginY(f.bottom);
    ln_bottom->setEndX(f.right + 4);
    ln_bottom->setEndY(f.bottom);
    ln_right->setBeginX(f.right);
    ln_right->setBeginY(f.top);
    ln_right->setEndX(f.right);
    ln_right->setEndY(f.bottom);

    p_btnpic->setX(f.left + m_variant.picX);
    p_btnpic->setY(f.top + m_variant.picY);
    p_btnpic->setHeight(f.bottom - f.top - 15);
    // 1.15 times the height in exact decimal arithmetic, truncated.
    p_btnpic->setWidth(int(qint64(p_btnpic->Height()) * 115 / 100));

    st_name->setX(p_btnpic->X() + p_btnpic->Width() + 10);
    // Half the difference, truncated towards zero.
    st_name->setY((m_height - st_name->Height()) / 2 + m_variant.captionDown);
    st_name->setWidth(f.right - st_name->X() - f.left);

    v.il_picx = p_btnpic->X();
    v.il_textx = st_name->X();
    v.il_texty = st_name->Y();
    v.il_picy = p_btnpic->Y();
}

// ---- look -------------------------------------------------------------------

void PictureButton::of_setstate(int state)
{
    v.ii_state = state;
    switch (state) {
    case 0:
        p_btnpic->setPictureName(v.is_picnormal);
        break;
    case 1:
        p_btnpic->setPictureName(v.is_picover);
        break;
    case 2:
        p_btnpic->setPictureName(v.is_picdisabled);
        break;
    default:
        break;
    }
}

void PictureButton::of_drawborder(int style)
{
    switch (style) {
    case 0:
        p_btnpic->Move(v.il_picx, v.il_picy);
        st_name->Move(v.il_textx, v.il_texty);
        ln_top->hide();
        ln_bottom->hide();
        ln_left->hide();
        ln_right->hide();
        setBackground(v.il_backcolor);
        break;
    case 1:
    case 2: {
        const int shift = style == 2 ? 4 : 0;
        p_btnpic->Move(v.il_picx + shift, v.il_picy + shift);
        st_name->Move(v.il_textx + shift, v.il_texty + shift);
        const qint64 topLeft = style == 1 ? v.il_lightcolor : v.il_shadowcolor;
        const qint64 bottomRight = style == 1 ? v.il_shadowcolor : v.il_lightcolor;
        ln_top->setLineColor(topLeft);
        ln_left->setLineColor(topLeft);
        ln_bottom->setLineColor(bottomRight);
        ln_right->setLineColor(bottomRight);
        ln_top->show();
        ln_bottom->show();
        ln_left->show();
        ln_right->show();
        break;
    }
    default:
        break;
    }
}

void PictureButton::of_toggle()
{
    if (!v.ib_toggle)
        return;
    v.ib_down = !v.ib_down;
    if (!v.ib_down)
        of_drawborder(1);
}

void PictureButton::of_enable(bool enabled)
{
    v.ib_enabled = enabled;
    if (enabled) {
        of_setstate(0);
        st_name->setTextColor(RGB(0, 0, 0));
    } else {
        of_setstate(2);
        of_drawborder(0);
        v.ib_down = false;
        st_name->setTextColor(RGB(134, 134, 134));
    }
    // Disabling takes the capture away from the button (MouseCapture), so a
    // disabled button never keeps the mouse of the whole program.
    setEnabled(enabled);
    if (m_variant.enableChildren) {
        p_btnpic->setEnabled(enabled);
        st_name->setEnabled(enabled);
    }
}

// ---- mouse ------------------------------------------------------------------

void PictureButton::setCapture()
{
    ui::setCapture(v.il_handle);
}
void PictureButton::releaseCapture()
{
    ui::releaseCapture();
}

qint64 PictureButton::mousemove(quint32 flags, int x, int y)
{
    if (!isEnabled())
        return 1;
    if (!v.ib_overbutton && outside(x, y, m_width, m_height)) {
        // The first move after the picture or the caption handed the pointer
        // over is already off the button (a jump onto the next button, with
        // no move between): it never arrived. The capture goes, and with it
        // the control now under the pointer hears of it; taken for an
        // arrival, the frame stayed here and the press there went unheard.
        v.ib_overpicture = false;
        v.ib_overcaption = false;
        releaseCapture();
    } else if (!v.ib_overbutton) {
        // The pointer arrives.
        setBackground(v.il_backcolor);
        v.ib_overbutton = true;
        v.ib_overpicture = false;
        v.ib_overcaption = false;
        setCapture();
        if (!isDownToggle())
            of_drawborder(1);
    } else if (outside(x, y, m_width, m_height)) {
        // The pointer has left, off the picture and the caption too: coming
        // straight back onto either, the child must hand it over again (after
        // a click where the pointer arrived, its flag was still set and the
        // next click there went unheard).
        setBackground(v.il_backcolor);
        v.ib_overbutton = false;
        v.ib_overpicture = false;
        v.ib_overcaption = false;
        releaseCapture();
        if (!isDownToggle())
            of_drawborder(0);
        else
            setBackground(v.il_downcolor);
    }
    afterMouseMove();
    Q_EMIT mouseMoved(flags, x, y);
    return 1;
}

void PictureButton::ue_mousedown(quint32, int, int)
{
    if (!isEnabled())
        return;
    if (!v.ib_overbutton) {
        setCapture();
        v.ib_overbutton = true;
    }
    if (!isDownToggle())
        of_drawborder(2);
}

qint64 PictureButton::ue_mouseup(quint32, int x, int y)
{
    if (!isEnabled())
        return 1;
    if (!v.ib_overbutton) {
        v.ib_overbutton = true;
        setCapture();
    }
    if (!outside(x, y, m_width, m_height)) {
        of_toggle();
        // Posted: "clicked" runs after this release has been handled, unless
        // a box opened in between (the focus leaving a refused cell as this
        // click activated the window): the click that box blocked never runs
        // behind it, inside its event loop.
        QMetaObject::invokeMethod(
            this,
            [this, modal = QPointer<QWidget>(QApplication::activeModalWidget())] {
                if (QWidget *now = QApplication::activeModalWidget(); now && now != modal)
                    return;
                ue_clickrelay();
            },
            Qt::QueuedConnection);
    }
    if (!isDownToggle())
        of_drawborder(1);
    return 1;
}

void PictureButton::ue_clickrelay()
{
    // A button disabled since the release no longer clicks.
    if (!isEnabled())
        return;
    runtime::guarded([this] { TriggerEvent(QStringLiteral("clicked")); });
}

void PictureButton::ue_resize()
{
    of_layout();
}

// The picture and the caption only hand an arriving pointer over to the
// button: they take the capture for the button, whose next move is then an
// arrival. Every variant clears the other two flags here (see the header).
qint64 PictureButton::handleChildMove(bool &ownFlag, const QWidget *, int width, int height, int x, int y)
{
    if (!isEnabled())
        return 1;
    if (!ownFlag) {
        ownFlag = true;
        if (&ownFlag != &v.ib_overpicture)
            v.ib_overpicture = false;
        if (&ownFlag != &v.ib_overcaption)
            v.ib_overcaption = false;
        v.ib_overbutton = false;
        setCapture();
    } else if (outside(x, y, width, height)) {
        ownFlag = false;
        releaseCapture();
    }
    afterMouseMove();
    return 1;
}

qint64 PictureButton::p_btnpic_mousemove(quint32, int x, int y)
{
    return handleChildMove(v.ib_overpicture, p_btnpic, p_btnpic->Width(), p_btnpic->Height(), x, y);
}

qint64 PictureButton::st_name_mousemove(quint32, int x, int y)
{
    return handleChildMove(v.ib_overcaption, st_name, st_name->Width(), st_name->Height(), x, y);
}

void PictureButton::captureLost(QWidget *holder)
{
    // The capture was taken away (a modal window, another window took it, the
    // button was hidden or disabled): as if the pointer had left, except that
    // a disabled button keeps its look.
    if (holder != this)
        return;
    // A hand-over whose capture went before the button heard the next move:
    // the picture or the caption must hand the pointer over again, or a click
    // on it would go unheard until the pointer crossed the button's margin.
    v.ib_overpicture = false;
    v.ib_overcaption = false;
    if (!v.ib_overbutton)
        return;
    v.ib_overbutton = false;
    if (!isEnabled())
        return;
    setBackground(v.il_backcolor);
    if (!isDownToggle())
        of_drawborder(0);
    else
        setBackground(v.il_downcolor);
}

int PictureButton::TriggerEvent(const QString &name)
{
    if (name.compare(QLatin1String("clicked"), Qt::CaseInsensitive) == 0) {
        const bool handled = isSignalConnected(QMetaMethod::fromSignal(&PictureButton::clicked));
        Q_EMIT clicked();
        return handled ? 1 : -1;
    }
    return -1;
}

// ---- Qt events --------------------------------------------------------------

namespace {
QPoint toUnits(QPointF px)
{
    const QPoint p = px.toPoint();
    return QPoint(units::pixelsToX(p.x()), units::pixelsToY(p.y()));
}
} // namespace

// Without the capture a window only hears of the mouse while the pointer is
// over it; Qt's implicit grab of a pressed button would send it more, which
// the button must not take for its own.
void PictureButton::mouseMoveEvent(QMouseEvent *event)
{
    dispatchMouse(event, WM_MOUSEMOVE, [this](quint32 f, int x, int y) { mousemove(f, x, y); });
}

void PictureButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dispatchMouse(event, WM_LBUTTONDOWN, [this](quint32 f, int x, int y) { ue_mousedown(f, x, y); });
    else
        event->accept();
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dispatchMouse(event, WM_LBUTTONUP, [this](quint32 f, int x, int y) { ue_mouseup(f, x, y); });
    else
        event->accept();
}

void PictureButton::dispatchMouse(QMouseEvent *event, int windowMessage,
                                  const std::function<void(quint32, int, int)> &handler)
{
    event->accept();
    if (ui::captureHolder() != this && !rect().contains(event->position().toPoint()))
        return;
    const QPoint u = toUnits(event->position());
    const quint32 flags = keyFlags(event);
    MessageScope scope(windowMessage, flags, event->position().toPoint());
    handler(flags, u.x(), u.y());
}

bool PictureButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != p_btnpic && watched != st_name)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        auto *child = static_cast<QWidget *>(watched);
        if (!child->rect().contains(e->position().toPoint()))
            return true;
        const QPoint u = toUnits(e->position());
        const quint32 flags = keyFlags(e);
        MessageScope scope(WM_MOUSEMOVE, flags, e->position().toPoint());
        if (watched == p_btnpic)
            p_btnpic_mousemove(flags, u.x(), u.y());
        else
            st_name_mousemove(flags, u.x(), u.y());
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // A press that Qt counts as the second of a double click comes as a
        // double click alone (a click behind a box just answered counts as
        // the first): it is a press all the same, as on the button itself.
        // The picture and the caption do nothing on a press of their own; it
        // counts only through the button's capture, taken when the pointer
        // arrived. A press can come with no move since the capture was taken
        // away, though: the moves that pile up while the program is busy
        // reach it merged into the last (off the button and straight back is
        // then no move at all), and no move comes when a box closes from over
        // the pointer. The child then hands the pointer over as that move
        // would have, and the press is the button's.
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton || ui::captureHolder() == this)
            return true;
        QMouseEvent move(QEvent::MouseMove, e->position(), e->scenePosition(), e->globalPosition(), Qt::NoButton,
                         Qt::NoButton, e->modifiers());
        eventFilter(watched, &move);
        if (ui::captureHolder() == this) {
            const QPointF local = mapFromGlobal(e->globalPosition());
            QMouseEvent press(QEvent::MouseButtonPress, local, e->scenePosition(), e->globalPosition(), e->button(),
                              e->buttons(), e->modifiers());
            QCoreApplication::sendEvent(this, &press);
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        // Nor on a release of their own, and the button must not get it
        // either.
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// ---- variants ---------------------------------------------------------------

uo_picbtn::uo_picbtn(QWidget *parent) : PictureButton(parent, Variant{5, 20, 10, 5, false, 0, false})
{
    setObjectName(QStringLiteral("uo_picbtn"));
}

uo_graypicbtn::uo_graypicbtn(QWidget *parent)
    : PictureButton(parent, Variant{8, 8, 8, 9, true, RGB(206, 206, 206), true})
{
    setObjectName(QStringLiteral("uo_graypicbtn"));
}

uo_bluepicbtn::uo_bluepicbtn(QWidget *parent)
    : PictureButton(parent, Variant{5, 8, 8, 9, true, RGB(166, 202, 240), true})
{
    setObjectName(QStringLiteral("uo_bluepicbtn"));
}

void uo_bluepicbtn::afterMouseMove()
{
    Q_EMIT ue_mousemove();
}

int uo_bluepicbtn::TriggerEvent(const QString &name)
{
    if (name.compare(QLatin1String("ue_mousemove"), Qt::CaseInsensitive) == 0) {
        const bool handled = isSignalConnected(QMetaMethod::fromSignal(&uo_bluepicbtn::ue_mousemove));
        Q_EMIT ue_mousemove();
        return handled ? 1 : -1;
    }
    return PictureButton::TriggerEvent(name);
}
