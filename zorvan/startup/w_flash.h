#pragma once
// The splash window: the first window of every run. It shows the start-up
// picture; the command "login" leads on to the award-and-year window, "quit"
// ends the run. Any other command is ignored.

#include "platform/ui/window.h"

class SplashPlayer;

class w_flash : public Window
{
    Q_OBJECT
public:
    explicit w_flash(QWidget *parent = nullptr);

    SplashPlayer *ole_quorind = nullptr;

    // The player's command event (compared exactly, case included).
    void ole_quorind_command(const QString &command, const QString &args);
    void ue_close();

    // The start-up picture in the installation folder.
    static QString picturePath();

protected:
    void onOpen() override;
};
