/*
 * Finds LibreOffice on the PATH and runs it headless to convert documents to PDF or DOCX, opens
 * documents in a word processor, and prints PDFs with a configured command. Both convert and show
 * fall back on officeProgram. convert also creates profileFolder before each run and passes it to
 * LibreOffice as its user installation. Each program gets an argument list, its merged output is
 * read only when something went wrong, and each failure ends in fail with a message for the user.
 */
#include "platform/word/office.h"

#include "platform/core/logging.h"
#include "platform/os/workwatch.h"
#include "platform/registry/settings.h"
#include "platform/word/xml.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace word::office {

// Tries "soffice" before "libreoffice" on the PATH and returns the first one found; an empty
// string means neither is there.
QString officeProgram()
{
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString p = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!p.isEmpty())
            return p;
    }
    return {};
}

// With XDG_CACHE_HOME unset or empty, ~/.cache is used, so a home of /home/a gives
// /home/a/.cache/tessaly/office-profile.
QString profileFolder()
{
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CACHE_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/tessaly/office-profile");
}

QString convert(const QString &input, const QString &format, const QString &outDir)
{
    const QString program = officeProgram();
    if (program.isEmpty())
        fail(QStringLiteral("未安装 LibreOffice，无法转换文档"));
    // Any format other than "pdf" selects the DOCX filter, while the output name below still takes
    // format as its extension.
    const QString filter = format == QLatin1String("pdf") ? QStringLiteral("pdf:writer_pdf_Export")
                                                          : QStringLiteral("docx:MS Word 2007 XML");
    // The folder goes to LibreOffice as a file URL in -env:UserInstallation, so it is created
    // first; mkpath also succeeds when it already exists.
    QDir().mkpath(profileFolder());
    QProcess p;
    // Merged channels put stdout and stderr in one buffer, which is read below only to log a
    // failed conversion.
    p.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList args = {QStringLiteral("-env:UserInstallation=")
                                  + QUrl::fromLocalFile(profileFolder()).toString(),
                              QStringLiteral("--headless"),
                              QStringLiteral("--norestore"),
                              QStringLiteral("--nolockcheck"),
                              QStringLiteral("--convert-to"),
                              filter,
                              QStringLiteral("--outdir"),
                              outDir,
                              input};
    p.start(program, args);
    if (!p.waitForStarted(30000))
        fail(QStringLiteral("无法启动 LibreOffice：%1").arg(p.errorString()));
    // A conversion takes what it takes on a busy machine (a page took 45 s
    // under a load of 36): LibreOffice is stopped only once it stopped working.
    ossys::WorkWatch watch(p.processId());
    // Polls in one-second steps. The state test ends the loop for a process that has already
    // finished, because waitForFinished returns false for it as well.
    while (p.state() != QProcess::NotRunning && !p.waitForFinished(1000)) {
        if (!watch.working()) {
            p.kill();
            // Waits briefly after the kill so the child has ended before fail throws.
            p.waitForFinished(5000);
            fail(QStringLiteral("LibreOffice 转换文档超时"));
        }
    }
    // LibreOffice names its output after the input's complete base name: input /tmp/a.b.docx with
    // format "pdf" gives outDir/a.b.pdf.
    const QString output = outDir + QLatin1Char('/') + QFileInfo(input).completeBaseName() + QLatin1Char('.') + format;
    // A zero exit code is not enough alone: a missing output file, whose size reads as 0, or an
    // empty one also counts as a failure. At most 2000 bytes of output are logged.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || QFileInfo(output).size() <= 0) {
        qCWarning(lcWord) << "conversion failed:" << p.readAll().left(2000);
        fail(QStringLiteral("LibreOffice 无法转换文档 %1").arg(QFileInfo(input).fileName()));
    }
    return output;
}

// With no command set, LibreOffice runs with --writer, or xdg-open when LibreOffice is absent. A
// set command is split like a shell line and its first word is the program. startDetached returns
// once the child has started.
void show(const QString &path)
{
    const QString command = settings::value(settings::WordProcessorCommand).trimmed();
    QString program;
    QStringList args;
    if (command.isEmpty()) {
        program = officeProgram();
        if (!program.isEmpty()) {
            args << QStringLiteral("--writer");
        } else {
            program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
            if (program.isEmpty())
                fail(QStringLiteral("没有可以显示文档的文字处理程序（未安装 LibreOffice，也没有 xdg-open）"));
        }
    } else {
        args = QProcess::splitCommand(command);
        // If splitCommand yields no words, program stays empty, startDetached fails and the user
        // is told through fail.
        program = args.isEmpty() ? QString() : args.takeFirst();
    }
    args << path;
    if (!QProcess::startDetached(program, args))
        fail(QStringLiteral("无法启动文字处理程序“%1”").arg(program));
}

namespace {

// What CUPS's lp says (in English or Chinese) when no printer is set up: no
// default destination, or the one named does not exist.
bool saysNoPrinter(const QString &said)
{
    // Each mark is searched case-insensitively as a substring of lp's output; the Chinese marks
    // cover a translated lp.
    static const char *const marks[] = {"No default destination",
                                        "default destination that does not exist",
                                        "printer or class does not exist",
                                        "No destinations added",
                                        "无默认目标",
                                        "默认目标不存在",
                                        "未添加目标"};
    for (const char *m : marks)
        if (said.contains(QString::fromUtf8(m), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

// The print command setting is split into words and the PDF path is appended as the last argument.
// The command may run for timeoutMs, 120 s by default, before it is killed.
void printPdf(const QString &pdf, int timeoutMs)
{
    QStringList args = QProcess::splitCommand(settings::value(settings::PrintCommand).trimmed());
    if (args.isEmpty())
        fail(QStringLiteral("没有设置打印命令"));
    const QString program = args.takeFirst();
    args << pdf;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(30000))
        fail(QStringLiteral("无法启动打印命令“%1”").arg(program));
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        fail(QStringLiteral("打印命令“%1”没有在规定时间内结束").arg(program));
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        // Output is decoded with the local 8-bit encoding and cut to 300 characters for the
        // message. An empty output makes the message name the program instead.
        const QString said = QString::fromLocal8Bit(p.readAll()).trimmed().left(300);
        // A missing printer gets its own message asking the user to add one; any other failure
        // falls through to the general message.
        if (saysNoPrinter(said))
            fail(QStringLiteral("打印失败：本机没有设置打印机，请先在系统中添加打印机（或设为默认打印机）。\n%1")
                     .arg(said));
        fail(QStringLiteral("打印失败：%1").arg(said.isEmpty() ? program : said));
    }
}

} // namespace word::office
