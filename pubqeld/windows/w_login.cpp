/*
 * The dialog in which the user picks an award kind and a data year before the main window opens.
 * When it opens, it centres itself, lists the kinds, preselects the kind stored in the registry,
 * links that kind through uf_linkaward and fills the years from the stored year list. OK checks
 * the kind and the year and loads the globals. It then makes the year's tables if the year is new
 * and commits, and opens the main window behind the loading window. Any failure brings the hidden
 * dialog back with the reason. Cancel closes the dialog and releases the work transaction.
 */
#include "pubqeld/windows/w_login.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/datawindow/datastore.h"
#include "platform/db/transaction.h"
#include "platform/registry/registry.h"
#include "platform/ui/messages.h"
#include "platform/ui/pointer.h"
#include "pubqeld/database/datasources.h"
#include "pubqeld/database/installfolder.h"
#include "pubqeld/database/schema.h"
#include "pubqeld/database/yeartables.h"
#include "pubqeld/services/messageroute.h"
#include "pubqeld/services/windowplacement.h"
#include "pubqeld/windows/waitmsg.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <optional>

namespace {

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &r)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    return l;
}

QString boxTitle()
{
    // Boxes use the global title, or a fixed name while the global title is empty.
    return gs_title.isEmpty() ? QStringLiteral("Tessaly") : gs_title;
}

} // namespace

const QStringList &w_login::awardItems()
{
    // Each item starts with its kind's digit, which is passed to uf_linkaward: the item at 0-based
    // index i has digit i + 1.
    static const QStringList items = {
        QStringLiteral("1. 突出贡献奖（个人）"), QStringLiteral("2. 自然科学奖"),
        QStringLiteral("3. 技术发明奖"),         QStringLiteral("4. 科技进步奖"),
        QStringLiteral("5. 国际合作奖"),         QStringLiteral("6. 突出贡献奖（集体）"),
    };
    return items;
}

w_login::w_login(QWidget *parent)
    : Window(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("w_login"));
    setWindowTitle(QStringLiteral("选择奖种和年度"));
    setFixedSize(420, 250);

    ddlb_jz = new QComboBox(this);
    ddlb_jz->setObjectName(QStringLiteral("ddlb_jz"));
    ddlb_jz->setGeometry(130, 72, 240, 30);
    st_jz = label(this, "st_jz", QStringLiteral("奖    种："), QRect(50, 72, 80, 30));
    cb_cancle = new QPushButton(QStringLiteral("取消"), this);
    cb_cancle->setObjectName(QStringLiteral("cb_cancle"));
    cb_cancle->setGeometry(286, 196, 84, 32);
    cb_ok = new QPushButton(QStringLiteral("确定"), this);
    cb_ok->setObjectName(QStringLiteral("cb_ok"));
    cb_ok->setGeometry(186, 196, 84, 32);
    // Enter is 确定 and Escape 取消 wherever the keys are (the kind's list
    // when the window opens and after a choice), as in every dialog.
    setDialogButtons(cb_ok, cb_cancle);
    ddlb_year = new QComboBox(this);
    ddlb_year->setObjectName(QStringLiteral("ddlb_year"));
    ddlb_year->setGeometry(130, 120, 240, 30);
    st_year = label(this, "st_year", QStringLiteral("数据年度："), QRect(50, 120, 80, 30));
    // st_line1 draws the separator; st_line2 is an empty one-pixel label just below it.
    st_line2 = label(this, "st_line2", QString(), QRect(24, 180, 372, 1));
    st_line1 = label(this, "st_line1", QString(), QRect(24, 179, 372, 1));
    st_line1->setFrameShape(QFrame::HLine);
    st_msg = label(this, "st_msg", QStringLiteral("请选择要填报的奖种和数据年度"), QRect(24, 16, 372, 40));
    st_msg->setAlignment(Qt::AlignCenter);
    st_msg->setWordWrap(true);
    QFont f = st_msg->font();
    f.setBold(true);
    st_msg->setFont(f);
    r_1 = new QFrame(this);
    r_1->setObjectName(QStringLiteral("r_1"));
    r_1->setFrameShape(QFrame::StyledPanel);
    r_1->setGeometry(12, 8, 396, 160);
    // Widgets created earlier sit beneath later siblings, so lower is needed to put the panel
    // behind the controls made before it.
    r_1->lower();
    ln_1 = new QFrame(this);
    ln_1->setObjectName(QStringLiteral("ln_1"));
    ln_1->setFrameShape(QFrame::HLine);
    ln_1->setGeometry(24, 62, 372, 2);

    // activated: only the user's own choice links a kind.
    connect(ddlb_jz, &QComboBox::activated, this, [this](int i) { ddlb_jz_selectionchanged(i + 1); });
    connect(cb_ok, &QPushButton::clicked, this, [this] { cb_ok_clicked(); });
    connect(cb_cancle, &QPushButton::clicked, this, [this] { cb_cancle_clicked(); });
}

void w_login::onOpen()
{
    uf_movewndtocenter(this);
    // "#" is the value cb_ok_clicked refuses as "no kind chosen".
    gs_awardtype = QStringLiteral("#");
    ddlb_year->clear();
    ddlb_jz->clear();
    ddlb_jz->addItems(awardItems());
    ddlb_jz->setCurrentIndex(0);

    QString award;
    if (registry::get(kQxstaKey, QStringLiteral("AWARD"), award) == 1) {
        static const QStringList direct = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                           QStringLiteral("5"), QStringLiteral("6")};
        // A stored 1, 2, 3, 5 or 6 selects that item. Any other stored value, 4 included, selects
        // the fourth item. Without a registry value the first item stays selected.
        ddlb_jz->setCurrentIndex(direct.contains(award) ? award.toInt() - 1 : 3);
    }
    // Years are filled only when uf_linkaward returns 1.
    if (uf_linkaward(ddlb_jz->currentText().left(1)) == 1)
        wf_fillyears();
}

void w_login::ddlb_jz_selectionchanged(int index)
{
    if (uf_linkaward(QString::number(index)) == 1)
        wf_fillyears();
}

bool w_login::readYears(QStringList &years)
{
    years.clear();
    // A local DataStore on the work transaction, discarded when the function returns.
    dw::DataStore ds;
    ds.setDataObject(QStringLiteral("ds_datyears"));
    ds.setTransObject(gtr_work);
    QString why;
    // The box below says what failed; the engine's own box would say it twice.
    connect(&ds, &dw::DataStore::dbError, &ds, [&why](dw::DbErrorEvent &e) {
        // why keeps the database text of the error so it can be shown in the box below.
        why = e.text;
        e.result = 1;
    });
    const int n = ds.retrieve();
    if (n < 0) {
        // Without the list no year can be told new or known: never guess.
        ui::messageBox(boxTitle(),
                       QStringLiteral("读取年度列表失败，无法确定各年度的数据表是否已经建立。\n%1").arg(why),
                       ui::Icon::StopSign);
        return false;
    }
    // DataStore rows are numbered from 1 up to the count that retrieve returned.
    for (int r = 1; r <= n; ++r)
        years.append(ds.getItemString(r, QStringLiteral("nd_year")));
    return true;
}

bool w_login::wf_fillyears()
{
    QStringList rows;
    const bool read = readYears(rows);
    // With current year Y and stored years Y-2 and Y, the list becomes Y-1, Y-2, Y, Y+1: the
    // stored years in their own order, with the previous year before them and the current and next
    // years after them when they are missing.
    const int current = QDate::currentDate().year();
    is_curyear = QString::number(current);
    const QString previous = QString::number(current - 1);
    const QString next = QString::number(current + 1);

    ddlb_year->clear();
    // After a failed read the year list stays empty, so no year can be chosen.
    if (!read)
        return false;
    // ib_found is reused for each of the three checks: the previous, the current and the next
    // year.
    ib_found = rows.contains(previous);
    if (!ib_found)
        ddlb_year->addItem(previous);
    ib_found = false;
    for (const QString &y : rows) {
        ddlb_year->addItem(y);
        if (y == is_curyear)
            ib_found = true;
    }
    if (!ib_found)
        ddlb_year->addItem(is_curyear);
    ib_found = rows.contains(next);
    if (!ib_found)
        ddlb_year->addItem(next);
    gtr_work->commit();
    // The current year is always in the list by this point, so findText finds it.
    ddlb_year->setCurrentIndex(ddlb_year->findText(is_curyear));
    return true;
}

void w_login::failOk(const QString &reason)
{
    // The loading window is closed only if it is open.
    if (Window *w = windows::find(QStringLiteral("w_loadsys")))
        w->close();
    ui::setPointer(ui::Pointer::Arrow);
    st_msg->setText(reason);
    // The dialog, hidden by cb_ok_clicked, is shown again in front with the reason in st_msg.
    windows::showInFront(this);
}

void w_login::cb_ok_clicked()
{
    if (gs_awardtype == QLatin1String("#")) {
        ui::messageBox(boxTitle(), QStringLiteral("请选择奖种"), ui::Icon::Information);
        return;
    }
    const QString year = ddlb_year->currentText();
    // The year goes into table names: four digits or nothing reaches SQL.
    if (!schema::isYearText(year)) {
        ui::messageBox(boxTitle(), QStringLiteral("请选择数据年度"), ui::Icon::Information);
        return;
    }
    // The year list is read again after the globals load, so a year stored since the dialog opened
    // is not taken for new.
    uf_loadglobal(QStringLiteral("QX"));

    QStringList rows;
    if (!readYears(rows))
        return;
    // Whether the year is new is decided from this fresh list, not from the combo's contents.
    const bool isNew = !rows.contains(year);
    // The earlier gs_year is kept so it can be restored when preparation fails.
    const QString previousYear = gs_year;
    gs_year = year;

    // From here on, every exit either closes the dialog or shows it again through failOk.
    hide();
    ui::setPointer(ui::Pointer::HourGlass);
    windows::open<w_loadsys>();

    // The window is hidden from here on: whatever goes wrong brings it back.
    bool ready = false;
    try {
        // A RuntimeError during preparation is reported and then treated like a false result.
        ready = prepareYear(year, isNew);
    } catch (const RuntimeError &e) {
        runtime::reportRuntimeError(e);
    }
    if (!ready) {
        gs_year = previousYear;
        failOk(QStringLiteral("%1年度的数据未能准备好，请重试或选择其他年度。").arg(year));
        return;
    }

    Window *main = nullptr;
    try {
        // The year is already prepared here, so a failure to open the main window closes both the
        // loading window and the dialog before it is reported.
        main = windows::openByName(QStringLiteral("w_xm_main"));
    } catch (const RuntimeError &e) {
        if (Window *w = windows::find(QStringLiteral("w_loadsys")))
            w->close();
        ui::setPointer(ui::Pointer::Arrow);
        close();
        runtime::reportRuntimeError(e);
        return;
    }
    if (Window *w = windows::find(QStringLiteral("w_loadsys")))
        w->close();
    ui::setPointer(ui::Pointer::Arrow);
    // When openByName gives no window, no title is set, but the dialog still closes.
    if (main)
        main->setWindowTitle(gs_title);
    close();
}

namespace {

// The tables whose names end in the year; null when they cannot be listed.
std::optional<QSet<QString>> tablesOfYear(Transaction *tr, const QString &year)
{
    QList<QVariantList> rows;
    // substr(name, -4) takes a name's last four characters, and -1 from selectRows means the list
    // could not be read.
    if (tr->selectRows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND substr(name, -4) = ?"),
                       {year}, rows)
        == -1)
        return std::nullopt;
    QSet<QString> names;
    for (const QVariantList &row : rows)
        names.insert(row.value(0).toString());
    return names;
}

// A new year that could not be made whole leaves none of the tables this
// attempt created (tables that existed before are left alone).
void dropTablesMadeSince(Transaction *tr, const QString &year, const std::optional<QSet<QString>> &before)
{
    const auto after = tablesOfYear(tr, year);
    // If either listing failed, new tables cannot be told from old ones, so nothing is dropped.
    if (!before || !after)
        return;
    bool dropped = false;
    // after minus before gives the tables present now but not before. A name that fails
    // isPlainName never goes into DROP TABLE.
    for (const QString &name : *after - *before) {
        if (!schema::isPlainName(name))
            continue;
        // The drop runs before the ||, so every name is tried even after an earlier drop
        // succeeded.
        dropped = tr->executeImmediate(QStringLiteral("DROP TABLE ") + name) == 0 || dropped;
    }
    // One commit covers all the drops, and it runs only when at least one drop returned 0.
    if (dropped)
        tr->commit();
}

} // namespace

bool w_login::prepareYear(const QString &year, bool isNew)
{
    Transaction *tr = requireObject(gtr_work, "gtr_work");
    if (isNew) {
        // The tables are listed before creation, so a failed creation drops exactly the tables it
        // added.
        const auto before = tablesOfYear(tr, year);
        if (!createYear(year)) {
            dropTablesMadeSince(tr, year, before);
            return false;
        }
    }
    // commit returns 0 on success; for a year that already exists, this commit is the only
    // database step.
    if (tr->commit() == 0)
        return true;
    // The failure text is read before rollback, so it describes the failed commit.
    const QString why = databaseFailureText(tr->SQLDBCode, tr->SQLErrText);
    tr->rollback();
    // A new year whose last tables did not reach the disk is not kept: the
    // next OK makes it again instead of taking it for complete.
    if (isNew && tr->execute(QStringLiteral("DELETE FROM TB_ND_YEAR WHERE ND_YEAR = ?"), {year}) == 0)
        tr->commit();
    ui::messageBox(boxTitle(), QStringLiteral("保存%1年度时出错：%2").arg(year, why), ui::Icon::StopSign);
    return false;
}

bool w_login::createYear(const QString &year)
{
    Transaction *tr = gtr_work;
    // execute returns 0 on success; any other value rolls back and shows the database's reason.
    if (tr->execute(QStringLiteral("INSERT INTO TB_ND_YEAR (ND_YEAR) VALUES (?)"), {year}) != 0) {
        const QString why = databaseFailureText(tr->SQLDBCode, tr->SQLErrText);
        tr->rollback();
        ui::messageBox(boxTitle(), QStringLiteral("无法记录%1年度：%2").arg(year, why), ui::Icon::StopSign);
        return false;
    }
    // uf_inityeartable rolls back, removes the year again and has said why.
    return uf_inityeartable();
}

void w_login::cb_cancle_clicked()
{
    // The dialog closes first, and then the work transaction is released when there is one.
    close();
    if (gtr_work)
        uf_releasetrans(gtr_work);
}
