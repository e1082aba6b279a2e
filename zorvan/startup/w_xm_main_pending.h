#pragma once
// Stands in for the main window until it is built: it tells the user so, and
// closing it ends the run. Registered as "w_xm_main"; the main window's own
// registration replaces it.

#include "platform/ui/window.h"

class w_xm_main_pending : public Window
{
    Q_OBJECT
public:
    explicit w_xm_main_pending(QWidget *parent = nullptr);
};
