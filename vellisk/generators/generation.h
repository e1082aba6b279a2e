#pragma once
// One call of a nomination-document generator: the project id, the Word
// wrapper, the DataStores opened so far, the table counter and the few values
// one step works out for a later one. The steps run in document order; each
// leaves the counter where the next expects it.
//
// Failures end the call with a runtime error, so that nothing half-made passes
// as a good document: a Word entry point that answers false
// (ExternalFunctionError, with the engine's reason) and a retrieve that fails
// (DatabaseCommand, with the year table and the database's text). A project
// without rows in a table is no failure.

#include <QString>

#include <map>
#include <memory>

class nvo_word;
namespace dw {
class DataStore;
}

namespace generators {

enum class Kind { Science = 2, Invention = 3, Progress = 4 };

class Generation
{
public:
    Generation(const char *function, Kind kind, const QString &xmId, nvo_word *word);
    ~Generation();
    void run();

private:
    // The frame.
    dw::DataStore *open(const char *object, const char *table);
    dw::DataStore *store(const char *object) const;
    nvo_word *word() const;
    void check(bool ok, const QString &call) const;
    void gotoCell(int table, int cell);
    void next(int step, const QString &text);
    void typeText(const QString &text);
    void toBookmark(const QString &bookmark, const QString &text);
    void copy(const QString &bookmark);
    void paste(const QString &bookmark);
    QString code(const char *table, const QString &value) const;

    // The steps, in document order.
    bool prologue();
    void cover();
    void investment();
    void plan();
    void descriptions();
    void economy();
    void duplicateUnits();
    void duplicateFinishers();
    void awards();
    void fillFinishers();
    void fillUnits();
    void opinion();
    void experts();
    void patents();
    void proofFiles();

    const char *m_function;
    Kind m_kind;
    QString m_xmId;
    nvo_word *m_word;
    std::map<QString, std::unique_ptr<dw::DataStore>> m_stores;
    int m_table = 0;
    int m_baseRow = 0;
    QString m_code1, m_code2, m_groupText, m_awardSortText;
    QString m_deptCode; // kind 2: the recommending department, trimmed
    struct Contact
    {
        QString name = QStringLiteral(""), unitTel = QStringLiteral(""), homeTel = QStringLiteral(""),
                email = QStringLiteral(""), mobile = QStringLiteral("");
    } m_contact;
    QString m_invest = QStringLiteral(""), m_reward = QStringLiteral("");
};

} // namespace generators
