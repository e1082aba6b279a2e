#include "zorvan/navigation/uo_xm_dirtree.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "zorvan/kinds/awardkinds.h"
#include "zorvan/navigation/sections.h"
#include "zorvan/shell/lookup.h"
#include "zorvan/startup/guidetexts.h"
#include "zorvan/startup/w_guide.h"

#include <QTreeWidgetItemIterator>

uo_xm_dirtree::uo_xm_dirtree(QWidget *parent) : TreeView(parent)
{
    setObjectName(QStringLiteral("tv_dir"));
}

uo_xm_dirtree::~uo_xm_dirtree()
{
    for (const QPointer<Window> &w : std::as_const(m_opened)) {
        if (w && !w->isClosed())
            w->close();
    }
}

void uo_xm_dirtree::constructor()
{
    // A runtime error in a builder (a page class the program does not have)
    // ends the event; what was built stays.
    runtime::guarded([this] {
        // The guide is a page like the others: it lies in the page area,
        // where it is what the area shows until a section is picked. It is
        // put there before it first shows (else a bare framed window flashes
        // up while the main window is being built).
        QPointer<w_guide> &open = windows::var<w_guide>();
        Window *guide = open && !open->isClosed() ? open.data() : nullptr;
        if (!guide) {
            auto *made = new w_guide;
            open = made;
            windows::remember(made);
            keepInPageArea(made);
            made->openWindow();
            made->show();
            guide = made;
        }
        m_opened << guide;
        buildTree(gs_awardtype);
        // A kind without a guide text would face the user with an empty
        // guide: the base page is shown instead, as if picked.
        if (zorvan::guideText(gs_awardtype).isNull())
            if (const long base = findItemByData(QStringLiteral("BaseInfo")); base != -1)
                selectItem(base);
    });
}

long *uo_xm_dirtree::chapterHandle(kinds::HandleSlot slot)
{
    switch (slot) {
    case kinds::HandleSlot::FinishMan:
        return &il_finishman;
    case kinds::HandleSlot::FinishUnit:
        return &il_finishunit;
    case kinds::HandleSlot::SpecAdv:
        return &il_specadv;
    case kinds::HandleSlot::None:
        break;
    }
    return nullptr;
}

void uo_xm_dirtree::keepInPageArea(Window *page)
{
    // In the program the pages fill the main window's page area: windows
    // inside the main window, at their place in its client area, so that the
    // keys move between a page, the toolbar and the panes with the focus
    // alone.
    if (!page || !m_pageOwner || m_pageOwner == page)
        return;
    page->placeInside(m_pageOwner, windows::PageLayer);
}

void uo_xm_dirtree::buildTree(const QString &kindCode)
{
    const kinds::AwardKind *kind = kinds::awardKind(kindCode);
    if (!kind)
        return;

    // 1. The chapter items; children go under the item their row names.
    QList<long> handles;
    for (const kinds::ChapterItem &c : kind->items) {
        TreeViewItem item;
        item.label = QString::fromUtf8(c.label);
        item.data = QString::fromLatin1(c.key);
        const long h = insertItemLast(c.parent == 0 ? 0 : handles.value(c.parent - 1), item);
        handles << h;
        if (long *slot = chapterHandle(c.slot))
            *slot = h;
    }

    // 2. The pages, in the order of opening; those that retrieve use is_xmid
    // as it stands now.
    QList<Window *> pages;
    for (const QString &page : kind->pagesOpened) {
        Window *w = windows::openByName(page, [this](Window *made) { keepInPageArea(made); });
        keepInPageArea(w);
        m_opened << w;
        pages << w;
    }

    // 3. The base page is the current one, but every page waits hidden: the
    // page area shows the fill-in guide until a section is picked (a page
    // shown then covers it; they share one place). A page left shown under
    // the current one would also be painted again at every change of its
    // rows (every project switch), which the user never sees.
    iw_current = shell::require(QStringLiteral("w_baseinfo"));
    for (Window *w : std::as_const(pages))
        w->setVisible(false);

    // 4. The background page shows the brief page's rows.
    if (kind->shareBriefRows) {
        dw::DataWindow *brief = shell::dataWindow(QStringLiteral("w_brief"));
        dw::DataWindow *estbkg = shell::dataWindow(QStringLiteral("w_estbkg"));
        if (brief->shareData(estbkg) != 1)
            ui::messageBox(QStringLiteral("Sharedata error"), QStringLiteral("Error Sharing to w_estbkg"),
                           ui::Icon::Exclamation, ui::Buttons::OK);
    }
    // The pages read the project the base page made current as they opened.
    rememberOpening(is_xmid);
}

void uo_xm_dirtree::showPage(Window *page)
{
    page->setVisible(true);
    page->bringToTop();
    if (iw_current != page) {
        if (iw_current)
            iw_current->setVisible(false);
        iw_current = page;
    }
    selectItemOf(page);
}

Window *uo_xm_dirtree::pageOfItem(long handle) const
{
    TreeViewItem item;
    if (handle <= 0 || getItem(handle, item) != 1)
        return nullptr;
    const QString pageClass = navigation::pageOfKey(item.data.toString());
    return pageClass.isNull() ? nullptr : shell::find(pageClass);
}

void uo_xm_dirtree::selectItemOf(Window *page)
{
    // A page shown by a check, a new project or the page turner: the item
    // highlighted would otherwise name the page left, and a click on it
    // would do nothing (the item already selected raises no event).
    if (pageOfItem(selectedHandle()) == page)
        return;
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (const long h = handleOf(*it); pageOfItem(h) == page) {
            selectItem(h); // its selection shows the page shown already
            return;
        }
}

void uo_xm_dirtree::selectionchanged(long, long newhandle)
{
    TreeViewItem item;
    // Deleting the selected item leaves none selected: no page to show.
    if (getItem(newhandle, item) != 1)
        return;
    const QString key = item.data.toString().toLower();
    const QString pageClass = navigation::pageOfKey(key);
    if (pageClass.isNull())
        return;

    // A list entry: its row becomes current before the page shows.
    const QString numberColumn = navigation::numberColumnOfKey(key);
    if (!numberColumn.isNull()) {
        const int number = navigation::leadingNumber(item.label);
        if (number > 0) {
            dw::DataWindow *dw = shell::dataWindow(pageClass);
            const int row = dw->find(numberColumn + QLatin1Char('=') + QString::number(number), 1, dw->rowCount());
            dw->scrollToRow(row);
        }
    }

    showPage(shell::require(pageClass));
}
