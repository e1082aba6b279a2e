#include "pubqeld/services/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace placement {

QSize usablePixels(const QSize &screenPixels)
{
    return QSize(screenPixels.width(), screenPixels.height() - 28);
}

QPoint centredPosition(const QSize &usable, const QSize &window)
{
    int x = 1;
    int y = 1;
    if (window.height() < usable.height())
        y = static_cast<int>(usable.height() * 0.5 - window.height() * 0.5);
    if (window.width() < usable.width())
        x = static_cast<int>(usable.width() * 0.5 - window.width() * 0.5);
    return QPoint(x, y);
}

} // namespace placement

namespace {
std::optional<QSize> screenPixels(QWidget *w)
{
    QScreen *s = w->screen();
    if (!s)
        s = QGuiApplication::primaryScreen();
    if (!s)
        return std::nullopt;
    return s->geometry().size();
}
} // namespace

int uf_movewndtocenter(QWidget *w)
{
    if (!w)
        return -1;
    // A window on the screen is moved where it stands: hidden and shown again
    // at once, it could be taken off the screen by a window manager that
    // had the hide after the new show, while Qt held it shown and active.
    const auto px = screenPixels(w);
    if (!px)
        return -1;
    const QSize usable = placement::usablePixels(*px);
    if (usable.width() <= 0 || usable.height() <= 0)
        return -1;
    const QPoint p = placement::centredPosition(usable, w->size());
    w->setUpdatesEnabled(true);
    w->move(p);
    w->setVisible(true);
    return 1;
}

int uf_makewndmax(QWidget *w)
{
    if (!w)
        return -1;
    const auto px = screenPixels(w);
    if (!px)
        return -1;
    const QSize usable = placement::usablePixels(*px);
    if (usable.width() <= 0 || usable.height() <= 0)
        return -1;
    w->setUpdatesEnabled(true);
    w->setGeometry(QRect(QPoint(0, 0), usable));
    return 1;
}
