/*
 * Makes a new project id from a random UUID without braces.
 */
#include "zorvan/navigation/projectid.h"

#include <QUuid>

namespace navigation {

QString newProjectId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace navigation
