#pragma once
// The control of the splash window: where the original played a movie, it
// shows the program's start-up picture with two controls that send the
// player's commands "login" (go on to the award-and-year choice) and "quit".

#include <QWidget>

class QPushButton;
namespace ui {
class PictureControl;
}

class SplashPlayer : public QWidget
{
    Q_OBJECT
public:
    explicit SplashPlayer(QWidget *parent = nullptr);

    // "movie": loads the picture (a missing file shows the controls on a plain
    // background). False when nothing could be read.
    bool movie(const QString &path);
    // "stop": nothing plays, so nothing to stop; kept for the command order.
    void stop() {}

    ui::PictureControl *picture = nullptr;
    QPushButton *cb_login = nullptr;
    QPushButton *cb_quit = nullptr;

Q_SIGNALS:
    // The player's command notification (command, arguments).
    void command(const QString &command, const QString &args);
};
