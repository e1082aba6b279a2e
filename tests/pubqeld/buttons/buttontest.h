#pragma once
// Helpers shared by the picture-button tests.

#include "pubqeld/buttons/picbtn.h"

#include <QCoreApplication>

namespace buttontest {

// The border a button shows: 0 flat (lines hidden), 1 raised, 2 sunken, -1 mixed.
inline int border(const PictureButton &b)
{
    const bool all = b.ln_top->Visible() && b.ln_bottom->Visible() && b.ln_left->Visible() && b.ln_right->Visible();
    const bool none =
        !b.ln_top->Visible() && !b.ln_bottom->Visible() && !b.ln_left->Visible() && !b.ln_right->Visible();
    if (none)
        return 0;
    if (!all)
        return -1;
    const auto &v = b.vars();
    if (b.ln_top->LineColor() == v.il_lightcolor && b.ln_bottom->LineColor() == v.il_shadowcolor)
        return 1;
    if (b.ln_top->LineColor() == v.il_shadowcolor && b.ln_bottom->LineColor() == v.il_lightcolor)
        return 2;
    return -1;
}

// Lets posted events (the click relay) run.
inline void flush()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace buttontest
