#include "zorvan/sections/sectiontree.h"

#include "platform/core/runtime.h"
#include "platform/ui/window.h"
#include "zorvan/navigation/uo_xm_dirtree.h"
#include "zorvan/shell/lookup.h"

namespace sections {

uo_xm_dirtree *dirTree()
{
    QWidget *main = shell::mainWindow();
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
