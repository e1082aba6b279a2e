#pragma once
#include <QApplication>

// The runtime's event loop. Every event is an event boundary: a runtime error
// thrown by a handler is caught here and routed to the system-error event, and
// the program goes on, as the original runtime did.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
