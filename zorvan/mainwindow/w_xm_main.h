#pragma once
// The main window: the toolbar with the project commands, the project list
// and section-tree panes, edit mode, the close questions and the help. Its
// routines are thin doors into the section tree; everything else reaches the
// window through shell::mainWindow<w_xm_main>().

#include "zorvan/mainwindow/toolbar.h"
#include "zorvan/mainwindow/w_ancestor.h"
#include "zorvan/navigation/uo_dir_container.h"
#include "zorvan/navigation/uo_index_container.h"
#include "zorvan/shell/calls.h"

#include <QPointer>

class uo_printer;
namespace dw {
class DataStore;
}

class w_xm_main : public w_ancestor, public shell::MainWindowCalls
{
    Q_OBJECT
public:
    // The trees the panes hold; null makes the panes' own.
    struct Trees
    {
        uo_xm_allxm *allxm = nullptr;
        uo_xm_dirtree *dirtree = nullptr;
    };
    w_xm_main();
    explicit w_xm_main(Trees trees);
    ~w_xm_main() override;

    // The controls, in the order of the window's control array.
    uo_picbtn *const uo_help;
    uo_picbtn *const uo_gather;
    ToolbarPicture *const p_sperateline4;
    uo_picbtn *const uo_about;
    uo_picbtn *const uo_scatter;
    ToolbarPicture *const p_sperateline2;
    ToolbarPicture *const p_sperateline1;
    ToolbarPicture *const p_close;
    ToolbarPicture *const p_min;
    ToolbarPicture *const p_quorind;
    ToolbarPicture *const p_sperateline3;
    class uo_printer *const uo_printer;
    uo_picbtn *const uo_edit;
    uo_picbtn *const uo_add;
    uo_picbtn *const uo_delete;
    uo_picbtn *const uo_report;
    uo_picbtn *const uo_save;
    uo_index_container *const uo_container;
    uo_dir_container *const uo_content;
    uo_picbtn *const uo_next;
    uo_picbtn *const uo_prior;
    ToolbarPicture *const p_toolbarbk;
    ToolbarPicture *const p_xmglxtfrm;

    QList<QWidget *> Control() const override;
    // A picture button of the toolbar by its name ("uo_save"), or null.
    PictureButton *button(const QString &name) const;

    // TriggerEvent by name: "ue_help". 1 when the event exists, else -1.
    int TriggerEvent(const QString &name);

    // --- Window routines ---------------------------------------------------
    void ue_help();
    void wf_newxm();
    void wf_getcurxmid();
    void wf_enablesections(bool enabled);
    void wf_setnavbuttons() override;
    void afterImport(qint64 projects) override;
    bool wf_savexm();
    int wf_deletexm();
    QString wf_nextxmno(const dw::DataStore *projects) const;
    void wf_seteditmode(bool editMode);

    // --- Commands (the buttons' "clicked") ---------------------------------
    void gatherClicked();
    void scatterClicked();
    void editClicked();
    void addClicked();
    void deleteClicked();
    void reportClicked();
    void saveClicked();
    void nextClicked();
    void priorClicked();

    // What the close button of an exchange window does to its toggle: brings
    // it up (whatever its down flag was), draws it flat and triggers its
    // "clicked", which closes the window and unlocks the panes.
    void wf_releasetoggle(PictureButton *toggle);

    // The close questions; false keeps the window open.
    bool closeQuery() override;

    // The window's one form and place.
    static QRect fixedGeometry() { return QRect(0, 0, 1024, 742); }

protected:
    void onOpen() override;
    // An exchange window open when the program ends closes with it.
    void onClose() override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void layoutControls();
    void keepForm();
    // Opens or closes an exchange window by class name; a window class that
    // is not registered is not opened.
    void openExchange(const QString &className);
    void closeExchange(const QString &className);
    // The project list and the section tree enabled or not; enabled again,
    // they take the keys back (disabled, they had let go of them).
    void enablePanes(bool enabled);
    void stepProject(bool next);

    bool m_keepingForm = false;
};

// Registers the main window's factory under its class name.
void registerMainWindow();
