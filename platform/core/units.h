#pragma once
// Layout units of the user-interface layer. Window geometry in the system is
// given in these units: horizontally 32 units to 7 pixels, vertically 4 units
// to a pixel (the classic ratios for a 96-dpi screen with small fonts).

#include <cmath>

namespace units {
inline int xToPixels(double u)
{
    return static_cast<int>(std::lround(u * 7.0 / 32.0));
}
inline int yToPixels(double u)
{
    return static_cast<int>(std::lround(u / 4.0));
}
inline int pixelsToX(double px)
{
    return static_cast<int>(std::lround(px * 32.0 / 7.0));
}
inline int pixelsToY(double px)
{
    return static_cast<int>(std::lround(px * 4.0));
}
}
