// Recolouring every line, text, computed field and column of a DataWindow.

#include "support/fakecontrol.h"
#include "support/fixture.h"

#include "platform/core/runtime.h"
#include "platform/datawindow/datastore.h"
#include "pubqeld/services/recolour.h"

namespace {
// One column a with colour 5 and a label, plus a line, a compute, a rectangle with colour 9 and a
// bitmap. Recolouring must reach the column, its label text (a_t), the compute and the line's pen,
// and must leave the rectangle and the bitmap as they are.
const char *kDef = R"json({
  "name": "d_colours",
  "columns": [ { "name": "a", "type": "char(4)", "color": 5, "label": { "text": "A" } } ],
  "objects": [
    { "name": "l_1", "type": "line" },
    { "name": "c_1", "type": "compute", "expression": "1" },
    { "name": "r_1", "type": "rectangle", "color": 9 },
    { "name": "p_1", "type": "bitmap" }
  ]
})json";
} // namespace

class Recolour : public TessalyTest
{};

TEST_F(Recolour, ChangesLinesTextsComputesAndColumnsOnly)
{
    dw::DataStore ds;
    ASSERT_EQ(ds.setDefinition(dw::Definition::fromJson(kDef)), 1);
    // The expected description of red is "255", so dw::rgb puts red in the low byte of the colour
    // value.
    const qint64 red = dw::rgb(255, 0, 0);
    uf_chdscolor(&ds, red);
    EXPECT_EQ(ds.describe(QStringLiteral("a.color")), QStringLiteral("255"));
    EXPECT_EQ(ds.describe(QStringLiteral("a_t.color")), QStringLiteral("255"));
    EXPECT_EQ(ds.describe(QStringLiteral("c_1.color")), QStringLiteral("255"));
    EXPECT_EQ(ds.describe(QStringLiteral("l_1.pen.color")), QStringLiteral("255"));
    // A line describes its plain color as "!", so for a line only pen.color takes the new colour.
    EXPECT_EQ(ds.describe(QStringLiteral("l_1.color")), QStringLiteral("!"));
    EXPECT_EQ(ds.describe(QStringLiteral("r_1.color")), QStringLiteral("9"));
    // The bitmap had no colour and still reports 0; the rectangle above kept its own 9.
    EXPECT_EQ(ds.describe(QStringLiteral("p_1.color")), QStringLiteral("0"));
}

TEST_F(Recolour, WorksThroughAControlAndOnAStoreWithoutObject)
{
    FakeControl control;
    ASSERT_EQ(control.store.setDefinition(dw::Definition::fromJson(kDef)), 1);
    uf_chdwcolor(&control, 7);
    // column(1) is the first and only column, a, so the colour passed through the control reaches
    // the store it wraps.
    EXPECT_EQ(control.store.column(1).color(), 7);
    dw::DataStore empty;
    uf_chdscolor(&empty, 7); // nothing to change, no error
    // A null store is not ignored like an empty one: it raises the runtime's RuntimeError.
    EXPECT_THROW(uf_chdscolor(nullptr, 7), RuntimeError);
}
