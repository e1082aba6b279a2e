#include "zorvan/mainwindow/uo_printer.h"

#include "platform/core/globals.h"
#include "platform/core/paths.h"
#include "platform/core/runtime.h"
#include "platform/registry/settings.h"
#include "platform/ui/messages.h"
#include "platform/ui/pointer.h"
#include "pubqeld/database/installfolder.h"
#include "pubqeld/services/messageroute.h"
#include "pubqeld/services/nvo_public_function.h"
#include "pubqeld/services/nvo_word.h"
#include "pubqeld/services/projectdoc.h"
#include "pubqeld/windows/w_print_msg.h"
#include "pubqeld/windows/waitmsg.h"
#include "zorvan/kinds/awardkinds.h"
#include "zorvan/mainwindow/toolbar.h"
#include "zorvan/mainwindow/w_xm_main.h"
#include "zorvan/shell/lookup.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>

namespace printroad {

QString templatePath(const QString &awardType)
{
    return paths::join(uf_getsubpath(QStringLiteral("QELD")),
                       QStringLiteral("\\FRM\\BK") + awardType + QStringLiteral(".ORG"));
}

QString documentPath(const QString &awardType)
{
    return paths::join(uf_getsubpath(QStringLiteral("QELD")),
                       QStringLiteral("\\DAT\\BK") + awardType + QStringLiteral(".DOC"));
}

QString askPrintChoice()
{
    gs_printchoice = QStringLiteral("00");
    if (!windows::openModal<w_print_msg>())
        gs_printchoice = QStringLiteral("00");
    return gs_printchoice;
}

} // namespace printroad

namespace {

// What one click holds until it ends, however it ends: the wait window and
// its pointer, and the document the wrapper opened (dropped, never saved; the
// word processor keeps what it was handed).
class ClickScope
{
public:
    explicit ClickScope(nvo_word &word) : m_word(word) {}
    ~ClickScope()
    {
        if (m_waiting)
            uf_closemsg();
        if (!m_word.session().activePath().isEmpty())
            m_word.WDExitWord(false);
    }
    void showWait(const QString &text)
    {
        uf_showmsg(text);
        m_waiting = true;
    }
    void closeWait()
    {
        if (m_waiting)
            uf_closemsg();
        m_waiting = false;
    }

private:
    nvo_word &m_word;
    bool m_waiting = false;
};

} // namespace

uo_printer::uo_printer(QWidget *parent) : uo_picbtn(parent)
{
    toolbar::setUp(this, toolbar::look(QStringLiteral("uo_printer")));
    connect(this, &PictureButton::clicked, this, &uo_printer::ue_print);
}

void uo_printer::ue_print()
{
    of_drawborder(0);
    w_xm_main *main = shell::mainWindow<w_xm_main>();
    const QString xmId = main->uo_content->tv_dir->is_xmid;
    const QString choice = printroad::askPrintChoice();
    if (choice == QLatin1String("00") || choice.size() != 2)
        return;
    const bool print = choice.at(0) == QLatin1Char('1');
    const bool filled = choice.at(1) == QLatin1Char('1') && !xmId.trimmed().isEmpty();
    const QString title = uf_getdwmessagetitle();

    nvo_word word;
    if (!word.ib_connected) {
        ui::messageBox(title, QStringLiteral("无法连接文档引擎，不能生成推荐书。"), ui::Icon::StopSign);
        return;
    }
    ClickScope scope(word);
    ui::messageBox(
        title,
        QStringLiteral("说明：生成的推荐书文档仅供浏览、打印用，\n如果要对填写内容进行修改，须返回系统中进\n行！"),
        ui::Icon::Exclamation);

    const QString kind = gs_awardtype;
    // The kind decides the project document, whether the form is generated
    // (the document inserted at "NR") or is the document itself, and how.
    const kinds::AwardKind *facts = kinds::awardKind(kind);
    const bool generated = facts && facts->projectForm;
    const bool awards = facts && facts->awardsInForm;
    const QString templ = printroad::templatePath(kind);
    const QString document = printroad::documentPath(kind);
    if (!gnv_pubfunc.of_copyfile(templ, document, false)) {
        ui::messageBox(title, QStringLiteral("无法复制推荐书模板：") + paths::native(templ), ui::Icon::StopSign);
        return;
    }

    // The project document of a filled form; a missing one (or an id that
    // names none) is told once, and the form is made without it.
    QString projectDoc;
    if (filled) {
        const QString prefix = facts ? facts->docPrefix : QStringLiteral("NR");
        const QString path = uf_projectdocpath(prefix, xmId);
        if (!path.isNull() && QFileInfo(paths::native(path)).isFile()) {
            projectDoc = path;
        } else {
            const QString name = uf_projectdocname(prefix, xmId);
            ui::messageBox(title,
                           QStringLiteral("项目文档不存在：")
                               + (name.isNull() ? prefix + xmId.trimmed() + QStringLiteral(".WRD") : name)
                               + QStringLiteral("\n生成的推荐书不含该文档的内容。"),
                           ui::Icon::Exclamation);
        }
    }

    scope.showWait(QStringLiteral("正在生成项目推荐书，请稍候..."));
    if (generated) {
        word.WDOpenDoc(document, settings::value(settings::TemplatePassword));
        if (filled) {
            if (awards) {
                word.WDCopyBK(QStringLiteral("award"));
                word.WDPaste2BK(QStringLiteral("award_all"));
            }
            facts->generator(xmId, &word);
        } else if (awards) {
            word.WDCopyBK(QStringLiteral("award_null"));
            word.WDPaste2BK(QStringLiteral("award_all"));
        }
        // The two source tables must not print.
        if (awards) {
            word.WDInsText2BK(QStringLiteral("award"), QString());
            word.WDInsText2BK(QStringLiteral("award_null"), QString());
        }
        if (filled && !projectDoc.isEmpty())
            word.WDInsFile2BK(QStringLiteral("NR"), projectDoc);
    } else {
        word.WDOpenDoc(projectDoc.isEmpty() ? document : projectDoc, QString());
    }
    if (!print) {
        scope.closeWait();
        if (generated)
            word.WDGotoBK(QStringLiteral("heading"));
        word.WDSetVisible(true);
    } else {
        // The conversion takes seconds: the wait window stays up meanwhile,
        // with the conversion's text (one window, no flicker between the two).
        scope.showWait(QStringLiteral("正在打印项目推荐书，请稍候..."));
        word.WDPrintDoc();
        scope.closeWait();
        word.WDExitWord(false);
    }
}
