#include "zorvan/startup/appobject.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/db/transaction.h"
#include "platform/os/auxlib.h"
#include "platform/registry/registry.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "pubqeld/database/datasources.h"
#include "pubqeld/database/installfolder.h"
#include "pubqeld/database/screencheck.h"
#include "pubqeld/services/messageroute.h"
#include "pubqeld/services/nvo_public_function.h"
#include "pubqeld/services/systemerror.h"
#include "pubqeld/services/textfunctions.h"
#include "zorvan/startup/w_flash.h"
#include "zorvan/windows.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace zorvan {

void createEvent()
{
    runtime::resetGlobals();
    runtime::app().AppName = QStringLiteral("zorvan");
    db::createSystemObjects();
    runtime::setSystemErrorHandler([] { uf_systemerror(); });
    textfunctions::registerExpressionFunctions();
}

bool openEvent()
{
    gs_title = QStringLiteral("Tessaly");
    uf_setdwmessagetitle(gs_title);
    if (!uf_checkenv())
        return false;
    // Single instance first: a refused second start must not touch the
    // settings of the run that is already working. The lock is the
    // installation's (in its data folder), held until the process ends.
    if (gnv_pubfunc.of_isapprunning()) {
        ui::messageBox(QString::fromUtf8(kRunningTitle), QStringLiteral("'") + gs_title + QStringLiteral("'已经运行!"),
                       ui::Icon::StopSign, ui::Buttons::OK);
        return false;
    }
    {
        // The clean-up and the installation folder found again reach the disk
        // with the award kind's link, which registers the data sources again:
        // one write, none when the installation is where it was.
        registry::Batch batch;
        uf_deletesubpath();
        uf_getsubpath(QStringLiteral("QELD"));
        batch.keepForNextWrite();
    }
    gs_mac = GetMac(0);
    gs_ip = GetLastIP();
    gs_guid = GetGUID();
    gs_sysdir = gnv_pubfunc.of_getsystemdirectory();
    gtr_work = new Transaction;
    windows::open<w_flash>();
    return true;
}

void closeEvent()
{
    if (gtr_work)
        uf_releasetrans(gtr_work);
    if (gtr_mov)
        uf_releasetrans(gtr_mov);
}

void destroyEvent()
{
    db::destroySystemObjects();
}

namespace {

// The run ends when the last of the program's windows has closed. Qt's own
// rule (quit on the last window closed) would end it in the moment between
// one window closing and the next opening (splash -> log-in -> main), so the
// question is asked once the event that closed or hid a window is over. A
// message box still open (an error reported as a window closed) holds the run
// until it is answered.
class LastWindowWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Close || event->type() == QEvent::Hide) && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow() && !m_pending) {
            m_pending = true;
            QTimer::singleShot(0, this, [this] {
                m_pending = false;
                if (!anyWindowOpen())
                    QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    static bool anyWindowOpen()
    {
        if (QApplication::activeModalWidget())
            return true;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *win = qobject_cast<Window *>(w);
            if (win && !win->isClosed() && win->isVisible())
                return true;
        }
        return false;
    }
    bool m_pending = false;
};

} // namespace

int run()
{
    createEvent();
    registerWindows();
    bool running = false;
    runtime::guarded([&running] { running = openEvent(); });
    int code = 0;
    if (running) {
        QApplication::setQuitOnLastWindowClosed(false);
        LastWindowWatch watch;
        qApp->installEventFilter(&watch);
        code = QApplication::exec();
        qApp->removeEventFilter(&watch);
        runtime::guarded([] { closeEvent(); });
    }
    destroyEvent();
    return code;
}

} // namespace zorvan
