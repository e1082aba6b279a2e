#include "zorvan/startup/guidetexts.h"

#include <QFile>

// Resources of a static library are linked only when something refers to
// them; this reference keeps the guide texts in the program.
static void initGuideResources()
{
    Q_INIT_RESOURCE(guidetexts);
}

namespace zorvan {

QString guideText(const QString &awardType)
{
    static const QString kinds[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                    QStringLiteral("5")};
    for (const QString &kind : kinds) {
        if (awardType != kind)
            continue;
        static const bool initialised = (initGuideResources(), true);
        Q_UNUSED(initialised);
        QFile file(QStringLiteral(":/guide/guide%1.txt").arg(kind));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }
    return {};
}

}
