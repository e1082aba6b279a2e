#pragma once
// PROVISIONAL stand-in of the main window's section tree until the panes land.
#include <QObject>
#include <QVariant>
#include <QWidget>

class TreeStandIn
{
public:
    TreeStandIn()
    {
        main.setObjectName(QStringLiteral("w_xm_main"));
        content.setObjectName(QStringLiteral("uo_content"));
        content.setParent(&main);
        tv.setObjectName(QStringLiteral("tv_dir"));
        tv.setParent(&content);
        tv.setProperty("is_xmid", QString(QLatin1String("")));
    }
    ~TreeStandIn() { tv.setParent(nullptr); content.setParent(nullptr); }
    void setXmid(const QString &id) { tv.setProperty("is_xmid", id); }
    QString xmid() const { return tv.property("is_xmid").toString(); }

    QWidget main;
    QObject content;
    QObject tv;
};
