#pragma once
// The ancestors of the section pages and of the exchange windows.
//
// w_datawindow_base holds the window's reference to its prompt strip,
// idw_prompt. w_datawindow_prompt adds the strip itself (dw_prompt, a
// one-row DataWindow whose column "prompt" shows "【name】help" of the
// focused column) with two lines above it; its open event puts the window at
// its standard place and points idw_prompt at dw_prompt. A page that extends
// the open event calls w_datawindow_prompt::onOpen() first, then sets up its
// data-entry DataWindow with of_initcolumns(this).

#include "platform/datawindow/control/dwcontrol.h"
#include "platform/ui/window.h"

#include <QPointer>

class QFrame;

// The DataWindow class of the prompt strip; no behaviour of its own.
class uo_prompt : public dw::DataWindow
{
    Q_OBJECT
public:
    explicit uo_prompt(QWidget *parent = nullptr);
};

// A DataWindow class for printing; no behaviour of its own.
class uo_datawindow_print : public dw::DataWindow
{
    Q_OBJECT
public:
    explicit uo_datawindow_print(QWidget *parent = nullptr);
};

namespace dataentry {
// Writes a prompt into a page's prompt strip. The text it shows already is
// not written again: that would repaint the strip at every row and field the
// user passes, and at every project opened.
void showPrompt(dw::DataWindow *strip, const QString &text);
} // namespace dataentry

class w_datawindow_base : public Window
{
    Q_OBJECT
public:
    explicit w_datawindow_base(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // The window's prompt strip; unset until a descendant's open sets it.
    QPointer<dw::DataWindow> idw_prompt;

    // The standard place of a page (and of the exchange windows that stand in
    // the page area), in layout units.
    static constexpr int kX = 1143, kY = 324, kWidth = 3493, kHeight = 2608;

protected:
    // Opens the code-help popup when it is not open.
    void onOpen() override;
};

class w_datawindow_prompt : public w_datawindow_base
{
    Q_OBJECT
public:
    explicit w_datawindow_prompt(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    uo_prompt *dw_prompt = nullptr;
    QFrame *ln_1 = nullptr;
    QFrame *ln_2 = nullptr;

protected:
    // Replaces the ancestor's open: place and size, then idw_prompt.
    void onOpen() override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void layoutPromptStrip();
};
