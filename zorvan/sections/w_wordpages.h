#pragma once
// The pages whose text lives in a Word document of the project: the detailed
// content (w_studycont, kinds 2-4), the award-specific book (w_specbook,
// kinds 1, 5, 6) and the comparison document (w_studycomp). Each shows fixed
// explanations, a DataWindow with one empty row and the button pb_wordedit,
// which hands the current project's document to the word processor.
//
// The click opens the document only when the file exists and the current
// base-information row has a GUID; otherwise it does nothing and says nothing.
// A document the Word engine refuses is never handed over: the wrapper's box
// gives the reason.

#include "zorvan/sections/sectionframe.h"

class QLabel;
class QPlainTextEdit;
class QToolButton;

namespace sections {

class WordPage : public SectionPage
{
    Q_OBJECT
public:
    dw::DataWindow *dw_work = nullptr;
    QToolButton *pb_wordedit = nullptr;

    // The clicked event of pb_wordedit.
    void pb_wordedit_clicked();

protected:
    WordPage() = default;
    // A fixed text of the layout.
    QPlainTextEdit *makeText(const char *name, const QString &text);
    void makeEditButton();
    void finish(QLabel *book, QLabel *picture, QLabel *heading);
    // The document's name prefix ("NR", "ZG", "GJ", "CX", "BJ"); null: none.
    virtual QString documentPrefix() const = 0;
    void layoutPage() override;

    QList<QPlainTextEdit *> m_texts;
    QLabel *m_caption = nullptr;
};

} // namespace sections

class w_studycont : public sections::WordPage
{
    Q_OBJECT
public:
    w_studycont();
    QLabel *p_xmbook, *p_xm2, *st_xm2;
    QPlainTextEdit *mle_3, *mle_11, *mle_13, *mle_12, *mle_14, *mle_15;
    QLabel *st_1;
    QPlainTextEdit *mle_4;

protected:
    void onOpen() override;
    QString documentPrefix() const override;
};

class w_specbook : public sections::WordPage
{
    Q_OBJECT
public:
    w_specbook();
    QLabel *p_xmbook, *p_xm2, *st_heading;
    QPlainTextEdit *mle_13, *mle_3, *mle_14, *mle_15, *mle_11;
    QLabel *st_1;
    QPlainTextEdit *mle_1, *mle_12, *mle_4;

protected:
    void onOpen() override;
    QString documentPrefix() const override;
};

class w_studycomp : public sections::WordPage
{
    Q_OBJECT
public:
    w_studycomp();
    QLabel *p_xmbook, *p_xm2, *st_xm2;
    QPlainTextEdit *mle_13, *mle_3, *mle_14, *mle_15, *mle_11;
    QLabel *st_1;
    QPlainTextEdit *mle_1, *mle_12, *mle_4, *mle_2;

protected:
    void onOpen() override;
    QString documentPrefix() const override;
};
