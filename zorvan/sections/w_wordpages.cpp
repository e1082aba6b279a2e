/*
 * Builds the pages whose text is kept in a word-processor document: fixed read-only texts, a work
 * control and an edit button, laid out by finish. layoutPage stacks the texts under the work
 * control and puts the last one beside the button, under its caption. A click finds the document
 * from the page's prefix and the tree's project id, checks the file and the base page's GUID, and
 * opens it visible.
 */
#include "zorvan/sections/w_wordpages.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/core/units.h"
#include "pubqeld/dataentry/uo_datawindow_base.h"
#include "pubqeld/services/nvo_word.h"
#include "pubqeld/services/projectdoc.h"
#include "zorvan/kinds/awardkinds.h"
#include "zorvan/sections/w_baseinfo.h"
#include "zorvan/shell/lookup.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

namespace sections {

namespace {

// Layout units: where the texts start, the height of one caption line, and the side of the square
// edit button.
constexpr int kTextTop = 300;
constexpr int kTextLine = 80;
constexpr int kButtonSize = 300;

} // namespace

QPlainTextEdit *WordPage::makeText(const char *name, const QString &text)
{
    // Read-only, frameless, unfocusable and without scroll bars, so the text reads as a label that
    // layoutPage sizes to its content.
    auto *e = new QPlainTextEdit(text, this);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFrameShape(QFrame::NoFrame);
    e->setFocusPolicy(Qt::NoFocus);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette p = e->palette();
    // The text's background takes the page's window colour so it shows no box.
    p.setColor(QPalette::Base, palette().color(QPalette::Window));
    e->setPalette(p);
    m_texts.append(e);
    return e;
}

void WordPage::makeEditButton()
{
    pb_wordedit = new QToolButton(this);
    pb_wordedit->setObjectName(QStringLiteral("pb_wordedit"));
    pb_wordedit->setIcon(QIcon(QDir::current().absoluteFilePath(QStringLiteral("../pic/wordedit.bmp"))));
    pb_wordedit->setIconSize(QSize(48, 48));
    pb_wordedit->setText(QStringLiteral("编辑"));
    pb_wordedit->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The click runs inside runtime::guarded, so an error it raises, such as the null-object error
    // for a closed base page, goes to the runtime's handling.
    connect(pb_wordedit, &QToolButton::clicked, this, [this] { runtime::guarded([this] { pb_wordedit_clicked(); }); });
}

void WordPage::finish(QLabel *book, QLabel *picture, QLabel *heading)
{
    m_book = book;
    m_picture = picture;
    m_heading = heading;
    layoutPage();
}

void WordPage::pb_wordedit_clicked()
{
    const QString id = treeXmid();
    // An id the helper refuses names no file: as a missing document.
    const QString path = uf_projectdocpath(documentPrefix(), id);
    // require throws the null-object error when w_baseinfo is not open.
    w_baseinfo *base = shell::require<w_baseinfo>();
    uo_datawindow_base *dw = requireObject(base->dw_work, "dw_work");
    // With one base row that row is used whatever is current; otherwise the current row.
    const int row = dw->rowCount() == 1 ? 1 : dw->getRow();
    const QString guid = dw->getItemString(row, QStringLiteral("xm_guid"));
    // A null path, a path that is not a file, or a null or blank GUID ends the click without a
    // message.
    if (path.isNull() || !QFileInfo(path).isFile() || guid.isNull() || guid.trimmed().isEmpty())
        return;
    nvo_word word;
    word.WDOpenDoc(path, QString(QLatin1String("")));
    word.WDSetVisible(true);
}

void WordPage::layoutPage()
{
    SectionPage::layoutPage();
    using units::xToPixels;
    using units::yToPixels;
    const int left = xToPixels(60);
    const int width = this->width() - 2 * left;
    int y = yToPixels(kTextTop);
    if (dw_work) {
        // The work control, when present, takes 100 units, and the texts start 130 units below its
        // top.
        dw_work->setGeometry(left, y, width, yToPixels(100));
        y += yToPixels(130);
    }
    // The texts one under the other, each as high as its wrapped lines; the
    // button with its caption and note below them.
    const QFontMetrics fm(font());
    for (QPlainTextEdit *e : m_texts) {
        // With a button, the last text is kept for the place beside it, so the stacking stops
        // before it.
        if (e == m_texts.last() && pb_wordedit)
            break;
        // Lines are the wrapped height divided by the line spacing, at least 1. Example: spacing
        // 20 and a text wrapping to 60 pixels gives 3 lines, a height of 3*20+10 = 70, then a
        // 12-unit gap.
        const int lines =
            qMax(1, fm.boundingRect(QRect(0, 0, width - 12, 10000), Qt::TextWordWrap, e->toPlainText()).height()
                        / fm.lineSpacing());
        const int h = lines * fm.lineSpacing() + 10;
        e->setGeometry(left, y, width, h);
        y += h + yToPixels(12);
    }
    if (pb_wordedit) {
        y += yToPixels(30);
        const int b = yToPixels(kButtonSize);
        // The button is b high and as wide as the larger of kButtonSize converted on the x and on
        // the y axis.
        pb_wordedit->setGeometry(left, y, qMax(b, xToPixels(kButtonSize)), b);
        const int textLeft = left + qMax(b, xToPixels(kButtonSize)) + xToPixels(40);
        if (m_caption)
            m_caption->setGeometry(textLeft, y, width - textLeft + left, yToPixels(kTextLine));
        if (!m_texts.isEmpty())
            m_texts.last()->setGeometry(textLeft, y + yToPixels(kTextLine + 10), width - textLeft + left,
                                        b - yToPixels(kTextLine + 10));
    }
}

} // namespace sections

namespace {

// Each page's last-made text holds this note, so it is the one placed beside the button.
const char *const kDocumentNote = "单击左边的按钮，在字处理程序中打开本项目的文档，填写后保存在原文件中即可；"
                                  "文档随项目一同保存、打印和交换。";

} // namespace

// --- w_studycont ---------------------------------------------------------------------

w_studycont::w_studycont()
{
    p_xmbook = makePicture("p_xmbook", "xmbook.bmp");
    p_xm2 = makePicture("p_xm2", "xm2.bmp");
    // The kind's heading is taken once here, at construction, while w_specbook takes its own on
    // each open.
    st_xm2 = makeHeading("st_xm2", kinds::heading(className(), QStringLiteral("四、项目详细内容　2. 详细技术内容")));
    dw_work = makeWork<dw::DataWindow>();
    mle_3 = makeText("mle_3",
                     QStringLiteral("详细内容是评审和决定是否授奖的主要依据。凡涉及项目实质内容的，均应在本栏直接阐述，"
                                    "不得以“见附件”代替；所用图表应插入在与之相关的文字旁边。本栏主要包括以下内容："));
    mle_11 = makeText(
        "mle_11", QStringLiteral("（1）总体思路：说明项目针对哪些问题，采用了哪些新的思路、新的技术和新的方法加以解决，"
                                 "取得了哪些新的成果；"));
    mle_13 = makeText(
        "mle_13", QStringLiteral("（2）技术方案：说明项目的技术方案及实施步骤，所运用的理论和方法，所掌握的关键技术，"
                                 "以及各项创新及其取得的成效；"));
    mle_12 = makeText(
        "mle_12", QStringLiteral("（3）实施效果：说明项目成果转化为现实生产力的程度，以及应用的范围和推广的情况。"));
    mle_14 = makeText("mle_14", QStringLiteral("本栏填写不下的，可另加附页。"));
    mle_15 = makeText("mle_15", QStringLiteral("详细内容写在本项目的推荐书文档中，打印推荐书时一同打印。"));
    makeEditButton();
    st_1 = new QLabel(QStringLiteral("编辑详细内容"), this);
    st_1->setObjectName(QStringLiteral("st_1"));
    m_caption = st_1;
    mle_4 = makeText("mle_4", QString::fromUtf8(kDocumentNote));
    finish(p_xmbook, p_xm2, st_xm2);
}

void w_studycont::onOpen()
{
    // The frame's place and strip only: the row is shown, never bound or saved.
    w_datawindow_prompt::onOpen();
    // The data object is the one kinds::dataObject gives for d_studycont under the current kind,
    // set again on each open before the row is inserted.
    dw_work->setDataObject(kinds::dataObject(QStringLiteral("d_studycont")));
    dw_work->insertRow(0);
}

QString w_studycont::documentPrefix() const
{
    return QStringLiteral("NR");
}

// --- w_specbook ----------------------------------------------------------------------

w_specbook::w_specbook()
{
    p_xmbook = makePicture("p_xmbook", "xmbook.bmp");
    dw_work = makeWork<dw::DataWindow>();
    // The data object is fixed here once, not chosen by the kind, so onOpen only adds the row.
    dw_work->setDataObject(QStringLiteral("d_specbook"));
    p_xm2 = makePicture("p_xm2", "xm2.bmp");
    st_heading = makeHeading("st_heading", QStringLiteral("推荐书"));
    mle_13 = makeText("mle_13", QStringLiteral("推荐书的各部分内容都在本项目的推荐书文档中填写。"));
    mle_3 = makeText(
        "mle_3", QStringLiteral("推荐书一律按规定格式填写，文字及图表应限制在规定的范围内，正文所用字型不小于5号字。"));
    mle_14 = makeText("mle_14",
                      QStringLiteral("填写时请逐项对照《推荐书填写说明》，各栏目不得空缺；填写不下的，可另加附页。"));
    mle_15 = makeText("mle_15", QStringLiteral("被推荐人的基本情况在“一、”中填写，并随项目一同保存。"));
    mle_11 = makeText("mle_11", QStringLiteral("推荐书及规定的附件应装订成一册，附件的规格与推荐书同样大小。"));
    makeEditButton();
    st_1 = new QLabel(QStringLiteral("编辑推荐书"), this);
    st_1->setObjectName(QStringLiteral("st_1"));
    m_caption = st_1;
    mle_1 = makeText("mle_1", QStringLiteral("推荐书文档在新建项目时由推荐书模板生成。"));
    mle_12 = makeText("mle_12", QStringLiteral("报送时间、份数和方式，按当年发出的推荐工作通知的要求办理。"));
    mle_4 = makeText("mle_4", QString::fromUtf8(kDocumentNote));
    finish(p_xmbook, p_xm2, st_heading);
}

void w_specbook::onOpen()
{
    w_datawindow_prompt::onOpen();
    dw_work->insertRow(0);
    // The heading is rewritten from the kind on each open, passing the label's current text.
    st_heading->setText(kinds::heading(className(), st_heading->text()));
}

QString w_specbook::documentPrefix() const
{
    // The kind's own book; only the trees of kinds that have one open this page.
    const kinds::AwardKind *kind = kinds::current();
    // A null prefix when no kind is current or the kind uses the project form.
    return kind && !kind->projectForm ? kind->docPrefix : QString();
}

// --- w_studycomp ---------------------------------------------------------------------

w_studycomp::w_studycomp()
{
    p_xmbook = makePicture("p_xmbook", "xmbook.bmp");
    dw_work = makeWork<dw::DataWindow>();
    p_xm2 = makePicture("p_xm2", "xm2.bmp");
    st_xm2 = makeHeading("st_xm2", QStringLiteral("对比文件"));
    mle_13 = makeText("mle_13", QStringLiteral("对比文件单独保存，与本项目的推荐书文档放在同一文件夹中。"));
    mle_3 = makeText("mle_3", QStringLiteral("对比文件用于说明本项目与国内外同类技术的比较。"));
    mle_14 = makeText(
        "mle_14",
        QStringLiteral(
            "以图表的形式，将本项目与当前国内外最先进的同类技术在主要技术参数、经济效益和市场竞争力等方面进行比较。"));
    mle_15 = makeText("mle_15", QStringLiteral("并作简要综述，说明本项目尚存在的问题和需要改进之处。"));
    mle_11 = makeText("mle_11", QStringLiteral("程序不生成对比文件：只有放在项目文件夹中的对比文件才能打开。"));
    makeEditButton();
    st_1 = new QLabel(QStringLiteral("编辑对比文件"), this);
    st_1->setObjectName(QStringLiteral("st_1"));
    m_caption = st_1;
    mle_1 = makeText("mle_1", QStringLiteral("比较的内容不超过2页。"));
    mle_12 = makeText("mle_12", QStringLiteral("对比文件不随项目打印。"));
    mle_4 = makeText("mle_4", QStringLiteral("所用图表应插入在与之相关的文字旁边。"));
    mle_2 = makeText("mle_2", QString::fromUtf8(kDocumentNote));
    finish(p_xmbook, p_xm2, st_xm2);
}

void w_studycomp::onOpen()
{
    w_datawindow_prompt::onOpen();
    dw_work->setDataObject(kinds::dataObject(QStringLiteral("d_compare")));
    dw_work->insertRow(0);
}

QString w_studycomp::documentPrefix() const
{
    return QStringLiteral("BJ");
}
