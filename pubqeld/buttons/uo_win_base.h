#pragma once
// The framed panel, ancestor of the main window's two panes: two group boxes
// pushed 20 units above the panel's top edge, so that only their sides and
// bottoms show and the frame is open at the top. gb_1 is a band of fixed
// height along the top, gb_2 spans the panel's height.

#include "pubqeld/buttons/controls.h"

#include <QGroupBox>
#include <QWidget>

// A group box placed in display units.
class PanelGroupBox : public QGroupBox, public buttons::UnitPlacement
{
    Q_OBJECT
public:
    explicit PanelGroupBox(QWidget *parent);
};

class uo_win_base : public QWidget
{
    Q_OBJECT
public:
    explicit uo_win_base(QWidget *parent = nullptr);

    PanelGroupBox *const gb_1;
    PanelGroupBox *const gb_2;
    QList<QWidget *> Control() const { return {gb_1, gb_2}; }

    // Size in display units.
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void Resize(int width, int height);

    // The user event "resize" (no arguments): places the two group boxes.
    // Descendants replace it with their own layout (the panes place the boxes
    // with values of their own and lay out their controls); a descendant that
    // overrides it also writes `using uo_win_base::resize;` to keep QWidget's
    // resize(w, h) in reach. It runs whenever the panel's size changes.
    using QWidget::resize;
    virtual void resize();
    // ue_triggerresize: raises "resize" on the panel itself, so that a
    // descendant's own "resize" runs in the panel's place.
    void ue_triggerresize() { resize(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int m_width = 0, m_height = 0;
    bool m_placing = false;
};
