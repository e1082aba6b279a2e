/*
 * Reads a Word OOXML zip package wholly into memory, refuses packages that break size, name,
 * macro, embedded-object or external-link rules, and writes it back as a zip. open inflates each
 * entry into an Entry owned by m_entries and indexed by lowercased name in m_index. check then
 * parses the XML parts into trees and sets m_main to the main document. Callers read bytes or xml,
 * change trees through editXml, which marks an entry dirty, add parts and relationships, and save.
 * toBytes serializes dirty trees and writes every other entry as its stored bytes.
 */
#include "platform/word/package.h"

#include "platform/core/logging.h"
#include "platform/os/files.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <zip.h>

#include <algorithm>
#include <cstring>

namespace word {

namespace {

const char *const kContentTypes = "[Content_Types].xml";
const char *const kDocumentMain = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
const char *const kTemplateMain = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
const char *const kStrictOfficeDocument = "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument";

// Strips any namespace prefix, so "w:body" gives "body" and "body" stays as it is. Prefixes are
// not mapped to namespace URIs, so matching is by local name only.
const char *localName(pugi::xml_node n)
{
    const char *name = n.name();
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// Non-element nodes never match, so text, comments and declarations are passed over by the loops
// that use this.
bool isLocal(pugi::xml_node n, const char *name)
{
    return n.type() == pugi::node_element && std::strcmp(localName(n), name) == 0;
}

// The dot must come after the last slash: "word/a.PNG" gives "png", while "word/media.d/img" has
// no extension.
QString extensionOf(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    const int dot = part.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? part.mid(dot + 1).toLower() : QString();
}

// Decides by extension alone which parts are parsed on open and in putPart; other XML parts are
// found through their content type in check.
bool looksXml(const QString &part)
{
    const QString ext = extensionOf(part);
    return ext == QLatin1String("xml") || ext == QLatin1String("rels") || ext == QLatin1String("vml");
}

// Appends pugixml output to a QByteArray, which must outlive the writer.
struct ByteWriter : pugi::xml_writer
{
    QByteArray &out;
    explicit ByteWriter(QByteArray &o) : out(o) {}
    void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), qsizetype(size)); }
};

QByteArray serialize(const pugi::xml_document &doc)
{
    QByteArray out;
    ByteWriter w(out);
    // Saved raw, with no indentation or added whitespace, and encoded as UTF-8; the indent string
    // has no effect under format_raw.
    doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
    return out;
}

// A web or mail link: the word processor follows it only when the reader
// clicks it. Everything else that points outside the package (a remote
// template, a linked picture, object or frame) is fetched when the document
// opens, and is refused.
bool isPlainLink(pugi::xml_node rel)
{
    if (xml::str(rel.attribute("Type").value()) != QLatin1String(kRelBase) + QLatin1String("hyperlink"))
        return false;
    const QString target = xml::str(rel.attribute("Target").value()).trimmed();
    const int colon = target.indexOf(QLatin1Char(':'));
    const QString scheme = colon > 0 ? target.left(colon).toLower() : QString();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")
           || scheme == QLatin1String("ftp");
}

// Where a part may refer to a plain link: the hyperlink of a paragraph or a
// drawing's click or hover link. Anything else that names the link's id (a
// picture or template reference, say) could make the reader fetch it.
bool isLinkReference(pugi::xml_node element, pugi::xml_attribute a)
{
    // Only an attribute whose local name is "id", under any prefix, on one of these three elements
    // counts: r:id on w:hyperlink passes, r:embed there does not.
    if (std::strcmp(localName(element), "hyperlink") == 0 || std::strcmp(localName(element), "hlinkClick") == 0
        || std::strcmp(localName(element), "hlinkHover") == 0) {
        const char *name = a.name();
        const char *colon = std::strrchr(name, ':');
        return colon && std::strcmp(colon + 1, "id") == 0;
    }
    return false;
}

// True for a "+xml" suffix or for either of the two generic XML types, compared without case.
bool isXmlType(const QString &contentType)
{
    const QString t = contentType.toLower();
    return t.endsWith(QLatin1String("+xml")) || t == QLatin1String("application/xml") || t == QLatin1String("text/xml");
}

// A part name as OPC allows it: relative to the package root, '/'-separated,
// no empty, "." or ".." segment, no backslash, drive or control character.
// Anything else could name a file outside a folder the package is unpacked
// to, and would be written back on save as it came.
bool isSafePartName(const QString &name)
{
    // U+FFFD is refused because fromUtf8 puts it in place of bytes it could not decode, so the
    // name would not be written back as it came.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QChar::ReplacementCharacter))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    const QStringList segments = name.split(QLatin1Char('/'));
    // A colon in the first segment could read as a drive or a scheme, such as "C:" or "http:";
    // colons in later segments are allowed.
    if (segments.first().contains(QLatin1Char(':')))
        return false;
    for (const QString &s : segments)
        if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String(".."))
            return false;
    return true;
}

// Deleter for the unique_ptr; discarding closes the read-only archive without writing anything.
struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};

} // namespace

// Only checks that the zip opens and holds an entry named [Content_Types].xml in any case; nothing
// is read from it.
bool Package::isOoxml(const QString &path)
{
    int err = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!za)
        return false;
    const bool found = zip_name_locate(za, kContentTypes, ZIP_FL_NOCASE) >= 0;
    zip_discard(za);
    return found;
}

std::unique_ptr<Package> Package::open(const QString &path, const Limits &limits)
{
    const QString shown = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile())
        fail(QStringLiteral("文件不存在：%1").arg(path));
    int err = 0;
    // Held by unique_ptr so the archive is still discarded when any fail below throws.
    std::unique_ptr<zip_t, ZipCloser> za(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err));
    if (!za)
        fail(QStringLiteral("文档 %1 不是有效的 Word 文档（无法作为 zip 读取）").arg(shown));

    auto pkg = std::unique_ptr<Package>(new Package);
    pkg->m_path = path;
    pkg->m_limits = limits;

    // A count above limits.maxEntries is refused before any entry is read; a negative count means
    // libzip failed.
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    if (count < 0 || count > limits.maxEntries)
        fail(QStringLiteral("文档 %1 的部件过多，已拒绝").arg(shown));

    // total adds up the inflated bytes of all entries, so limits.maxBytes bounds the whole
    // package, not each part.
    qint64 total = 0;
    // One 64 KiB read buffer is reused for every entry.
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *rawName = zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!rawName)
            fail(QStringLiteral("文档 %1 已损坏").arg(shown));
        QString name = QString::fromUtf8(rawName);
        // A folder entry is skipped only when its name without the slash passes isSafePartName.
        // "../" instead falls through and is refused below, because its last segment is empty.
        if (name.endsWith(QLatin1Char('/')) && isSafePartName(name.chopped(1)))
            continue;
        // Control characters as stored, before any conversion of the name's
        // code page turns them into symbols (libzip itself makes a NUL a space).
        const char *stored = zip_get_name(za.get(), zip_uint64_t(i), ZIP_FL_ENC_RAW);
        // Clearing the name on any control byte makes isSafePartName refuse it as empty.
        for (const char *c = stored; c && *c; ++c)
            if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7F)
                name.clear();
        if (!isSafePartName(name))
            fail(QStringLiteral("文档 %1 含有不安全的部件名称，已拒绝").arg(shown));
        // Opening fails for an encrypted entry, among other reasons, and the message names both
        // damage and encryption.
        zip_file_t *zf = zip_fopen_index(za.get(), zip_uint64_t(i), 0);
        if (!zf)
            fail(QStringLiteral("文档 %1 已损坏或已加密").arg(shown));
        auto entry = std::make_unique<Entry>();
        entry->name = name;
        // The declared size is only a hint for the buffer, bounded by what may
        // still be read.
        zip_stat_t st;
        // A lying header must not make us set aside memory either, so the hint
        // is also bounded by a few megabytes; larger parts grow as they are read.
        if (zip_stat_index(za.get(), zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
            entry->data.reserve(qsizetype(
                std::min<zip_uint64_t>({st.size, zip_uint64_t(limits.maxBytes - total), zip_uint64_t(4) << 20})));
        for (;;) {
            const zip_int64_t n = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
            if (n < 0) {
                zip_fclose(zf);
                fail(QStringLiteral("文档 %1 已损坏").arg(shown));
            }
            if (n == 0)
                break;
            total += n;
            // Counted on what was actually inflated: the sizes a zip declares
            // are the sender's word.
            if (total > limits.maxBytes) {
                zip_fclose(zf);
                fail(QStringLiteral("文档 %1 过大，已拒绝").arg(shown));
            }
            entry->data.append(buffer.constData(), qsizetype(n));
        }
        zip_fclose(zf);
        // Names are indexed lowercased, so "Word/Document.xml" and "word/document.xml" in one
        // package are refused as duplicates, and find ignores case.
        const QString key = name.toLower();
        if (pkg->m_index.contains(key))
            fail(QStringLiteral("文档 %1 含有重名部件，已拒绝").arg(shown));
        pkg->m_index.insert(key, entry.get());
        pkg->m_entries.push_back(std::move(entry));
    }
    // The content types part must exist as an entry, with its name in any case.
    if (!pkg->find(QString::fromLatin1(kContentTypes)))
        fail(QStringLiteral("文档 %1 不是 Word 文档").arg(shown));

    // The refusal is logged with the full path and rethrown unchanged to the caller.
    try {
        pkg->check();
    } catch (const Failure &f) {
        qCWarning(lcWord) << "refused" << path << ":" << f.text();
        throw;
    }
    return pkg;
}

// e.dom is set only after the XML parses and contains no DOCTYPE, no element whose local name is
// OLEObject under any prefix, and no nesting deeper than m_limits.maxDepth. Any failure throws and
// leaves e.dom as it was.
void Package::parseXml(Entry &e)
{
    auto doc = std::make_unique<pugi::xml_document>();
    // parse_doctype makes a DOCTYPE appear as a node that can be refused. parse_ws_pcdata_single
    // keeps a whitespace-only text node when it is an element's only child, such as a lone space
    // in a run's text.
    const unsigned flags =
        pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result r = doc->load_buffer(e.data.constData(), size_t(e.data.size()), flags);
    if (!r)
        fail(QStringLiteral("文档部件 %1 不是有效的 XML").arg(e.name));
    // Packages may not carry DTDs; a DOCTYPE is how entity tricks start.
    for (pugi::xml_node c = doc->first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_doctype)
            fail(QStringLiteral("文档部件 %1 含有文档类型声明（DOCTYPE），已拒绝").arg(e.name));
    // Depth and embedded OLE objects, walked without recursion.
    int depth = 0;
    pugi::xml_node n = doc->first_child();
    while (n) {
        if (n.type() == pugi::node_element) {
            const char *ln = localName(n);
            if (std::strcmp(ln, "OLEObject") == 0)
                fail(QStringLiteral("文档含有嵌入的 OLE 对象，已拒绝"));
        }
        // Descends into the first child and counts one level; otherwise it climbs until a node has
        // a next sibling. The root element is level 0 and its children are level 1. Climbing back
        // to the document node ends the walk.
        if (pugi::xml_node c = n.first_child()) {
            if (++depth > m_limits.maxDepth)
                fail(QStringLiteral("文档部件 %1 的嵌套层次过深，已拒绝").arg(e.name));
            n = c;
            continue;
        }
        while (n && !n.next_sibling()) {
            n = n.parent();
            --depth;
            if (n == *doc)
                n = pugi::xml_node();
        }
        if (n)
            n = n.next_sibling();
    }
    // We always write UTF-8; a declaration that says otherwise would lie.
    pugi::xml_node decl = doc->first_child();
    // Only an existing encoding attribute is rewritten; a declaration without one is left as it
    // is.
    if (decl.type() == pugi::node_declaration && decl.attribute("encoding"))
        decl.attribute("encoding").set_value("UTF-8");
    e.dom = std::move(doc);
}

// Called once from open, in this order: parse the XML parts within their budget, refuse macros and
// OLE objects by part name and content type, check every relationships part, then find and verify
// the main document. Parsing must come first because every later step reads the trees.
void Package::check()
{
    const QString shown = QFileInfo(m_path).fileName();
    // A parsed tree takes many times the bytes of its text, so the XML has a
    // smaller budget of its own within the package's.
    qint64 xmlBytes = 0, xmlTags = 0;
    // Both budgets are shared by all parts. The tag count is the number of '<' bytes, which also
    // counts comments, declarations and end tags, so it runs above the element count.
    auto parse = [&](Entry &e) {
        xmlBytes += e.data.size();
        if (xmlBytes > m_limits.maxXmlBytes)
            fail(QStringLiteral("文档 %1 过大，已拒绝").arg(shown));
        xmlTags += std::count(e.data.cbegin(), e.data.cend(), '<');
        if (xmlTags > m_limits.maxXmlTags)
            fail(QStringLiteral("文档 %1 的元素过多，已拒绝").arg(shown));
        parseXml(e);
    };
    // [Content_Types].xml has the .xml extension, so this first pass parses it; the content-type
    // pass after it reads that tree.
    for (auto &e : m_entries)
        if (looksXml(e->name))
            parse(*e);
    // Parts whose content type says XML are XML whatever their names: they are
    // checked like the others, and the engine may read them.
    for (auto &e : m_entries)
        if (!e->dom && isXmlType(contentType(e->name)))
            parse(*e);

    // Macros and OLE objects, by part name and content type.
    for (auto &e : m_entries) {
        const QString lower = e->name.toLower();
        // Matched as name endings without case, so a vbaProject.bin is refused in any folder.
        if (lower.endsWith(QLatin1String("vbaproject.bin")) || lower.endsWith(QLatin1String("vbadata.xml")))
            fail(QStringLiteral("文档 %1 含有宏，已拒绝").arg(shown));
    }
    const pugi::xml_document *ct = xml(QString::fromLatin1(kContentTypes));
    if (!ct)
        fail(QStringLiteral("文档 %1 不是 Word 文档").arg(shown));
    // Each Default and Override is checked by substring of its lowercased content type, whether or
    // not any part of that type exists.
    for (pugi::xml_node n : ct->document_element().children()) {
        const QString type = xml::str(n.attribute("ContentType").value()).toLower();
        if (type.contains(QLatin1String("macroenabled")) || type.contains(QLatin1String("vbaproject"))
            || type.contains(QLatin1String("vbadata")))
            fail(QStringLiteral("文档 %1 含有宏，已拒绝").arg(shown));
        if (type.contains(QLatin1String("oleobject")) || type.contains(QLatin1String("activex")))
            fail(QStringLiteral("文档 %1 含有嵌入的 OLE 对象，已拒绝").arg(shown));
    }

    // Relationships: nothing may point outside the package, nor at macros or
    // embedded objects.
    for (auto &e : m_entries) {
        // Each .rels part already has a tree here, since looksXml takes that extension and a parse
        // failure would have thrown.
        if (!e->name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive) || !e->dom)
            continue;
        const QString source = e->name.toLower();
        QSet<QByteArray> links;
        for (pugi::xml_node r : e->dom->document_element().children()) {
            if (!isLocal(r, "Relationship"))
                continue;
            // An external relationship must be a plain link, and its id is kept to check how the
            // owning part uses it.
            if (QString::fromUtf8(r.attribute("TargetMode").value())
                    .compare(QLatin1String("External"), Qt::CaseInsensitive)
                == 0) {
                if (!isPlainLink(r))
                    fail(QStringLiteral("文档 %1 含有指向外部的链接（%2），已拒绝")
                             .arg(shown, xml::str(r.attribute("Target").value()).left(80)));
                links.insert(QByteArray(r.attribute("Id").value()));
            }
            const QString type = xml::str(r.attribute("Type").value()).toLower();
            if (type.endsWith(QLatin1String("/vbaproject")) || type.endsWith(QLatin1String("/wordvbadata")))
                fail(QStringLiteral("文档 %1 含有宏，已拒绝").arg(shown));
            // A relationship of type "/package" is let through only when its .rels part lies under
            // word/charts/.
            const bool chartData = source.startsWith(QLatin1String("word/charts/"));
            if (type.endsWith(QLatin1String("/oleobject")) || type.endsWith(QLatin1String("/control"))
                || type.contains(QLatin1String("activexcontrol"))
                || (type.endsWith(QLatin1String("/package")) && !chartData))
                fail(QStringLiteral("文档 %1 含有嵌入的 OLE 对象，已拒绝").arg(shown));
        }
        if (links.isEmpty())
            continue;
        // The part the relationships belong to.
        const QString rels = e->name;
        // The owner's name comes from the rels name: "word/_rels/document.xml.rels" gives "word/"
        // plus "document.xml" once the 5 characters of ".rels" are chopped. The package-level
        // "_rels/.rels" gives an empty owner, which find never has.
        const int folder = rels.lastIndexOf(QLatin1String("_rels/"), -1, Qt::CaseInsensitive);
        const QString owner = rels.left(folder) + rels.mid(folder + 6).chopped(5);
        const Entry *part = find(owner);
        if (!part || !part->dom)
            continue;
        // A prefixed attribute that is not a namespace declaration and whose value is an external
        // link's id must sit in a link position; r:embed naming that id is refused.
        for (pugi::xml_node n = part->dom->first_child(); n; n = xml::nextInOrder(n, *part->dom)) {
            if (n.type() != pugi::node_element)
                continue;
            for (pugi::xml_attribute a : n.attributes())
                if (std::strchr(a.name(), ':') && std::strncmp(a.name(), "xmlns:", 6) != 0
                    && links.contains(QByteArray(a.value())) && !isLinkReference(n, a))
                    fail(QStringLiteral("文档 %1 含有指向外部的链接（%2），已拒绝")
                             .arg(shown, QString::fromUtf8(n.name())));
        }
    }

    // The main document.
    for (const Relationship &r : relationships(QString())) {
        // The package-level relationships, those of the empty part name, are scanned. A
        // strict-namespace officeDocument relationship is refused, and the first transitional one
        // names the main part.
        if (r.type == QLatin1String(kStrictOfficeDocument))
            fail(QStringLiteral("文档 %1 是严格 OOXML 格式，不受支持").arg(shown));
        if (r.type == QLatin1String(kRelBase) + QLatin1String("officeDocument")) {
            // With an empty source part, both "/word/document.xml" and "word/document.xml" resolve
            // to "word/document.xml".
            m_main = resolve(QString(), r.target);
            break;
        }
    }
    if (m_main.isEmpty() || !has(m_main))
        fail(QStringLiteral("文档 %1 不是 Word 文档").arg(shown));
    // m_main takes the entry's stored spelling, since the lookup above ignored case.
    m_main = find(m_main)->name;
    const QString mainType = contentType(m_main);
    if (mainType != QLatin1String(kDocumentMain) && mainType != QLatin1String(kTemplateMain))
        fail(QStringLiteral("文档 %1 不是 Word 文档").arg(shown));
    if (!xml(m_main))
        fail(QStringLiteral("文档 %1 不是 Word 文档").arg(shown));
    const pugi::xml_node root = xml(m_main)->document_element();
    // The root must be w:document with the w prefix bound to kNsW on the root itself, and it must
    // have a w:body child. A document that binds the namespace to another prefix is refused as
    // unsupported.
    if (!xml::is(root, "w:document") || std::strcmp(root.attribute("xmlns:w").value(), kNsW) != 0
        || !root.child("w:body"))
        fail(QStringLiteral("文档 %1 的格式不受支持").arg(shown));
}

// Case-insensitive lookup through m_index; null when the part is absent.
Package::Entry *Package::find(const QString &part)
{
    return m_index.value(part.toLower(), nullptr);
}

const Package::Entry *Package::find(const QString &part) const
{
    return m_index.value(part.toLower(), nullptr);
}

bool Package::has(const QString &part) const
{
    return find(part) != nullptr;
}

QByteArray Package::bytes(const QString &part) const
{
    const Entry *e = find(part);
    if (!e)
        return {};
    // A dirty tree is serialized again on each call; otherwise the bytes as read or as last put
    // are returned, so untouched parts keep their original form.
    return e->dirty && e->dom ? serialize(*e->dom) : e->data;
}

const pugi::xml_document *Package::xml(const QString &part) const
{
    const Entry *e = find(part);
    return e ? e->dom.get() : nullptr;
}

// Marks the part dirty even when the caller changes nothing, so it will be written from the tree.
// Returns null for a missing or unparsed part.
pugi::xml_document *Package::editXml(const QString &part)
{
    Entry *e = find(part);
    if (!e || !e->dom)
        return nullptr;
    e->dirty = true;
    return e->dom.get();
}

// Needs [Content_Types].xml to exist and be parsed, as open ensures, and marks it dirty.
pugi::xml_document &Package::contentTypesXml()
{
    return *editXml(QString::fromLatin1(kContentTypes));
}

// An Override for "/" plus part wins at once; otherwise the last Default whose extension matches
// is used, all compared without case. For example, "word/media/a.PNG" with Default Extension="png"
// gets that Default's type.
QString Package::contentType(const QString &part) const
{
    const pugi::xml_document *ct = xml(QString::fromLatin1(kContentTypes));
    if (!ct)
        return {};
    const QString wanted = QLatin1Char('/') + part;
    const QString ext = extensionOf(part);
    QString byDefault;
    for (pugi::xml_node n : ct->document_element().children()) {
        if (isLocal(n, "Override")
            && xml::str(n.attribute("PartName").value()).compare(wanted, Qt::CaseInsensitive) == 0)
            return xml::str(n.attribute("ContentType").value());
        if (isLocal(n, "Default") && xml::str(n.attribute("Extension").value()).compare(ext, Qt::CaseInsensitive) == 0)
            byDefault = xml::str(n.attribute("ContentType").value());
    }
    return byDefault;
}

// Replaces or adds a part under its lowercased name. The new bytes become the clean state and any
// old tree is dropped, then rebuilt for an XML extension, so bad XML fails here under the same
// rules as on open.
void Package::putPart(const QString &part, const QByteArray &data, const QString &contentType)
{
    Entry *e = find(part);
    if (!e) {
        auto entry = std::make_unique<Entry>();
        entry->name = part;
        e = entry.get();
        m_index.insert(part.toLower(), e);
        m_entries.push_back(std::move(entry));
    }
    e->data = data;
    e->dirty = false;
    e->dom.reset();
    if (looksXml(part))
        parseXml(*e);
    // Content types stay unchanged when no type is given or the part already resolves to it.
    if (contentType.isEmpty() || this->contentType(part) == contentType)
        return;
    pugi::xml_node types = contentTypesXml().document_element();
    const QString ext = extensionOf(part);
    bool hasDefault = false;
    for (pugi::xml_node n : types.children("Default"))
        hasDefault = hasDefault || xml::str(n.attribute("Extension").value()).compare(ext, Qt::CaseInsensitive) == 0;
    // A new Default is added only for a non-XML extension that no Default covers yet, such as a
    // first "png" picture. XML parts, and extensions that already have a Default, get an Override,
    // so other parts sharing the extension keep their type.
    if (!hasDefault && !ext.isEmpty() && !looksXml(part)) {
        pugi::xml_node d = types.prepend_child("Default");
        d.append_attribute("Extension") = ext.toUtf8().constData();
        d.append_attribute("ContentType") = contentType.toUtf8().constData();
    } else {
        pugi::xml_node o = types.append_child("Override");
        o.append_attribute("PartName") = (QLatin1Char('/') + part).toUtf8().constData();
        o.append_attribute("ContentType") = contentType.toUtf8().constData();
    }
}

// Creates a part with rootName as its root element and the w and r prefixes bound, and returns its
// tree already marked dirty through editXml.
pugi::xml_document *Package::putXmlPart(const QString &part, const char *rootName, const QString &contentType)
{
    QByteArray data = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<");
    data += rootName;
    data += " xmlns:w=\"";
    data += kNsW;
    data += "\" xmlns:r=\"";
    data += kNsR;
    data += "\"/>";
    putPart(part, data, contentType);
    return editXml(part);
}

// Inserts _2, _3 and so on before the extension until the name is free: "word/media/image.png"
// becomes "word/media/image_2.png". When the last segment has no dot, the number goes at the end.
QString Package::freePartName(const QString &wanted) const
{
    if (!has(wanted))
        return wanted;
    const int slash = wanted.lastIndexOf(QLatin1Char('/'));
    int dot = wanted.lastIndexOf(QLatin1Char('.'));
    if (dot < slash)
        dot = int(wanted.size());
    for (int i = 2;; ++i) {
        const QString name = wanted.left(dot) + QLatin1Char('_') + QString::number(i) + wanted.mid(dot);
        if (!has(name))
            return name;
    }
}

// "word/document.xml" gives "word/_rels/document.xml.rels", and the empty part gives
// "_rels/.rels", the package's own relationships.
QString Package::relsPartOf(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QLatin1String("_rels/") + part.mid(slash + 1) + QLatin1String(".rels");
}

// Returns an empty list when the part has no parsed relationships part, and skips children that
// are not Relationship elements.
QList<Relationship> Package::relationships(const QString &part) const
{
    QList<Relationship> out;
    const pugi::xml_document *rels = xml(relsPartOf(part));
    if (!rels)
        return out;
    for (pugi::xml_node r : rels->document_element().children()) {
        if (!isLocal(r, "Relationship"))
            continue;
        Relationship rel;
        rel.id = xml::str(r.attribute("Id").value());
        rel.type = xml::str(r.attribute("Type").value());
        rel.target = xml::str(r.attribute("Target").value());
        rel.external =
            QString::fromUtf8(r.attribute("TargetMode").value()).compare(QLatin1String("External"), Qt::CaseInsensitive)
            == 0;
        out << rel;
    }
    return out;
}

// Creates the relationships part when it is missing, then takes one more than the highest numeric
// rId, skipping any id already used: existing ids rId1, rId7 and "custom" give rId8.
QString Package::addRelationship(const QString &part, const QString &type, const QString &target, bool external)
{
    const QString relsName = relsPartOf(part);
    pugi::xml_document *rels = editXml(relsName);
    if (!rels) {
        putPart(relsName,
                QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                  "<Relationships xmlns=\"")
                    + kNsPkgRels + "\"/>",
                QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
        rels = editXml(relsName);
    }
    int highest = 0;
    QSet<QString> ids;
    for (pugi::xml_node r : rels->document_element().children()) {
        const QString id = xml::str(r.attribute("Id").value());
        ids.insert(id);
        if (id.startsWith(QLatin1String("rId")))
            highest = std::max(highest, id.mid(3).toInt());
    }
    QString id;
    do
        id = QStringLiteral("rId%1").arg(++highest);
    while (ids.contains(id));
    pugi::xml_node r = rels->document_element().append_child("Relationship");
    r.append_attribute("Id") = id.toUtf8().constData();
    r.append_attribute("Type") = type.toUtf8().constData();
    r.append_attribute("Target") = target.toUtf8().constData();
    if (external)
        r.append_attribute("TargetMode") = "External";
    return id;
}

// Resolves a relationship target against the folder of its source part: it is percent-decoded, any
// fragment is dropped, "." is skipped and ".." climbs a level, while a leading "/" starts from the
// root. From "word/document.xml", "../customXml/item1.xml" gives "customXml/item1.xml". A ".."
// above the root returns an empty name, which no part has.
QString Package::resolve(const QString &part, const QString &target)
{
    QString t = QUrl::fromPercentEncoding(target.toUtf8());
    const int hash = t.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        t.truncate(hash);
    QStringList segments;
    if (!t.startsWith(QLatin1Char('/'))) {
        const int slash = part.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0)
            segments = part.left(slash).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    }
    for (const QString &s : t.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (s == QLatin1String("."))
            continue;
        if (s == QLatin1String("..")) {
            if (segments.isEmpty())
                return {};
            segments.removeLast();
            continue;
        }
        segments << s;
    }
    return segments.join(QLatin1Char('/'));
}

// For a target in the same folder or below it, from "word/document.xml" to "word/media/a.png"
// gives "media/a.png"; anything else becomes a target rooted at "/".
QString Package::relativeTarget(const QString &from, const QString &to)
{
    const QString folder = from.left(from.lastIndexOf(QLatin1Char('/')) + 1);
    if (!folder.isEmpty() && to.startsWith(folder))
        return to.mid(folder.size());
    return QLatin1Char('/') + to;
}

// Returns the stored name of the first internal relationship of type kRelBase plus shortType whose
// target is a parsed part. Targets that resolve to nothing, or to a part without a tree, are
// passed over.
QString Package::related(const QString &part, const QString &shortType) const
{
    for (const Relationship &r : relationships(part))
        if (!r.external && r.type == QLatin1String(kRelBase) + shortType) {
            const QString target = resolve(part, r.target);
            // Callers read what they find as XML.
            if (const Entry *e = find(target); e && e->dom)
                return e->name;
        }
    return {};
}

// Builds the zip in an in-memory source, which is read back after zip_close to get the archive's
// bytes.
QByteArray Package::toBytes() const
{
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t *src = zip_source_buffer_create(nullptr, 0, 0, &ze);
    if (!src)
        fail(QStringLiteral("无法生成文档（内存不足）"));
    zip_t *za = zip_open_from_source(src, ZIP_TRUNCATE, &ze);
    if (!za) {
        zip_source_free(src);
        fail(QStringLiteral("无法生成文档"));
    }
    // The extra reference keeps src alive when zip_close frees the archive's source; the final
    // zip_source_free drops that reference.
    zip_source_keep(src);

    // [Content_Types].xml first, as office suites write it.
    std::vector<const Entry *> order;
    for (auto &e : m_entries)
        if (e->name == QLatin1String(kContentTypes))
            order.push_back(e.get());
    for (auto &e : m_entries)
        if (e->name != QLatin1String(kContentTypes))
            order.push_back(e.get());

    // Each part's bytes must live in held until zip_close, because zip_source_buffer with freep 0
    // reads them only then, without copying. reserve keeps held from reallocating while earlier
    // buffers are referenced.
    std::vector<QByteArray> held;
    held.reserve(order.size());
    for (const Entry *e : order) {
        held.push_back(e->dirty && e->dom ? serialize(*e->dom) : e->data);
        const QByteArray &data = held.back();
        zip_source_t *zs = zip_source_buffer(za, data.constData(), zip_uint64_t(data.size()), 0);
        const zip_int64_t idx = zs ? zip_file_add(za, e->name.toUtf8().constData(), zs, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            if (zs)
                zip_source_free(zs);
            zip_discard(za);
            zip_source_free(src);
            fail(QStringLiteral("无法生成文档"));
        }
        // Pictures are compressed already; deflating them again only costs time.
        const QString ext = extensionOf(e->name);
        const bool packed = ext == QLatin1String("png") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")
                            || ext == QLatin1String("gif");
        // PNG, JPEG and GIF parts are stored and all others deflated.
        zip_set_file_compression(za, zip_uint64_t(idx), packed ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // zip_close writes the whole archive into src; if it fails, the archive still has to be
    // discarded.
    if (zip_close(za) < 0) {
        zip_discard(za);
        zip_source_free(src);
        fail(QStringLiteral("无法生成文档"));
    }
    QByteArray out;
    zip_stat_t st;
    // The bytes are read back in one read of the size that stat reports. A short read or a missing
    // size leaves out empty, which counts as a failure.
    if (zip_source_open(src) == 0) {
        if (zip_source_stat(src, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            out.resize(qsizetype(st.size));
            const zip_int64_t n = zip_source_read(src, out.data(), st.size);
            if (n != zip_int64_t(st.size))
                out.clear();
        }
        zip_source_close(src);
    }
    zip_source_free(src);
    if (out.isEmpty())
        fail(QStringLiteral("无法生成文档"));
    return out;
}

// Serializes first, so a failure in toBytes leaves the file on disk untouched.
void Package::save(const QString &path) const
{
    const QByteArray data = toBytes();
    // Every write, the flush and the fsync are checked before the rename: on a
    // full disk the old document stays whole and the save is told as failed.
    QString why;
    if (!osfiles::writeWholeFile(path, data, &why))
        fail(QStringLiteral("无法保存文档 %1：%2").arg(path, why));
}

} // namespace word
