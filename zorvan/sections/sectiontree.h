#pragma once
// Where the section pages meet the section tree: w_xm_main.uo_content.tv_dir
// and its current project id is_xmid. A missing main window, pane or tree
// raises the runtime's null-object error, as the pages' own reads would.

#include <QString>

class uo_xm_dirtree;

namespace sections {

uo_xm_dirtree *dirTree();
QString dirTreeXmid();
void setDirTreeXmid(const QString &id);

} // namespace sections
