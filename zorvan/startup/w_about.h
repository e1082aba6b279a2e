#pragma once
// The about window: the program's about picture, centred; it closes itself
// ten seconds after opening, or at once when the picture is clicked. Opened by
// the main toolbar's about button: windows::open<w_about>().

#include "platform/ui/window.h"

namespace ui {
class PictureControl;
}

class w_about : public Window
{
    Q_OBJECT
public:
    explicit w_about(QWidget *parent = nullptr);

    ui::PictureControl *p_about = nullptr;

    static constexpr double kCloseAfterSeconds = 10.0;

protected:
    void onOpen() override;
    void onTimer() override;
};
