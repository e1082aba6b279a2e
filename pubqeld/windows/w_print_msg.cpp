/*
 * Builds the print-options dialog at fixed positions and turns its two choices into the
 * two-character answer in gs_printchoice. onOpen sets the answer to "00" and centres the window,
 * so any close other than through OK leaves "00". OK encodes print or preview first, then blank or
 * filled form. The two radio buttons share one exclusive group, with print checked when the window
 * is made.
 */
#include "pubqeld/windows/w_print_msg.h"

#include "platform/core/globals.h"
#include "pubqeld/services/windowplacement.h"
#include "pubqeld/windows/pictures.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {
// A sunken horizontal frame drawn as a rule; ln_1 and ln_2 lie three pixels apart, giving a double
// rule above the buttons.
QFrame *line(QWidget *parent, const char *name, const QRect &r)
{
    auto *l = new QFrame(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Sunken);
    l->setGeometry(r);
    return l;
}
} // namespace

w_print_msg::w_print_msg(QWidget *parent)
    : Window(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("打印推荐书"));
    setFixedSize(360, 220);

    cbx_bktable = new QCheckBox(QStringLiteral("空白推荐书（不填入项目数据）"), this);
    cbx_bktable->setObjectName(QStringLiteral("cbx_bktable"));
    cbx_bktable->setGeometry(96, 104, 250, 24);

    rb_print = new QRadioButton(QStringLiteral("打印"), this);
    rb_print->setObjectName(QStringLiteral("rb_print"));
    rb_print->setGeometry(96, 28, 200, 24);
    rb_prieve = new QRadioButton(QStringLiteral("预览（在文字处理程序中显示）"), this);
    rb_prieve->setObjectName(QStringLiteral("rb_prieve"));
    rb_prieve->setGeometry(96, 60, 250, 24);
    // The group makes the two radio buttons exclusive, so one of them is always checked once
    // rb_print is set.
    auto *group = new QButtonGroup(this);
    group->addButton(rb_print);
    group->addButton(rb_prieve);
    rb_print->setChecked(true);

    p_report = new QLabel(this);
    p_report->setObjectName(QStringLiteral("p_report"));
    p_report->setGeometry(24, 32, 56, 56);
    p_report->setAlignment(Qt::AlignCenter);
    p_report->setPixmap(pictures::load(QStringLiteral("report.bmp")));

    cb_cancle = new QPushButton(QStringLiteral("取消"), this);
    cb_cancle->setObjectName(QStringLiteral("cb_cancle"));
    cb_cancle->setGeometry(250, 170, 84, 30);
    cb_ok = new QPushButton(QStringLiteral("确定"), this);
    cb_ok->setObjectName(QStringLiteral("cb_ok"));
    cb_ok->setGeometry(150, 170, 84, 30);
    setDialogButtons(cb_ok, cb_cancle);

    ln_1 = line(this, "ln_1", QRect(16, 146, 328, 2));
    ln_2 = line(this, "ln_2", QRect(16, 149, 328, 2));

    connect(cb_cancle, &QPushButton::clicked, this, [this] { cb_cancle_clicked(); });
    connect(cb_ok, &QPushButton::clicked, this, [this] { cb_ok_clicked(); });

    // The keys start at the first choice, print or preview: on the blank-form
    // box, the first control made, a Space would ask for a blank form.
    rb_print->setFocus();
}

void w_print_msg::onOpen()
{
    // Reset on every opening, so closing by the title-bar button, which runs neither button
    // script, also answers "00".
    gs_printchoice = QStringLiteral("00");
    uf_movewndtocenter(this);
}

void w_print_msg::cb_cancle_clicked()
{
    gs_printchoice = QStringLiteral("00");
    close();
}

void w_print_msg::cb_ok_clicked()
{
    // Only rb_print is looked at: preview is "not print".
    const QChar first = rb_print->isChecked() ? QLatin1Char('1') : QLatin1Char('2');
    // Example: print with the blank box ticked gives "1" + "0" = "10"; preview with the box clear
    // gives "2" + "1" = "21".
    const QChar second = cbx_bktable->isChecked() ? QLatin1Char('0') : QLatin1Char('1');
    gs_printchoice = QString(first) + second;
    close();
}
