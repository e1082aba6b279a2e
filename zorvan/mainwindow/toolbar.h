#pragma once
// The main toolbar's look: the pictures, captions and tips of its buttons,
// and the plain pictures of the window (separators, background, frame, and
// the close and minimise pictures, which are drawn rather than read).

#include "pubqeld/buttons/picbtn.h"

#include <QLabel>
#include <QList>
#include <QString>

namespace toolbar {

struct ButtonLook
{
    const char *name; // the control
    QString normal, over, disabled;
    QString caption;
    QString tip;
    bool toggle;
};

// The twelve picture buttons of the main window, in the window's order.
const QList<ButtonLook> &buttons();
const ButtonLook &look(const QString &name);

// Gives the button its pictures and caption (toggle mode where the table
// says) and registers its tip; its mouse moves are relayed to the tips.
void setUp(PictureButton *button, const ButtonLook &look);

} // namespace toolbar

// A picture control of the window. The kinds differ only in what they draw;
// p_close and p_min also carry a tip and report a click.
class ToolbarPicture : public QLabel
{
    Q_OBJECT
public:
    enum class Shape { Separator, Background, Frame, Emblem, Close, Minimise };
    ToolbarPicture(QWidget *parent, const QString &name, Shape shape, const QString &tip = {});

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Shape m_shape;
    bool m_relay;
};
