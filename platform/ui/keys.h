#pragma once
// The one owner of the main window's keys. It alone decides where the keys
// go when a box closes, a page is shown or covered, a field is hidden or the
// program names a field; the rest of the program names a field
// (ui::giveKeys, below) and never hands the focus round
// itself. A field named while a box is open, or on a page not shown yet,
// gets the keys when the box has closed or the page is shown.
//
// The rule: the field the program named last wins (a check's refusal, a new
// project's or a new row's first field), while the user can see it and has
// not moved the keys himself since; else the field that held the keys, while
// the user can see it; else the current field of the page on top; else the
// last resort (the project list).
//
// Only what the user sees takes the keys: a widget shown and enabled that
// takes the focus, and that does not lie in a window inside the main window
// covered by another of its layer (the pages and the fill-in guide share one
// place: only the one on top is seen).

#include <QPointer>
#include <QWidget>

namespace ui {

// Puts the keys into `w`, wherever the program places the cursor (a refused
// cell after its box, a failed check, a new project's first field): w takes
// the focus and its top-level window, when it is not the active one, is
// activated. While a box is open the field is where the keys go back to when
// it closes. A window (top-level or inside its owner) given the keys passes
// them to its field that had them last, else to its first field in tab order.
void giveKeys(QWidget *w, Qt::FocusReason reason = Qt::OtherFocusReason);

namespace keys {

// How many keys and clicks the user has given so far (any widget's): what
// the program does between two of them is one action.
quint64 userInputs();

// Makes `window` the window whose keys are owned, `lastResort` the control
// that takes them when no page can (the project list).
void own(QWidget *window, QWidget *lastResort);

// The window whose keys are owned (null before own()).
QWidget *ownedWindow();

// A request of lower rank: w takes the keys unless the program named a field
// since the user's last key or click (a refused check names its field, then
// the navigation refresh offers the project list). It never activates w's
// window: when another window is active, w takes the keys once its own
// window is activated again.
void offer(QWidget *w, Qt::FocusReason reason = Qt::OtherFocusReason);

// Whether the user sees w and it can hold the keys: shown, enabled, taking
// the focus, not in a covered window inside its owner.
bool canTake(const QWidget *w);

// The keys of a hidden `field` go to `heir` (a code field's data window).
void setHeir(QWidget *field, QWidget *heir);

// The field named last and not yet spent (null when the user has moved the
// keys since, or it is gone).
QWidget *named();

// Puts the keys where they belong when what holds them can no longer hold
// them (hidden, covered), or a named field has become able to take them. A
// holder the user still sees keeps them.
void settle();

// A field holding the keys is being hidden: the owner places them by the
// rule, the field's heir coming before the page's current field. False when
// the field is not the owner's to place (outside the owned window).
bool fieldHidden(QWidget *field);

// A box has closed that opened while `holder` had the keys: they go back by
// the rule, never to a holder the user no longer sees.
void afterBox(QWidget *holder);

} // namespace keys
} // namespace ui
