#pragma once
// An OOXML package read into memory: its parts, their content types and
// relationships, with every XML part parsed. Documents come from other units
// inside transfer packages, so loading is defensive: a part with a DOCTYPE,
// an external relationship (a web or mail link that only a click follows
// excepted), a macro part or content type or an embedded OLE object refuses
// the whole document; the bytes actually read out of the zip,
// the number of entries and the depth of the XML are capped. A refusal is a
// Failure with the reason, never a partial document.

#include "platform/word/xml.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace word {

struct Limits
{
    qint64 maxBytes = qint64(256) << 20;   // bytes inflated out of the zip, all parts together
    qint64 maxXmlBytes = qint64(32) << 20; // of those, the XML parts together (parsed, they take far more)
    int maxEntries = 10000;
    int maxDepth = 256; // element nesting of any XML part
    // Tags ('<') of the XML parts together, counted before parsing: a few
    // kilobytes of zip can hold millions of empty elements, each of which
    // takes memory once parsed and again once copied into another document.
    qint64 maxXmlTags = 1000000;
};

struct Relationship
{
    QString id;
    QString type;   // full type URI
    QString target; // as written
    bool external = false;
};

class Package
{
public:
    // Reads and checks the package at path. Throws Failure.
    static std::unique_ptr<Package> open(const QString &path, const Limits &limits = {});
    // True when the file is a zip holding [Content_Types].xml (an OOXML package);
    // false for any other file, a missing one included.
    static bool isOoxml(const QString &path);

    // Writes the package atomically. Throws Failure.
    void save(const QString &path) const;
    QByteArray toBytes() const;

    QString sourcePath() const { return m_path; }
    // The main document part ("word/document.xml" as a rule).
    QString mainPart() const { return m_main; }

    bool has(const QString &part) const;
    QByteArray bytes(const QString &part) const;
    // The parsed XML of a part (null when the part is missing or not XML). The
    // non-const form marks the part changed, so that saving writes the tree.
    const pugi::xml_document *xml(const QString &part) const;
    pugi::xml_document *editXml(const QString &part);
    // Adds (or replaces) a part, with its content type when the extension's
    // default does not give it.
    void putPart(const QString &part, const QByteArray &data, const QString &contentType);
    // A part that holds an XML tree built by the caller.
    pugi::xml_document *putXmlPart(const QString &part, const char *rootName, const QString &contentType);
    QString contentType(const QString &part) const;
    // A part name that is not taken yet, from wanted ("word/media/image1.png" ->
    // "word/media/image1_2.png").
    QString freePartName(const QString &wanted) const;

    QList<Relationship> relationships(const QString &part) const;
    // Adds a relationship from part and returns its id (external: a target
    // outside the package, such as a web link).
    QString addRelationship(const QString &part, const QString &type, const QString &target, bool external = false);
    // The part a relationship of part points to; empty when it leaves the package.
    static QString resolve(const QString &part, const QString &target);
    // The relative target from part to another part.
    static QString relativeTarget(const QString &from, const QString &to);
    static QString relsPartOf(const QString &part);
    // The first part related to part by a relationship of type (short form:
    // "styles", "numbering", ...).
    QString related(const QString &part, const QString &shortType) const;

private:
    struct Entry
    {
        QString name;
        QByteArray data;
        std::unique_ptr<pugi::xml_document> dom;
        bool dirty = false;
    };
    Entry *find(const QString &part);
    const Entry *find(const QString &part) const;
    void check();
    void parseXml(Entry &e);
    pugi::xml_document &contentTypesXml();

    QString m_path;
    QString m_main;
    Limits m_limits;
    std::vector<std::unique_ptr<Entry>> m_entries;
    QHash<QString, Entry *> m_index; // lower-cased part name
};

} // namespace word
