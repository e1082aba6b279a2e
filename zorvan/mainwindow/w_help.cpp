/*
 * Shows the program's HTML help pages in one text browser that fills the window. showTopic opens
 * or reuses the single window and hands the page to showPage, which loads it only from inside the
 * help folder. Link clicks come to follow, which resolves them against the page shown (kept in
 * m_page) and loads them through showPage again, so every load passes the same folder check.
 */
#include "zorvan/mainwindow/w_help.h"

#include "pubqeld/database/installfolder.h"
#include "pubqeld/services/windowplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>

w_help::w_help(QWidget *parent) : Window(parent), rte_page(new QTextBrowser(this))
{
    setWindowTitle(QStringLiteral("Tessaly 帮助"));
    rte_page->setObjectName(QStringLiteral("rte_page"));
    // Links are followed by the window itself, so none leaves the folder.
    rte_page->setOpenLinks(false);
    rte_page->setOpenExternalLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rte_page);
    resize(760, 560);
    connect(rte_page, &QTextBrowser::anchorClicked, this, &w_help::follow);
}

QString w_help::folder()
{
    return QDir(uf_getsubpath(QStringLiteral("QELD"))).filePath(QStringLiteral("help"));
}

w_help *w_help::showTopic(const QString &page)
{
    // Read before the open, so the window is centred only when it is first created, and a window
    // the user has moved stays put.
    const bool first = !windows::var<w_help>();
    w_help *w = windows::open<w_help>();
    if (first)
        uf_movewndtocenter(w);
    w->showPage(page);
    windows::showInFront(w);
    return w;
}

void w_help::showPage(const QString &page)
{
    const QString root = QDir::cleanPath(QFileInfo(folder()).absoluteFilePath());
    const QString path = QDir::cleanPath(QDir(root).absoluteFilePath(page));
    // The trailing "/" matters: with a root of ".../help", a cleaned path in ".../help2" or one
    // reached through "../" fails the test.
    const bool inside = path.startsWith(root + QLatin1Char('/'));
    QFile file(path);
    if (!inside || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        m_page.clear();
        rte_page->setHtml(QStringLiteral("<p>找不到帮助页：%1</p>").arg(page.toHtmlEscaped()));
        return;
    }
    m_page = QDir(root).relativeFilePath(path);
    // The base URL and the search path point at the page's own folder, so its relative images and
    // resources load from there.
    rte_page->document()->setBaseUrl(QUrl::fromLocalFile(path));
    rte_page->setSearchPaths({QFileInfo(path).absolutePath()});
    rte_page->setHtml(QString::fromUtf8(file.readAll()));
}

void w_help::follow(const QUrl &link)
{
    if (link.scheme().isEmpty() || link.isLocalFile() || link.scheme() == QLatin1String("qrc")) {
        // A link like "#part" stays on the current page and only scrolls.
        if (link.path().isEmpty() && link.hasFragment()) {
            rte_page->scrollToAnchor(link.fragment());
            return;
        }
        const QString base = QFileInfo(QDir(folder()).filePath(m_page)).absolutePath();
        const QString target = link.isLocalFile() ? link.toLocalFile() : QDir(base).filePath(link.path());
        showPage(QDir(folder()).relativeFilePath(target));
        if (link.hasFragment())
            rte_page->scrollToAnchor(link.fragment());
        return;
    }
    // Other schemes are not followed: help stays inside its folder.
    rte_page->setHtml(QStringLiteral("<p>找不到帮助页：%1</p>").arg(link.toString().toHtmlEscaped()));
    m_page.clear();
}
