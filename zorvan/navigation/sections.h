#pragma once
// What the section tree knows of each award kind, as data: the chapter items
// its builder inserts, the pages it opens, and the pages each project routine
// reads, checks, writes or clears. The routines walk these tables; nothing
// per kind is spelt out in code.

#include <QList>
#include <QString>
#include <QStringList>

namespace navigation {

// A chapter item of the builder. parent is the 1-based index of the item in
// the same table that it is inserted under (0: the root level).
enum class HandleSlot { None, FinishMan, FinishUnit, SpecAdv };
struct ChapterItem
{
    int parent;
    const char *label;
    const char *key;
    HandleSlot slot;
};

// A page control: the page's class and the control's object name.
struct PageControl
{
    const char *page;
    const char *control;
};

// How the save prepares a control before its Update.
enum class SaveRule {
    AcceptText,        // AcceptText, then update
    Plain,             // update as it stands
    AwardsGrid,        // AcceptText, drop rows without award name or project name
    PatentGrid,        // AcceptText, drop rows without cq_name
    SingleRow,         // AcceptText; no update while its only row has a blank name
    SingleRowAccepted, // the same, its AcceptText already run by the limit test
};
struct SaveStep
{
    PageControl control;
    SaveRule rule;
    const char *nameColumn;   // SingleRow rules
};

// A check of the project check. skipColumn: the list's name column (its single
// blank row is not checked), or null.
struct CheckStep
{
    PageControl control;
    const char *skipColumn;
};

// How the delete clears a control before its Update.
enum class ClearRule { CurrentRow, AllRows };
struct ClearStep
{
    PageControl control;
    ClearRule rule;
};

// A list limit of the save: the list, its number column, its name column and
// which global limit applies.
enum class Limit { FinishUnit, FinishMan };
struct LimitStep
{
    PageControl control;
    const char *numberColumn;
    Limit limit;
};

struct AwardKind
{
    QList<ChapterItem> items;
    QStringList pagesOpened;           // in the order of opening
    bool shareBriefRows;               // w_brief's rows shown by w_estbkg
    QList<PageControl> retrieved;      // by of_openxm
    QStringList enabled;               // by of_enablesections
    QList<CheckStep> checks;           // after w_baseinfo's
    QList<LimitStep> limits;           // the save's, in order
    QList<SaveStep> saves;             // after w_baseinfo's
    QList<ClearStep> clears;           // the delete's
    QString templatePath;              // "\FRM\..." under the installation
    QString docPrefix;                 // "ZG", "NR", "GJ", "CX"
    QString awardCode;                 // jb_awardcode of a new project, or null
    QString groupNo;                   // xk_grpno of a new project, or null
};

// The kind "1" to "6"; null for any other value.
const AwardKind *awardKind(const QString &kind);

// A section key (any case) to the class of its page; null for no known key.
QString pageOfKey(const QString &key);
// The number column a list key locates its rows by ("ry_no", "dw_no",
// "zj_no"), or null for the other keys.
QString numberColumnOfKey(const QString &key);

// The whole number a list entry's label begins with (its leading blanks and
// digits, however many); 0 when it begins with anything else.
int leadingNumber(const QString &label);

// The seventeen project tables of a year, in the delete's order.
const QStringList &projectTables();

} // namespace navigation
