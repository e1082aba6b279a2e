#pragma once
// Where the section pages meet the section tree, w_xm_main.uo_content.tv_dir:
// its current project id is_xmid. A missing main window, pane or tree raises
// the runtime's null-object error, as the pages' own reads would.

#include <QString>

namespace sections {

QString dirTreeXmid();
void setDirTreeXmid(const QString &id);

}
