#pragma once
// What the export and the import window share: their controls (the project
// list with check marks, the help strip, the target choice with the path and
// the browse button, the progress bar, the three zip controls), the check-all
// and check-none buttons, the header-click sort, the close through the main
// window's toggle, and the handlers of the zip controls' events.

#include "pubqeld/dataentry/w_datawindow_base.h"

#include <QElapsedTimer>
#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class ZipControl;
class uo_bluepicbtn;

class ExchangeWindow : public w_datawindow_base
{
    Q_OBJECT
public:
    ZipControl *ole_zipbj = nullptr;
    ZipControl *ole_zipnr = nullptr;
    ZipControl *ole_zip = nullptr;
    QPushButton *cb_close = nullptr;
    QLineEdit *sle_password = nullptr;
    uo_bluepicbtn *uo_checknone = nullptr;
    uo_bluepicbtn *uo_checkall = nullptr;
    QProgressBar *hpb_zipprocess = nullptr;
    uo_bluepicbtn *uo_browse = nullptr;
    QLabel *p_3 = nullptr;
    QLabel *p_2 = nullptr;
    QLineEdit *sle_expfile = nullptr;
    QRadioButton *rb_dir = nullptr;
    QRadioButton *rb_adriver = nullptr;
    QLabel *st_tip = nullptr;
    dw::DataWindow *dw_work = nullptr;
    QLabel *p_xmbook = nullptr;
    QLabel *st_1 = nullptr;
    QLabel *p_1 = nullptr;
    uo_prompt *dw_prompt = nullptr;
    QGroupBox *gb_1 = nullptr;
    QFrame *ln_1 = nullptr;
    QFrame *ln_2 = nullptr;
    QLabel *st_process = nullptr;
    QGroupBox *gb_2 = nullptr;

    QString is_sortcolumn;
    QString is_sortorder;
    QString is_xmname;

    // Shows or hides the two selection buttons.
    void wf_enablecheck(bool flag);

    // Event handlers, callable by tests as the user's actions would raise them.
    void checkAllClicked();
    void checkNoneClicked();
    void browseClicked();
    void dirClicked();
    void driveClicked();
    void closeClicked();
    // Header-click sort; 1 when the click sorted.
    long workClicked(int row, const QString &object);

    // The zip controls' events.
    void zipNextDisk(int disk);
    void zipProgress(int percent);
    void zipError(quint16 code, const QString &description);

protected:
    // title: the window's, also that of the zip controls' error boxes;
    // markColumn: xm_sended or xm_recieved; toggle: the main window's button
    // that opens this window; saveDialog: the browse button's dialog kind.
    ExchangeWindow(const QString &title, const QString &markColumn, const QString &toggle, bool saveDialog,
                   QWidget *parent);

    // The default package path (upper case) for the current award kind; null
    // for an award kind outside "1".."6".
    static QString defaultPackagePath();
    // Shows the bar and the counter with the caption text; hides them and
    // restores the caption with an empty text. Both paint at once.
    void showProgress(const QString &caption);
    void hideProgress();
    void setProgress(int position, const QString &counter);
    // Paints the bar and the counter, and the caption when asked, at once
    // (the work holds the event loop).
    void paintProgressNow(bool caption);
    // Fills the prompt strip's one row.
    void setHelpText(const QString &text);
    // Points the list's bm_deptcode drop-down at the year's unit table.
    void bindUnitDropDown();
    // Lays the command buttons (the window's own, then cb_close) in a row at
    // the top, left of the main window's page turner, and ends the heading
    // before them.
    void placeCommandButtons(const QList<QPushButton *> &buttons);

    void closeEvent(QCloseEvent *event) override;

    // Set while one project is exported or imported: its own box names a
    // full disk met in packing or unpacking its document (with the project's
    // name), so the document controls' box does not name it a second time.
    bool m_projectTellsFullDisk = false;

private:
    QString m_markColumn;
    QString m_toggle;
    bool m_saveDialog;
    QString m_keptTip;
    // When the progress was last painted.
    QElapsedTimer m_lastPaint;
    static constexpr qint64 kProgressPaintMs = 40;
    bool m_closing = false;
};
