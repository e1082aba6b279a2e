#include "pubqeld/codehelp/uo_helpsle_base.h"

#include "platform/core/units.h"
#include "platform/datawindow/control/dwcontrol.h"
#include "pubqeld/codehelp/codehelphost.h"
#include "pubqeld/codehelp/uo_helptree.h"

uo_helpsle_base::uo_helpsle_base(QWidget *parent)
    : QLineEdit(parent)
{
}

uo_helpsle_base::~uo_helpsle_base() = default;

int uo_helpsle_base::X() const { return units::pixelsToX(x()); }
int uo_helpsle_base::Y() const { return units::pixelsToY(y()); }
int uo_helpsle_base::Width() const { return units::pixelsToX(width()); }
int uo_helpsle_base::Height() const { return units::pixelsToY(height()); }
void uo_helpsle_base::Move(int x, int y) { move(units::xToPixels(x), units::yToPixels(y)); }
void uo_helpsle_base::Resize(int w, int h) { resize(units::xToPixels(w), units::yToPixels(h)); }
void uo_helpsle_base::setBackColor(long) {}
long uo_helpsle_base::BackColor() const { return 0; }
void uo_helpsle_base::setDisplayOnly(bool on) { setReadOnly(on); }
bool uo_helpsle_base::DisplayOnly() const { return isReadOnly(); }
void uo_helpsle_base::setText(const QString &text) { QLineEdit::setText(text); }
void uo_helpsle_base::openUserObject(QWidget *window, const QString &name, int x, int y)
{
    setParent(window);
    setObjectName(name);
    Move(x, y);
    show();
    constructor();
}
void uo_helpsle_base::constructor() {}
long uo_helpsle_base::getfocus() { return 0; }
long uo_helpsle_base::losefocus() { return 0; }
long uo_helpsle_base::modified() { return 0; }
long uo_helpsle_base::ue_keynavigate(int, int) { return 0; }
void uo_helpsle_base::ue_selecttext() {}
void uo_helpsle_base::ue_tiprelay() {}
void uo_helpsle_base::ue_dropdown() {}
void uo_helpsle_base::ue_tiprelay2() {}
QString uo_helpsle_base::tipText()
{
    return QStringLiteral("内置标准代码，按下左上角项目内容栏“代码”按钮，可用鼠标双击输入");
}
void uo_helpsle_base::focusInEvent(QFocusEvent *e) { QLineEdit::focusInEvent(e); }
void uo_helpsle_base::focusOutEvent(QFocusEvent *e) { QLineEdit::focusOutEvent(e); }
void uo_helpsle_base::keyPressEvent(QKeyEvent *e) { QLineEdit::keyPressEvent(e); }
void uo_helpsle_base::mouseMoveEvent(QMouseEvent *e) { QLineEdit::mouseMoveEvent(e); }
bool uo_helpsle_base::event(QEvent *e) { return QLineEdit::event(e); }
dw::DataWindow *uo_helpsle_base::hostDataWindow() const { return m_hostWindow.data(); }
codehelp::CodeHelpHost *uo_helpsle_base::host() const { return idw_host; }
void uo_helpsle_base::lookUpCode(const QString &) {}
void uo_helpsle_base::checkDiscipline(const QString &) {}
void uo_helpsle_base::moveFocusTo(int) {}
