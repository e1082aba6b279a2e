// The template packer: writes the Word templates of the installation's FRM
// folder (BK1.ORG to BK6.ORG, NR2.ORG to NR4.ORG) from their readable sources.
//
//   tessaly_templater --out FOLDER SOURCE.txt...
//
// Each SOURCE.txt becomes FOLDER/SOURCE.ORG; a source marked "protect" is
// protected with the template password's documented default.

#include "platform/registry/settings.h"
#include "tools/templater/templatewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.size() < 3 || args.first() != QLatin1String("--out")) {
        err << "usage: tessaly_templater --out FOLDER SOURCE.txt...\n";
        return 2;
    }
    const QString out = args.at(1);
    QDir().mkpath(out);
    const QString password = settings::defaultValue(settings::TemplatePassword);
    for (const QString &src : args.mid(2)) {
        templates::Source source;
        QString error;
        if (!templates::parseFile(src, &source, &error)
            || !templates::writeDocx(source, out + QLatin1Char('/') + source.name + QStringLiteral(".ORG"), password,
                                     &error)) {
            err << error << '\n';
            return 1;
        }
    }
    return 0;
}
