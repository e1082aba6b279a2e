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
    // While the main window is still being made, its tree opens the pages: it
    // is neither registered nor named yet, but already of its class.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == u"w_xm_main" || w->inherits("w_xm_main"))
            return w;
    return nullptr;
}

} // namespace

uo_xm_dirtree *dirTree()
{
    QWidget *main = requireObject(mainWindow(), "w_xm_main");
    auto *content = main->findChild<uo_dir_container *>(QStringLiteral("uo_content"));
    if (!content)
        content = main->findChild<uo_dir_container *>();   // the pane of a main window being made
    requireObject(content, "uo_content");
    // The tree builds itself, and opens the pages, before the pane holds it.
    uo_xm_dirtree *tree = content->tv_dir ? content->tv_dir : content->findChild<uo_xm_dirtree *>(QStringLiteral("tv_dir"));
    return requireObject(tree, "tv_dir");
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
