/*
 * Builds a 480×200 window with a centred message that names the chosen award kind and year, and a
 * quit button that closes it.
 */
#include "zorvan/startup/w_xm_main_pending.h"

#include "platform/core/globals.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

w_xm_main_pending::w_xm_main_pending(QWidget *parent)
    : Window(parent)
{
    setObjectName(QStringLiteral("w_xm_main"));
    resize(480, 200);
    auto *layout = new QVBoxLayout(this);
    // gs_awardtype and gs_year are read once, here, so a later change to them is not shown.
    auto *text = new QLabel(QStringLiteral("已选择奖种 %1、年度 %2。\n主窗口尚未完成，关闭本窗口即退出程序。")
                                .arg(gs_awardtype, gs_year),
                            this);
    text->setObjectName(QStringLiteral("st_msg"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto *close = new QPushButton(QStringLiteral("退出"), this);
    close->setObjectName(QStringLiteral("cb_close"));
    layout->addWidget(close, 0, Qt::AlignHCenter);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}
