#pragma once
// A control of a pane placed in layout units (X, Y, Width, Height as the
// runtime's 16-bit properties), for controls that are not placed in units
// of their own (labels, pictures, the trees).

#include "pubqeld/buttons/controls.h"

namespace navigation {

class Placement : public buttons::UnitPlacement
{
public:
    explicit Placement(QWidget *control) : UnitPlacement(control) {}
};

} // namespace navigation
