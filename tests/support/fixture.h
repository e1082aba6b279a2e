#pragma once
// The shared test fixture: every test runs with a temporary home, XDG folders,
// TMPDIR, registry, settings and ODBC files, a temporary installation folder (DAT, FRM,
// EXP, IMP, and ../pic beside it) as current folder, fresh application globals
// (for tests outside platform/, the program's create event with uf_systemerror
// as the system-error event: see start.h), and message boxes and file dialogs
// answered by script. No test touches the user's real configuration.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();

    QString root() const { return m_dir.path(); }
    QString installFolder() const; // the working folder: <root>/inst/zorvan
    QString picFolder() const;     // <root>/inst/pic
    QString configFolder() const;  // $XDG_CONFIG_HOME/tessaly
    QString stateFolder() const;   // $XDG_STATE_HOME/tessaly

    // Reads a whole file as UTF-8 (empty when it cannot be read).
    static QString readText(const QString &path);

private:
    QTemporaryDir m_dir;
    QByteArray m_oldCwd;
    QList<QPair<QByteArray, QByteArray>> m_savedEnv;
    void setEnv(const char *name, const QString &value);
};

// LibreOffice and pdftotext are both installed: a test can make a PDF and
// read its text. Every test that starts LibreOffice asks it first; under ctest
// it fails a test not listed among the office tests (tests/CMakeLists.txt).
bool canMakeAndReadPdf();

class TessalyTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<TestEnvironment> env;
};
