#pragma once
#include <QPoint>
#include <QSize>
#include <optional>

class QWidget;

// Centres a window on the screen less a 28-pixel strip at the bottom:
// 1 when moved, -1 when the screen size could not be had or the move failed.
int uf_movewndtocenter(QWidget *w);
// Makes a window cover the screen less the same strip: 1, or -1.
int uf_makewndmax(QWidget *w);

namespace placement {
// The usable screen (width, height) in pixels: the screen less the strip at
// the bottom. Everything is computed in pixels: a detour through layout units
// rounds twice and puts windows a pixel off.
QSize usablePixels(const QSize &screenPixels);
// The centred position of a window of size `window` on a usable screen of
// `usable` (both in pixels): halves first, then truncated; 1 where the window
// does not fit.
QPoint centredPosition(const QSize &usable, const QSize &window);
}
