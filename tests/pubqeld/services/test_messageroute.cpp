// The message route and the system-error handler: numbers, icons, box texts
// and the exact lines of the error log.

#include "support/fixture.h"

#include "platform/core/globals.h"
#include "platform/core/runtime.h"
#include "platform/registry/settings.h"
#include "platform/ui/messages.h"
#include "pubqeld/services/messageroute.h"
#include "pubqeld/services/systemerror.h"

#include <QDateTime>
#include <QFile>

namespace {

// Fixture for the message route: each test starts with the message title set, and helpers read
// back the last block of the error log and the last box shown.
class MessageRoute : public TessalyTest
{
protected:
    void SetUp() override
    {
        TessalyTest::SetUp();
        // This is the title every box in these tests carries, checked in DataEntryMessageAndAlarm.
        uf_setdwmessagetitle(QStringLiteral("Tessaly"));
    }
    // The lines of the last block of the log (from the empty line on).
    QStringList lastBlock() const
    {
        const QString text = TestEnvironment::readText(errorlog::logPath());
        const QStringList lines = text.split(QLatin1Char('\n'));
        // The log ends with a newline, so split leaves an empty last element. The search starts
        // before it and finds the empty line that opens the last block. For lines ["", header,
        // reason, ""], start is 0 and mid takes the three lines before the trailing empty one.
        const qsizetype start = lines.lastIndexOf(QString(), lines.size() - 2);
        return lines.mid(start, lines.size() - start - 1);
    }
    ui::ShownBox lastBox() const { return ui::script::boxes().constLast(); }
};

TEST_F(MessageRoute, DataEntryMessageAndAlarm)
{
    struct Case
    {
        void (*fn)(const QString &);
        int number;
        ui::Icon icon;
    };
    const Case cases[] = {
        {uf_messagebox, 4001, ui::Icon::Exclamation},
        {uf_alarmmsgbox, 4002, ui::Icon::StopSign},
    };
    // Each round first plants a place from an earlier error in error, then checks that the message
    // cleared it and wrote a three-line block: blank, header, reason. The box shows the message
    // alone, with the title from SetUp, the round's icon and only an OK button.
    for (const Case &c : cases) {
        // The place of an earlier error is not this message's place.
        error.Object = QStringLiteral("dw_work");
        error.Line = 12;
        c.fn(QStringLiteral("项目名称必须填写!"));
        EXPECT_EQ(error.Number, c.number);
        EXPECT_EQ(error.Text, QStringLiteral("项目名称必须填写!"));
        EXPECT_EQ(error.Object, QString());
        EXPECT_EQ(error.Line, std::nullopt);
        const QStringList block = lastBlock();
        ASSERT_EQ(block.size(), 3);
        EXPECT_EQ(block[0], QString());
        EXPECT_TRUE(block[1].startsWith(QLatin1String("-----")));
        EXPECT_EQ(block[2], QStringLiteral("发生错误原因：项目名称必须填写!"));
        const ui::ShownBox box = lastBox();
        EXPECT_EQ(box.title, QStringLiteral("Tessaly"));
        EXPECT_EQ(box.text, QStringLiteral("项目名称必须填写!"));
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.buttons, ui::Buttons::OK);
        // Cleared so the next function starts from an empty error object.
        error.clear();
    }
}

TEST_F(MessageRoute, MessageWithNoLocationLogsOnlyReason)
{
    // With no object, event or line set, the block holds only the reason line after the header.
    uf_messagebox(QStringLiteral("请选择"));
    const QStringList block = lastBlock();
    ASSERT_EQ(block.size(), 3);
    EXPECT_EQ(block[2], QStringLiteral("发生错误原因：请选择"));
}

TEST_F(MessageRoute, DbErrorOutsideDetailedModeReportsFixedText)
{
    // Mode 7 is treated like 0; only mode 1 is shown to be detailed. uf_dberror returns 1 and
    // reports the fixed text as error 4001, dropping both the database text and any earlier
    // object.
    for (int mode : {0, 7}) {
        gi_errormode = mode;
        error.Object = QStringLiteral("kept");
        EXPECT_EQ(uf_dberror(QStringLiteral("d_baseinfo"), -193, QStringLiteral("primary key not unique")), 1);
        EXPECT_EQ(error.Number, 4001);
        EXPECT_EQ(error.Text, QStringLiteral("数据填写错误"));
        EXPECT_EQ(error.Object, QString()); // not an earlier error's
        EXPECT_EQ(lastBox().text, QStringLiteral("数据填写错误"));
        EXPECT_EQ(lastBox().icon, ui::Icon::Exclamation);
    }
}

// A failure of the database itself (no room, a read-only file, I/O) is told
// with the database's reason whatever the mode, a full disk in the program's
// words (the database's reason then goes to the log only); a refusal of the
// data keeps the fixed data-entry text outside the detailed mode.
TEST_F(MessageRoute, DatabaseFailureIsNeverADataEntryFault)
{
    // Each case says how its database code is reported: in the database's words, as the fixed
    // data-entry text, or as the program's full-disk text with the database's reason in the log.
    enum Told { Database, DataEntry, DiskFull };
    struct Case
    {
        int code;
        const char *text;
        Told told;
    };
    // 266 and 2067 are extended codes whose low byte is 10 and 19 (2067 = 8·256 + 19), and each is
    // classed like its primary code.
    const Case cases[] = {
        {13, "database or disk is full", DiskFull},
        {8, "attempt to write a readonly database", Database},
        {10, "disk I/O error", Database},
        {266, "disk I/O error", Database}, // SQLITE_IOERR_READ, an extended code
        {5, "database is locked", Database},
        {19, "UNIQUE constraint failed: T_XM_BASEINFO2005.XM_ID", DataEntry},
        {2067, "UNIQUE constraint failed: T_XM_BASEINFO2005.XM_ID", DataEntry},
        {-638, "Right truncation of string data", DataEntry},
    };
    for (const Case &c : cases) {
        for (int mode : {0, 1}) {
            // Refusals of data are skipped in mode 1, where DbErrorInDetailedMode covers them.
            if (mode == 1 && c.told == DataEntry)
                continue;
            SCOPED_TRACE(c.code);
            SCOPED_TRACE(mode);
            gi_errormode = mode;
            // Cleared so each round's report starts without fields left over from the last.
            error.clear();
            uf_dberror(QStringLiteral("d_baseinfo"), c.code, QString::fromUtf8(c.text));
            const ui::ShownBox box = lastBox();
            // The reason as box and log give it: the database text followed by its code in the
            // bracketed suffix, for example disk I/O error with code 266.
            const QString reason =
                QStringLiteral("%1（数据库错误代码：%2）").arg(QString::fromUtf8(c.text)).arg(c.code);
            if (c.told == DataEntry) {
                EXPECT_EQ(box.text, QStringLiteral("数据填写错误"));
                EXPECT_EQ(box.icon, ui::Icon::Exclamation);
            } else if (c.told == DiskFull) {
                EXPECT_EQ(box.text, QStringLiteral("磁盘已满！"));
                EXPECT_EQ(box.icon, ui::Icon::StopSign);
                // From the third log line on comes the object line, then the program's full-disk
                // words with the database reason after them.
                EXPECT_EQ(lastBlock().mid(2), (QStringList{QStringLiteral("发生错误的对象：d_baseinfo"),
                                                           QStringLiteral("发生错误原因：磁盘已满！：") + reason}));
            } else {
                // Database failures show the object line and the reason line in every mode, each
                // ending in a newline.
                EXPECT_EQ(box.text,
                          QStringLiteral("发生错误的对象：d_baseinfo\n发生错误原因：") + reason + QLatin1Char('\n'));
                EXPECT_EQ(box.icon, ui::Icon::StopSign);
            }
        }
    }
}

TEST_F(MessageRoute, FailedConnectionKeepsItsReasonAfterTheFixedText)
{
    struct Case
    {
        const char *text;
        const char *reason;
    };
    // A non-empty text follows the fixed connection text after a separator; an empty or all-blank
    // text leaves the fixed text alone.
    const Case cases[] = {
        {"Database file /x/DAT/VNWRK4.DB does not exist",
         "数据库连接错误：Database file /x/DAT/VNWRK4.DB does not exist"},
        {"", "数据库连接错误"},
        {"  ", "数据库连接错误"},
    };
    for (const Case &c : cases) {
        ErrorObject link;
        link.Number = errorlog::kConnectionError;
        link.Text = QString::fromUtf8(c.text);
        runtime::signalError(std::move(link));
        // The box shows this line plus a newline, with the stop icon, and the log holds the line
        // alone after the header.
        const QString line = QStringLiteral("发生错误原因：") + QString::fromUtf8(c.reason);
        EXPECT_EQ(lastBox().text, line + QLatin1Char('\n'));
        EXPECT_EQ(lastBox().icon, ui::Icon::StopSign);
        EXPECT_EQ(lastBlock().mid(2), QStringList{line});
    }
}

TEST_F(MessageRoute, DbErrorInDetailedMode)
{
    gi_errormode = 1;
    struct Case
    {
        int code;
        QString text;
        QString shownReason;
        ui::Icon icon;
        bool collected;
    };
    // The database's own code and text, whatever the code: 19 is SQLite's
    // constraint error, not the runtime's error 19 (and 1 and 5 are codes of
    // both as well).
    const QString unique = QStringLiteral("UNIQUE constraint failed: T_XM_BASEINFO2005.XM_ID");
    // Codes 4001 and 4002 pass through as messages: their text alone, with the icons of
    // uf_messagebox and uf_alarmmsgbox. Every other code is collected into the object and reason
    // lines.
    const Case cases[] = {
        {-193, QStringLiteral("primary key not unique"),
         QStringLiteral("primary key not unique（数据库错误代码：-193）"), ui::Icon::StopSign, true},
        {19, unique, unique + QStringLiteral("（数据库错误代码：19）"), ui::Icon::StopSign, true},
        {1, QStringLiteral("no such table: T_X"), QStringLiteral("no such table: T_X（数据库错误代码：1）"),
         ui::Icon::StopSign, true},
        {5, QStringLiteral("database is locked"), QStringLiteral("database is locked（数据库错误代码：5）"),
         ui::Icon::StopSign, true},
        {4001, QStringLiteral("输入有误"), QStringLiteral("输入有误"), ui::Icon::Exclamation, false},
        {4002, QStringLiteral("警告"), QStringLiteral("警告"), ui::Icon::StopSign, false},
    };
    for (const Case &c : cases) {
        error.clear();
        uf_dberror(QStringLiteral("d_baseinfo"), c.code, c.text);
        const ui::ShownBox box = lastBox();
        EXPECT_EQ(box.icon, c.icon) << c.code;
        if (c.collected)
            EXPECT_EQ(box.text,
                      QStringLiteral("发生错误的对象：d_baseinfo\n发生错误原因：") + c.shownReason + QLatin1Char('\n'))
                << c.code;
        else
            EXPECT_EQ(box.text, c.shownReason) << c.code;
    }
}

TEST_F(MessageRoute, ALaterErrorNamesNoPlaceOfAnEarlierOne)
{
    // A runtime error with its whole place, then a failed link and two
    // messages: none of them may name that place.
    runtime::reportRuntimeError(RuntimeError(RuntimeErrorCode::NullObjectReference, QString(),
                                             QStringLiteral("dw_work"), QStringLiteral("clicked"),
                                             QStringLiteral("w_main"), 12));
    // Proves the earlier error did name its window, so the absence of that name below is
    // meaningful.
    ASSERT_TRUE(lastBox().text.contains(QStringLiteral("w_main")));
    ErrorObject link;
    link.Number = 2001;
    link.Text = QString(QLatin1String(""));
    runtime::signalError(std::move(link));
    EXPECT_EQ(lastBox().text, QStringLiteral("发生错误原因：数据库连接错误\n"));
    EXPECT_EQ(lastBlock().mid(2), QStringList{QStringLiteral("发生错误原因：数据库连接错误")});
    // Each message follows a fresh runtime error with a full place, and still logs only the reason
    // line.
    for (void (*fn)(const QString &) : {uf_messagebox, uf_alarmmsgbox}) {
        runtime::reportRuntimeError(RuntimeError(RuntimeErrorCode::ArrayBoundsExceeded, QString(),
                                                 QStringLiteral("dw_work"), QStringLiteral("clicked"),
                                                 QStringLiteral("w_main"), 12));
        fn(QStringLiteral("提示"));
        EXPECT_EQ(lastBlock().mid(2), QStringList{QStringLiteral("发生错误原因：提示")});
    }
    // A database error in the detailed mode names its object only.
    gi_errormode = 1;
    runtime::reportRuntimeError(RuntimeError(RuntimeErrorCode::ArrayBoundsExceeded, QString(),
                                             QStringLiteral("dw_work"), QStringLiteral("clicked"),
                                             QStringLiteral("w_main"), 12));
    // Only d_award, the object passed in, is named; the dw_work and w_main of the preceding error
    // are gone.
    uf_dberror(QStringLiteral("d_award"), -1, QStringLiteral("x"));
    EXPECT_EQ(lastBox().text, QStringLiteral("发生错误的对象：d_award\n发生错误原因：x（数据库错误代码：-1）\n"));
    // And the translation is the runtime's again afterwards.
    runtime::reportRuntimeError(RuntimeError(RuntimeErrorCode::AnyConversion));
    EXPECT_EQ(lastBox().text, QStringLiteral("发生错误原因：使用ANY数据类型发生转换错误\n"));
}

TEST_F(MessageRoute, ErrorFillsWithoutSignalling)
{
    // uf_error only fills error and the result argument. Mode 1 keeps the given number and text;
    // any other mode sets 4001 and the fixed text. No box is shown and no log file is created.
    for (int mode : {0, 1}) {
        gi_errormode = mode;
        int result = 5;
        uf_error(QStringLiteral("w_main"), QStringLiteral("dw_1"), QStringLiteral("clicked"), 3, 20,
                 QStringLiteral("t"), result);
        // The result is set to 0 whatever it held before.
        EXPECT_EQ(result, 0);
        EXPECT_EQ(error.Number, mode == 1 ? 20 : 4001);
        EXPECT_EQ(error.Text, mode == 1 ? QStringLiteral("t") : QStringLiteral("数据填写错误"));
    }
    EXPECT_TRUE(ui::script::boxes().isEmpty());
    EXPECT_FALSE(QFile::exists(errorlog::logPath()));
}

TEST_F(MessageRoute, TitleRoundTripsNullIncluded)
{
    // A null title comes back null, not as an empty string.
    uf_setdwmessagetitle(QString());
    EXPECT_TRUE(uf_getdwmessagetitle().isNull());
    uf_setdwmessagetitle(QStringLiteral("标题"));
    EXPECT_EQ(uf_getdwmessagetitle(), QStringLiteral("标题"));
}

TEST_F(MessageRoute, RuntimeErrorWithAllFields)
{
    error.Number = 2;
    error.Text = QStringLiteral("Null object reference");
    error.WindowMenu = QStringLiteral("w_xm_main");
    error.Object = QStringLiteral("uo_xm_dirtree");
    error.ObjectEvent = QStringLiteral("  selectionchanged");
    error.Line = 12;
    // Lines come in the order window or menu, object, event, line, reason. The event keeps its
    // leading blanks, since only all-blank fields are dropped. The box text is the same lines
    // joined by newlines, with one more after the last.
    runtime::signalError();
    const QStringList expected = {
        QStringLiteral("发生错误的窗口或菜单名：w_xm_main"),  QStringLiteral("发生错误的对象：uo_xm_dirtree"),
        QStringLiteral("发生错误的事件：  selectionchanged"), QStringLiteral("发生错误的行号：12"),
        QStringLiteral("发生错误原因：空对象引用"),
    };
    EXPECT_EQ(lastBlock().mid(2), expected);
    EXPECT_EQ(lastBox().text, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    EXPECT_EQ(lastBox().icon, ui::Icon::StopSign);
    EXPECT_EQ(error.Text, QStringLiteral("空对象引用")); // the translation stays in `error`
}

TEST_F(MessageRoute, EmptyFieldsAndZeroLineProduceNoLines)
{
    error.Number = 77;
    error.WindowMenu = QStringLiteral("   ");
    error.Line = 0;
    runtime::signalError();
    EXPECT_EQ(lastBlock().size(), 2);
    // A box is still shown, with empty text and the stop icon.
    EXPECT_EQ(lastBox().text, QString());
    EXPECT_EQ(lastBox().icon, ui::Icon::StopSign);
}

TEST_F(MessageRoute, OnlyBlanksMakeAFieldEmpty)
{
    // The field test trims blanks alone; a full-width blank or a tab is content.
    error.Number = 77;
    error.WindowMenu = QStringLiteral("\t");
    error.Object = QStringLiteral("\u3000");
    error.ObjectEvent = QStringLiteral("  ");
    // A negative line is left out like 0, and the event of two blanks is dropped, which leaves
    // just the window and object lines.
    error.Line = -3;
    runtime::signalError();
    const QStringList expected = {
        QStringLiteral("发生错误的窗口或菜单名：\t"),
        QStringLiteral("发生错误的对象：\u3000"),
    };
    EXPECT_EQ(lastBlock().mid(2), expected);
    EXPECT_EQ(lastBox().text, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

TEST_F(MessageRoute, ConnectionErrorBlock)
{
    error.Number = 2001;
    // Error 2001 with an empty text gets the fixed connection text from the translation table.
    error.Text = QString(QLatin1String(""));
    runtime::signalError();
    EXPECT_EQ(lastBlock().mid(2), QStringList{QStringLiteral("发生错误原因：数据库连接错误")});
    EXPECT_EQ(lastBox().text, QStringLiteral("发生错误原因：数据库连接错误\n"));
    EXPECT_EQ(lastBox().icon, ui::Icon::StopSign);
}

TEST_F(MessageRoute, ThrownRuntimeErrorIsRoutedAndProgramGoesOn)
{
    bool after = false;
    // guarded catches the throw, routes the error and returns false; the statement after the throw
    // never runs.
    const bool completed = runtime::guarded([&] {
        throw RuntimeError(RuntimeErrorCode::DivideByZero, QString(), QStringLiteral("uf_test"),
                           QStringLiteral("clicked"), QString(), 4);
        after = true;
    });
    EXPECT_FALSE(completed);
    EXPECT_FALSE(after);
    // The logged reason is the same text the table gives for number 1.
    EXPECT_EQ(lastBlock().constLast(), QStringLiteral("发生错误原因：被零除"));
    EXPECT_EQ(ui::script::boxes().size(), 1);
}

TEST_F(MessageRoute, UnwritableLogStillShowsBox)
{
    // A file where the folder should be: the log cannot be opened.
    const QString blocker = env->root() + QStringLiteral("/blocker");
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    settings::setValue(settings::ErrorLogFolder, blocker + QStringLiteral("/sub"));
    uf_alarmmsgbox(QStringLiteral("报警"));
    // The box appears once and unchanged even though logging failed.
    ASSERT_EQ(ui::script::boxes().size(), 1);
    EXPECT_EQ(lastBox().text, QStringLiteral("报警"));
}

TEST(ErrorLog, HeaderLineHasNoLeadingZeros)
{
    // No field is zero-padded, two blanks separate date and time, and five dashes stand on each
    // side; midnight prints as 0:0:0.
    EXPECT_EQ(errorlog::headerLine(QDateTime(QDate(2004, 3, 9), QTime(14, 7, 5))),
              QStringLiteral("-----2004.3.9  14:7:5-----"));
    EXPECT_EQ(errorlog::headerLine(QDateTime(QDate(2026, 12, 14), QTime(0, 0, 0))),
              QStringLiteral("-----2026.12.14  0:0:0-----"));
}

TEST(ErrorLog, TranslationTable)
{
    struct Case
    {
        int number;
        const char *text;
    };
    const Case cases[] = {
        {1, "被零除"},
        {2, "空对象引用"},
        {6, "对数据窗中不存在的行或列进行引用"},
        {12, "数据窗口中的列与函数GetItem()不符"},
        {21, "错误的运行时(Runtime)函数引用"},
        {36, "调用不存在地外部对象属性名"},
        {42, "调用DLL函数时,参数不匹配"},
        {2001, "数据库连接错误"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(errorlog::translatedText(c.number), QString::fromUtf8(c.text)) << c.number;
    // These numbers give a null string, not an empty one.
    for (int untranslated : {11, 29, 43, 4001, 4002, 0, -1})
        EXPECT_TRUE(errorlog::translatedText(untranslated).isNull()) << untranslated;
    int count = 0;
    for (int n = 1; n <= 42; ++n)
        count += errorlog::translatedText(n).isNull() ? 0 : 1;
    // 40 of the numbers 1 to 42 are translated; since 11 and 29 are shown null above, those two
    // are the only gaps in that range.
    EXPECT_EQ(count, 40);
}

} // namespace
