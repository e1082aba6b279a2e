/*
 * Defines the logging categories the platform's code writes to, each with its own filter name.
 */
#include "platform/core/logging.h"

Q_LOGGING_CATEGORY(lcCore, "tessaly.core")
Q_LOGGING_CATEGORY(lcRegistry, "tessaly.registry")
Q_LOGGING_CATEGORY(lcDb, "tessaly.db")
Q_LOGGING_CATEGORY(lcDataWindow, "tessaly.datawindow")
Q_LOGGING_CATEGORY(lcWord, "tessaly.word")
Q_LOGGING_CATEGORY(lcZip, "tessaly.zip")
