#pragma once
// The flat picture buttons of the toolbars and dialogs: a picture, a caption
// and four border lines that lie flat until the pointer comes over the button
// (raised), sink while the left mouse button is held on it, and report a
// completed click as the event "clicked". One behaviour in three classes,
// uo_picbtn, uo_graypicbtn and uo_bluepicbtn, which differ in a few layout
// constants, their background colours, what disabling touches and the blue
// variant's "ue_mousemove".
//
// Geometry is in display units (units.h). The event handlers are public so
// that they can be driven without a screen; the Qt mouse events of the button
// and of its picture and caption are turned into calls of them.
//
// Two faults of the original behaviour are mended here:
// - every variant hands an arriving pointer over from the picture or the
//   caption the same way, so every click on the picture is a click (the blue
//   variant used to stop reacting to its picture after the first hover);
// - a disabled button ignores the mouse altogether: it never raises "clicked"
//   and never changes its border, whatever its child controls still receive.

#include "pubqeld/buttons/controls.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

struct stru_btnframe
{
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
};

class PictureButton : public QWidget
{
    Q_OBJECT
public:
    // The instance variables of the button. Holders read ib_down and
    // ib_enabled (through the accessors below); the rest is the button's own
    // and readable for tests.
    struct Vars
    {
        qint32 il_picx = 0, il_picy = 0, il_textx = 0, il_texty = 0;
        qint64 il_shadowcolor = 0, il_lightcolor = 0;
        bool ib_overbutton = false, ib_overpicture = false, ib_overcaption = false;
        stru_btnframe istr_frame;
        int ii_state = 0;
        QWidget *il_handle = nullptr;
        qint64 il_backcolor = 0, il_downcolor = 0;
        bool ib_enabled = true;
        QString is_picnormal, is_picover, is_picdisabled, is_text;
        bool ib_toggle = false, ib_down = false;
    };

    ~PictureButton() override;

    const Vars &vars() const { return v; }
    bool ib_down() const { return v.ib_down; }
    bool ib_enabled() const { return v.ib_enabled; }

    // The child controls, in the order of the button's control list.
    buttons::ButtonPicture *const p_btnpic;
    buttons::ButtonCaption *const st_name;
    buttons::ButtonLine *const ln_top;
    buttons::ButtonLine *const ln_bottom;
    buttons::ButtonLine *const ln_left;
    buttons::ButtonLine *const ln_right;
    QList<QWidget *> Control() const;

    // Size and place in display units.
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int X() const { return m_x; }
    int Y() const { return m_y; }
    void Resize(int width, int height);
    void Move(int x, int y);
    qint64 BackColor() const { return m_backColor; }
    void setBackColor(qint64 rgb);

    // Set-up by the holders.
    QString of_gettext() const { return v.is_text; }
    void of_setbutton(const QString &base, const QString &text);
    void of_settogglebutton(const QString &base, const QString &text);
    void of_settogglebutton4(const QString &normal, const QString &over, const QString &disabled, const QString &text);
    void of_setpictures(const QString &normal, const QString &over, const QString &disabled);
    void of_setpicture(const QString &base);
    void of_setbutton4(const QString &normal, const QString &over, const QString &disabled, const QString &text);
    void of_settext(const QString &text);

    // Layout, look and enabling.
    void of_layout();
    void of_setstate(int state);
    void of_drawborder(int style);
    void of_toggle();
    void of_enable(bool enabled);

    // The mouse events, with key flags (MK_ values) and a position in display
    // units relative to the control that gets the message.
    qint64 mousemove(quint32 flags, int x, int y);
    void ue_mousedown(quint32 flags, int x, int y);
    qint64 ue_mouseup(quint32 flags, int x, int y);
    void ue_clickrelay();
    void ue_resize();
    qint64 p_btnpic_mousemove(quint32 flags, int x, int y);
    qint64 st_name_mousemove(quint32 flags, int x, int y);

    // TriggerEvent by name: "clicked" (and "ue_mousemove" on the blue
    // variant). 1 when the event exists and a holder handles it, else -1.
    virtual int TriggerEvent(const QString &name);

    QSize sizeHint() const override;

Q_SIGNALS:
    // The button's user event "clicked", scripted by each holder.
    void clicked();
    // Raised at the end of the button's own mousemove: holders extend the
    // event here (to relay the move to the tooltip service).
    void mouseMoved(quint32 flags, int x, int y);

protected:
    struct Variant
    {
        int left;            // frame's distance from the left and right edges
        int picX;            // picture's X beyond the frame's left
        int picY;            // picture's Y below the frame's top
        int captionDown;     // caption moved down from its centred position
        bool ownColors;      // the constructor sets il_backcolor and il_downcolor ...
        qint64 color;        // ... to this colour
        bool enableChildren; // of_enable also sets the picture's and caption's Enabled
    };
    PictureButton(QWidget *parent, const Variant &variant);

    // Raised as the last step of every mouse move that the button, its picture
    // or its caption handles (the blue variant's "ue_mousemove").
    virtual void afterMouseMove() {}

    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    Vars v;

private:
    // A mouse message the button hears (its own area, or anywhere while it
    // holds the capture): the runtime's message parameters are set while the
    // handler runs with the key flags and the position in units.
    void dispatchMouse(QMouseEvent *event, int windowMessage, const std::function<void(quint32, int, int)> &handler);
    void constructor();
    void setBackground(qint64 rgb);
    bool isDownToggle() const { return v.ib_toggle && v.ib_down; }
    void setCapture();
    void releaseCapture();
    void captureLost(QWidget *holder);
    QSize pixelSize() const;
    qint64 handleChildMove(bool &ownFlag, const QWidget *child, int width, int height, int x, int y);

    const Variant m_variant;
    int m_width = 0, m_height = 0, m_x = 0, m_y = 0;
    qint64 m_backColor;
    bool m_placing = false;
};

// The toolbar button (main window, code-help button of the section-tree pane).
class uo_picbtn : public PictureButton
{
    Q_OBJECT
public:
    explicit uo_picbtn(QWidget *parent = nullptr);
};

// The gray button (no holder; kept for completeness of the family).
class uo_graypicbtn : public PictureButton
{
    Q_OBJECT
public:
    explicit uo_graypicbtn(QWidget *parent = nullptr);
};

// The blue button of the page turner, the exchange windows and the
// main-finishers page; it also reports every mouse move as "ue_mousemove".
class uo_bluepicbtn : public PictureButton
{
    Q_OBJECT
public:
    explicit uo_bluepicbtn(QWidget *parent = nullptr);
    int TriggerEvent(const QString &name) override;

Q_SIGNALS:
    void ue_mousemove();

protected:
    void afterMouseMove() override;
};
