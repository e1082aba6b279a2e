/*
 * Loads Qt's own Chinese (China) catalogue from Qt's translations folder and installs it for the
 * whole application.
 */
#include "platform/ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

bool installQtTranslations()
{
    // qt_zh_CN names the catalogues of every Qt module that has one.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A catalogue that did not load is deleted rather than left as the application's child.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}
