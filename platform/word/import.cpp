// Inserting the body of another document: its blocks go in at a bookmark, and
// what they refer to comes along: styles (a style of the same name in the
// target wins, as when Word inserts a file), list definitions (always copied,
// so the inserted lists keep their own numbering), pictures and other parts
// reached by relationships, footnotes and endnotes, and the namespace
// declarations the copied XML needs. Section breaks of the inserted document
// are dropped: its text flows in the target's pages.

#include "platform/word/document.h"

#include <QHash>
#include <QRandomGenerator>
#include <QSet>

#include <sstream>

#include <cstring>

namespace word {

using xml::is;

namespace {

const char *const kStylesType = "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";
const char *const kNumberingType = "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";
const char *const kRelsType = "application/vnd.openxmlformats-package.relationships+xml";

// Returns what stands before the first colon of a qualified name, or an empty string when there is
// none: "w:p" gives "w", "Relationships" gives "".
QString prefixOf(const char *name)
{
    const char *colon = std::strchr(name, ':');
    return colon ? QString::fromUtf8(name, int(colon - name)) : QString();
}

// Every element below root (root included when withRoot) in document order.
template <typename F>
void forEachElement(pugi::xml_node root, F f)
{
    // The walk starts at root itself, so root is visited too when it is an element, and it never
    // leaves root's subtree; text and other non-element nodes are skipped. Callers must not remove
    // the node they are given, since the walk goes on from it.
    for (pugi::xml_node n = root; n; n = xml::nextInOrder(n, root))
        if (n.type() == pugi::node_element)
            f(n);
}

} // namespace

// Does one insertion of another document and is then thrown away. Its maps keep each source part,
// style and list from being copied twice within that insertion. It reaches Document's private
// members as a friend.
class Importer
{
public:
    Importer(Document &dst, const Document &src)
        : m_dst(dst),
          m_src(src),
          m_dp(*dst.m_package),
          m_sp(*src.m_package),
          m_dstMain(m_dp.mainPart()),
          m_srcMain(m_sp.mainPart())
    {}

    // The order matters. Notes are copied first so that their copies are in m_notes when styles
    // and numbering scan for what is used. Styles come before numbering, because numbering scans
    // the copied styles and remaps pStyle in list levels through m_styles. Remapping waits until
    // both maps are full.
    void run(const QString &bookmark)
    {
        const Document::Bookmark at = m_dst.findBookmark(bookmark);

        // The blocks of the body, in a scratch tree while they are adapted.
        pugi::xml_node root = m_scratch.append_child("fragment");
        // Only element children are taken. The body's own section properties are left out, so the
        // inserted text takes the target's page setup.
        for (pugi::xml_node c : m_src.body().children())
            if (c.type() == pugi::node_element && !is(c, "w:sectPr"))
                root.append_copy(c);
        prepareBlocks(root);

        importNotes(root, "footnotes", "w:footnoteReference", "w:footnote", "w:footnotes",
                    "application/vnd.openxmlformats-officedocument.wordprocessingml.footnotes+xml");
        importNotes(root, "endnotes", "w:endnoteReference", "w:endnote", "w:endnotes",
                    "application/vnd.openxmlformats-officedocument.wordprocessingml.endnotes+xml");
        importStyles();
        importNumbering();
        remap(root);
        // The note copies already sit in the target's note parts, so they are remapped in place
        // like the blocks.
        for (const NoteCopy &n : m_notes)
            remap(n.node);
        // Relationship ids belong to the part that holds the reference. The blocks resolve against
        // the main parts, and each note resolves against the note part it came from and the one it
        // went to.
        importReferences(root, m_srcMain, m_dstMain);
        for (const NoteCopy &n : m_notes)
            importReferences(n.node, n.srcPart, n.dstPart);
        // Prefixes in the copied blocks were declared on the source's document element, so any
        // they use are declared on the target's document element.
        declareNamespaces(root, m_sp.xml(m_srcMain)->document_element(), m_dp.editXml(m_dstMain)->document_element());

        std::vector<pugi::xml_node> blocks;
        for (pugi::xml_node c : root.children())
            blocks.push_back(c);
        // Computed only now, after all the preparation, because for a bookmark with text before it
        // this splits the paragraph in the target.
        const Document::InsertionPoint point = Document::blockInsertionPoint(at.start);
        std::vector<pugi::xml_node> inserted;
        m_dst.insertBlocks(point.container, point.before, blocks, &inserted);
        // Only the nodes as placed in the target are passed on, not the rest of the body.
        m_dst.freshenDrawingIds(inserted);
        m_dst.m_modified = true;
    }

private:
    // A note copied into a target note part. It keeps the source part, to look up its relationship
    // ids, and the target part, where the new relationships go.
    struct NoteCopy
    {
        pugi::xml_node node;
        QString srcPart, dstPart;
    };

    // Example: the target's highest bookmark id is 7 and a source bookmark "Intro" has id 0. Both
    // its start and its end get id 8. A source bookmark "intro" whose name the target already has
    // is dropped together with its end. So is a second source bookmark of the same name, since the
    // first one added it to taken.
    void prepareBlocks(pugi::xml_node root)
    {
        // Bookmarks keep their names unless the target has them already; their
        // ids move past the target's. Comments stay behind.
        QSet<QString> taken;
        for (const QString &n : m_dst.bookmarkNames())
            taken.insert(n.toLower());
        unsigned highest = 0;
        const pugi::xml_node dstRoot = m_dst.m_xml->document_element();
        // Every bookmark start and end anywhere in the target's main document counts here, not
        // just those in the body.
        for (pugi::xml_node n = dstRoot.first_child(); n; n = xml::nextInOrder(n, dstRoot))
            if (is(n, "w:bookmarkStart") || is(n, "w:bookmarkEnd"))
                highest = std::max(highest, n.attribute("w:id").as_uint());
        QHash<QString, QString> ids;
        std::vector<pugi::xml_node> drop;
        forEachElement(root, [&](pugi::xml_node n) {
            if (is(n, "w:bookmarkStart")) {
                const QString name = xml::str(n.attribute("w:name").value());
                const QString id = xml::str(n.attribute("w:id").value());
                // "_GoBack" bookmarks are always dropped, even when the target has none.
                if (taken.contains(name.toLower()) || name == QLatin1String("_GoBack")) {
                    drop.push_back(n);
                } else {
                    taken.insert(name.toLower());
                    // ids maps each old source id to its new one, so the second walk can find the
                    // matching ends.
                    ids.insert(id, QString::number(++highest));
                    n.attribute("w:id").set_value(highest);
                }
            } else if (is(n, "w:commentRangeStart") || is(n, "w:commentRangeEnd") || is(n, "w:commentReference")
                       || (is(n, "w:sectPr") && is(n.parent(), "w:pPr"))) {
                drop.push_back(n);
            }
            // These attributes are removed from every element so the copies cannot repeat the
            // target's paragraph and text ids.
            n.remove_attribute("w14:paraId");
            n.remove_attribute("w14:textId");
        });
        // Ends are handled in a second walk, once every kept start has its new id. An end whose
        // start was dropped, or never existed, is dropped as well.
        forEachElement(root, [&](pugi::xml_node n) {
            if (!is(n, "w:bookmarkEnd"))
                return;
            const QString id = xml::str(n.attribute("w:id").value());
            if (ids.contains(id))
                n.attribute("w:id").set_value(ids.value(id).toUtf8().constData());
            else
                drop.push_back(n);
        });
        // Removal waits until both walks are over, because the walks go on from each node they
        // visit.
        for (pugi::xml_node n : drop)
            n.parent().remove_child(n);
    }

    // ---- parts and relationships ----------------------------------------

    QString importPart(const QString &srcPart)
    {
        // Each source part is copied once, and its target name is recorded before its own
        // relationships are followed. A part reached again, even through a cycle, gets the name
        // already chosen.
        if (m_parts.contains(srcPart))
            return m_parts.value(srcPart);
        const QString dstPart = m_dp.freePartName(srcPart);
        m_parts.insert(srcPart, dstPart);
        // The part's bytes are copied unchanged; only its relationships part is rebuilt.
        m_dp.putPart(dstPart, m_sp.bytes(srcPart), m_sp.contentType(srcPart));
        const QList<Relationship> rels = m_sp.relationships(srcPart);
        // The part keeps its relationship ids, so references inside its own XML still match.
        // Internal targets are made relative to the part's new name.
        if (!rels.isEmpty()) {
            // The part keeps its relationship ids; only the targets move.
            QByteArray out = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                               "<Relationships xmlns=\"")
                             + kNsPkgRels + "\">";
            for (const Relationship &r : rels) {
                if (r.external) {
                    // Only plain links pass the checks on reading; they come along as they are.
                    pugi::xml_document one;
                    pugi::xml_node rel = one.append_child("Relationship");
                    rel.append_attribute("Id") = r.id.toUtf8().constData();
                    rel.append_attribute("Type") = r.type.toUtf8().constData();
                    rel.append_attribute("Target") = r.target.toUtf8().constData();
                    rel.append_attribute("TargetMode") = "External";
                    std::ostringstream s;
                    // Each relationship is built as a one-element document and written raw, with
                    // no declaration. pugixml escapes the attribute values, and the text is
                    // appended inside the Relationships element.
                    one.save(s, "", pugi::format_raw | pugi::format_no_declaration);
                    out += QByteArray::fromStdString(s.str());
                    continue;
                }
                const QString target = Package::resolve(srcPart, r.target);
                // A relationship whose target cannot be resolved, or is not in the source package,
                // is left out of the new part without failing.
                if (target.isEmpty() || !m_sp.has(target))
                    continue;
                const QString moved = importPart(target);
                pugi::xml_document one;
                pugi::xml_node rel = one.append_child("Relationship");
                rel.append_attribute("Id") = r.id.toUtf8().constData();
                rel.append_attribute("Type") = r.type.toUtf8().constData();
                rel.append_attribute("Target") = Package::relativeTarget(dstPart, moved).toUtf8().constData();
                std::ostringstream s;
                one.save(s, "", pugi::format_raw | pugi::format_no_declaration);
                out += QByteArray::fromStdString(s.str());
            }
            out += "</Relationships>";
            // Written only when the source part had relationships, under the relationships part
            // name that belongs to the new part.
            m_dp.putPart(Package::relsPartOf(dstPart), out, QString::fromLatin1(kRelsType));
        }
        return dstPart;
    }

    void importReferences(pugi::xml_node root, const QString &srcPart, const QString &dstPart)
    {
        QString prefix = QStringLiteral("r");
        // The prefix bound to the relationships namespace is taken from the source part's root;
        // when several match, the last one wins. Otherwise it stays "r".
        for (pugi::xml_attribute a : m_sp.xml(srcPart)->document_element().attributes())
            if (std::strcmp(a.value(), kNsR) == 0 && std::strncmp(a.name(), "xmlns:", 6) == 0)
                prefix = QString::fromUtf8(a.name() + 6);
        const QByteArray lead = (prefix + QLatin1Char(':')).toUtf8();
        QHash<QString, Relationship> rels;
        for (const Relationship &r : m_sp.relationships(srcPart))
            rels.insert(r.id, r);
        QHash<QString, QString> done;
        // Every attribute with that prefix is taken as a relationship id. Example: r:embed="rId5"
        // is looked up among the source part's relationships, its target part is imported, and a
        // new relationship is added to dstPart. The attribute then gets the new id.
        forEachElement(root, [&](pugi::xml_node n) {
            for (pugi::xml_attribute a : n.attributes()) {
                if (std::strncmp(a.name(), lead.constData(), size_t(lead.size())) != 0)
                    continue;
                const QString id = xml::str(a.value());
                // done caches per source id, so repeated references to one id share a single new
                // relationship in the target.
                if (!done.contains(id)) {
                    const Relationship r = rels.value(id);
                    if (!r.id.isEmpty() && r.external) {
                        // A web or mail link (nothing else outside passes the checks).
                        done.insert(id, m_dp.addRelationship(dstPart, r.type, r.target, true));
                    } else {
                        const QString target = Package::resolve(srcPart, r.target);
                        // An unknown id gives a default Relationship with an empty id, so it ends
                        // up here and the whole insertion fails.
                        if (r.id.isEmpty() || target.isEmpty() || !m_sp.has(target))
                            fail(QStringLiteral("插入的文档引用了不存在的部件"));
                        const QString moved = importPart(target);
                        done.insert(id, m_dp.addRelationship(dstPart, r.type, Package::relativeTarget(dstPart, moved)));
                    }
                }
                a.set_value(done.value(id).toUtf8().constData());
            }
        });
    }

    // ---- notes ------------------------------------------------------------

    void importNotes(pugi::xml_node root, const char *shortType, const char *refName, const char *noteName,
                     const char *rootName, const char *contentType)
    {
        // References are collected before any change. When there are none, no note part is read or
        // created.
        std::vector<pugi::xml_node> refs;
        forEachElement(root, [&](pugi::xml_node n) {
            if (is(n, refName))
                refs.push_back(n);
        });
        if (refs.empty())
            return;
        // With no source notes part, srcXml stays null; every reference then finds no note and is
        // removed.
        const QString srcPart = m_sp.related(m_srcMain, QString::fromLatin1(shortType));
        const pugi::xml_document *srcXml = srcPart.isEmpty() ? nullptr : m_sp.xml(srcPart);
        QString dstPart = m_dp.related(m_dstMain, QString::fromLatin1(shortType));
        // A target without such notes gets a new part holding the two separator notes, with ids -1
        // and 0. It is then tied to the main part by a relationship.
        if (dstPart.isEmpty()) {
            dstPart = m_dp.freePartName(QStringLiteral("word/%1.xml").arg(QString::fromLatin1(shortType)));
            pugi::xml_document *d = m_dp.putXmlPart(dstPart, rootName, QString::fromLatin1(contentType));
            // The separators Word expects before any note.
            for (int id : {-1, 0}) {
                pugi::xml_node sep = d->document_element().append_child(noteName);
                sep.append_attribute("w:type") = id < 0 ? "separator" : "continuationSeparator";
                sep.append_attribute("w:id") = id;
                sep.append_child("w:p").append_child("w:r").append_child(id < 0 ? "w:separator"
                                                                                : "w:continuationSeparator");
            }
            m_dp.addRelationship(m_dstMain, QLatin1String(kRelBase) + QString::fromLatin1(shortType),
                                 Package::relativeTarget(m_dstMain, dstPart));
        }
        pugi::xml_node dstRoot = m_dp.editXml(dstPart)->document_element();
        // New note ids go past the target's highest. In a freshly made part that is 0, from the
        // continuation separator, so the first copied note gets id 1.
        int highest = 0;
        for (pugi::xml_node n : dstRoot.children(noteName))
            highest = std::max(highest, n.attribute("w:id").as_int());
        for (pugi::xml_node ref : refs) {
            pugi::xml_node note;
            // A note matches by its id string; if several match, the last one is used.
            if (srcXml)
                for (pugi::xml_node n : srcXml->document_element().children(noteName))
                    if (std::strcmp(n.attribute("w:id").value(), ref.attribute("w:id").value()) == 0)
                        note = n;
            if (!note) {
                ref.parent().remove_child(ref);
                continue;
            }
            pugi::xml_node copy = dstRoot.append_copy(note);
            // The note and its reference get the same new id, so they stay paired whatever ids the
            // source used.
            copy.attribute("w:id").set_value(++highest);
            ref.attribute("w:id").set_value(highest);
            // Bookmarks, comments and paragraph ids inside the note are handled as in the body.
            prepareBlocks(copy);
            m_notes.push_back({copy, srcPart, dstPart});
        }
        if (srcXml)
            declareNamespaces(dstRoot, srcXml->document_element(), dstRoot);
    }

    // ---- styles -----------------------------------------------------------

    static pugi::xml_node styleById(pugi::xml_node styles, const QString &id)
    {
        // A linear search by styleId that returns an empty node when no style has the id.
        const QByteArray key = id.toUtf8();
        for (pugi::xml_node s : styles.children("w:style"))
            if (key == s.attribute("w:styleId").value())
                return s;
        return {};
    }

    void importStyles()
    {
        const QString srcPart = m_sp.related(m_srcMain, QStringLiteral("styles"));
        // With no source styles part nothing is mapped, and remap leaves the style references as
        // they are.
        if (srcPart.isEmpty())
            return;
        const pugi::xml_node src = m_sp.xml(srcPart)->document_element();
        QString dstPart = m_dp.related(m_dstMain, QStringLiteral("styles"));
        if (dstPart.isEmpty()) {
            dstPart = m_dp.freePartName(QStringLiteral("word/styles.xml"));
            m_dp.putXmlPart(dstPart, "w:styles", QString::fromLatin1(kStylesType));
            m_dp.addRelationship(m_dstMain, QLatin1String(kRelBase) + QLatin1String("styles"),
                                 Package::relativeTarget(m_dstMain, dstPart));
        }
        pugi::xml_node dst = m_dp.editXml(dstPart)->document_element();

        QStringList queue;
        auto want = [&](pugi::xml_node root) {
            forEachElement(root, [&](pugi::xml_node n) {
                if (is(n, "w:pStyle") || is(n, "w:rStyle") || is(n, "w:tblStyle"))
                    queue << xml::val(n);
            });
        };
        // The queue starts with the styles that the blocks and note copies name directly. Linked
        // styles are added as copies are made.
        want(m_scratch.document_element());
        for (const NoteCopy &n : m_notes)
            want(n.node);

        std::vector<pugi::xml_node> copied;
        while (!queue.isEmpty()) {
            const QString id = queue.takeFirst();
            if (m_styles.contains(id))
                continue;
            const pugi::xml_node style = styleById(src, id);
            // An id the source does not define maps to itself, so the reference is left unchanged.
            if (!style) {
                m_styles.insert(id, id);
                continue;
            }
            const QString name = xml::str(style.child("w:name").attribute("w:val").value());
            const QByteArray type = style.attribute("w:type").value();
            pugi::xml_node same;
            // A target style of the same type whose name matches, ignoring case, wins (the last
            // such if several). The source style is then not copied, and references go to the
            // target's id. Styles without a name never match.
            for (pugi::xml_node s : dst.children("w:style"))
                if (!name.isEmpty() && type == s.attribute("w:type").value()
                    && name.compare(xml::str(s.child("w:name").attribute("w:val").value()), Qt::CaseInsensitive) == 0)
                    same = s;
            if (same) {
                m_styles.insert(id, xml::str(same.attribute("w:styleId").value()));
                continue;
            }
            QString newId = id;
            // A clashing id gets a numeric suffix: "Quote" becomes "Quote_2", or "Quote_3" when
            // that is taken too.
            for (int i = 2; styleById(dst, newId); ++i)
                newId = id + QLatin1Char('_') + QString::number(i);
            m_styles.insert(id, newId);
            pugi::xml_node copy = dst.append_copy(style);
            copy.attribute("w:styleId").set_value(newId.toUtf8().constData());
            // A copied style never becomes a default in the target.
            copy.remove_attribute("w:default");
            copied.push_back(copy);
            // The styles a copy is based on, followed by or linked to are queued, so the whole
            // chain comes along.
            for (const char *link : {"w:basedOn", "w:next", "w:link"})
                if (pugi::xml_node l = copy.child(link))
                    queue << xml::val(l);
        }
        // Links are rewritten only after the queue is empty, when every linked id has its mapping;
        // unknown ids keep their value.
        for (pugi::xml_node c : copied) {
            for (const char *link : {"w:basedOn", "w:next", "w:link"})
                if (pugi::xml_node l = c.child(link))
                    l.attribute("w:val").set_value(m_styles.value(xml::val(l), xml::val(l)).toUtf8().constData());
            // Kept for importNumbering, which scans these copies for lists and remaps them.
            m_copiedStyles.push_back(c);
        }
        if (!copied.empty())
            declareNamespaces(dst, src, dst);
    }

    // ---- numbering ------------------------------------------------------------

    void importNumbering()
    {
        QStringList used;
        auto want = [&](pugi::xml_node root) {
            forEachElement(root, [&](pugi::xml_node n) {
                // numId 0 means no list, so it needs no copy.
                if (is(n, "w:numId") && is(n.parent(), "w:numPr") && xml::val(n) != QLatin1String("0"))
                    used << xml::val(n);
            });
        };
        want(m_scratch.document_element());
        for (const NoteCopy &n : m_notes)
            want(n.node);
        for (pugi::xml_node s : m_copiedStyles)
            want(s);
        used.removeDuplicates();
        if (used.isEmpty())
            return;
        const QString srcPart = m_sp.related(m_srcMain, QStringLiteral("numbering"));
        // With no source numbering part, every list used maps to 0 and its paragraphs lose their
        // numbering.
        if (srcPart.isEmpty()) {
            for (const QString &id : used)
                m_numbers.insert(id, QStringLiteral("0"));
            return;
        }
        const pugi::xml_node src = m_sp.xml(srcPart)->document_element();
        QString dstPart = m_dp.related(m_dstMain, QStringLiteral("numbering"));
        if (dstPart.isEmpty()) {
            dstPart = m_dp.freePartName(QStringLiteral("word/numbering.xml"));
            m_dp.putXmlPart(dstPart, "w:numbering", QString::fromLatin1(kNumberingType));
            m_dp.addRelationship(m_dstMain, QLatin1String(kRelBase) + QLatin1String("numbering"),
                                 Package::relativeTarget(m_dstMain, dstPart));
        }
        pugi::xml_node dst = m_dp.editXml(dstPart)->document_element();
        // Starting at -1 and 0 gives the first copies abstractNumId 0 and numId 1 in an empty
        // numbering part. lastAbstract and lastNum mark where the next copies go.
        int highestAbstract = -1, highestNum = 0;
        pugi::xml_node lastAbstract, lastNum;
        for (pugi::xml_node c : dst.children()) {
            if (is(c, "w:abstractNum")) {
                highestAbstract = std::max(highestAbstract, c.attribute("w:abstractNumId").as_int());
                lastAbstract = c;
            } else if (is(c, "w:num")) {
                highestNum = std::max(highestNum, c.attribute("w:numId").as_int());
                lastNum = c;
            }
        }
        QHash<QString, QString> abstracts;
        for (const QString &id : used) {
            pugi::xml_node num;
            for (pugi::xml_node n : src.children("w:num"))
                if (xml::str(n.attribute("w:numId").value()) == id)
                    num = n;
            const QString absId = num ? xml::val(num.child("w:abstractNumId")) : QString();
            pugi::xml_node abs;
            for (pugi::xml_node a : src.children("w:abstractNum"))
                if (xml::str(a.attribute("w:abstractNumId").value()) == absId)
                    abs = a;
            // A numId without its num or abstractNum in the source maps to 0.
            if (!num || !abs) {
                m_numbers.insert(id, QStringLiteral("0"));
                continue;
            }
            // abstracts maps source abstractNumIds to new ones, so nums that share an abstractNum
            // share one copy.
            if (!abstracts.contains(absId)) {
                // abstractNum elements all come before the num elements.
                pugi::xml_node copy;
                if (lastAbstract)
                    copy = dst.insert_copy_after(abs, lastAbstract);
                else if (pugi::xml_node firstNum = dst.child("w:num"))
                    copy = dst.insert_copy_before(abs, firstNum);
                else
                    copy = dst.append_copy(abs);
                lastAbstract = copy;
                copy.attribute("w:abstractNumId").set_value(++highestAbstract);
                // A list id of its own, so the inserted list is not joined to one of ours.
                if (pugi::xml_node nsid = copy.child("w:nsid"))
                    nsid.attribute("w:val").set_value(QString::number(QRandomGenerator::global()->generate(), 16)
                                                          .rightJustified(8, QLatin1Char('0'))
                                                          .toUpper()
                                                          .toUtf8()
                                                          .constData());
                // Styles were imported first, so paragraph styles named in list levels can be
                // pointed at the target's ids.
                forEachElement(copy, [&](pugi::xml_node n) {
                    if (is(n, "w:pStyle"))
                        n.attribute("w:val").set_value(m_styles.value(xml::val(n), xml::val(n)).toUtf8().constData());
                });
                // Picture bullets are not copied, so level references to them are removed.
                while (pugi::xml_node pic = copy.find_node([](pugi::xml_node n) { return is(n, "w:lvlPicBulletId"); }))
                    pic.parent().remove_child(pic);
                abstracts.insert(absId, QString::number(highestAbstract));
            }
            // A num goes after the last num. When the target has no num yet, it goes after the
            // last abstractNum, which the code has set by now in either case.
            pugi::xml_node copy =
                lastNum ? dst.insert_copy_after(num, lastNum) : dst.insert_copy_after(num, lastAbstract);
            lastNum = copy;
            copy.attribute("w:numId").set_value(++highestNum);
            copy.child("w:abstractNumId").attribute("w:val").set_value(abstracts.value(absId).toUtf8().constData());
            m_numbers.insert(id, QString::number(highestNum));
        }
        // Copied styles may carry list references, which point at the target's lists only now that
        // m_numbers is full.
        for (pugi::xml_node s : m_copiedStyles)
            remap(s);
        declareNamespaces(dst, src, dst);
    }

    // Style and list references in copied XML point at the target's.
    void remap(pugi::xml_node root)
    {
        // Only values found in the maps change; references to target-only styles or lists stay as
        // they are.
        forEachElement(root, [&](pugi::xml_node n) {
            if (is(n, "w:pStyle") || is(n, "w:rStyle") || is(n, "w:tblStyle")) {
                if (m_styles.contains(xml::val(n)))
                    n.attribute("w:val").set_value(m_styles.value(xml::val(n)).toUtf8().constData());
            } else if (is(n, "w:numId") && is(n.parent(), "w:numPr")) {
                if (m_numbers.contains(xml::val(n)))
                    n.attribute("w:val").set_value(m_numbers.value(xml::val(n)).toUtf8().constData());
            }
        });
    }

    // ---- namespaces -------------------------------------------------------------

    static void declareNamespaces(pugi::xml_node copied, pugi::xml_node srcRoot, pugi::xml_node dstRoot)
    {
        // Collects the prefixes of every element and attribute name in the copied subtree.
        // Reserved ones and unprefixed names are removed next.
        QSet<QString> prefixes;
        forEachElement(copied, [&](pugi::xml_node n) {
            prefixes.insert(prefixOf(n.name()));
            for (pugi::xml_attribute a : n.attributes())
                prefixes.insert(prefixOf(a.name()));
        });
        prefixes.remove(QString());
        prefixes.remove(QStringLiteral("xmlns"));
        prefixes.remove(QStringLiteral("xml"));
        for (const QString &p : std::as_const(prefixes)) {
            const QByteArray attr = "xmlns:" + p.toUtf8();
            const char *srcUri = srcRoot.attribute(attr.constData()).value();
            pugi::xml_attribute have = dstRoot.attribute(attr.constData());
            // A prefix the target already binds must have the same URI in the source, or the
            // insertion fails. A prefix the source does not declare on its root is left alone.
            if (have) {
                if (*srcUri && std::strcmp(have.value(), srcUri) != 0)
                    fail(QStringLiteral("插入的文档使用了不兼容的命名空间（%1）").arg(p));
            } else if (*srcUri) {
                dstRoot.append_attribute(attr.constData()) = srcUri;
            }
        }
        // Extensions the source lets readers ignore are ignorable here too.
        const QStringList ignorable =
            xml::str(srcRoot.attribute("mc:Ignorable").value()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QStringList mine =
            xml::str(dstRoot.attribute("mc:Ignorable").value()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool changed = false;
        // Example: the source ignores "w14 w15", the copy uses w14, and the target ignores "w15".
        // The target then ignores "w15 w14". Prefixes the copy does not use are not added.
        for (const QString &p : ignorable)
            if (!mine.contains(p) && prefixes.contains(p)) {
                mine << p;
                changed = true;
            }
        if (changed) {
            // The mc namespace is declared on the target first, as its Ignorable attribute needs
            // it.
            if (!dstRoot.attribute("xmlns:mc"))
                dstRoot.append_attribute("xmlns:mc") = srcRoot.attribute("xmlns:mc").value();
            if (!dstRoot.attribute("mc:Ignorable"))
                dstRoot.append_attribute("mc:Ignorable");
            dstRoot.attribute("mc:Ignorable").set_value(mine.join(QLatin1Char(' ')).toUtf8().constData());
        }
    }

    Document &m_dst;
    const Document &m_src;
    Package &m_dp;
    const Package &m_sp;
    QString m_dstMain, m_srcMain;
    // Holds the adapted blocks until they are inserted into the target.
    pugi::xml_document m_scratch;
    // m_parts maps source part names to target ones. m_styles and m_numbers map source style ids
    // and numIds to target ones; a numId with no list maps to "0".
    QHash<QString, QString> m_parts, m_styles, m_numbers;
    std::vector<pugi::xml_node> m_copiedStyles;
    std::vector<NoteCopy> m_notes;
};

void Document::insertDocument(const QString &bookmark, const Document &other)
{
    // Raised before the import starts, so the version changes even when the import fails part way.
    ++m_blockVersion;
    Importer(*this, other).run(bookmark);
}

} // namespace word
