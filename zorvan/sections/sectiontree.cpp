#include "zorvan/sections/sectiontree.h"

#include "platform/core/runtime.h"
#include "platform/ui/window.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

// PROVISIONAL until the main window's panes land.
namespace sections {

namespace {
QObject *tree()
{
    QWidget *main = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"w_xm_main")
            main = w;
    requireObject(main, "w_xm_main");
    QObject *content = requireObject(main->findChild<QObject *>(QStringLiteral("uo_content")), "uo_content");
    return requireObject(content->findChild<QObject *>(QStringLiteral("tv_dir")), "tv_dir");
}
} // namespace

QString dirTreeXmid()
{
    return tree()->property("is_xmid").toString();
}

void setDirTreeXmid(const QString &id)
{
    tree()->setProperty("is_xmid", id);
}

}
