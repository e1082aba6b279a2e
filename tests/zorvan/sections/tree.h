#pragma once
// A stand-in main window for the section pages: a top-level window named
// w_xm_main that hosts the real section-directory pane, whose tree the pages
// read their current project from.

#include "zorvan/navigation/uo_dir_container.h"

#include <QWidget>

class TreeStandIn
{
public:
    TreeStandIn() : content(new uo_dir_container(&main)) { main.setObjectName(QStringLiteral("w_xm_main")); }
    void setXmid(const QString &id) { content->tv_dir->is_xmid = id; }
    QString xmid() const { return content->tv_dir->is_xmid; }
    uo_xm_dirtree *tree() const { return content->tv_dir; }

    QWidget main;
    uo_dir_container *content;
};
