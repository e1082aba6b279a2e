#pragma once
// The transparent bitmap painter: makes one colour of a control's image
// see-through. It composes, once per control, the control's image with the
// window's background wherever the image has that colour, hides the control
// and shows the composition at the control's place; it can show it again at
// any time and frees it when asked or when the painter is destroyed.
//
// Painting on a window outside its paint event is not possible with Qt: the
// composition is shown by a small picture child of the window laid over the
// control's place, which the window then repaints by itself.

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

struct stru_transparent
{
    QPointer<QWidget> control; // stays hidden from its registration on
    QPointer<QWidget> parent;
    QPixmap bitmap; // the composition; null once released
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    bool released = false;   // a released entry is never painted or released again
    QPointer<QWidget> shown; // the picture that shows the composition on the parent
};

class nvo_transparent : public QObject
{
    Q_OBJECT
public:
    explicit nvo_transparent(QObject *parent = nullptr);
    // The destructor event: releases every entry in order.
    ~nvo_transparent() override;

    // Registers the control with the transparent colour (r + 256 g + 65536 b),
    // composes, hides the control and paints. 1 when done, 0 when the control is
    // registered already, -1 when it has no parent window.
    int of_drawtransparent(QWidget *adrg_control, qint64 al_color);
    // Paints entry ai_index (1-based) on its window. Always 1.
    int of_paint(int ai_index);
    // Frees the composition of entry ai_index (1-based). Always 1.
    int of_release(int ai_index);
    // Paints every entry again, in the order of registration.
    void ue_paint();

    const QList<stru_transparent> &istr_transparent() const { return m_entries; }

private:
    QList<stru_transparent> m_entries;
};
