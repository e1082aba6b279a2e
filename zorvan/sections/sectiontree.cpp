#include "zorvan/sections/sectiontree.h"

#include "platform/core/runtime.h"
#include "platform/ui/window.h"
#include "zorvan/navigation/uo_xm_dirtree.h"
#include "zorvan/shell/lookup.h"

#include <QPointer>

namespace sections {

uo_xm_dirtree *dirTree()
{
    QWidget *main = shell::mainWindow();
    // The tree found last, while it is still the main window's: a search
    // walks every control of every page (the list pages ask at each
    // retrieve, a dozen times a change of project).
    static QPointer<uo_xm_dirtree> found;
    if (found && main && main->isAncestorOf(found))
        return found;
    // The tree by its class: while the pane is being built neither it nor
    // its member pointing at the tree is complete yet.
    found = main ? main->findChild<uo_xm_dirtree *>() : nullptr;
    return requireObject(found.data(), "tv_dir");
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
