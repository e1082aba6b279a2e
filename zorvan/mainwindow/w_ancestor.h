#pragma once
// The ancestor of the main window. It can record where each of its controls
// stands as fractions of the window's workspace (ue_position, into each
// control's "tag" property) and split such a record again (wf_splittag). Its
// open runs ue_position; a descendant whose open replaces it (the main window)
// leaves the tags alone.

#include "platform/ui/window.h"

#include <QList>
#include <QString>

class w_ancestor : public Window
{
    Q_OBJECT
public:
    explicit w_ancestor(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    // The window's controls in the order of its control array; by default its
    // direct child widgets in creation order.
    virtual QList<QWidget *> Control() const;

    // Writes the layout-ratio tag of every control of a handled kind. A
    // workspace of 0 is the runtime's division-by-zero error, raised at the
    // first handled control (which keeps its tag).
    void ue_position();

    // Cuts tag at every "/" into at most four parts (see the .cpp).
    static void wf_splittag(const QString &tag, QString &x, QString &y, QString &width, QString &height);

    // The runtime kind of a control ("Picture", "UserObject", "Line", ...), or
    // an empty text for kinds that ue_position skips.
    static QString controlKind(const QWidget *control);

    // The workspace in layout units; tests may give a window other values.
    virtual int WorkSpaceWidth() const;
    virtual int WorkSpaceHeight() const;

protected:
    void onOpen() override;
};
