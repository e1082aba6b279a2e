#pragma once
// Documents the benchmarks share: the project document of about 30 pages
// (10 headed sections, 40 numbered items, 240 paragraphs of Chinese text and
// 10 JPEG pictures of 640 x 480, 1.6 MB).

#include "platform/word/docxbuilder.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

namespace benchdocs {

inline QByteArray photo(int w, int h, int seed)
{
    // Noise so that the picture does not compress to nothing, like a photo.
    QImage img(w, h, QImage::Format_RGB32);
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

inline const QString kLine = QStringLiteral("本项目针对关键技术难题开展系统研究，提出了新的理论方法和工程实现方案，取得显著成效。");

inline bool writeProjectDocument(const QString &path)
{
    using namespace docx;
    Builder project;
    project.styles = basicStyles();
    project.numbering = decimalList(0, 1);
    for (int i = 0; i < 10; ++i) {
        project.parts << Part{QStringLiteral("word/media/image%1.jpeg").arg(i + 1), photo(640, 480, i), QString()};
        project.rels << Rel{QStringLiteral("rIdImg%1").arg(i), kRel + QStringLiteral("image"),
                            QStringLiteral("media/image%1.jpeg").arg(i + 1)};
    }
    project.defaults << QStringLiteral("<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>");
    for (int section = 0; section < 10; ++section) {
        project.body += p(QStringLiteral("第%1部分").arg(section + 1), QStringLiteral("<w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>"));
        for (int i = 0; i < 4; ++i)
            project.body += listItem(kLine, 1);
        for (int i = 0; i < 24; ++i)
            project.body += p(kLine + kLine + kLine);
        project.body += picture(QStringLiteral("rIdImg%1").arg(section), section + 1, 4000000, 3000000);
    }
    return project.write(path);
}

} // namespace benchdocs
