#include "zorvan/sections/sectiontree.h"

#include "platform/core/runtime.h"
#include "platform/ui/window.h"
#include "zorvan/navigation/uo_xm_dirtree.h"

#include <QApplication>

namespace sections {

namespace {

// The main window. While it is being built (its pane builds the section
// tree, which opens the pages) it is not yet registered under its class name,
// so the top-level windows are asked too: the one of class w_xm_main, or one
// named so (a stand-in main window that hosts the real pane).
QWidget *mainWindow()
{
    if (Window *w = windows::find(QStringLiteral("w_xm_main")))
        return w;
    QWidget *named = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->inherits("w_xm_main"))
            return w;
        if (!named && w->objectName() == u"w_xm_main")
            named = w;
    }
    return named;
}

} // namespace

uo_xm_dirtree *dirTree()
{
    QWidget *main = requireObject(mainWindow(), "w_xm_main");
    // The tree by its class: while the pane is being built neither it nor
    // its member pointing at the tree is complete yet.
    return requireObject(main->findChild<uo_xm_dirtree *>(), "tv_dir");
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
