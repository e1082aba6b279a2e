#include "pubqeld/services/messageroute.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"

void uf_messagebox(const QString &text)
{
    error.Text = text;
    error.Number = 4001;
    runtime::signalError();
}

void uf_alarmmsgbox(const QString &text)
{
    error.Text = text;
    error.Number = 4002;
    runtime::signalError();
}

int uf_dberror(const QString &object, int number, const QString &text)
{
    if (gi_errormode == 1) {
        error.Object = object;
        error.Number = number;
        error.Text = text;
    } else {
        error.Text = kDataEntryErrorText;
        error.Number = 4001;
    }
    runtime::signalError();
    return 1;
}

void uf_error(const QString &windowmenu, const QString &object, const QString &event,
              int line, int number, const QString &text, int &result)
{
    if (gi_errormode == 1) {
        error.WindowMenu = windowmenu;
        error.Object = object;
        error.ObjectEvent = event;
        error.Line = line;
        error.Number = number;
        error.Text = text;
    } else {
        error.Text = kDataEntryErrorText;
        error.Number = 4001;
    }
    result = 0;
}

void uf_setdwmessagetitle(const QString &title)
{
    runtime::app().DWMessageTitle = title;
}

QString uf_getdwmessagetitle()
{
    return runtime::app().DWMessageTitle;
}
