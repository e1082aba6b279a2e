#pragma once
// The runtime's picture control: shows a picture file, raises "clicked" on a
// left click. A missing or unreadable file shows nothing.

#include <QLabel>

namespace ui {

class PictureControl : public QLabel
{
    Q_OBJECT
public:
    explicit PictureControl(QWidget *parent = nullptr);
    // Loads the file (any format Qt reads, SVG included); false when nothing
    // could be read.
    bool setPictureName(const QString &path);
    QString PictureName() const { return m_name; }

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_name;
};

} // namespace ui
