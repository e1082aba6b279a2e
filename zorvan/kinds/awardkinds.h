#pragma once
// Everything an award kind decides, as data: the chapter items of the section
// tree, the pages it opens and the pages each project routine reads, checks,
// writes or clears; list limits, page headings, the project document's prefix
// and template, the exchange tag and the form generator. Pages and routines
// ask these tables; nothing per kind is spelt out in their code.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class nvo_word;

namespace kinds {

// Which global limit a list is held to.
enum class Limit { None, FinishMan, FinishUnit };

// Fills a project's form in the open document.
using Generator = void (*)(const QString &xmId, nvo_word *word);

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

// One of the three list pages (main finishers, main finishing units,
// recommending experts): what tells them apart, whatever the kind.
struct ListFacts
{
    const char *page;         // the page's class
    const char *key;          // section key of its chapter and its row items
    const char *stem;         // DataWindow object, followed by the award kind
    const char *table;        // base table of the year table
    const char *numberColumn; // the number the rows are located by
    const char *nameColumn;
    HandleSlot chapter; // the tree's handle of the chapter item
    Limit limit;
};
// The list page of a page class, or of a section key (any case); null for
// any other page or key.
const ListFacts *listOfPage(const QString &page);
const ListFacts *listOfKey(const QString &key);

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
    const char *nameColumn; // SingleRow rules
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

// Buttons of a page that follow the main window's edit mode.
struct EditButtons
{
    const char *page;
    QStringList buttons;
};

struct AwardKind
{
    QList<ChapterItem> items;
    QStringList pagesOpened;        // in the order of opening
    bool shareBriefRows;            // w_brief's rows shown by w_estbkg
    QList<PageControl> retrieved;   // by of_openxm
    QStringList enabled;            // by of_enablesections
    QList<CheckStep> checks;        // after w_baseinfo's
    QStringList limited;            // list pages whose limit the save tests, in order
    QList<SaveStep> saves;          // after w_baseinfo's
    QList<ClearStep> clears;        // the delete's
    QString templatePath;           // "\FRM\..." under the installation
    QString docPrefix;              // "ZG", "NR", "GJ", "CX"
    QString awardCode;              // jb_awardcode of a new project, or null
    QString groupNo;                // xk_grpno of a new project, or null
    QString transferTag;            // names the exchange package: "ZG", "ZR", "FM", "JB", "GJ", "CX"
    QStringList turnerPages;        // the page turner's chain, in order
    QList<EditButtons> editButtons; // in the order they are set

    // Kinds 2 to 4 print a project form generated from the project's fields,
    // with the project document inserted at "NR"; kinds 1, 5 and 6 print
    // their own recommendation book, the document itself.
    bool projectForm = false;
    Generator generator = nullptr; // fills the project form
    bool awardsInForm = false;     // the form carries the awards table

    // Per page class: the heading the page writes at its open (a page without
    // one keeps its layout's), the height of its grid in layout units, and
    // for the list pages the chapter label without its count and the heading
    // their rebuild of the chapter writes.
    QHash<QString, QString> headings;
    QHash<QString, int> gridHeights;
    QHash<QString, QString> listLabels;
    QHash<QString, QString> refreshHeadings;
    // The list pages whose summaries reach other pages (the team's people and
    // units on kind 6's base page, the experts' names on kind 2's project).
    QStringList summarised;
    // The proof catalogue is one row per project (t_fj_catalog) rather than
    // numbered grids.
    bool oneRowCatalogue = false;
    // The export's words for the project document.
    QString exportLabel;
    QString exportDocument;
};

// The kind "1" to "6"; null for any other value.
const AwardKind *awardKind(const QString &kind);
// The kind of gs_awardtype, or null.
const AwardKind *current();
// The current kind's facts of a page: its heading (otherwise when the kind
// gives none), its grid's height (0: none), a list page's chapter label and
// the heading its rebuild writes (null: none).
QString heading(const QString &page, const QString &otherwise = QString());
int gridHeight(const QString &page);
QString listLabel(const QString &page);
QString refreshHeading(const QString &page);
// The DataWindow object of a page under the current kind: its stem followed
// by the kind's code.
QString dataObject(const QString &stem);
// Whether the current kind has a summary for the list page.
bool summarises(const QString &page);

// Whether a number stays within the list's limit; tells the user and answers
// false when it does not.
bool passLimit(Limit limit, std::optional<qint64> number);

} // namespace kinds
