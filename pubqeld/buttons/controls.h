#pragma once
// The child controls of a picture button: the picture, the caption and the
// border lines. Each is placed in display units (units.h); positions and sizes
// are the runtime's signed 16-bit properties, so a value is stored as such.

#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace buttons {

// A colour value as the system writes it: r + 256 * g + 65536 * b.
constexpr qint64 RGB(int r, int g, int b)
{
    return r + 256 * g + 65536 * b;
}
QColor toColor(qint64 rgb);

// X, Y, Width and Height of a control in display units, applied to its pixel
// geometry. A size of zero or less shows nothing.
class UnitPlacement
{
public:
    int X() const { return m_x; }
    int Y() const { return m_y; }
    int Width() const { return m_w; }
    int Height() const { return m_h; }
    void setX(int v);
    void setY(int v);
    void setWidth(int v);
    void setHeight(int v);
    void Move(int x, int y);

protected:
    explicit UnitPlacement(QWidget *self) : m_self(self) {}
    virtual ~UnitPlacement() = default;
    void place();

private:
    QWidget *m_self;
    qint16 m_x = 0, m_y = 0, m_w = 0, m_h = 0;
};

// p_btnpic: shows the bitmap of a picture file, centred in its box at its own
// size, scaled down (keeping its proportions) only when larger than the box.
// A name is taken as given; a missing file shows nothing.
class ButtonPicture : public QWidget, public UnitPlacement
{
    Q_OBJECT
public:
    explicit ButtonPicture(QWidget *parent);
    QString PictureName() const { return m_name; }
    void setPictureName(const QString &name);
    // The bitmap that is shown (null when none could be read).
    const QPixmap &pixmap() const { return m_pixmap; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QPixmap m_pixmap;
};

// st_name: the caption, with its own text and background colours.
class ButtonCaption : public QLabel, public UnitPlacement
{
    Q_OBJECT
public:
    explicit ButtonCaption(QWidget *parent);
    qint64 TextColor() const { return m_text; }
    qint64 BackColor() const { return m_back; }
    void setTextColor(qint64 rgb);
    void setBackColor(qint64 rgb);

private:
    void applyColors();
    qint64 m_text;
    qint64 m_back;
};

// ln_top, ln_bottom, ln_left, ln_right: a line from (BeginX, BeginY) to
// (EndX, EndY), one pixel wide. Lines take no mouse input: a move over them is
// a move over the button.
class ButtonLine : public QWidget
{
    Q_OBJECT
public:
    ButtonLine(QWidget *parent, qint64 color);
    int BeginX() const { return m_bx; }
    int BeginY() const { return m_by; }
    int EndX() const { return m_ex; }
    int EndY() const { return m_ey; }
    void setBeginX(int v);
    void setBeginY(int v);
    void setEndX(int v);
    void setEndY(int v);
    qint64 LineColor() const { return m_color; }
    void setLineColor(qint64 rgb);
    // The control's own Visible property (the button itself may be hidden).
    bool Visible() const { return !isHidden(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void place();
    qint16 m_bx = 0, m_by = 0, m_ex = 0, m_ey = 0;
    qint64 m_color;
};

} // namespace buttons
