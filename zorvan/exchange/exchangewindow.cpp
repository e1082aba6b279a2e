#include "zorvan/exchange/exchangewindow.h"

#include "platform/core/globals.h"
#include "platform/core/units.h"
#include "platform/db/transaction.h"
#include "platform/ui/messages.h"
#include "platform/zip/zipcontrol.h"
#include "pubqeld/buttons/picbtn.h"
#include "pubqeld/database/yearbinding.h"
#include "pubqeld/services/nvo_tooltip.h"
#include "zorvan/exchange/transferformat.h"
#include "zorvan/exchange/zipmessages.h"
#include "zorvan/shell/lookup.h"
#include "zorvan/shell/places.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QLabel *picture(QWidget *parent, const char *name, const QString &file)
{
    auto *l = named(new QLabel(parent), name);
    if (!file.isEmpty())
        l->setPixmap(QPixmap(QStringLiteral("../pic/") + file));
    return l;
}

} // namespace

ExchangeWindow::ExchangeWindow(const QString &title, const QString &markColumn, const QString &toggle, bool saveDialog,
                               QWidget *parent)
    : w_datawindow_base(parent, Qt::Window),
      m_markColumn(markColumn),
      m_toggle(toggle),
      m_saveDialog(saveDialog)
{
    exchange::initResources();
    setWindowTitle(title);

    ole_zipbj = named(new ZipControl(this), "ole_zipbj");
    ole_zipnr = named(new ZipControl(this), "ole_zipnr");
    ole_zip = named(new ZipControl(this), "ole_zip");
    for (ZipControl *z : {ole_zipbj, ole_zipnr, ole_zip}) {
        connect(z, &ZipControl::nextDisk, this, &ExchangeWindow::zipNextDisk);
        connect(z, &ZipControl::progress, this, &ExchangeWindow::zipProgress);
        connect(z, &ZipControl::error, this, &ExchangeWindow::zipError);
    }

    gb_1 = named(new QGroupBox(this), "gb_1");
    gb_2 = named(new QGroupBox(this), "gb_2");
    cb_close = named(new QPushButton(QStringLiteral("关闭"), this), "cb_close");
    sle_password = named(new QLineEdit(this), "sle_password");
    sle_password->setEchoMode(QLineEdit::Password);
    sle_password->hide();

    uo_checknone = named(new uo_bluepicbtn(this), "uo_checknone");
    uo_checknone->of_setbutton4(QStringLiteral("..\\pic\\checknone.bmp"), QStringLiteral("..\\pic\\checknone.bmp"),
                                QStringLiteral("..\\pic\\checknone.bmp"), QStringLiteral("不选"));
    uo_checkall = named(new uo_bluepicbtn(this), "uo_checkall");
    uo_checkall->of_setbutton4(QStringLiteral("..\\pic\\checkall.bmp"), QStringLiteral("..\\pic\\checkall.bmp"),
                               QStringLiteral("..\\pic\\checkall.bmp"), QStringLiteral("全选"));
    hpb_zipprocess = named(new QProgressBar(this), "hpb_zipprocess");
    hpb_zipprocess->setRange(0, 100);
    hpb_zipprocess->setTextVisible(false);
    uo_browse = named(new uo_bluepicbtn(this), "uo_browse");
    uo_browse->of_setbutton4(QStringLiteral("..\\pic\\browse.bmp"), QStringLiteral("..\\pic\\browse.bmp"),
                             QStringLiteral("..\\pic\\browse.bmp"), QStringLiteral("浏览"));
    gnv_tooltip.of_addtool(uo_browse, QStringLiteral("选择导出目录"), 0);
    connect(uo_browse, &uo_bluepicbtn::ue_mousemove, this, [this] { gnv_tooltip.of_relaymsg(uo_browse); });

    p_3 = picture(this, "p_3", QString());
    p_2 = picture(this, "p_2", QString());
    sle_expfile = named(new QLineEdit(this), "sle_expfile");
    rb_dir = named(new QRadioButton(QStringLiteral("文件"), this), "rb_dir");
    rb_adriver = named(new QRadioButton(QStringLiteral("软盘(A:)"), this), "rb_adriver");
    rb_dir->setChecked(true);
    st_tip = named(new QLabel(this), "st_tip");
    dw_work = named(new dw::DataWindow(this), "dw_work");
    p_xmbook = picture(this, "p_xmbook", QStringLiteral("xmbook.bmp"));
    st_1 = named(new QLabel(this), "st_1");
    p_1 = picture(this, "p_1", QString());
    dw_prompt = named(new uo_prompt(this), "dw_prompt");
    dw_prompt->setDataObject(QStringLiteral("d_prompt"));
    dw_prompt->setFocusPolicy(Qt::NoFocus);
    dw_prompt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dw_prompt->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Six lines of help need a taller column than a page's two.
    dw_prompt->modify(QStringLiteral("prompt.Height='440'"));
    dw_prompt->insertRow(0);
    ln_1 = named(new QFrame(this), "ln_1");
    ln_1->setFrameShape(QFrame::HLine);
    ln_2 = named(new QFrame(this), "ln_2");
    ln_2->setFrameShape(QFrame::HLine);
    st_process = named(new QLabel(this), "st_process");

    connect(cb_close, &QPushButton::clicked, this, &ExchangeWindow::closeClicked);
    connect(uo_checkall, &PictureButton::clicked, this, &ExchangeWindow::checkAllClicked);
    connect(uo_checknone, &PictureButton::clicked, this, &ExchangeWindow::checkNoneClicked);
    connect(uo_browse, &PictureButton::clicked, this, &ExchangeWindow::browseClicked);
    connect(rb_dir, &QRadioButton::clicked, this, &ExchangeWindow::dirClicked);
    connect(rb_adriver, &QRadioButton::clicked, this, &ExchangeWindow::driveClicked);
    connect(dw_work, &dw::DataWindow::clickedEvent, this, [this](int, int, int row, const QString &dwo, long &result) {
        if (workClicked(row, dwo) == 1)
            result = 1;
    });

    // Geometry in pixels of the window's standard size (3493 x 2608 units).
    resize(units::xToPixels(kWidth), units::yToPixels(kHeight));
    p_xmbook->setGeometry(12, 8, 48, 48);
    st_1->setGeometry(70, 14, 400, 36);
    gb_1->setGeometry(10, 62, 744, 70);
    rb_dir->setGeometry(22, 78, 80, 22);
    rb_adriver->setGeometry(22, 102, 110, 22);
    sle_expfile->setGeometry(110, 78, 540, 24);
    uo_browse->setGeometry(658, 76, 84, 28);
    gb_2->setGeometry(10, 138, 744, 330);
    dw_work->setGeometry(18, 154, 728, 270);
    uo_checkall->setGeometry(18, 430, 84, 28);
    uo_checknone->setGeometry(108, 430, 84, 28);
    st_tip->setGeometry(12, 476, 150, 22);
    hpb_zipprocess->setGeometry(164, 476, 450, 20);
    st_process->setGeometry(620, 476, 70, 22);
    ln_1->setGeometry(0, 530, 764, 2);
    dw_prompt->setGeometry(0, 534, 764, 118);
    ln_2->setGeometry(0, 650, 764, 2);
    placeCommandButtons({cb_close});
}

void ExchangeWindow::placeCommandButtons(const QList<QPushButton *> &buttons)
{
    // The page turner stands at X 3872, Y 408 of the main window's client
    // area, over the top right of this window placed at X 1143, Y 324, and its
    // timer shows it again while this window is open: a button under it would
    // take a click meant for "下一页".
    const int right = units::xToPixels(shell::kTurnerX) - units::xToPixels(kX) - 10;
    const int width = 90, gap = 10;
    int x = right - int(buttons.size()) * (width + gap) + gap;
    st_1->setGeometry(70, 14, qMax(0, x - 10 - 70), 36);
    for (QPushButton *b : buttons) {
        b->setGeometry(x, 14, width, 30);
        x += width + gap;
    }
}

void ExchangeWindow::wf_enablecheck(bool flag)
{
    uo_checkall->setVisible(flag);
    uo_checknone->setVisible(flag);
}

void ExchangeWindow::checkAllClicked()
{
    for (int row = 1; row <= dw_work->rowCount(); ++row) {
        dw_work->setItem(row, QStringLiteral("xm_checked"), QStringLiteral("1"));
        dw_work->setItem(row, m_markColumn, QStringLiteral("0"));
    }
}

void ExchangeWindow::checkNoneClicked()
{
    for (int row = 1; row <= dw_work->rowCount(); ++row) {
        dw_work->setItem(row, QStringLiteral("xm_checked"), QStringLiteral("0"));
        dw_work->setItem(row, m_markColumn, QStringLiteral("0"));
    }
}

void ExchangeWindow::browseClicked()
{
    uo_browse->of_drawborder(0);
    QString path = sle_expfile->text();
    QString file;
    const QString title = QStringLiteral("选择输出文件");
    const QString filter = QStringLiteral("数据文件 (*.DAT),*.DAT,全部文件 (*.*),*.*");
    if (m_saveDialog)
        ui::getFileSaveName(title, path, file, QString(), filter);
    else
        ui::getFileOpenName(title, path, file, QString(), filter);
    sle_expfile->setText(path);
}

void ExchangeWindow::dirClicked()
{
    sle_expfile->setVisible(true);
    uo_browse->setVisible(true);
}

void ExchangeWindow::driveClicked()
{
    sle_expfile->setVisible(false);
    uo_browse->setVisible(false);
}

void ExchangeWindow::closeClicked()
{
    m_closing = true;
    // The main window's button is released (up, flat) rather than flipped, so
    // this always closes the window and gives the main window back its panes.
    if (QWidget *main = shell::findMainWindow()) {
        if (auto *btn = main->findChild<PictureButton *>(m_toggle)) {
            if (btn->ib_down())
                btn->of_toggle();
            btn->of_drawborder(0);
            QPointer<ExchangeWindow> self(this);
            btn->TriggerEvent(QStringLiteral("clicked"));
            if (!self || !self->isVisible())
                return;
        }
    }
    close();
}

void ExchangeWindow::closeEvent(QCloseEvent *event)
{
    // Closed while the main window's button is still down (by the window
    // manager, say): take the road of cb_close, so that the button comes up
    // and the main window gets its panes back. The main window itself closes
    // this window after bringing its button up.
    PictureButton *toggle = nullptr;
    if (QWidget *main = shell::findMainWindow())
        toggle = main->findChild<PictureButton *>(m_toggle);
    if (!m_closing && toggle && toggle->ib_down()) {
        event->ignore();
        QTimer::singleShot(0, this, &ExchangeWindow::closeClicked);
        return;
    }
    w_datawindow_base::closeEvent(event);
}

long ExchangeWindow::workClicked(int row, const QString &object)
{
    if (row != 0 || object.isEmpty())
        return 0;
    dw::DataStore *ds = dw_work->dataStore();
    if (ds->describe(object + QStringLiteral(".text")) == QLatin1String("!")
        || ds->describe(object + QStringLiteral(".band")) != QLatin1String("header"))
        return 0;
    const QString column = object.left(object.size() - 2);
    if (is_sortcolumn != column) {
        is_sortcolumn = column;
        is_sortorder = QStringLiteral("A");
    } else {
        is_sortorder = is_sortorder == QLatin1String("A") ? QStringLiteral("D") : QStringLiteral("A");
    }
    dw_work->setSort(is_sortcolumn + QLatin1Char(' ') + is_sortorder);
    dw_work->sort();
    return 1;
}

void ExchangeWindow::zipNextDisk(int disk)
{
    const QString text = rb_adriver->isChecked()
                             ? QStringLiteral("请插入第 ") + QString::number(disk) + QStringLiteral(" 号软盘!")
                             : QStringLiteral("指定输出文件名无效)!");
    if (ui::messageBox(exchange::kTitleNextDisk, text, ui::Icon::Information, ui::Buttons::OKCancel) == 2) {
        ole_zip->usetempfile = true;
        ole_zip->abort = true;
        ole_zip->usetempfile = false;
    }
}

void ExchangeWindow::zipProgress(int percent)
{
    setProgress(percent, QString::number(percent) + QLatin1Char('%'));
}

void ExchangeWindow::zipError(quint16 code, const QString &description)
{
    if (code == zipctl::DiskFull && m_projectTellsFullDisk)
        return;
    // Titled by the window, so that an import's failure never speaks of an export.
    const QString known = exchange::zipErrorText(code);
    ui::messageBox(windowTitle(), known.isNull() ? description : known, ui::Icon::StopSign, ui::Buttons::OK);
}

QString ExchangeWindow::defaultPackagePath()
{
    const QString tag = exchange::transferTag(gs_awardtype);
    if (tag.isNull())
        return {};
    return exchange::installPath(QStringLiteral("\\EXP\\") + tag + QStringLiteral(".DAT"));
}

void ExchangeWindow::showProgress(const QString &caption)
{
    m_keptTip = st_tip->text();
    st_tip->setText(caption);
    hpb_zipprocess->setValue(0);
    hpb_zipprocess->setVisible(true);
    st_process->setVisible(true);
    paintProgressNow(true);
    m_lastPaint.start();
}

void ExchangeWindow::paintProgressNow(bool caption)
{
    // The bar and the counter (and the caption) in one pass: each repaint of
    // its own drew and flushed the window's backing store again.
    QRegion region = QRegion(hpb_zipprocess->geometry()).united(st_process->geometry());
    if (caption)
        region = region.united(st_tip->geometry());
    repaint(region);
}

void ExchangeWindow::hideProgress()
{
    hpb_zipprocess->setVisible(false);
    st_process->setVisible(false);
    st_tip->setText(m_keptTip);
}

void ExchangeWindow::setProgress(int position, const QString &counter)
{
    // Painted at once (the work holds the event loop), but only when what is
    // shown changes, and at most every kProgressPaintMs: one unpacking sends a
    // hundred figures in a few milliseconds, and a paint of the bar costs
    // about a millisecond. A figure left unpainted is painted with the next
    // one or by the next pass of the event loop (the box that ends each run).
    if (position == hpb_zipprocess->value() && counter == st_process->text())
        return;
    if (m_lastPaint.isValid() && m_lastPaint.elapsed() < kProgressPaintMs) {
        // QProgressBar::setValue repaints at once whenever the bar visibly
        // moves; held back here, it is painted with the next pass.
        hpb_zipprocess->setUpdatesEnabled(false);
        hpb_zipprocess->setValue(position);
        hpb_zipprocess->setUpdatesEnabled(true);
        st_process->setText(counter);
        return;
    }
    hpb_zipprocess->setValue(position);
    st_process->setText(counter);
    paintProgressNow(false);
    m_lastPaint.start();
}

void ExchangeWindow::setHelpText(const QString &text)
{
    dw_prompt->setItem(1, QStringLiteral("prompt"), text);
}

void ExchangeWindow::bindUnitDropDown()
{
    if (!gtr_work || !gtr_work->isConnected())
        return;
    if (dw::DataStore *child = dw_work->getChild(QStringLiteral("bm_deptcode"))) {
        uf_binddwctoyear(child, {QStringLiteral("T_BM_RECOMDEPT")}, gs_year, gtr_work);
        child->retrieve();
    }
}
