#include "platform/ui/messages.h"

#include "platform/ui/activation.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace ui {

namespace {

struct ScriptState
{
    bool on = false;
    bool showBoxes = false;
    bool showDialogs = false;
    QList<int> answers;
    QStringList paths;
    QList<ShownBox> boxes;
    QList<ShownDialog> dialogs;
    std::function<void(const ShownBox &)> callback;
};

ScriptState &state()
{
    static ScriptState s;
    return s;
}

int buttonCount(Buttons b)
{
    switch (b) {
    case Buttons::OK:
        return 1;
    case Buttons::OKCancel:
    case Buttons::YesNo:
    case Buttons::RetryCancel:
        return 2;
    case Buttons::YesNoCancel:
    case Buttons::AbortRetryIgnore:
        return 3;
    }
    return 1;
}

QStringList buttonTexts(Buttons b)
{
    switch (b) {
    case Buttons::OK:
        return {QStringLiteral("确定")};
    case Buttons::OKCancel:
        return {QStringLiteral("确定"), QStringLiteral("取消")};
    case Buttons::YesNo:
        return {QStringLiteral("是(&Y)"), QStringLiteral("否(&N)")};
    case Buttons::YesNoCancel:
        return {QStringLiteral("是(&Y)"), QStringLiteral("否(&N)"), QStringLiteral("取消")};
    case Buttons::RetryCancel:
        return {QStringLiteral("重试(&R)"), QStringLiteral("取消")};
    case Buttons::AbortRetryIgnore:
        return {QStringLiteral("中止(&A)"), QStringLiteral("重试(&R)"), QStringLiteral("忽略(&I)")};
    }
    return {};
}

// The runtime answers the cancel code of a set when the box is closed from its
// frame: the last button of sets with Cancel, else the only or the first one.
int escapeAnswer(Buttons b)
{
    switch (b) {
    case Buttons::OKCancel:
    case Buttons::RetryCancel:
        return 2;
    case Buttons::YesNoCancel:
        return 3;
    default:
        return 1;
    }
}

QMessageBox::Icon qtIcon(Icon i)
{
    switch (i) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::StopSign:
        return QMessageBox::Critical;
    case Icon::Exclamation:
        return QMessageBox::Warning;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// "Text files (*.txt),*.txt,All (*.*),*.*" -> "Text files (*.txt);;All (*.*)"
QString qtFilter(const QString &filter)
{
    if (filter.isEmpty() || filter.contains(QLatin1String(";;")))
        return filter;
    const QStringList parts = filter.split(QLatin1Char(','));
    if (parts.size() < 2)
        return filter;
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << parts[i].section(QLatin1Char('('), 0, 0).trimmed() + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return out.join(QLatin1String(";;"));
}

QWidget *boxOwner();
QPointer<QWidget> &lastBoxOwner();

int fileDialog(ShownDialog::Kind kind, const QString &title, QString &pathName, QString &fileName,
               const QString &extension, const QString &filter)
{
    auto &s = state();
    ShownDialog d;
    d.kind = kind;
    d.title = title;
    d.filter = filter;
    QString chosen;
    if (s.on && !s.showDialogs) {
        chosen = s.paths.isEmpty() ? QString() : s.paths.takeFirst();
    } else {
        // Qt's own dialog, not the desktop's, which would be no window of
        // this program: a modal window like a box, owned and fenced as one.
        QWidget *owner = boxOwner();
        const auto native = QFileDialog::DontUseNativeDialog;
        chosen = kind == ShownDialog::Open
                     ? QFileDialog::getOpenFileName(owner, title, pathName, qtFilter(filter), nullptr, native)
                     : QFileDialog::getSaveFileName(owner, title, pathName, qtFilter(filter), nullptr, native);
        lastBoxOwner() = owner;
    }
    if (chosen.isEmpty()) {
        d.answer = 0;
    } else {
        if (kind == ShownDialog::Save && !extension.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
            chosen += QLatin1Char('.') + extension;
        pathName = chosen;
        fileName = QFileInfo(chosen).fileName();
        d.path = chosen;
        d.answer = 1;
    }
    if (s.on)
        s.dialogs.append(d);
    return d.answer;
}

} // namespace

QPoint boxPlace(const QSize &box, const QRect &over, const QList<QRect> &keepInSight, const QRect &available)
{
    constexpr int gap = 8;
    QRect at(QPoint(), box);
    at.moveCenter(over.center());
    for (const QRect &w : keepInSight) {
        if (!at.intersects(w))
            continue;
        QRect below = at, above = at;
        below.moveTop(w.bottom() + 1 + gap);
        above.moveBottom(w.top() - 1 - gap);
        if (available.contains(below))
            at = below;
        else if (available.contains(above))
            at = above;
    }
    return at.topLeft();
}

namespace {

// A wait or load window open while a box asks (a failed check's refusal)
// stays in sight: the box goes beside it, not over it.
void placeClearOfWaitWindows(QMessageBox &mb, QWidget *owner)
{
    QList<QRect> waits;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &mb && w->isVisible() && w->windowType() == Qt::Tool)
            waits << w->frameGeometry();
    if (waits.isEmpty())
        return;
    mb.adjustSize();
    // The frame the window manager adds is not known before the box is on
    // the screen: a title bar's height and thin borders.
    const int title = mb.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &mb);
    const QSize outer = mb.size() + QSize(2, title + 2);
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QRect over = owner ? owner->frameGeometry() : available;
    mb.move(boxPlace(outer, over, waits, available));
}

// The window the last box belonged to: a box that follows at once finds no
// active window (the window manager gives the activation back a moment
// after the box has gone).
QPointer<QWidget> &lastBoxOwner()
{
    static QPointer<QWidget> w;
    return w;
}

// The window a box belongs to: the one the user works in (the one a click
// handed the activation to, when Qt has not heard of it yet). Not a wait window
// (it never takes the activation) nor a popup, and not a window that another
// one works for while it is open (the main window behind an exchange window
// takes no focus): the window manager gives the focus back to the owner when
// the box goes.
QWidget *boxOwner()
{
    const auto works = [](const QWidget *w) {
        if (!w || !w->isVisible())
            return false;
        const Qt::WindowType type = w->windowType();
        return type == Qt::Window || type == Qt::Dialog;
    };
    QWidget *owner = nullptr;
    for (QWidget *w : {activation::handedTo(), QApplication::activeWindow(), lastBoxOwner().data(),
                       QApplication::activeModalWidget(), keys::ownedWindow()})
        if (!owner && works(w))
            owner = w;
    if (!owner)
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!owner && works(w) && !w->parentWidget())
                owner = w;
    return windows::frontOf(owner);
}

} // namespace

int messageBox(const QString &title, const QString &text, Icon icon, Buttons buttons, int defaultButton)
{
    const int count = buttonCount(buttons);
    if (defaultButton < 1 || defaultButton > count)
        defaultButton = 1;
    ShownBox box{title, text, icon, buttons, defaultButton, 0};
    auto &s = state();
    if (s.on && !s.showBoxes) {
        int a = s.answers.isEmpty() ? defaultButton : s.answers.takeFirst();
        if (a < 1 || a > count)
            a = defaultButton;
        box.answer = a;
        s.boxes.append(box);
        if (s.callback)
            s.callback(box);
        return a;
    }

    // The owner deletes its box when it goes while the box is open (a window
    // closed under it): the box lives on the heap, and both are watched.
    const QPointer<QWidget> owner = boxOwner();
    // Modal, it fences the program's other windows off the focus while it is
    // open, and comes back if the window manager hides it (modality.h).
    const QPointer<QMessageBox> mb = new QMessageBox(qtIcon(icon), title, text, QMessageBox::NoButton, owner);
    // Above every window of the program, those kept on top (the code popup,
    // the wait window) included: a box is read whole.
    mb->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QList<QPushButton *> pushed;
    const QStringList texts = buttonTexts(buttons);
    for (int i = 0; i < texts.size(); ++i)
        pushed << mb->addButton(texts[i], QMessageBox::AcceptRole);
    mb->setDefaultButton(pushed.value(defaultButton - 1));
    // Escape (and the frame's close) answers only a box with a button that
    // changes nothing: a Yes/No question waits for 是 or 否, as the boxes of
    // the system it stands in for do. Escape answering 是 deleted the project
    // at the delete warning and ended the run at the quit question.
    if (buttons != Buttons::YesNo && buttons != Buttons::AbortRetryIgnore)
        mb->setEscapeButton(pushed.value(escapeAnswer(buttons) - 1));
    if (s.on) {
        // Reported once it is on the screen, so that a test's keys reach it.
        QTimer::singleShot(0, mb, [box] {
            auto &st = state();
            st.boxes.append(box);
            if (st.callback)
                st.callback(box);
        });
    }
    // When the box closes the key owner places the keys: a field named
    // meanwhile, else the one that had them if the user still sees it. Keys
    // still in another window (Qt had not yet heard of the activation the
    // click handed on) were not the user's: his window's own field.
    QPointer<QWidget> holder = QApplication::focusWidget();
    if (holder && owner && holder->window() != owner->window())
        holder = owner->window()->focusWidget();
    placeClearOfWaitWindows(*mb, owner);
    mb->exec();
    lastBoxOwner() = owner;
    keys::afterBox(holder);
    if (!mb) {
        // Gone with its owner, unanswered: the answer that changes nothing,
        // 否 for a Yes/No question (whose Escape would be 是).
        return buttons == Buttons::YesNo ? 2 : escapeAnswer(buttons);
    }
    const int idx = pushed.indexOf(qobject_cast<QPushButton *>(mb->clickedButton()));
    delete mb;
    return idx >= 0 ? idx + 1 : escapeAnswer(buttons);
}

int getFileOpenName(const QString &title, QString &pathName, QString &fileName, const QString &extension,
                    const QString &filter)
{
    return fileDialog(ShownDialog::Open, title, pathName, fileName, extension, filter);
}

int getFileSaveName(const QString &title, QString &pathName, QString &fileName, const QString &extension,
                    const QString &filter)
{
    return fileDialog(ShownDialog::Save, title, pathName, fileName, extension, filter);
}

namespace script {
void setEnabled(bool on)
{
    state() = ScriptState{};
    state().on = on;
}
void pushAnswer(int answer)
{
    state().answers.append(answer);
}
void pushPath(const QString &path)
{
    state().paths.append(path);
}
QList<ShownBox> boxes()
{
    return state().boxes;
}
QList<ShownDialog> dialogs()
{
    return state().dialogs;
}
void clear()
{
    state().boxes.clear();
    state().dialogs.clear();
    state().answers.clear();
    state().paths.clear();
}
void onBox(std::function<void(const ShownBox &)> callback)
{
    state().callback = std::move(callback);
}
void setShowBoxes(bool on)
{
    state().showBoxes = on;
}
void setShowDialogs(bool on)
{
    state().showDialogs = on;
}
} // namespace script

} // namespace ui
