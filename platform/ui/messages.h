#pragma once
// Message boxes and file dialogs behind one service, with the runtime's icons,
// button sets, default button and answer numbers (1 for the first button, 2 for
// the second, 3 for the third). Tests switch the service to scripted mode: no
// window is shown, queued answers are given in order (else the default button),
// and every box and dialog is recorded.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

namespace ui {

enum class Icon { None, Information, StopSign, Exclamation, Question };
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

struct ShownBox
{
    QString title;
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::OK;
    int defaultButton = 1;
    int answer = 0;
};

// A file dialog that was asked for, and what was answered.
struct ShownDialog
{
    enum Kind { Open, Save } kind = Open;
    QString title;
    QString filter;
    QString path;
    int answer = 0;
};

// MessageBox(title, text, icon, buttons, default): the number of the button chosen.
int messageBox(const QString &title, const QString &text, Icon icon = Icon::None, Buttons buttons = Buttons::OK,
               int defaultButton = 1);

// GetFileOpenName / GetFileSaveName: 1 and the chosen full path and file name,
// 0 when cancelled, -1 on error. filter is "Text (*.txt),*.txt"-style or Qt-style.
int getFileOpenName(const QString &title, QString &pathName, QString &fileName, const QString &extension = {},
                    const QString &filter = {});
int getFileSaveName(const QString &title, QString &pathName, QString &fileName, const QString &extension = {},
                    const QString &filter = {});

// Where a box of outer size `box` goes: centred on `over` (its owner, or the
// screen), unless it would cover a window in `keepInSight` (a wait window open
// while the box asks); then just below that window, else just above it, on
// the available area. Pure.
QPoint boxPlace(const QSize &box, const QRect &over, const QList<QRect> &keepInSight, const QRect &available);

namespace script {
// Turns scripted mode on or off; turning it on clears the queues and records.
void setEnabled(bool on);
void pushAnswer(int answer);
// Answers for file dialogs: a full path, or an empty text for cancel.
void pushPath(const QString &path);
QList<ShownBox> boxes();
QList<ShownDialog> dialogs();
void clear();
// Called for every scripted box after it is recorded (tests may act there,
// like a user looking at the screen while the box is open).
void onBox(std::function<void(const ShownBox &)> callback);
// Boxes shown for real while scripted: a test on a real desktop answers them
// with the keyboard. Each is still recorded and handed to the callback as it
// appears (its answer 0: not given yet). Cleared by setEnabled.
void setShowBoxes(bool on);
// File dialogs shown for real while scripted, as boxes are: a test on a real
// desktop fills them in with the keyboard. Each is still recorded. Cleared by
// setEnabled.
void setShowDialogs(bool on);
} // namespace script

} // namespace ui
