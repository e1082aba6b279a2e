/*
 * Handles the runtime's current error object. It appends a dated block to the error log and
 * replaces the text of a runtime error number with its Chinese translation. It then builds the
 * labelled fields and shows them in a message box; for numbers 4001 and 4002 the box shows only
 * the error text. The same field lines go both to the log and into the box text, and the log file
 * is opened once per call in append mode.
 */
#include "pubqeld/services/systemerror.h"
#include "pubqeld/services/messageroute.h"

#include "platform/core/runtime.h"
#include "platform/core/text.h"
#include "platform/registry/settings.h"
#include "platform/ui/messages.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>

namespace errorlog {

QString logPath()
{
    // The setting gives only the folder; the fixed file name is joined to it with a forward slash.
    return settings::value(settings::ErrorLogFolder) + QStringLiteral("/ErrorLog.log");
}

QString translatedText(int number)
{
    // Numbers 11 and 29 have no entry, so like any unknown number they give a null text and the
    // error keeps its own text.
    static const QHash<int, QString> table = {
        {1, QStringLiteral("被零除")},
        {2, QStringLiteral("空对象引用")},
        {3, QStringLiteral("数组越界")},
        {4, QStringLiteral("枚举类型越界")},
        {5, QStringLiteral("函数中出现错误的负值")},
        {6, QStringLiteral("对数据窗中不存在的行或列进行引用")},
        {7, QStringLiteral("调用外部函数出错")},
        {8, QStringLiteral("通过NULL引用数组")},
        {9, QStringLiteral("调用不存在的DLL函数")},
        {10, QStringLiteral("为DLL函数传递不支持的参数类型")},
        {12, QStringLiteral("数据窗口中的列与函数GetItem()不符")},
        {13, QStringLiteral("属性引用错误")},
        {14, QStringLiteral("打开DLL库错误")},
        {15, QStringLiteral("调用错误的外部函数")},
        {16, QStringLiteral("超过字符串的最大界限")},
        {17, QStringLiteral("数据窗口对象引用不存在的数据窗口")},
        {18, QStringLiteral("函数无返回值")},
        {19, QStringLiteral("使用ANY数据类型发生转换错误")},
        {20, QStringLiteral("数据库命令错误")},
        {21, QStringLiteral("错误的运行时(Runtime)函数引用")},
        {22, QStringLiteral("不可知对象类型")},
        {23, QStringLiteral("不能将对象类型赋值给对象变量")},
        {24, QStringLiteral("函数调用格式和定义格式不符")},
        {25, QStringLiteral("浮点数越界")},
        {26, QStringLiteral("字段赋值错误")},
        {27, QStringLiteral("指数运算错误")},
        {28, QStringLiteral("VBX调用错误")},
        {30, QStringLiteral("引用不支持的外部对象数据类型")},
        {31, QStringLiteral("外部对象数据类型错误")},
        {32, QStringLiteral("调用不存在的外部函数")},
        {33, QStringLiteral("调用外部函数时参数类型不匹配")},
        {34, QStringLiteral("调用外部函数时参数个数不匹配")},
        {35, QStringLiteral("错误调用外部对象属性")},
        {36, QStringLiteral("调用不存在地外部对象属性名")},
        {37, QStringLiteral("调用不匹配的外部对象数据类型")},
        {38, QStringLiteral("调用外部对象错误")},
        {39, QStringLiteral("调用外部对象属性错误")},
        {40, QStringLiteral("使用ANY数据类型不匹配")},
        {41, QStringLiteral("错误的ANY数据类型")},
        {42, QStringLiteral("调用DLL函数时,参数不匹配")},
        {2001, QStringLiteral("数据库连接错误")},
    };
    // A missing key gives a default-constructed QString, which is null; callers test it with
    // isNull.
    return table.value(number);
}

QString headerLine(const QDateTime &when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // The six values fill %1 to %6 in order, and no field is zero-padded.
    return QStringLiteral("-----%1.%2.%3  %4:%5:%6-----")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

} // namespace errorlog

void uf_systemerror()
{
    const QString header = errorlog::headerLine(QDateTime::currentDateTime());

    // Logging is best effort: a log that cannot be written never keeps the box
    // from being shown.
    const QString path = errorlog::logPath();
    // mkpath makes any missing folder. Its result is not checked, because a failed open below
    // already turns writing off.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile log(path);
    // Append keeps earlier blocks. Each call adds a blank line, the header and the non-empty
    // fields.
    const bool logOpen = log.open(QIODevice::WriteOnly | QIODevice::Append);
    // Each line is written as UTF-8 followed by a line feed, and is skipped without notice when
    // the file did not open.
    auto writeLine = [&](const QString &line) {
        if (logOpen)
            log.write(line.toUtf8() + '\n');
    };
    writeLine(QString());
    writeLine(header);

    // The translation is for the runtime's own numbers (and 2001): a
    // database's code (19 for a duplicate key) is no runtime error 19, and
    // its text is the only useful one, shown with the code.
    const bool fromDatabase = error.source == ErrorObject::Source::Database;
    // Number is optional; an error without a number keeps its text unchanged.
    if (error.Number && !fromDatabase) {
        const QString t = errorlog::translatedText(*error.Number);
        // A failed connection keeps the database's reason after the fixed
        // text: a missing file and a refused password must not look alike.
        const QString reason =
            *error.Number == errorlog::kConnectionError ? text::trimBlanks(error.Text, true, true) : QString();
        if (!t.isNull())
            error.Text = reason.isEmpty() ? t : t + QStringLiteral("：") + reason;
    }

    QString text;
    // field both logs the line and appends it to the box text, so the log and the box list the
    // same lines in the same order.
    auto field = [&](const QString &label, const QString &value) {
        // Only blanks make a field empty: a tab or a line break is content.
        if (text::trimBlanks(value, true, true).isEmpty())
            return;
        const QString line = label + value;
        writeLine(line);
        text += line + QLatin1Char('\n');
    };
    field(QStringLiteral("发生错误的窗口或菜单名："), error.WindowMenu);
    field(QStringLiteral("发生错误的对象："), error.Object);
    field(QStringLiteral("发生错误的事件："), error.ObjectEvent);
    // A missing line number, or one of 0 or less, is left out.
    if (error.Line && *error.Line > 0)
        field(QStringLiteral("发生错误的行号："), QString::number(*error.Line));
    // A database error shows its own text followed by its code. Any other error shows its text,
    // possibly translated, joined to Reason by a full-width colon when Reason has more than
    // blanks; if the text is empty, Reason is shown alone.
    if (fromDatabase && error.Number)
        field(QStringLiteral("发生错误原因："),
              QStringLiteral("%1（数据库错误代码：%2）").arg(error.Text).arg(*error.Number));
    else if (!text::trimBlanks(error.Reason, true, true).isEmpty())
        field(QStringLiteral("发生错误原因："),
              error.Text.isEmpty() ? error.Reason : error.Text + QStringLiteral("：") + error.Reason);
    else
        field(QStringLiteral("发生错误原因："), error.Text);
    if (logOpen)
        log.close();

    const QString title = uf_getdwmessagetitle();
    const std::optional<int> number = error.Number;
    // An error without a number compares unequal to both values and takes the last branch. For
    // 4001 and 4002 the log still receives the full block.
    if (number == 4001)
        ui::messageBox(title, error.Text, ui::Icon::Exclamation, ui::Buttons::OK);
    else if (number == 4002)
        ui::messageBox(title, error.Text, ui::Icon::StopSign, ui::Buttons::OK);
    else
        ui::messageBox(title, text, ui::Icon::StopSign, ui::Buttons::OK);
}
