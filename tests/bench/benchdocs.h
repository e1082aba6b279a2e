/*
 * Builds the shared benchmark inputs. The project document comes from the docx Builder: its body,
 * image parts, relationships and content-type defaults are all filled before a single write. The
 * zip baseline copies every entry of an archive, one by one, through libzip. Pictures are seeded
 * noise encoded as JPEG, so each run yields the same bytes.
 */
#pragma once
// Documents the benchmarks share: the project document of about 30 pages
// (10 headed sections, 40 numbered items, 240 paragraphs of Chinese text and
// 10 JPEG pictures of 640 x 480, 1.6 MB).

#include "platform/word/docxbuilder.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include <vector>
#include <zip.h>

namespace benchdocs {

inline QByteArray photo(int w, int h, int seed)
{
    // Noise so that the picture does not compress to nothing, like a photo.
    QImage img(w, h, QImage::Format_RGB32);
    // Seeding with the picture index keeps each picture repeatable yet distinct. Red is noise,
    // while green and blue ramp across and down; for example, x = 320 of 640 gives green 127.
    QRandomGenerator rng{quint32(seed)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(int(rng.bounded(256)), (x * 255) / w, (y * 255) / h));
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 85);
    return out;
}

inline const QString kLine =
    QStringLiteral("本项目针对关键技术难题开展系统研究，提出了新的理论方法和工程实现方案，取得显著成效。");

inline bool writeProjectDocument(const QString &path)
{
    using namespace docx;
    Builder project;
    project.styles = basicStyles();
    project.numbering = decimalList(0, 1);
    for (int i = 0; i < 10; ++i) {
        // Part names count from 1 and relationship ids from 0, so rIdImg0 points at
        // media/image1.jpeg, the picture of section 1.
        project.parts << Part{QStringLiteral("word/media/image%1.jpeg").arg(i + 1), photo(640, 480, i), QString()};
        project.rels << Rel{QStringLiteral("rIdImg%1").arg(i), kRel + QStringLiteral("image"),
                            QStringLiteral("media/image%1.jpeg").arg(i + 1)};
    }
    project.defaults << QStringLiteral("<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>");
    for (int section = 0; section < 10; ++section) {
        project.body += p(QStringLiteral("第%1部分").arg(section + 1),
                          QStringLiteral("<w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>"));
        for (int i = 0; i < 4; ++i)
            project.body += listItem(kLine, 1);
        for (int i = 0; i < 24; ++i)
            project.body += p(kLine + kLine + kLine);
        // The extent of 4000000 by 3000000 keeps the 4:3 shape of the 640 x 480 picture. The id
        // matches the relationship added for this section above.
        project.body += picture(QStringLiteral("rIdImg%1").arg(section), section + 1, 4000000, 3000000);
    }
    return project.write(path);
}

// The floor of a save: every entry inflated and deflated again into a new zip.
inline void unzipRezip(const QString &in, const QString &out)
{
    int err = 0;
    zip_t *src = zip_open(in.toUtf8().constData(), ZIP_RDONLY, &err);
    zip_t *dst = zip_open(out.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    // A source from zip_source_buffer with freep 0 neither copies nor frees its bytes, and it is
    // read only at zip_close. Each entry's data therefore stays in held until then.
    std::vector<QByteArray> held;
    const zip_int64_t n = zip_get_num_entries(src, 0);
    held.reserve(size_t(n));
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_index(src, zip_uint64_t(i), 0, &st);
        zip_file_t *f = zip_fopen_index(src, zip_uint64_t(i), 0);
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        zip_fread(f, data.data(), st.size);
        zip_fclose(f);
        held.push_back(data);
        zip_file_add(dst, st.name, zip_source_buffer(dst, held.back().constData(), zip_uint64_t(held.back().size()), 0),
                     ZIP_FL_ENC_UTF_8);
    }
    zip_close(dst);
    // The source was opened read-only, so it is closed without writing anything.
    zip_discard(src);
}

} // namespace benchdocs
