#pragma once
// The row locate box: finds, in a DataWindow list, the next row where one of
// the listed columns contains the typed text. Blanks (ASCII and full-width)
// do not count on either side; the match is case-sensitive. Each search goes
// on from the row after the last one found and wraps to the first row on the
// call after a miss or a find in the last row.

#include <QLineEdit>
#include <QPointer>
#include <QStringList>

namespace dw {
class DataWindow;
}

class uo_sellocate : public QLineEdit
{
    Q_OBJECT
public:
    explicit uo_sellocate(QWidget *parent = nullptr);
    ~uo_sellocate() override;

    long il_startrow = 1;
    QPointer<dw::DataWindow> idw_target;
    QStringList is_columns;

    // One search step; a target that is not set is a runtime error.
    void of_locatenext();

    // --- Events -------------------------------------------------------------------
    // The text was changed and confirmed: the next search starts at row 1.
    long modified();

private:
    // The first row from start to last (both included) where a listed column,
    // blanks removed, contains needle; 0 when none, -1 when a listed column
    // does not exist.
    long findFrom(long start, long last, const QString &needle) const;
    bool m_edited = false;
};
