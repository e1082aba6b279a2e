#include "walk.h"

#include "platform/core/units.h"
#include "platform/registry/settings.h"
#include "pubqeld/dataentry/w_datawindow_base.h"
#include "zorvan/navigation/sections.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <cstdio>
#include <utility>

using namespace journey;
using namespace desknames;

namespace {

const QString kPopup = QStringLiteral("w_helptree_base");
const QString kTurner = QStringLiteral("w_loadon");
const QString kHelp = QStringLiteral("w_help");
const QString kPrint = QStringLiteral("w_print_msg");
const QString kLogin = QStringLiteral("w_login");

// The toolbar's buttons a walk clicks: not those that hand the work to
// another program or window (print, exchange, help, about, exit).
const QStringList kTools = {QStringLiteral("uo_add"),   QStringLiteral("uo_save"),  QStringLiteral("uo_edit"),
                            QStringLiteral("uo_next"),  QStringLiteral("uo_prior"), QStringLiteral("uo_delete"),
                            QStringLiteral("uo_report")};
// The toolbar's two rows, left to right: a pointer jump goes from a button
// to the one beside it.
const QList<QStringList> kToolRows = {
    {QStringLiteral("uo_add"), QStringLiteral("uo_edit"), QStringLiteral("uo_save"), QStringLiteral("uo_delete"),
     QStringLiteral("uo_prior"), QStringLiteral("uo_next")},
    {QStringLiteral("uo_printer"), QStringLiteral("uo_report"), QStringLiteral("uo_gather"),
     QStringLiteral("uo_scatter"), QStringLiteral("uo_help"), QStringLiteral("uo_about")}};
const QStringList kExchange = {QStringLiteral("w_export"), QStringLiteral("w_import")};
const QStringList kListPages = {QStringLiteral("w_finishman"), QStringLiteral("w_finishunit"),
                                QStringLiteral("w_specadv")};
// The pages whose open replaces the frame's show no prompts: their strip
// stays empty whichever field holds the keys (the proof grids hide it).
const QStringList kPagesWithoutPrompts = {QStringLiteral("w_provfile"), QStringLiteral("w_provfile1"),
                                          QStringLiteral("w_provpatent"), QStringLiteral("w_provappunit")};
// Typed text the fields take, and text they refuse (a date out of range, a
// postcode of seven digits, a text over any short field's length).
const QStringList kGood = {QStringLiteral("Ab1"), QStringLiteral("17"), QStringLiteral("2001.10.18"),
                           QStringLiteral("Qz x")};
const QStringList kRefused = {QStringLiteral("1962.13.40"), QStringLiteral("1001900"), QString(55, QLatin1Char('w'))};
const QStringList kKeys = {QStringLiteral("Tab"),  QStringLiteral("shift+Tab"), QStringLiteral("Return"),
                           QStringLiteral("Up"),   QStringLiteral("Down"),      QStringLiteral("Left"),
                           QStringLiteral("Right")};

// The field a box names by its label ("'姓名''必须填写!", "\"单位邮政编码\"最多
// 填写..."); empty for a box that names none by label.
QString labelNamed(const QString &box)
{
    static const QRegularExpression quoted(QStringLiteral("^(?:'([^']+)''必须填写|\"([^\"]+)\"最多填写)"));
    const QRegularExpressionMatch m = quoted.match(box);
    return m.hasMatch() ? m.captured(1) + m.captured(2) : QString();
}

// A box that refuses what a field holds: after it the keys belong in a field.
bool namesAField(const QString &box)
{
    return !labelNamed(box).isEmpty() || box.startsWith(QStringLiteral("日期填写格式"))
           || box.startsWith(QStringLiteral("学科代码需选择输入"));
}

QRect rectOf(const QJsonObject &r)
{
    return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                 r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
}

QStringList itemsOf(ProgramDriver &p, const QString &window, const QString &path)
{
    QStringList out;
    for (const QJsonValue &v : p.get(window, path).value(QStringLiteral("items")).toArray())
        out << v.toString();
    return out;
}

} // namespace

struct DesktopWalk::Step
{
    int index = 0;
    QString action;
    QString answered;         // the text of the box this step answered
    qsizetype boxesThen = -1; // how many boxes had come when it was answered by Return or a click
    QString failed;           // what went wrong within the step itself
    QString hid;              // the window whose title bar's minimise it clicked
    QString backFrom;         // the window hidden before it, its click must bring back
    QString restores;         // the hidden exchange window whose toolbar button it clicked
    // Printable text typed into the page, and what the page showed before:
    // the field holding the keys (its path in the page; empty: none) and by
    // what, its text fields, the prompt strip, the data window's current
    // column and its editor's text.
    QString typed;
    QString page;
    QString holder;
    QString shownBy;
    QJsonArray editors;
    QString strip;
    QString column;
    QString cellText;
};

namespace {

QString buttonName(DesktopSession::TitleButton b)
{
    switch (b) {
    case DesktopSession::TitleButton::Minimise:
        return QStringLiteral("minimise");
    case DesktopSession::TitleButton::Maximise:
        return QStringLiteral("maximise");
    case DesktopSession::TitleButton::Close:
        break;
    }
    return QStringLiteral("close");
}

// The text of each text field, by its path.
QHash<QString, QString> textsOf(const QJsonArray &editors)
{
    QHash<QString, QString> out;
    for (const QJsonValue &v : editors)
        out.insert(v[QStringLiteral("path")].toString(), v[QStringLiteral("text")].toString());
    return out;
}

} // namespace

void DesktopWalk::note(const QString &line)
{
    m_recent << line;
    if (m_recent.size() > 25)
        m_recent.removeFirst();
    if (m_log.isOpen()) {
        m_log.write(line.toUtf8() + '\n');
        m_log.flush();
    }
}

bool DesktopWalk::settle(ProgramDriver &p)
{
    // Without it the next step was drawn from what the program showed
    // before it had taken the last one: the same seed took another road.
    if (!desk->mark(m_main, ++m_mark))
        return false;
    return DesktopSession::waitFor(
        [&] { return p.call(QStringLiteral("focus")).value(QStringLiteral("synced")).toInteger() >= m_mark; }, 10000);
}

QString DesktopWalk::pageOnTop(ProgramDriver &p)
{
    const QPoint origin = rectOf(p.get(kMain).value(QStringLiteral("geometry")).toObject()).topLeft();
    using w = w_datawindow_base;
    const QRect area(origin + QPoint(units::xToPixels(w::kX), units::yToPixels(w::kY)),
                     QSize(units::xToPixels(w::kWidth), units::yToPixels(w::kHeight)));
    // The turner and the code popup stand over parts of the page.
    for (const QPoint &at : {area.center(), area.topLeft() + QPoint(20, 60), area.bottomRight() - QPoint(20, 20)}) {
        // A page goes by its class or its object name; a window over the
        // main window there (the help, an exchange window) hides it.
        const QStringList under = DesktopSession::widgetsAt(p, at);
        if (under.isEmpty() || !under.last().split(QLatin1Char(' ')).contains(kMain))
            continue;
        for (const QString &w : under)
            for (const QString &name : w.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (name.startsWith(QStringLiteral("w_")) && name != kMain && name != kTurner && name != kPopup)
                    return name;
    }
    return {};
}

QString DesktopWalk::exchangeOpen(ProgramDriver &p)
{
    // One the window manager hides is where nobody works.
    for (const QString &w : kExchange)
        if (p.get(w).value(QStringLiteral("visible")).toBool() && !hiddenByTheWindowManager(p, w))
            return w;
    return {};
}

QString DesktopWalk::modalOpen(ProgramDriver &p)
{
    return p.get(kPrint).value(QStringLiteral("visible")).toBool() ? kPrint : QString();
}

bool DesktopWalk::hiddenByTheWindowManager(ProgramDriver &p, const QString &window)
{
    const unsigned long id = DesktopSession::windowId(p, window);
    return id != 0 && desk->hidden(id);
}

bool DesktopWalk::click(ProgramDriver &p, const QPoint &at, bool twice)
{
    if (at.isNull())
        return false;
    // The help window takes the activation only from a click on it. Once
    // minimised it takes no click, though the program still names its
    // widgets under the point.
    if (m_helpShown && hiddenByTheWindowManager(p, kHelp)) {
        m_helpAtWork = false;
    } else if (m_helpShown) {
        const QStringList under = DesktopSession::widgetsAt(p, at);
        if (!under.isEmpty())
            m_helpAtWork = under.last().startsWith(kHelp + QLatin1Char(' ')) || under.last() == kHelp;
    }
    return twice ? desk->doubleClick(at) : desk->click(at);
}

QString DesktopWalk::frontOver(ProgramDriver &p, const QPoint &at)
{
    // The program does not see the window manager's frame (a title bar whose
    // icon opens the window manager's menu, which then takes the keys).
    for (const QString &front : {kBox, kPrint}) {
        const QJsonObject shown = p.get(front);
        const unsigned long id = shown.value(QStringLiteral("winid")).toString().toULong();
        if (id != 0 && shown.value(QStringLiteral("visible")).toBool() && !at.isNull()
            && desk->frameGeometry(id).contains(at))
            return front;
    }
    return {};
}

bool DesktopWalk::clickMainBehind(ProgramDriver &p, Step &step, const QString &why)
{
    QPoint at;
    QString what;
    switch (pick(4)) {
    case 0: {
        const QRect next = DesktopSession::rect(p, kMain, QStringLiteral("uo_next"));
        at = QPoint(next.right() + 40, next.center().y());
        what = QStringLiteral("the toolbar's background");
        break;
    }
    case 1: {
        const QRect area = DesktopSession::rect(p, kMain, QStringLiteral("p_xmglxtfrm"));
        if (area.width() > 260 && area.height() > 20)
            at = QPoint(area.x() + 250 + pick(area.width() - 260), area.y() + 10 + pick(area.height() - 20));
        what = QStringLiteral("the page area");
        break;
    }
    case 2:
        at = DesktopSession::centre(p, kMain, kSections);
        what = QStringLiteral("the section tree");
        break;
    default:
        at = DesktopSession::centre(p, kMain, kProjects);
        what = QStringLiteral("the project list");
        break;
    }
    if (const QString front = frontOver(p, at); !front.isNull()) {
        step.action = QStringLiteral("%1: %2 of the main window covered by %3 at %4,%5")
                          .arg(why, what, front)
                          .arg(at.x())
                          .arg(at.y());
        return true;
    }
    step.action =
        QStringLiteral("%1: a click on %2 of the main window at %3,%4").arg(why, what).arg(at.x()).arg(at.y());
    return click(p, at);
}

bool DesktopWalk::clickTitleButton(ProgramDriver &p, Step &step, const QString &window,
                                   std::optional<DesktopSession::TitleButton> button)
{
    using B = DesktopSession::TitleButton;
    static const B buttons[] = {B::Minimise, B::Maximise, B::Close};
    const B which = button ? *button : buttons[pick(3)];
    // The box on the screen is the last one shown (the first of the walk was
    // answered long ago).
    const QStringList texts = window == kBox ? boxTexts(p) : QStringList();
    const QString name =
        window == kBox ? QStringLiteral("the box \"%1\"").arg(texts.isEmpty() ? QString() : texts.last()) : window;
    const unsigned long id = DesktopSession::windowId(p, window);
    const QPoint at = desk->titleButton(id, which);
    if (at.isNull()) {
        step.action = QStringLiteral("%1: no %2 button in sight in its title bar").arg(name, buttonName(which));
        return true;
    }
    step.action = QStringLiteral("%1: its title bar's %2 button clicked at %3,%4")
                      .arg(name, buttonName(which))
                      .arg(at.x())
                      .arg(at.y());
    if (which == B::Minimise)
        step.hid = window;
    m_helpAtWork = window == kHelp && which == B::Maximise;
    const QRect before = desk->frameGeometry(id);
    if (!desk->click(at))
        return false;
    // A window that keeps its maximise (the help, an exchange window; the
    // modal watch puts a box back at once) has its title bar elsewhere
    // then: the next step reads its buttons once the window manager has
    // placed it, not where a busy one has not moved it from yet.
    if (which == B::Maximise && (window == kHelp || kExchange.contains(window)))
        DesktopSession::waitFor([&] { return desk->frameGeometry(id) != before; }, 3000);
    return true;
}

bool DesktopWalk::actInModal(ProgramDriver &p, Step &step, const QString &window)
{
    switch (pick(8)) {
    case 0:
    case 1:
    case 2:
        return clickMainBehind(p, step, QStringLiteral("behind ") + window);
    case 3:
    case 4:
    case 5:
        return clickTitleButton(p, step, window);
    case 6:
        step.action = window + QStringLiteral(": Escape");
        return desk->key(QStringLiteral("Escape"));
    default: {
        const QPoint at = DesktopSession::centre(p, window, QStringLiteral("cb_cancle"));
        step.action = QStringLiteral("%1: 取消 at %2,%3").arg(window).arg(at.x()).arg(at.y());
        return click(p, at);
    }
    }
}

bool DesktopWalk::actOnHelp(ProgramDriver &p, Step &step)
{
    // With the help window open: 帮助 again, a click on it, and while it is
    // in front (at work) its title bar's minimise or another of its title
    // bar's buttons. Minimised, it is out of sight, and 帮助 is what brings
    // it back (there is no task bar).
    enum { Open, Click, Minimise, TitleBar, Ways };
    static const int inFront[Ways] = {1, 2, 2, 1}, behind[Ways] = {1, 2, 0, 0};
    int how = Open;
    if (m_helpShown && !hiddenByTheWindowManager(p, kHelp)) {
        const int *weights = m_helpAtWork ? inFront : behind;
        int draw = pick(weights[Open] + weights[Click] + weights[Minimise] + weights[TitleBar]);
        how = 0;
        while (draw >= weights[how])
            draw -= weights[how++];
    }
    if (how == Open) {
        const QPoint at = DesktopSession::centre(p, kMain, QStringLiteral("uo_help"));
        if (at.isNull() || !DesktopSession::shownAt(p, at, kMain, QStringLiteral("uo_help"))) {
            step.action = QStringLiteral("帮助 out of sight");
            return true;
        }
        // A picture button: the pointer comes to rest on it first.
        if (!desk->move(at))
            return false;
        QThread::msleep(200);
        step.action = QStringLiteral("toolbar uo_help at %1,%2").arg(at.x()).arg(at.y());
        if (hiddenByTheWindowManager(p, kHelp))
            step.action += QStringLiteral(" (the help window minimised)");
        const bool done = click(p, at);
        // The user asked for it: it comes up in front and takes the keys.
        m_helpShown = m_helpAtWork = done;
        return done;
    }
    if (how == Minimise)
        return clickTitleButton(p, step, kHelp, DesktopSession::TitleButton::Minimise);
    if (how == TitleBar)
        return clickTitleButton(p, step, kHelp);
    // A click where the help window shows.
    const QRect r = DesktopSession::rect(p, kHelp);
    for (int tries = 0; tries < 6; ++tries) {
        const QPoint at(r.x() + 10 + pick(qMax(1, r.width() - 20)), r.y() + 10 + pick(qMax(1, r.height() - 20)));
        if (DesktopSession::shownAt(p, at, kHelp)) {
            step.action = QStringLiteral("the help window at %1,%2").arg(at.x()).arg(at.y());
            return click(p, at);
        }
    }
    step.action = QStringLiteral("the help window out of sight");
    return true;
}

void DesktopWalk::beforeTyping(ProgramDriver &p, Step &step, const QString &page)
{
    // The rule looks at the page while the main window has the keys, and
    // they are on the page (a field, its data window) or nowhere: keys in a
    // tree, a button or another window are plainly shown there.
    const QJsonObject f = p.call(QStringLiteral("focus"));
    if (page.isEmpty() || page == u"w_guide" || f.value(QStringLiteral("boxes")).toInt() > 0
        || f.value(QStringLiteral("active")).toString() != kMain || desk->activeWindow() != m_main
        || f.contains(QStringLiteral("popup")))
        return;
    const QString window = f.value(QStringLiteral("window")).toString();
    const QString path = f.value(QStringLiteral("path")).toString();
    step.editors = p.call(QStringLiteral("editors"), {{QStringLiteral("window"), page}})
                       .value(QStringLiteral("editors"))
                       .toArray();
    bool inField = false;
    for (const QJsonValue &e : std::as_const(step.editors))
        inField = inField || (e[QStringLiteral("focus")].toBool() && e[QStringLiteral("path")].toString() == path);
    if (f.contains(QStringLiteral("widget"))
        && !(window == page && (inField || path.startsWith(QStringLiteral("dw_")))))
        return;
    step.page = page;
    step.strip =
        p.cell(page, QStringLiteral("dw_prompt"), 1, QStringLiteral("prompt")).value(QStringLiteral("text")).toString();
    const QJsonObject dw = p.get(page, kWork);
    step.column = dw.value(QStringLiteral("column")).toString();
    step.cellText = dw.value(QStringLiteral("text")).toString();
    // What shows a field holding the keys: the caret, else selected text,
    // else the prompt strip naming the data window's current column.
    for (const QJsonValue &e : std::as_const(step.editors))
        if (e[QStringLiteral("focus")].toBool() && !e[QStringLiteral("readOnly")].toBool()) {
            step.holder = e[QStringLiteral("path")].toString();
            step.shownBy = QStringLiteral("the caret in it");
            return;
        }
    for (const QJsonValue &e : std::as_const(step.editors))
        if (!e[QStringLiteral("selected")].toString().isEmpty() && !e[QStringLiteral("readOnly")].toBool()) {
            step.holder = e[QStringLiteral("path")].toString();
            step.shownBy = QStringLiteral("its selected text \"%1\"").arg(e[QStringLiteral("selected")].toString());
            return;
        }
    if (step.strip.startsWith(QStringLiteral("【"))) {
        step.holder = kWork + QStringLiteral(" column ") + step.column;
        step.shownBy = QStringLiteral("the prompt strip");
    }
}

QString DesktopWalk::typingProblem(ProgramDriver &p, const Step &step)
{
    if (step.page.isEmpty() || p.call(QStringLiteral("focus")).value(QStringLiteral("boxes")).toInt() > 0)
        return {};
    const QString head = QStringLiteral("typed \"%1\" on %2 (the strip said \"%3\")")
                             .arg(step.typed.left(20), step.page, step.strip.left(40));
    const QString page = pageOnTop(p);
    if (page != step.page)
        return head + QStringLiteral(": the page on top became ") + page;
    const QHash<QString, QString> before = textsOf(step.editors);
    const QHash<QString, QString> after = textsOf(p.call(QStringLiteral("editors"), {{QStringLiteral("window"), page}})
                                                      .value(QStringLiteral("editors"))
                                                      .toArray());
    const QJsonObject dw = p.get(page, kWork);
    const QJsonObject f = p.call(QStringLiteral("focus"));
    const QString keysNow =
        f.value(QStringLiteral("window")).toString() == page ? f.value(QStringLiteral("path")).toString() : QString();
    // What changed on the page.
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.contains(it.key()) && before.value(it.key()) != it.value())
            changed << QStringLiteral("\"%1\" from \"%2\" to \"%3\"")
                           .arg(it.key(), before.value(it.key()).left(30), it.value().left(30));
    const bool cellChanged = dw.value(QStringLiteral("column")).toString() == step.column
                             && dw.value(QStringLiteral("text")).toString() != step.cellText;
    if (cellChanged)
        changed << QStringLiteral("column %1 from \"%2\" to \"%3\"")
                       .arg(step.column, step.cellText.left(30), dw.value(QStringLiteral("text")).toString().left(30));
    const QString strip =
        p.cell(page, QStringLiteral("dw_prompt"), 1, QStringLiteral("prompt")).value(QStringLiteral("text")).toString();
    if (strip != step.strip)
        changed << QStringLiteral("the strip to \"%1\"").arg(strip.left(40));
    const QString changes = changed.isEmpty() ? QStringLiteral("nothing changed")
                                              : QStringLiteral("changed: ") + changed.join(QStringLiteral("; "));
    const QString keys =
        QStringLiteral("; the keys are now in \"%1\" (%2 in %3)")
            .arg(f.value(QStringLiteral("widget")).toString(), f.value(QStringLiteral("path")).toString(),
                 f.value(QStringLiteral("window")).toString());
    if (step.holder.isEmpty()) {
        // Nothing showed a field holding the keys: typing changes nothing.
        if (!changed.isEmpty())
            return head
                   + QStringLiteral(
                       " with no field shown holding the keys (no caret, no selection, no field in the strip), but ")
                   + changes + keys;
        return {};
    }
    bool landed = false;
    if (step.shownBy == u"the prompt strip") {
        // In the data window's current column: its text, or the keys in its
        // editor (the column takes none of these characters).
        landed = cellChanged
                 || (keysNow.startsWith(kWork + QLatin1Char('/'))
                     && dw.value(QStringLiteral("column")).toString() == step.column);
    } else {
        // In the field: its text, or the keys still in it (its limit or its
        // format takes none of them).
        landed = (after.contains(step.holder) && after.value(step.holder) != before.value(step.holder))
                 || keysNow == step.holder;
    }
    if (!landed)
        return head
               + QStringLiteral(": the page showed \"%1\" holding the keys (%2), but the text did not land there; ")
                     .arg(step.holder, step.shownBy)
               + changes + keys;
    return {};
}

void DesktopWalk::insertMedium(int n, bool exporting)
{
    // The media are folders, each labelled with its number in the package
    // last written: an export asking for medium n takes out the one it
    // filled (medium n - 1) and gets a blank one, an import gets medium n.
    const auto folder = [&](int k) { return env->root() + QStringLiteral("/medium%1").arg(k); };
    const auto moveAll = [](const QString &from, const QString &to) {
        QDir().mkpath(to);
        for (const QString &f : QDir(to).entryList(QDir::Files))
            QFile::remove(to + QLatin1Char('/') + f);
        for (const QString &f : QDir(from).entryList(QDir::Files))
            QFile::rename(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f);
    };
    moveAll(m_drive, folder(exporting ? n - 1 : m_medium));
    if (!exporting) {
        for (const QString &f : QDir(folder(n)).entryList(QDir::Files))
            QFile::rename(folder(n) + QLatin1Char('/') + f, m_drive + QLatin1Char('/') + f);
    }
    m_medium = n;
}

bool DesktopWalk::actOnBox(ProgramDriver &p, Step &step)
{
    const QStringList texts = boxTexts(p);
    const QString text = texts.isEmpty() ? QString() : texts.last();
    const auto clickAt = [&](const QPoint &at, const QString &what) {
        step.action =
            QStringLiteral("clicked behind the box \"%1\": %2 at %3,%4").arg(text, what).arg(at.x()).arg(at.y());
        if (const QString front = frontOver(p, at); !front.isNull()) {
            step.action += QStringLiteral(" (covered by %1: not clicked)").arg(front);
            return true;
        }
        return click(p, at);
    };
    // Now and then the user clicks elsewhere in the program first: the box
    // must keep the activation whatever he clicks.
    if (pick(4) == 0) {
        switch (pick(6)) {
        case 0: {
            const QStringList &row = kToolRows.at(pick(int(kToolRows.size())));
            const QString tool = row.at(pick(int(row.size())));
            return clickAt(DesktopSession::centre(p, kMain, tool), QStringLiteral("toolbar ") + tool);
        }
        case 1: {
            const QRect area = DesktopSession::rect(p, kMain, QStringLiteral("p_xmglxtfrm"));
            if (area.width() > 0)
                return clickAt(
                    QPoint(area.x() + 250 + pick(area.width() - 260), area.y() + 10 + pick(area.height() - 20)),
                    QStringLiteral("the page area"));
            break;
        }
        case 2:
            return clickAt(DesktopSession::centre(p, kMain, kSections), QStringLiteral("the section tree"));
        case 3:
            return clickAt(DesktopSession::centre(p, kMain, kProjects), QStringLiteral("the project list"));
        case 4:
            if (p.get(QStringLiteral("w_wait_msg")).value(QStringLiteral("visible")).toBool())
                return clickAt(DesktopSession::centre(p, QStringLiteral("w_wait_msg"), QString()),
                               QStringLiteral("the wait window"));
            break;
        case 5:
            return clickAt(DesktopSession::centre(p, kTurner, QStringLiteral("uo_nextpage")),
                           QStringLiteral("the page turner"));
        }
    }
    // Now and then one of the window manager's buttons in its title bar.
    if (pick(8) == 0) {
        const bool done = clickTitleButton(p, step, kBox);
        // Closed, it is answered as by Escape (a Yes/No question stays). The
        // window manager asks the program to close it after the click has
        // been read: the rules wait for the box to go, as after Return, or
        // the next step's key went to the box on its way out and landed on
        // the page.
        if (step.action.contains(QStringLiteral("close button clicked"))) {
            step.answered = text;
            const QList<QJsonObject> shown = p.boxes();
            const QString buttons =
                shown.isEmpty() ? QString() : shown.last().value(QStringLiteral("buttons")).toString();
            if (buttons != u"yesno" && buttons != u"abortretryignore")
                step.boxesThen = shown.size();
        }
        return done;
    }
    // A medium asked for goes in before the box is answered.
    static const QRegularExpression medium(QStringLiteral("^请插入第 (\\d+) 号软盘"));
    if (const QRegularExpressionMatch m = medium.match(text); m.hasMatch() && !m_drive.isEmpty())
        insertMedium(m.captured(1).toInt(), exchangeOpen(p) == u"w_export");
    step.answered = text;
    const int how = pick(6);
    if (how == 0) {
        step.action = QStringLiteral("box \"%1\" answered by Escape").arg(text);
        return desk->key(QStringLiteral("Escape"));
    }
    step.boxesThen = p.boxes().size();
    if (how == 1) {
        // Its button with the keys (the default one), by the mouse.
        const QJsonObject f = p.call(QStringLiteral("focus"));
        const QRect r = rectOf(f.value(QStringLiteral("geometry")).toObject());
        // Only while a button has the keys: a click on the box's text (one
        // meant for the page behind it that the box covered) gives them to
        // the text, whose centre is no button.
        if (f.value(QStringLiteral("window")).toString() == kBox
            && f.value(QStringLiteral("widget")).toString().startsWith(QStringLiteral("QPushButton "))
            && r.width() > 0) {
            step.action = QStringLiteral("box \"%1\" answered by a click on its button").arg(text);
            return click(p, r.center());
        }
    }
    step.action = QStringLiteral("box \"%1\" answered by Return").arg(text);
    return desk->key(QStringLiteral("Return"));
}

bool DesktopWalk::jump(ProgramDriver &p, Step &step)
{
    // The pointer comes onto a button from the page, rests, jumps in one
    // motion onto the button beside it and presses there with no motion
    // after the jump. Onto 关于 the press must open the about window.
    QStringList targets;
    for (const QString &t : kTools)
        if (p.get(kMain, t).value(QStringLiteral("enabled")).toBool())
            targets << t;
    targets << QStringLiteral("uo_about");
    const QString target = targets.at(pick(int(targets.size())));
    QString from;
    for (const QStringList &row : kToolRows)
        if (const qsizetype i = row.indexOf(target); i >= 0)
            from = row.at(i == 0 ? 1 : i == row.size() - 1 ? i - 1 : (pick(2) == 0 ? i - 1 : i + 1));
    step.action = QStringLiteral("pointer from %1 jumped onto %2, pressed there").arg(from, target);
    const QRect area = DesktopSession::rect(p, kMain, QStringLiteral("p_xmglxtfrm"));
    const QPoint rest = DesktopSession::centre(p, kMain, from), at = DesktopSession::centre(p, kMain, target);
    // Under a maximised exchange window the toolbar is out of sight.
    if (!rest.isNull() && !at.isNull()
        && !(DesktopSession::shownAt(p, rest, kMain, from) && DesktopSession::shownAt(p, at, kMain, target))) {
        step.action = QStringLiteral("pointer jump from %1 onto %2: out of sight").arg(from, target);
        return true;
    }
    if (rest.isNull() || at.isNull() || !desk->move(area.center()))
        return false;
    QThread::msleep(100);
    if (!desk->move(rest))
        return false;
    QThread::msleep(300);
    if (!desk->move(at) || !desk->clickHere())
        return false;
    m_helpAtWork = false;
    if (target == u"uo_about") {
        const QString about = QStringLiteral("w_about");
        if (!p.waitWindow(about, 5000)) {
            step.failed = QStringLiteral("the press on 关于 after a jump from %1 did nothing").arg(from);
            return true;
        }
        // The about window goes with a click on it (or by itself after a
        // while).
        const QPoint centre = DesktopSession::centre(p, about, QString());
        if (!DesktopSession::waitFor([&] {
                return DesktopSession::reaches(p, centre, about)
                       || !p.get(about).value(QStringLiteral("visible")).toBool();
            })) {
            step.failed = QStringLiteral("the about window is out of reach: ") + QString::fromStdString(activeInfo(p));
            return true;
        }
        if (p.get(about).value(QStringLiteral("visible")).toBool() && (!desk->click(centre) || !p.waitGone(about))) {
            step.failed = QStringLiteral("the about window did not go with a click on it: ")
                          + QString::fromStdString(activeInfo(p));
            return true;
        }
    }
    return true;
}

bool DesktopWalk::actInExchange(ProgramDriver &p, Step &step, const QString &window)
{
    const auto clickAt = [&](const QPoint &at, const QString &what) {
        step.action = QStringLiteral("%1: %2 at %3,%4").arg(window, what).arg(at.x()).arg(at.y());
        return click(p, at);
    };
    const bool isExport = window == u"w_export";
    enum { Behind, Medium, All, Work, Close, Row, TitleBar, Help, Actions };
    static const int weights[Actions] = {4, 2, 2, 3, 1, 2, 1, 1};
    int draw = pick(4 + 2 + 2 + 3 + 1 + 2 + 1 + 1), action = 0;
    while (draw >= weights[action])
        draw -= weights[action++];
    switch (action) {
    case Behind: {
        // The main window behind it: the toolbar's background, the greyed
        // project list and section tree.
        const QRect next = DesktopSession::rect(p, kMain, QStringLiteral("uo_next"));
        const QList<std::pair<QString, QPoint>> behind = {
            {QStringLiteral("the toolbar's background behind it"), QPoint(next.right() + 40, next.center().y())},
            {QStringLiteral("the project list behind it"), DesktopSession::centre(p, kMain, kProjects)},
            {QStringLiteral("the section tree behind it"), DesktopSession::centre(p, kMain, kSections)}};
        const auto &[what, at] = behind.at(pick(int(behind.size())));
        if (DesktopSession::rect(p, window).contains(at)) {
            step.action = window + QStringLiteral(": ") + what + QStringLiteral(" is covered");
            return true;
        }
        return clickAt(at, what);
    }
    case Medium:
        return pick(3) == 0
                   ? clickAt(DesktopSession::centre(p, window, QStringLiteral("rb_dir")), QStringLiteral("文件"))
                   : clickAt(DesktopSession::centre(p, window, QStringLiteral("rb_adriver")),
                             QStringLiteral("软盘(A:)"));
    case All: {
        const QPoint at = DesktopSession::centre(p, window, QStringLiteral("uo_checkall"));
        if (at.isNull() || !desk->move(at))
            return false;
        QThread::msleep(200);
        return clickAt(at, QStringLiteral("全选"));
    }
    case Work:
        if (isExport)
            return clickAt(DesktopSession::centre(p, window, QStringLiteral("cb_export")), QStringLiteral("cb_export"));
        return pick(2) == 0 ? clickAt(DesktopSession::centre(p, window, QStringLiteral("cb_retrieve")),
                                      QStringLiteral("cb_retrieve"))
                            : clickAt(DesktopSession::centre(p, window, QStringLiteral("cb_import")),
                                      QStringLiteral("cb_import"));
    case Close:
        return pick(2) == 0
                   ? clickAt(DesktopSession::centre(p, window, QStringLiteral("cb_close")), QStringLiteral("关闭"))
                   : clickAt(DesktopSession::centre(
                                 p, kMain, isExport ? QStringLiteral("uo_scatter") : QStringLiteral("uo_gather")),
                             QStringLiteral("its toolbar button"));
    case Row: {
        const int rows = p.get(window, kWork).value(QStringLiteral("rows")).toInt();
        if (rows <= 0) {
            step.action = window + QStringLiteral(": no row to mark");
            return true;
        }
        const int row = 1 + pick(rows);
        const QRect r = rectOf(p.call(QStringLiteral("get"), {{QStringLiteral("window"), window},
                                                              {QStringLiteral("path"), kWork},
                                                              {QStringLiteral("row"), row},
                                                              {QStringLiteral("column"), 1}})
                                   .value(QStringLiteral("cell"))
                                   .toObject());
        if (r.width() <= 0) {
            step.action = window + QStringLiteral(": row out of sight");
            return true;
        }
        return clickAt(r.center(), QStringLiteral("row %1").arg(row));
    }
    case TitleBar:
        return clickTitleButton(p, step, window);
    case Help:
        return actOnHelp(p, step);
    }
    return false;
}

bool DesktopWalk::act(ProgramDriver &p, Step &step)
{
    const QJsonObject focus = p.call(QStringLiteral("focus"));
    if (!focus.value(QStringLiteral("ok")).toBool())
        return false;
    const auto clickAt = [&](const QPoint &at, const QString &what) {
        step.action = what + QStringLiteral(" at %1,%2").arg(at.x()).arg(at.y());
        return click(p, at);
    };
    m_helpShown = p.get(kHelp).value(QStringLiteral("visible")).toBool();

    // A window the last step's title bar may have hidden: the user clicks
    // on the window of the program he sees.
    if (!m_mayBeHidden.isEmpty()) {
        step.backFrom = std::exchange(m_mayBeHidden, QString());
        return clickMainBehind(p, step, step.backFrom + QStringLiteral(" perhaps hidden"));
    }
    // A box takes the keys: it is answered first, or clicked behind. When
    // it goes, the keys go where the program names, not to the help window.
    if (focus.value(QStringLiteral("boxes")).toInt() > 0) {
        m_helpAtWork = false;
        return actOnBox(p, step);
    }
    // So does a modal window.
    if (const QString modal = modalOpen(p); !modal.isEmpty())
        return actInModal(p, step, modal);
    // The help window the user put to work is where he works, half the time.
    if (m_helpAtWork && m_helpShown && pick(2) == 0)
        return actOnHelp(p, step);
    // An exchange window open is where the user works, mostly.
    if (const QString exchange = exchangeOpen(p); !exchange.isEmpty() && pick(10) < 8)
        return actInExchange(p, step, exchange);

    const QString page = pageOnTop(p);
    // Weights: what users do most (click into cells, type, Tab) comes most.
    enum Action {
        Tool,
        Section,
        Project,
        Cell,
        Good,
        Refused,
        Key,
        Code,
        Pick,
        ListButton,
        Turn,
        Jump,
        Exchange,
        Print,
        Help,
        Actions
    };
    static const int weights[Actions] = {10, 8, 5, 20, 10, 6, 16, 3, 5, 6, 6, 4, 3, 2, 2};
    int total = 0;
    for (int w : weights)
        total += w;
    int draw = pick(total);
    int action = 0;
    while (draw >= weights[action])
        draw -= weights[action++];

    switch (action) {
    case Tool: {
        QStringList enabled;
        for (const QString &t : kTools)
            if (p.get(kMain, t).value(QStringLiteral("enabled")).toBool())
                enabled << t;
        const QString tool = enabled.isEmpty() ? kTools.first() : enabled.at(pick(int(enabled.size())));
        return clickAt(DesktopSession::centre(p, kMain, tool), QStringLiteral("toolbar ") + tool);
    }
    case Section:
    case Project: {
        const QString tree = action == Section ? kSections : kProjects;
        const QStringList items = itemsOf(p, kMain, tree);
        if (items.isEmpty()) {
            step.action = tree + QStringLiteral(": no item");
            return true;
        }
        const QString label = items.at(pick(int(items.size())));
        const QPoint at = DesktopSession::itemCentre(p, kMain, tree, label);
        if (at.isNull()) {
            step.action = tree + QStringLiteral(" item \"") + label + QStringLiteral("\" out of sight");
            return true;
        }
        return clickAt(at, tree + QStringLiteral(" item \"") + label + QLatin1Char('"'));
    }
    case Cell: {
        // A cell of the current row by its column's number, else a point of
        // the page (a label, the space between cells).
        const int column = 1 + pick(30);
        if (!page.isEmpty()) {
            const int row = p.get(page, kWork).value(QStringLiteral("row")).toInt();
            const QJsonObject cell = p.call(QStringLiteral("get"), {{QStringLiteral("window"), page},
                                                                    {QStringLiteral("path"), kWork},
                                                                    {QStringLiteral("row"), row},
                                                                    {QStringLiteral("column"), column}});
            const QRect r = rectOf(cell.value(QStringLiteral("cell")).toObject());
            if (r.width() > 0)
                return clickAt(r.center(), QStringLiteral("%1 cell %2 of row %3").arg(page).arg(column).arg(row));
            const QRect dw = DesktopSession::rect(p, page, kWork);
            if (dw.width() > 0) {
                const QPoint at(dw.x() + pick(dw.width()), dw.y() + pick(dw.height()));
                return clickAt(at, page + QStringLiteral(" point"));
            }
        }
        step.action = QStringLiteral("no page on top to click");
        return true;
    }
    case Good:
    case Refused: {
        const QStringList &texts = action == Good ? kGood : kRefused;
        const QString text = texts.at(pick(int(texts.size())));
        step.action = (action == Good ? QStringLiteral("typed \"") : QStringLiteral("typed refused \"")) + text
                      + QStringLiteral("\" into ") + focus.value(QStringLiteral("widget")).toString();
        step.typed = text;
        beforeTyping(p, step, page);
        return desk->type(text);
    }
    case Key: {
        const QString key = kKeys.at(pick(int(kKeys.size())));
        step.action =
            QStringLiteral("key ") + key + QStringLiteral(" in ") + focus.value(QStringLiteral("widget")).toString();
        return desk->key(key);
    }
    case Code:
        return clickAt(DesktopSession::centre(p, kMain, QStringLiteral("uo_content/uo_helpcode")),
                       QStringLiteral("代码"));
    case Pick: {
        // A double click on an item of the code popup's tree in sight.
        if (!p.get(kPopup).value(QStringLiteral("visible")).toBool()) {
            step.action = QStringLiteral("no code popup to pick from");
            return true;
        }
        QString tree;
        for (const QString &w : DesktopSession::widgetsAt(p, DesktopSession::centre(p, kPopup, QString())))
            if (w.section(QLatin1Char(' '), 1).startsWith(QStringLiteral("tv_")))
                tree = w.section(QLatin1Char(' '), 1);
        const QStringList items = tree.isEmpty() ? QStringList() : itemsOf(p, kPopup, tree);
        if (items.isEmpty()) {
            step.action = QStringLiteral("code popup without a tree in sight");
            return true;
        }
        const QString label = items.at(pick(int(items.size())));
        const QPoint at = DesktopSession::itemCentre(p, kPopup, tree, label);
        if (at.isNull()) {
            step.action = QStringLiteral("code popup item \"%1\" out of sight").arg(label);
            return true;
        }
        step.action = QStringLiteral("code popup %1 item \"%2\" double-clicked").arg(tree, label);
        return click(p, at, true);
    }
    case ListButton: {
        if (!kListPages.contains(page)) {
            step.action = QStringLiteral("no list page on top");
            return true;
        }
        static const QStringList buttons = {QStringLiteral("cb_add"), QStringLiteral("cb_delete"),
                                            QStringLiteral("cb_save")};
        const QString button = buttons.at(pick(int(buttons.size())));
        return clickAt(DesktopSession::centre(p, page, button), page + QLatin1Char(' ') + button);
    }
    case Turn: {
        const QString button = pick(2) == 0 ? QStringLiteral("uo_nextpage") : QStringLiteral("uo_priorpage");
        const QPoint at = DesktopSession::centre(p, kTurner, button);
        if (at.isNull()) {
            step.action = QStringLiteral("no page turner");
            return true;
        }
        return clickAt(at, QStringLiteral("turner ") + button);
    }
    case Jump:
        return jump(p, step);
    case Exchange: {
        // 导出推荐书 or 导入推荐书, when offered.
        QStringList offered;
        for (const QString &t : {QStringLiteral("uo_scatter"), QStringLiteral("uo_gather")})
            if (p.get(kMain, t).value(QStringLiteral("enabled")).toBool())
                offered << t;
        if (offered.isEmpty()) {
            step.action = QStringLiteral("no exchange offered");
            return true;
        }
        const QString tool = offered.at(pick(int(offered.size())));
        const QPoint at = DesktopSession::centre(p, kMain, tool);
        if (at.isNull() || !desk->move(at))
            return false;
        QThread::msleep(200);
        // Its window hidden by the window manager comes back.
        if (const QString window = tool == u"uo_scatter" ? kExchange.at(0) : kExchange.at(1);
            p.get(window).value(QStringLiteral("visible")).toBool() && hiddenByTheWindowManager(p, window))
            step.restores = window;
        return clickAt(at, QStringLiteral("toolbar ") + tool);
    }
    case Print: {
        const QPoint at = DesktopSession::centre(p, kMain, QStringLiteral("uo_printer"));
        if (at.isNull() || !p.get(kMain, QStringLiteral("uo_printer")).value(QStringLiteral("enabled")).toBool()) {
            step.action = QStringLiteral("no print offered");
            return true;
        }
        if (!desk->move(at))
            return false;
        QThread::msleep(200);
        return clickAt(at, QStringLiteral("toolbar uo_printer"));
    }
    case Help:
        return actOnHelp(p, step);
    }
    return false;
}

QString DesktopWalk::problemAfter(ProgramDriver &p, const Step &step)
{
    const auto rules = [&]() -> QString {
        if (!p.running())
            return QStringLiteral("the program ended");
        const QJsonObject f = p.call(QStringLiteral("focus"));
        if (!f.value(QStringLiteral("ok")).toBool())
            return QStringLiteral("the driver did not answer: ") + f.value(QStringLiteral("error")).toString();
        const int boxes = f.value(QStringLiteral("boxes")).toInt();
        if (boxes > 1)
            return QStringLiteral("%1 boxes open: %2").arg(boxes).arg(boxTexts(p).join(u'|'));
        const unsigned long xActive = desk->activeWindow();
        const QString xActiveName =
            QStringLiteral("\"%1\" (%2)").arg(desk->title(xActive), QString::number(xActive, 16));
        const QString active = f.value(QStringLiteral("active")).toString();
        const QString widget = f.value(QStringLiteral("widget")).toString();
        // The window this step's minimise hid: the next step's click on the
        // main window must bring it back.
        if (!step.hid.isEmpty() && hiddenByTheWindowManager(p, step.hid))
            return {};
        const QString stillHidden =
            step.backFrom.isEmpty()
                ? QString()
                : QStringLiteral(" (minimised in its title bar, and the click on the main window did not bring it "
                                 "back)");
        if (boxes == 1 && hiddenByTheWindowManager(p, kBox))
            return QStringLiteral("the box \"%1\" is hidden by the window manager%2; the active window is %3 for "
                                  "the X server and \"%4\" for Qt")
                .arg(boxTexts(p).value(0), stillHidden, xActiveName, active);
        if (boxes == 1) {
            // Answered by Return or its button, a box goes: one still open
            // is one that came since.
            if (step.boxesThen >= 0 && p.boxes().size() <= step.boxesThen)
                return QStringLiteral("the box \"%1\" is still open after it was answered").arg(step.answered);
            // It has the keys, for Qt and for the X server: the next Return
            // reaches it.
            const unsigned long box = DesktopSession::windowId(p, kBox);
            if (active != kBox || box == 0 || xActive != box)
                return QStringLiteral("a box is open but the active window is %1 for the X server and \"%2\" for "
                                      "Qt (keys in \"%3\")")
                    .arg(xActiveName, active, widget);
            return {}; // answered by the next step
        }
        // A modal window open (the print options) has the keys as a box has.
        if (p.get(kPrint).value(QStringLiteral("visible")).toBool()) {
            const unsigned long modal = DesktopSession::windowId(p, kPrint);
            if (desk->hidden(modal))
                return QStringLiteral("the print options window is hidden by the window manager%1; the active window "
                                      "is %2 for the X server and \"%3\" for Qt")
                    .arg(stillHidden, xActiveName, active);
            if (active != kPrint || xActive != modal)
                return QStringLiteral("the print options window is open but the active window is %1 for the X "
                                      "server and \"%2\" for Qt")
                    .arg(xActiveName, active);
            return {};
        }
        if (!step.restores.isEmpty() && hiddenByTheWindowManager(p, step.restores))
            return step.restores
                   + QStringLiteral(", hidden by the window manager, stayed hidden after a click on "
                                    "its toolbar button");
        // The help window the user opened or clicked last is active, in
        // front; a click anywhere else in the program takes the keys from it.
        if (!p.get(kHelp).value(QStringLiteral("visible")).toBool())
            m_helpAtWork = false;
        if (m_helpAtWork) {
            const unsigned long help = DesktopSession::windowId(p, kHelp);
            if (desk->hidden(help))
                return QStringLiteral("the help window the user put to work is hidden by the window manager "
                                      "(minimised); the active window is %1 for the X server and \"%2\" for Qt")
                    .arg(xActiveName, active);
            if (active != kHelp || xActive != help)
                return QStringLiteral("the help window the user put to work is not active: the active window is %1 "
                                      "for the X server and \"%2\" for Qt")
                    .arg(xActiveName, active);
            const QList<unsigned long> stack = desk->stacking();
            if (stack.indexOf(help) < stack.indexOf(m_main))
                return QStringLiteral("the help window the user put to work is behind the main window");
            return {};
        }
        // With no box, the window the user works in is active for both: the
        // exchange window open, in front of the main window, else the main
        // window (also with the help window open beside them).
        const QString exchange = exchangeOpen(p);
        const QString expected = exchange.isEmpty() ? kMain : exchange;
        QString hiddenNote;
        for (const QString &w : kExchange)
            if (w != exchange && p.get(w).value(QStringLiteral("visible")).toBool())
                hiddenNote += QStringLiteral(" (%1 is open, hidden by the window manager)").arg(w);
        if (active != expected)
            return QStringLiteral("the active window is \"%1\", not %2 (keys in \"%3\")%4")
                .arg(active, expected, widget, hiddenNote);
        if (xActive != f.value(QStringLiteral("activeWinid")).toString().toULong())
            return QStringLiteral("the X server's active window is %1, not %2%3")
                .arg(xActiveName, expected, hiddenNote);
        if (!exchange.isEmpty()) {
            const QList<unsigned long> stack = desk->stacking();
            if (stack.indexOf(DesktopSession::windowId(p, exchange)) < stack.indexOf(m_main))
                return exchange + QStringLiteral(" is behind the main window");
            return {};
        }
        if (widget.isEmpty())
            return QStringLiteral("the keys are nowhere");
        const QString where =
            QStringLiteral("\"%1\" (%2 in %3)")
                .arg(widget, f.value(QStringLiteral("path")).toString(), f.value(QStringLiteral("window")).toString());
        if (!f.value(QStringLiteral("visible")).toBool())
            return QStringLiteral("the keys are in a hidden widget ") + where;
        if (!f.value(QStringLiteral("enabled")).toBool())
            return QStringLiteral("the keys are in a disabled widget ") + where;
        if (!f.value(QStringLiteral("shown")).toBool()) {
            const QRect r = rectOf(f.value(QStringLiteral("geometry")).toObject());
            return QStringLiteral("the keys are in a covered widget %1 at %2,%3 %4x%5, under \"%6\"")
                .arg(where)
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height())
                .arg(f.value(QStringLiteral("covered")).toString());
        }
        if (!step.answered.isEmpty() && namesAField(step.answered)) {
            // A page's field: a cell's editor of a data window or a code-entry edit.
            const QString path = f.value(QStringLiteral("path")).toString();
            const bool field = (path.startsWith(QStringLiteral("dw_")) && !path.startsWith(QStringLiteral("dw_prompt")))
                               || path.startsWith(QStringLiteral("sel_"));
            if (!field)
                return QStringLiteral("after the box the keys are not in a field but in ") + where;
            const QString label = labelNamed(step.answered);
            const QString window = f.value(QStringLiteral("window")).toString();
            const QJsonObject prompt = p.cell(window, QStringLiteral("dw_prompt"), 1, QStringLiteral("prompt"));
            const QString named = prompt.value(QStringLiteral("text")).toString();
            const QString column = p.get(window, kWork).value(QStringLiteral("column")).toString();
            // The strip stays empty for a column the dictionary gives no
            // prompt (a column name may stand in several tables: one without
            // a prompt is enough).
            const bool unprompted =
                named.isEmpty()
                && db(QStringLiteral("SELECT COUNT(*) FROM TB_LL_COLLIST WHERE UPPER(TRIM(LL_CNAME)) = UPPER('%1')"
                                     " AND TRIM(COALESCE(LL_PROMPT, '')) = ''")
                          .arg(QString(column).remove(QLatin1Char('\''))))
                           .toInt()
                       > 0;
            // The box takes the page's own label ("授奖部门（单位）"), the
            // strip the dictionary's short name ("【授奖部门】").
            const qsizetype close = named.indexOf(QStringLiteral("】"));
            const QString strip =
                named.startsWith(QStringLiteral("【")) && close > 1 ? named.mid(1, close - 1) : QString();
            // A data window's own validation message names the field by the
            // label the page shows beside it ("被推荐人（中文）"), which the
            // dictionary may name otherwise ("【被推荐人或组织名称】").
            const QString shownLabel =
                p.call(QStringLiteral("get"), {{QStringLiteral("window"), window},
                                               {QStringLiteral("path"), kWork},
                                               {QStringLiteral("object"), column + QStringLiteral("_t")}})
                    .value(QStringLiteral("text"))
                    .toString();
            const bool same = (!strip.isEmpty() && (label.startsWith(strip) || strip.startsWith(label)))
                              || (!shownLabel.isEmpty() && shownLabel.startsWith(label));
            if (kPagesWithoutPrompts.contains(window)) {
                // No strip to read: the dictionary's short name of the current
                // column (in any of the tables that have it) names the field.
                const bool shortName =
                    db(QStringLiteral("SELECT COUNT(*) FROM TB_LL_COLLIST WHERE UPPER(TRIM(LL_CNAME)) = UPPER('%1')"
                                      " AND TRIM(COALESCE(LL_DPCNAME, '')) <> ''"
                                      " AND (instr('%2', TRIM(LL_DPCNAME)) = 1 OR instr(TRIM(LL_DPCNAME), '%2') = 1)")
                           .arg(QString(column).remove(QLatin1Char('\'')), QString(label).remove(QLatin1Char('\''))))
                        .toInt()
                    > 0;
                if (!label.isEmpty() && !shortName)
                    return QStringLiteral("after the box naming %1 the keys are in %2, column %3, a page without "
                                          "prompts whose dictionary names the column otherwise")
                        .arg(label, where, column);
            } else if (!label.isEmpty() && prompt.value(QStringLiteral("ok")).toBool() && !unprompted && !same) {
                return QStringLiteral("after the box naming %1 the keys are in %2, column %3, whose prompt is \"%4\"")
                    .arg(label, where, column, named.left(30));
            }
        }
        // The section tree's current item names the page on top (the guide
        // shows until a section is picked).
        const QString page = pageOnTop(p);
        const QJsonObject tree = p.get(kMain, kSections);
        const QString shownByItem = navigation::pageOfKey(tree.value(QStringLiteral("data")).toString());
        if (!page.isEmpty() && page != u"w_guide" && !shownByItem.isNull() && shownByItem != page)
            return QStringLiteral("the section tree's current item \"%1\" names %2, but %3 is on top")
                .arg(tree.value(QStringLiteral("text")).toString(), shownByItem, page);
        // Printable text typed lands where the page shows the keys.
        if (!step.typed.isEmpty())
            return typingProblem(p, step);
        return {};
    };
    if (!step.failed.isEmpty())
        return step.failed;
    QString problem;
    DesktopSession::waitFor([&] { return (problem = rules()).isEmpty(); }, 10000);
    // No runtime error is ever told (the message route's box names the
    // object and the reason of one).
    const QList<QJsonObject> shown = p.boxes();
    for (qsizetype i = m_boxesSeen; i < shown.size(); ++i) {
        const QString text = shown.at(i).value(QStringLiteral("text")).toString();
        if (text.contains(QStringLiteral("发生错误的对象：")) || text.contains(QStringLiteral("发生错误原因：")))
            return QStringLiteral("a runtime error was told: ") + QString(text).replace(u'\n', u'/');
    }
    m_boxesSeen = shown.size();
    return problem;
}

void DesktopWalk::logInWalking(ProgramDriver &p)
{
    ASSERT_TRUE(p.start(env->installFolder(), desk->programEnvironment())) << p.errorOutput().toStdString();
    ASSERT_TRUE(p.waitWindow(QStringLiteral("w_flash")));
    ASSERT_TRUE(p.click(QStringLiteral("w_flash"), QStringLiteral("ole_quorind/cb_login")));
    ASSERT_TRUE(p.waitWindow(kLogin));
    ASSERT_TRUE(waitActive(p, kLogin)) << activeInfo(p);
    // Now and then the award-and-year window's minimise or maximise first
    // (its close is 取消: the run ends). No other window of the program is on
    // the screen to bring it back: it stays shown and active.
    for (int n = pick(3); n > 0; --n) {
        using B = DesktopSession::TitleButton;
        const B which = pick(2) == 0 ? B::Minimise : B::Maximise;
        const unsigned long id = DesktopSession::windowId(p, kLogin);
        const QPoint at = desk->titleButton(id, which);
        if (at.isNull()) {
            note(QStringLiteral("0: %1: no %2 button in sight in its title bar").arg(kLogin, buttonName(which)));
            continue;
        }
        note(QStringLiteral("0: %1: its title bar's %2 button clicked at %3,%4")
                 .arg(kLogin, buttonName(which))
                 .arg(at.x())
                 .arg(at.y()));
        ASSERT_TRUE(desk->click(at));
        const bool kept = DesktopSession::waitFor(
            [&] {
                return !desk->hidden(id) && desk->activeWindow() == id
                       && p.call(QStringLiteral("focus")).value(QStringLiteral("active")).toString() == kLogin;
            },
            3000);
        if (!kept) {
            const QString problem = desk->hidden(id) ? QStringLiteral(
                                        "the award-and-year window is hidden by the window manager, and no window of "
                                        "the program is left to bring it back")
                                                     : QStringLiteral("the award-and-year window is not active: ")
                                                           + QString::fromStdString(activeInfo(p));
            note(QStringLiteral("0: FAILED: ") + problem);
            FAIL() << "the walk failed before the log-in (a click on the award-and-year window's "
                   << buttonName(which).toStdString() << " button): " << problem.toStdString() << "\n"
                   << m_recent.join(u'\n').toStdString();
        }
    }
    ASSERT_TRUE(chooseKindAndYear(p, kind(), year())) << boxTexts(p).join(u'|').toStdString();
    // The log-in was driven without real input: real pointer moves that came
    // before it went unheard until the window manager activated the main
    // window.
    ASSERT_TRUE(waitSettled(p)) << activeInfo(p);
}

void DesktopWalk::walk(const WalkPlan &plan)
{
    m_random.seed(plan.seed);
    m_recent.clear();
    if (!plan.log.isEmpty()) {
        m_log.setFileName(plan.log);
        m_log.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    const QString head =
        QStringLiteral("walk: kind %1, seed %2, length %3").arg(plan.kind).arg(plan.seed).arg(plan.length);
    note(head);
    std::printf("%s\n", qPrintable(head));
    std::fflush(stdout);

    // A Space on a text page's 编辑 button hands the document to the word
    // processor, a print to the printer: recorders stand in for both, so
    // that no other program takes the activation from the one walked.
    ASSERT_FALSE(recordShows(*env).isEmpty());
    ASSERT_FALSE(recordPrintsIn(*env).isEmpty());
    // Drive A: a folder with media of 8 KB, so that packages go over
    // several of them (read by the program at its start).
    m_drive = env->root() + QStringLiteral("/floppy");
    m_medium = 1;
    ASSERT_TRUE(QDir().mkpath(m_drive));
    ASSERT_TRUE(settings::setValue("drives/A", m_drive));
    ASSERT_TRUE(settings::setValue("drives/A_capacity", QStringLiteral("8192")));
    ProgramDriver p;
    m_mayBeHidden.clear();
    m_helpShown = m_helpAtWork = false;
    ASSERT_NO_FATAL_FAILURE(logInWalking(p));
    ASSERT_TRUE(waitSettled(p)) << activeInfo(p);
    m_main = DesktopSession::windowId(p, kMain);
    m_mark = 0;
    m_boxesSeen = 0;
    ASSERT_NE(m_main, 0UL);
    for (int i = 1; i <= plan.length; ++i) {
        Step step;
        step.index = i;
        const bool done = act(p, step);
        note(QStringLiteral("%1: %2").arg(i).arg(step.action));
        QString problem = !done        ? QStringLiteral("the step could not be made")
                          : !settle(p) ? QStringLiteral("the program never had the step's input")
                                       : problemAfter(p, step);
        // A user acts on what stands still: a window minimised or shown again
        // slides for a moment, and the next step read its title bar's buttons
        // or clicked where it was passing. Once the rules hold, a window shown
        // again has begun its slide.
        if (problem.isEmpty() && !DesktopSession::waitFor([&] { return desk->atRest(); }, 10000))
            problem = QStringLiteral("a window's frame still slides after 10 s");
        m_mayBeHidden = step.hid;
        if (!problem.isEmpty()) {
            // A program that lost its driver is ending: how (-1: a crash).
            if (!p.call(QStringLiteral("focus")).value(QStringLiteral("ok")).toBool())
                problem += QStringLiteral(" (exit %1)").arg(p.waitExit(30000));
            note(QStringLiteral("%1: FAILED: %2").arg(i).arg(problem));
            keepShot(QStringLiteral("walk-%1-%2-%3.png").arg(plan.kind).arg(plan.seed).arg(i));
            ADD_FAILURE() << "walk kind " << plan.kind << " seed " << plan.seed << " failed at step " << i << " ("
                          << step.action.toStdString() << "): " << problem.toStdString()
                          << "\nreplay: desktop_walk --kind " << plan.kind << " --seed " << plan.seed << " --length "
                          << i << "\nlast steps:\n"
                          << m_recent.join(u'\n').toStdString();
            return;
        }
    }
}
