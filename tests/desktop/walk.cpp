#include "walk.h"

#include "platform/core/units.h"
#include "platform/registry/settings.h"
#include "pubqeld/dataentry/w_datawindow_base.h"
#include "zorvan/navigation/sections.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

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
// The toolbar's two rows, left to right: a pointer jump goes from a button
// to the one beside it.
const QList<QStringList> kToolRows = {
    {QStringLiteral("uo_add"), QStringLiteral("uo_edit"), QStringLiteral("uo_save"), QStringLiteral("uo_delete"),
     QStringLiteral("uo_prior"), QStringLiteral("uo_next")},
    {QStringLiteral("uo_printer"), QStringLiteral("uo_report"), QStringLiteral("uo_gather"),
     QStringLiteral("uo_scatter"), QStringLiteral("uo_help"), QStringLiteral("uo_about")}};
const QString kBox = QStringLiteral("QMessageBox");
const QStringList kExchange = {QStringLiteral("w_export"), QStringLiteral("w_import")};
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
    QString answered;         // the text of the box this step answered
    qsizetype boxesThen = -1; // how many boxes had come when it was answered by Return or a click
    QString failed;           // what went wrong within the step itself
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

QString DesktopWalk::exchangeOpen(ProgramDriver &p)
{
    for (const QString &w : kExchange)
        if (p.get(w).value(QStringLiteral("visible")).toBool())
            return w;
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
        return !at.isNull() && desk->click(at);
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
        if (f.value(QStringLiteral("window")).toString() == kBox && r.width() > 0) {
            step.action = QStringLiteral("box \"%1\" answered by a click on its button").arg(text);
            return desk->click(r.center());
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
    if (rest.isNull() || at.isNull() || !desk->move(area.center()))
        return false;
    QThread::msleep(100);
    if (!desk->move(rest))
        return false;
    QThread::msleep(300);
    if (!desk->move(at) || !desk->clickHere())
        return false;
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
        return !at.isNull() && desk->click(at);
    };
    const bool isExport = window == u"w_export";
    enum { Behind, Medium, All, Work, Close, Row, Actions };
    static const int weights[Actions] = {4, 2, 2, 3, 1, 2};
    int draw = pick(4 + 2 + 2 + 3 + 1 + 2), action = 0;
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
        return desk->click(at);
    };

    // A box takes the keys: it is answered first, or clicked behind.
    if (focus.value(QStringLiteral("boxes")).toInt() > 0)
        return actOnBox(p, step);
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
        Actions
    };
    static const int weights[Actions] = {10, 8, 5, 20, 10, 6, 16, 3, 5, 6, 6, 4, 3};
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
        return clickAt(at, QStringLiteral("toolbar ") + tool);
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
        const unsigned long xActive = desk->activeWindow();
        const QString xActiveName =
            QStringLiteral("\"%1\" (%2)").arg(desk->title(xActive), QString::number(xActive, 16));
        const QString active = f.value(QStringLiteral("active")).toString();
        const QString widget = f.value(QStringLiteral("widget")).toString();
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
        // With no box, the window the user works in is active for both: the
        // exchange window open, in front of the main window, else the main
        // window.
        const QString exchange = exchangeOpen(p);
        const QString expected = exchange.isEmpty() ? kMain : exchange;
        if (active != expected)
            return QStringLiteral("the active window is \"%1\", not %2 (keys in \"%3\")").arg(active, expected, widget);
        if (xActive != f.value(QStringLiteral("activeWinid")).toString().toULong())
            return QStringLiteral("the X server's active window is %1, not %2").arg(xActiveName, expected);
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
            const bool same = !strip.isEmpty() && (label.startsWith(strip) || strip.startsWith(label));
            if (!label.isEmpty() && prompt.value(QStringLiteral("ok")).toBool() && !unprompted && !same)
                return QStringLiteral("after the box naming %1 the keys are in %2, column %3, whose prompt is \"%4\"")
                    .arg(label, where, column, named.left(30));
        }
        // The section tree's current item names the page on top (the guide
        // shows until a section is picked).
        const QString page = pageOnTop(p);
        const QJsonObject tree = p.get(kMain, kSections);
        const QString shownByItem = navigation::pageOfKey(tree.value(QStringLiteral("data")).toString());
        if (!page.isEmpty() && page != u"w_guide" && !shownByItem.isNull() && shownByItem != page)
            return QStringLiteral("the section tree's current item \"%1\" names %2, but %3 is on top")
                .arg(tree.value(QStringLiteral("text")).toString(), shownByItem, page);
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
    ASSERT_TRUE(logIn(p)) << p.errorOutput().toStdString();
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
