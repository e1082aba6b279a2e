/*
 * Builds the 640×400 splash widget: a dark blue background, a picture control covering all of it,
 * and two styled push buttons near the lower right corner. A click on either button emits the
 * command signal with "login" or "quit" and empty arguments; movie() only passes the path to the
 * picture control and returns its result.
 */
#include "zorvan/startup/splashplayer.h"

#include "platform/ui/picture.h"

#include <QPushButton>

namespace {
constexpr int kWidth = 640;
constexpr int kHeight = 400;

QPushButton *control(QWidget *parent, const char *name, const QString &caption, const QRect &r)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(r);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral(
        "QPushButton { color: #0b3d6e; background: #ffe08a; border: 1px solid #d99a1e; border-radius: 4px; }"
        "QPushButton:hover { background: #fff0b8; }"
        "QPushButton:focus { border: 2px solid #ffffff; }"));
    QFont f = b->font();
    // Each button's font is two points larger than the default.
    f.setPointSizeF(f.pointSizeF() + 2);
    b->setFont(f);
    return b;
}
} // namespace

SplashPlayer::SplashPlayer(QWidget *parent) : QWidget(parent)
{
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(11, 61, 110));
    setPalette(pal);
    picture = new ui::PictureControl(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setGeometry(0, 0, kWidth, kHeight);
    // With x 356 and 496 and width 120, the buttons stand 20 apart and end at 616, 24 from the
    // right edge; 340 plus 40 leaves 20 below.
    cb_login = control(this, "cb_login", QStringLiteral("进入系统"), QRect(356, 340, 120, 40));
    cb_quit = control(this, "cb_quit", QStringLiteral("退出"), QRect(496, 340, 120, 40));
    cb_login->setDefault(true);
    connect(cb_login, &QPushButton::clicked, this, [this] { Q_EMIT command(QStringLiteral("login"), QString()); });
    connect(cb_quit, &QPushButton::clicked, this, [this] { Q_EMIT command(QStringLiteral("quit"), QString()); });
}

bool SplashPlayer::movie(const QString &path)
{
    return picture->setPictureName(path);
}
