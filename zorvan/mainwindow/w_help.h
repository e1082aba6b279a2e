#pragma once
// The help window: the program's own HTML pages from the help folder of the
// installation, one non-modal window for the whole run. Links stay inside
// that folder; a page that is missing is named in the window.

#include "platform/ui/window.h"

#include <QTextBrowser>

class w_help : public Window
{
    Q_OBJECT
public:
    explicit w_help(QWidget *parent = nullptr);

    QTextBrowser *const rte_page;

    // The help folder of the installation.
    static QString folder();
    // Opens the window (or brings it up) on the page.
    static w_help *showTopic(const QString &page);
    // Shows the page, a path relative to the help folder.
    void showPage(const QString &page);
    // The page shown, relative to the help folder ("" when none).
    QString currentPage() const { return m_page; }

private:
    void follow(const QUrl &link);
    QString m_page;
};
