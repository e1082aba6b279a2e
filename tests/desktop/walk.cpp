#include "walk.h"

#include "platform/core/units.h"
#include "pubqeld/dataentry/w_datawindow_base.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <cstdio>

using namespace journey;

namespace {

const QString kMain = QStringLiteral("w_xm_main");
const QString kSections = QStringLiteral("uo_content/tv_dir");
const QString kProjects = QStringLiteral("uo_container/tv_allxm");
const QString kPopup = QStringLiteral("w_helptree_base");
const QString kTurner = QStringLiteral("w_loadon");
const QString kWork = QStringLiteral("dw_work");

// The toolbar's buttons a walk clicks: not those that hand the work to
// another program or window (print, exchange, help, about, exit).
const QStringList kTools = {QStringLiteral("uo_add"),   QStringLiteral("uo_save"),  QStringLiteral("uo_edit"),
                            QStringLiteral("uo_next"),  QStringLiteral("uo_prior"), QStringLiteral("uo_delete"),
                            QStringLiteral("uo_report")};
const QStringList kListPages = {QStringLiteral("w_finishman"), QStringLiteral("w_finishunit"),
                                QStringLiteral("w_specadv")};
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
    QString answered; // the text of the box this step answered
};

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
        // A page goes by its class or its object name.
        for (const QString &w : DesktopSession::widgetsAt(p, at))
            for (const QString &name : w.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (name.startsWith(QStringLiteral("w_")) && name != kMain && name != kTurner && name != kPopup)
                    return name;
    }
    return {};
}

bool DesktopWalk::act(ProgramDriver &p, Step &step)
{
    const QJsonObject focus = p.call(QStringLiteral("focus"));
    if (!focus.value(QStringLiteral("ok")).toBool())
        return false;
    const auto clickAt = [&](const QPoint &at, const QString &what) {
        step.action = what + QStringLiteral(" at %1,%2").arg(at.x()).arg(at.y());
        return desk->click(at);
    };

    // A box takes the keys: it is answered first.
    if (focus.value(QStringLiteral("boxes")).toInt() > 0) {
        const QStringList texts = boxTexts(p);
        step.answered = texts.isEmpty() ? QString() : texts.last();
        const QString key = pick(3) == 0 ? QStringLiteral("Escape") : QStringLiteral("Return");
        step.action = QStringLiteral("box \"%1\" answered by %2").arg(step.answered, key);
        // The keys reach the box once the window manager has made it active.
        if (!DesktopSession::waitFor(
                [&] {
                    const unsigned long box = DesktopSession::windowId(p, QStringLiteral("QMessageBox"));
                    return box != 0 && desk->activeWindow() == box;
                },
                10000)) {
            step.action += QStringLiteral(" (the box never had the keys)");
        }
        return desk->key(key);
    }

    const QString page = pageOnTop(p);
    // Weights: what users do most (click into cells, type, Tab) comes most.
    enum Action { Tool, Section, Project, Cell, Good, Refused, Key, Code, Pick, ListButton, Turn, Actions };
    static const int weights[Actions] = {10, 8, 5, 20, 10, 6, 16, 3, 5, 6, 6};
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
        return desk->doubleClick(at);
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
        if (boxes == 1)
            return {}; // answered by the next step
        const QString active = f.value(QStringLiteral("active")).toString();
        const QString widget = f.value(QStringLiteral("widget")).toString();
        if (active != kMain)
            return QStringLiteral("the active window is \"%1\", not the main window (keys in \"%2\")")
                .arg(active, widget);
        if (desk->activeWindow() != f.value(QStringLiteral("activeWinid")).toString().toULong())
            return QStringLiteral("the X server's active window is not the main window");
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
            const bool same = !strip.isEmpty() && (label.startsWith(strip) || strip.startsWith(label));
            if (!label.isEmpty() && prompt.value(QStringLiteral("ok")).toBool() && !unprompted && !same)
                return QStringLiteral("after the box naming %1 the keys are in %2, column %3, whose prompt is \"%4\"")
                    .arg(label, where, column, named.left(30));
        }
        return {};
    };
    QString problem;
    DesktopSession::waitFor([&] { return (problem = rules()).isEmpty(); }, 10000);
    return problem;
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
    ProgramDriver p;
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
    ASSERT_TRUE(waitSettled(p)) << activeInfo(p);
    m_main = DesktopSession::windowId(p, kMain);
    m_mark = 0;
    ASSERT_NE(m_main, 0UL);
    for (int i = 1; i <= plan.length; ++i) {
        Step step;
        step.index = i;
        const bool done = act(p, step);
        note(QStringLiteral("%1: %2").arg(i).arg(step.action));
        QString problem = !done        ? QStringLiteral("the step could not be made")
                          : !settle(p) ? QStringLiteral("the program never had the step's input")
                                       : problemAfter(p, step);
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
