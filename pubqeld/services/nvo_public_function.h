#pragma once
// The file and system service. One instance lives for the whole run in the
// global gnv_pubfunc. It keeps no state: every routine works on its arguments
// and the system, and never reports a failure itself; the answer (false, null,
// -1 or 0) tells the caller, who decides what to show.
//
// Paths may be written with "\" or "/"; a full path is an absolute path and
// names keep their case. Lengths and positions in texts count GBK bytes, the
// first byte being position 1.

#include <QDateTime>
#include <QString>

class QWidget;

class nvo_public_function
{
public:
    // Files and folders.

    // Position of the last occurrence of as_find at or before the limit: with
    // ab_bybegin false an occurrence must end by the limit, with true it must
    // begin by it; 0 = none (also for a negative limit or an empty as_find).
    qint32 of_lastpos(const QString &as_text, const QString &as_find, qint32 al_limit, bool ab_bybegin) const;
    // Applies the change tokens R+ R- H+ H- S+ S- A+ A- (any case, order or
    // separation); true when the new attributes were stored.
    bool of_setfileattrib(const QString &as_file, const QString &as_attribs) const;
    // The letters of the set attributes in the order R H S D A; null when the
    // path cannot be read.
    QString of_getfileattrib(const QString &as_file) const;
    bool of_createdirectory(const QString &as_path) const;
    // The process's current directory; null when it cannot be read.
    QString of_getcurrentdirectory() const;
    // True for a full path of a regular file that can be opened for reading now
    // (no other process holds a write lock on it).
    bool of_canopen(const QString &as_file) const;
    // The protect flag: true keeps an existing target (the operation then
    // fails) and a read-only file; false replaces the target and clears the
    // read-only attribute.
    bool of_movefile(const QString &as_source, const QString &as_target, bool ab_protect) const;
    bool of_copyfile(const QString &as_source, const QString &as_target, bool ab_protect) const;
    bool of_removedirectory(const QString &as_path) const;
    bool of_deletefile(const QString &as_file, bool ab_protect) const;
    bool of_renamefile(const QString &as_file, const QString &as_newname) const;
    bool of_isdirectory(const QString &as_path) const;
    QString of_replaceall(const QString &as_text, const QString &as_old, const QString &as_new) const;
    bool of_copy(const QString &as_source, const QString &as_target) const;
    bool of_move(const QString &as_source, const QString &as_target) const;
    bool of_delete(const QString &as_file) const;
    // The folder for temporary files, ending with "/"; null on failure.
    QString of_gettemppath() const;

    // Drives, volumes and system information. A drive argument is a letter
    // ("A", "A:", "A:\...") standing for the folder the settings give it, or an
    // absolute path.

    // "REMOVABLE", "FIXED", "REMOTE", "CDROM", "RAMDISK", or null.
    QString of_getdrivetype(const QString &as_drive) const;
    bool of_isdrive(const QString &as_drive) const;
    // The letters of all drives that exist, in order A to Z.
    QString of_getdrives() const;
    QString of_getcdromdrive() const;
    // Free bytes (single precision); -1 when the drive cannot be read now.
    float of_getdiskfreespace(const QString &as_drive) const;
    QString of_getvolumelabel(const QString &as_drive) const;
    // The serial as an unsigned decimal text, or null.
    QString of_getvolumeserial(const QString &as_drive) const;
    // The per-user configuration folder ($XDG_CONFIG_HOME) and data folder
    // ($XDG_DATA_HOME), standing for the Windows and the system folder.
    QString of_getwindowsdirectory() const;
    QString of_getsystemdirectory() const;
    QString of_getusername() const;
    // Folder of the running program with its final "/", and its file name.
    QString of_getapppath() const;
    QString of_getappfilename() const;
    // True when another copy of the program holds the lock of the installation
    // it starts on (DAT/<app name>.lock of installFolderHere()); the first
    // call of the first copy takes it, held until the process ends, and
    // answers false. A lock that cannot be taken answers false.
    bool of_isapprunning() const;
    void of_centerwindow(QWidget *aw_window) const;
    // The program never changes the clock or the printer's paper: both answer
    // false without trying.
    bool of_setsystemdatetime(const QDateTime &adt_when) const;
    bool of_setpapersize(quint16 aui_value1, quint16 aui_value2, quint16 aui_value3) const;
    // aui_which: 0 creation, 1 last access, 2 last change of the contents;
    // null (invalid) when the system does not know it.
    QDateTime of_getfiledatetime(const QString &as_file, quint16 aui_which) const;
    // One echo request to a dotted IPv4 address, 200 ms time-out.
    bool of_ping(const QString &as_address) const;
    void of_about() const;
};

extern nvo_public_function gnv_pubfunc;
