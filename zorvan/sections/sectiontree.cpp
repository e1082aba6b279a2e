#include "zorvan/sections/sectiontree.h"

#include "platform/core/runtime.h"
#include "platform/ui/window.h"
#include "zorvan/navigation/uo_dir_container.h"

#include <QApplication>

namespace sections {

namespace {

// The open main window: the window of class w_xm_main, or a top-level window
// of that name (a stand-in main window that hosts the real panes).
QWidget *mainWindow()
{
    if (Window *w = windows::find(QStringLiteral("w_xm_main")))
        return w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"w_xm_main")
            return w;
    return nullptr;
}

} // namespace

uo_xm_dirtree *dirTree()
{
    QWidget *main = requireObject(mainWindow(), "w_xm_main");
    auto *content = requireObject(main->findChild<uo_dir_container *>(QStringLiteral("uo_content")), "uo_content");
    return requireObject(content->tv_dir, "tv_dir");
}

QString dirTreeXmid()
{
    return dirTree()->is_xmid;
}

void setDirTreeXmid(const QString &id)
{
    dirTree()->is_xmid = id;
}

} // namespace sections
