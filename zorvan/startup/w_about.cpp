/*
 * Builds a frameless 480×300 dialog filled by a clickable picture, loaded from ../pic/aboutbox.png
 * beside the working folder. A click closes it; on open it centres itself and starts the timer,
 * whose first tick closes it.
 */
#include "zorvan/startup/w_about.h"

#include "platform/ui/picture.h"
#include "pubqeld/services/windowplacement.h"

#include <QDir>

w_about::w_about(QWidget *parent) : Window(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("w_about"));
    setWindowTitle(QStringLiteral("关于 Tessaly"));
    setFixedSize(480, 300);
    p_about = new ui::PictureControl(this);
    p_about->setObjectName(QStringLiteral("p_about"));
    p_about->setGeometry(0, 0, 480, 300);
    p_about->setCursor(Qt::PointingHandCursor);
    p_about->setPictureName(QDir::current().absoluteFilePath(QStringLiteral("../pic/aboutbox.png")));
    connect(p_about, &ui::PictureControl::clicked, this, [this] { close(); });
}

void w_about::onOpen()
{
    uf_movewndtocenter(this);
    Timer(kCloseAfterSeconds);
}

void w_about::onTimer()
{
    close();
}
