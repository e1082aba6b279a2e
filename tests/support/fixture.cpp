/*
 * Builds each test's sandbox: a temporary root with home, XDG, TMPDIR and installation folders,
 * environment variables pointed into it, and the current folder moved to the installation folder.
 * The TestEnvironment destructor puts all of this back. TessalyTest creates that environment
 * before starting the application. In TearDown it switches scripted answers off and clears the
 * system-error handler before destroying the environment last.
 */
#include "support/fixture.h"

#include "support/start.h"

#include "platform/core/runtime.h"
#include "platform/ui/messages.h"
#include "platform/word/office.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <unistd.h>

TestEnvironment::TestEnvironment()
{
    const QString r = m_dir.path();
    // inst/pic sits beside inst/zorvan, the folder that becomes the current folder.
    for (const char *d : {"home", "config", "state", "data", "cache", "runtime", "tmp", "inst/zorvan/DAT",
                          "inst/zorvan/FRM", "inst/zorvan/EXP", "inst/zorvan/IMP", "inst/pic"})
        QDir().mkpath(r + QLatin1Char('/') + QString::fromLatin1(d));
    // Owner-only access, as the XDG base directory rules require of a runtime folder.
    QFile::setPermissions(r + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setEnv("HOME", r + QStringLiteral("/home"));
    setEnv("XDG_CONFIG_HOME", r + QStringLiteral("/config"));
    setEnv("XDG_STATE_HOME", r + QStringLiteral("/state"));
    setEnv("XDG_DATA_HOME", r + QStringLiteral("/data"));
    setEnv("XDG_CACHE_HOME", r + QStringLiteral("/cache"));
    setEnv("XDG_RUNTIME_DIR", r + QStringLiteral("/runtime"));
    // The program's own folders in TMPDIR are swept at its start: a test's
    // are its own, and no test sweeps those of the programs other tests run.
    setEnv("TMPDIR", r + QStringLiteral("/tmp"));
    setEnv("ODBCINI", r + QStringLiteral("/config/odbc.ini"));
    // Saved before the change of folder so the destructor can return to it.
    m_oldCwd = QDir::currentPath().toLocal8Bit();
    QDir::setCurrent(installFolder());
}

TestEnvironment::~TestEnvironment()
{
    QDir::setCurrent(QString::fromLocal8Bit(m_oldCwd));
    // Walked backwards so that, if one name was set twice, the value it had before the first set
    // is the one left in place.
    for (auto it = m_savedEnv.rbegin(); it != m_savedEnv.rend(); ++it) {
        // A null saved value stands for a variable that was not set, so it is removed rather than
        // set to empty.
        if (it->second.isNull())
            qunsetenv(it->first.constData());
        else
            qputenv(it->first.constData(), it->second);
    }
}

void TestEnvironment::setEnv(const char *name, const QString &value)
{
    // Records the old value before overwriting, so every setEnv can be undone by the destructor.
    m_savedEnv.append({QByteArray(name), qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
    qputenv(name, value.toLocal8Bit());
}

QString TestEnvironment::installFolder() const
{
    return m_dir.path() + QStringLiteral("/inst/zorvan");
}
QString TestEnvironment::picFolder() const
{
    return m_dir.path() + QStringLiteral("/inst/pic");
}
QString TestEnvironment::configFolder() const
{
    return m_dir.path() + QStringLiteral("/config/tessaly");
}
QString TestEnvironment::stateFolder() const
{
    return m_dir.path() + QStringLiteral("/state/tessaly");
}

QString TestEnvironment::readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

void TessalyTest::SetUp()
{
    // The environment comes first, so the application starts against the temporary folders and
    // never sees the real ones.
    env = std::make_unique<TestEnvironment>();
    testsupport::startApplication();
    ui::script::setEnabled(true);
}

void TessalyTest::TearDown()
{
    ui::script::setEnabled(false);
    runtime::setSystemErrorHandler({});
    // Reset last: the environment and the current folder are restored only after scripted mode and
    // the handler are undone.
    env.reset();
}

bool canMakeAndReadPdf()
{
    // Under ctest the tests that start LibreOffice take the office lock one at
    // a time; the others are told "none".
    if (qgetenv("TESSALY_OFFICE_LOCK") == "none")
        ADD_FAILURE() << "a test that starts LibreOffice must be named among the office tests of tests/CMakeLists.txt";
    // Both programs must be found on PATH; either missing gives false so the caller can skip.
    return !word::office::officeProgram().isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}
