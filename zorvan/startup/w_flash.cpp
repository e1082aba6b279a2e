#include "zorvan/startup/w_flash.h"

#include "platform/core/paths.h"
#include "platform/core/runtime.h"
#include "platform/os/auxlib.h"
#include "pubqeld/database/installfolder.h"
#include "pubqeld/services/windowplacement.h"
#include "pubqeld/windows/w_login.h"
#include "zorvan/startup/splashplayer.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

w_flash::w_flash(QWidget *parent) : Window(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("w_flash"));
    setWindowTitle(QStringLiteral("Tessaly"));
    ole_quorind = new SplashPlayer(this);
    ole_quorind->setObjectName(QStringLiteral("ole_quorind"));
    setFixedSize(ole_quorind->size());
    connect(ole_quorind, &SplashPlayer::command, this,
            [this](const QString &c, const QString &a) { ole_quorind_command(c, a); });
}

QString w_flash::picturePath()
{
    return paths::join(uf_getsubpath(QStringLiteral("QELD")), QStringLiteral("\\zorvan.png"));
}

void w_flash::onOpen()
{
    hide();
    // The window is shown whatever happens below: a splash that stays hidden
    // would leave the run with no way on and no way out.
    const bool shown = runtime::guarded([this] {
        ole_quorind->movie(picturePath());
        PB_FlashAntiMenu(ole_quorind);
    });
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(a.x() + (a.width() - width()) / 2, a.y() + (a.height() - height()) / 2);
    }
    show();
    ole_quorind->cb_login->setFocus();
    // After a runtime error here (reported already) the run goes on to the
    // award-and-year choice, as the "login" command would.
    if (!shown)
        QMetaObject::invokeMethod(
            this, [this] { ole_quorind_command(QStringLiteral("login"), QString()); }, Qt::QueuedConnection);
}

void w_flash::ole_quorind_command(const QString &command, const QString &)
{
    if (command == QLatin1String("quit")) {
        ole_quorind->stop();
        hide();
        ue_close();
    } else if (command == QLatin1String("login")) {
        ole_quorind->stop();
        hide();
        // Closes whether or not the log-in window opened.
        runtime::guarded([] { windows::open<w_login>(); });
        ue_close();
    }
}

void w_flash::ue_close()
{
    close();
}
