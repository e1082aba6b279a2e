#pragma once
// The proof grids: w_provpatent (intellectual-property proofs, t_zl_patent,
// kinds 3 and 4, at least 23 rows numbered by cq_id) and w_provappunit (the
// proof catalogue: application units on t_fj_appunit, at least 24 rows
// numbered by yy_id; under kind 2 the one-row catalogue of t_fj_catalog,
// without the add button). Their open replaces the frame's: they keep their
// definition's rectangle and show no column prompts.

#include "zorvan/sections/sectionframe.h"

class QAbstractButton;
class QLabel;
class uo_datawindow_table;

namespace sections {

class ProofGrid : public SectionPage
{
    Q_OBJECT
public:
    QLabel *p_1 = nullptr, *st_heading = nullptr, *p_xmbook = nullptr;
    uo_datawindow_table *dw_work = nullptr;
    QAbstractButton *cb_zladd = nullptr, *cb_zldelete = nullptr;

    void cb_zladd_clicked();
    void cb_zldelete_clicked();

protected:
    struct Kind
    {
        QString heading;
        int height; // of dw_work, in layout units
    };
    ProofGrid();
    void build();
    void onOpen() override;
    // The page's values under the award kind; a null heading keeps the layout's.
    Kind kindLayout() const;
    // Whether the kind's proof catalogue is one row per project.
    static bool oneRowCatalogue();
    virtual QString table() const = 0;
    virtual QString stem() const = 0;
    // What a retrieve leaves: rows filled up and numbered, the one-row form's
    // first row, or the rows as retrieved.
    enum class Fill { Numbered, OneRow, AsRetrieved };
    virtual Fill fill() const = 0;
    // The number column (empty: none) and the rows a retrieve fills up to.
    virtual QString numberColumn() const = 0;
    virtual int rows() const = 0;

    void numberRows();
};

} // namespace sections

class w_provpatent : public sections::ProofGrid
{
    Q_OBJECT
public:
    w_provpatent();

protected:
    QString table() const override;
    QString stem() const override;
    Fill fill() const override;
    QString numberColumn() const override;
    int rows() const override;
};

class w_provappunit : public sections::ProofGrid
{
    Q_OBJECT
public:
    w_provappunit();

protected:
    void onOpen() override;
    QString table() const override;
    QString stem() const override;
    Fill fill() const override;
    QString numberColumn() const override;
    int rows() const override;
};
