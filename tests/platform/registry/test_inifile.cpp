// The registry's and settings' INI files: what the program writes reads back
// the same through QSettings, and what QSettings wrote reads back the same
// here, so files of either kind stay good.

#include "support/fixture.h"

#include "platform/registry/inifile.h"
#include "platform/registry/registry.h"

#include <QFile>
#include <QSettings>

namespace {

// Each case is a key and the value stored under it. Between them they cover non-ASCII text in keys
// and values, an empty value, a key name with a space, a value with spaces at both ends, the
// separators ; # = and , with quotes and backslashes, a value beginning with @, control
// characters, a section named General, a key with no section, and % and a backslash in a key name.
// The control value is split into adjacent literals so that \x01 and \x7f stop where meant instead
// of taking the hex digits after them.
const QList<QPair<QString, QString>> kCases = {
    {QStringLiteral("HKEY_CURRENT_USER/SOFTWARE/QXSTA/QELD"), QStringLiteral("/home/用户/zorvan")},
    {QStringLiteral("HKEY_CURRENT_USER/SOFTWARE/QXSTA/.KEY"), QString(QLatin1String(""))},
    {QStringLiteral("HKEY_CURRENT_USER/SOFTWARE/QX STA/PATH"), QStringLiteral(" leading and trailing ")},
    {QStringLiteral("database/password"), QStringLiteral("p;w#d=x, y\"z\\")},
    {QStringLiteral("s/at"), QStringLiteral("@String(not a type)")},
    {QStringLiteral("s/control"), QStringLiteral("a\tb\nc\rd\x01"
                                                 "abc\x7f"
                                                 "9")},
    {QStringLiteral("s/键名"), QStringLiteral("中文值；全角")},
    {QStringLiteral("General/x"), QStringLiteral("a section named General")},
    {QStringLiteral("top"), QStringLiteral("no section")},
    {QStringLiteral("a%b/c\\d"), QStringLiteral("%41")},
};

} // namespace

using IniFile = TessalyTest;

// The check runs one way: inifile::write makes the file, QSettings must find the same keys with
// the same values, and inifile::read must give back an equal map.
TEST_F(IniFile, OursReadBackThroughQSettings)
{
    inifile::Values values;
    for (const auto &c : kCases)
        values.insert(inifile::normalizedKey(QString(c.first).replace(u'\\', u'/')), c.second);
    const QString path = env->root() + QStringLiteral("/ours.ini");
    ASSERT_TRUE(inifile::write(path, values));
    QSettings s(path, QSettings::IniFormat);
    EXPECT_EQ(s.allKeys().size(), values.size());
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        EXPECT_TRUE(s.contains(it.key())) << it.key().toStdString();
        EXPECT_EQ(s.value(it.key()).toString(), it.value()) << it.key().toStdString();
    }
    // And through our own reader.
    inifile::Values again;
    ASSERT_TRUE(inifile::read(path, again));
    EXPECT_EQ(again, values);
}

TEST_F(IniFile, QSettingsFilesReadTheSame)
{
    const QString path = env->root() + QStringLiteral("/theirs.ini");
    {
        // The block ends this QSettings before inifile::read opens the file, and sync with the
        // status check confirms the file was written.
        QSettings s(path, QSettings::IniFormat);
        for (const auto &c : kCases)
            s.setValue(QString(c.first).replace(u'\\', u'/'), c.second);
        s.sync();
        ASSERT_EQ(s.status(), QSettings::NoError);
    }
    inifile::Values values;
    ASSERT_TRUE(inifile::read(path, values));
    QSettings s(path, QSettings::IniFormat);
    // The keys compared are the ones QSettings lists, so the reader must give the same key
    // spelling, not just the same values.
    EXPECT_EQ(values.size(), s.allKeys().size());
    for (const QString &k : s.allKeys())
        EXPECT_EQ(values.value(k), s.value(k).toString()) << k.toStdString();
}

TEST_F(IniFile, HandWrittenLines)
{
    // A UTF-8 byte order mark, CRLF and LF line ends, comments led by ; or #, spaces around = and
    // at line end, a ; comment after a value, a quoted value, and a backslash that joins the next
    // line, so the password reads longer. A size of 4 shows the comment lines make no keys.
    const QByteArray text = "\xEF\xBB\xBF; a comment\r\n"
                            "[commands]\r\n"
                            "print = lp -d office   \r\n"
                            "word_processor=libreoffice --writer ; the default\n"
                            "# another comment\n"
                            "[database]\n"
                            "user=\"dba\"\n"
                            "password=long\\\n"
                            "er\n";
    const inifile::Values v = inifile::parse(text);
    EXPECT_EQ(v.value(QStringLiteral("commands/print")), QStringLiteral("lp -d office"));
    EXPECT_EQ(v.value(QStringLiteral("commands/word_processor")), QStringLiteral("libreoffice --writer"));
    EXPECT_EQ(v.value(QStringLiteral("database/user")), QStringLiteral("dba"));
    EXPECT_EQ(v.value(QStringLiteral("database/password")), QStringLiteral("longer"));
    EXPECT_EQ(v.size(), 4);
}

TEST_F(IniFile, AnUnreadableStoreIsNeverOverwritten)
{
    // A registry that exists but cannot be read must not be replaced by one
    // holding only the new value.
    const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\QXSTA");
    // This set makes the store file exist. QFile::link does not replace an existing file, hence
    // the remove before the link.
    ASSERT_EQ(registry::set(key, QStringLiteral("AWARD"), QStringLiteral("2")), 1);
    const QString path = registry::storePath();
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path)); // exists, cannot be read
    EXPECT_EQ(registry::set(key, QStringLiteral("QELD"), QStringLiteral("/inst")), -1);
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}
