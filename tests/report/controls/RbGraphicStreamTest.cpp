// The shapes, pictures and rich-text controls in a stored report: every published value read
// back into a fresh report equals the one written, and a control at its defaults stores none of
// its own values.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BitmapGraphic.h"
#include "controls/RbDBImage.h"
#include "controls/RbImage.h"
#include "controls/RbRichText.h"
#include "controls/RbShape.h"
#include "ReportFixture.h"
#include "Reader.h"
#include "Streams.h"
#include "TypeInfo.h"
#include "Writer.h"

namespace {

using Values = std::map<std::string, std::string>;

// Every stored value of the object through the property registry, nested objects as
// "Pen.Color"; with onlyChanged, only values that differ from their declared defaults.
void Collect(const TPersistent& object, const std::string& prefix, bool onlyChanged, Values& out) {
  for (const TPropInfo* p : object.ClassInfo().Properties()) {
    // Leaves out events, values that cannot be read and values the object itself says are not
    // stored.
    if (p->Kind == tkMethod || !p->HasGetter() || !p->IsStored(object)) continue;
    const std::string name = prefix + p->Name;
    if (p->Kind == tkClass) {
      const TPersistent* held = p->GetObject(object);
      // A reference to another component is recorded by name and not followed. Names can match
      // between two reports where pointers cannot, and the walk stays within this object. A null
      // reference adds no entry.
      if (const auto* component = dynamic_cast<const TComponent*>(held))
        out[name] = component->Name();
      else if (held)
        Collect(*held, name + ".", onlyChanged, out);
      continue;
    }
    // Comes after the nested objects, which therefore need no setter of their own; a plain value
    // without one could not be read back.
    if (!p->HasSetter() || (onlyChanged && p->IsDefault(object))) continue;
    switch (p->Kind) {
      case tkFloat:
        // Written with six decimals, so a RoundFactor of 0.5 becomes "0.500000".
        out[name] = std::to_string(p->GetFloat(object));
        break;
      case tkString:
        out[name] = p->GetString(object);
        break;
      case tkVariant:
        // Records only whether the variant is past its first alternative, not what it holds.
        out[name] = p->GetVariant(object).index() == 0 ? "" : "set";
        break;
      default:
        // Whole numbers, booleans, enumerations, sets and colours all compare by their ordinal.
        out[name] = std::to_string(p->GetOrdinal(object));
    }
  }
}

// Values at their defaults are included, so comparing two of these maps also shows a value that
// wrongly changed on reading.
Values AllValues(const TPersistent& object) {
  Values v;
  Collect(object, "", false, v);
  return v;
}

// Tells whether a test really moved a value: a name missing from this map is still at its default.
Values ChangedValues(const TPersistent& object) {
  Values v;
  Collect(object, "", true, v);
  return v;
}

std::unique_ptr<TGraphic> Bitmap(int w, int h, TColor color) {
  auto graphic = std::make_unique<TBitmapGraphic>();
  // The size comes first, since the fill needs pixels to cover.
  graphic->Bitmap().SetSize(w, h);
  graphic->Bitmap().Canvas().Brush.Color = color;
  graphic->Bitmap().Canvas().FillRect({0, 0, w, h});
  return graphic;
}

class GraphicStreamTest : public rbtest::ReportFixture {
public:
  template <class C>
  C* Add(const std::string& name) {
    auto* control = new C(form.get());
    control->SetName(name);
    control->SetParent(band);
    return control;
  }
  void SetUp() override {
    ReportFixture::SetUp();
    band = Band(rbTitle, "Title", 300);
  }
  // Set for each test in SetUp; Add places every control on it.
  TRbBand* band = nullptr;
};

// The values here and in SetBrush must all differ from the declared defaults, because the
// round-trip test checks each name in kPenBrush for that.
void SetPen(TRbPenData& pen) {
  pen.SetColor(clRed);
  pen.SetMode(pmXor);
  pen.SetStyle(psDash);
  pen.SetWidth(3);
}
void SetBrush(TRbBrushData& brush) {
  brush.SetColor(clNavy);
  brush.SetStyle(bsCross);
}

struct ControlCase {
  const char* name;
  std::vector<std::string> own;  // the control's own values, all set away from their defaults
};

// Spelled as Collect builds them, the holder's name, a dot and the value's name. Must stay above
// kCases, which copies it during start-up.
const std::vector<std::string> kPenBrush{"Pen.Color", "Pen.Mode",    "Pen.Style",
                                         "Pen.Width", "Brush.Color", "Brush.Style"};

// Takes the first list by value, so it can be extended and returned without touching the caller's.
std::vector<std::string> With(std::vector<std::string> names, const std::vector<std::string>& more) {
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

// The names must equal those given to Add, and the order must match the control list in the
// defaults test, which pairs the two by index.
const std::vector<ControlCase> kCases{
    {"Shape", With({"Shape", "RoundFactor", "VertAdjust"}, kPenBrush)},
    {"Rule", With({"VertAdjust"}, kPenBrush)},
    {"PdfShape", With({"ShapeType", "VertAdjust"}, kPenBrush)},
    {"Picture", {"AutoSize", "Center", "Stretch", "Visible"}},
    {"DbPicture", {"DataField", "Center", "Stretch"}},
    {"GrDbPicture", {"DataField", "Center", "Stretch", "ClipImage", "FitMode"}},
    {"Notes", {"AutoStretch", "DataField", "Font.Name", "Font.Height", "Font.Color", "Font.Style"}},
};

TEST_F(GraphicStreamTest, EveryPublishedValueReadsBackIntoAFreshReport) {
  auto* shape = Add<TRbShape>("Shape");
  shape->Shape = rbsRoundRect;
  shape->RoundFactor = 0.5f;
  shape->VertAdjust = 4;
  // Pen and brush are set through their objects here and read through the Pen and Brush members at
  // the end, so both ways must reach the same data.
  SetPen(*shape->PenObject());
  SetBrush(*shape->BrushObject());
  auto* rule = Add<TRbHRule>("Rule");
  rule->VertAdjust = -2;
  SetPen(*rule->PenObject());
  SetBrush(*rule->BrushObject());
  auto* pdf = Add<TRbPDFShape>("PdfShape");
  pdf->ShapeType = rbsCircle;
  pdf->VertAdjust = 7;
  SetPen(*pdf->PenObject());
  SetBrush(*pdf->BrushObject());
  auto* picture = Add<TRbImage>("Picture");
  // The temporary bitmap is destroyed at the end of this statement, so the 12 by 8 size checked
  // later must come from what the picture keeps.
  picture->SetGraphic(Bitmap(12, 8, clGreen).get());
  picture->SetAutoSize(true);
  picture->SetCenter(true);
  picture->SetStretch(true);
  picture->Visible = true;
  auto* db = Add<TRbDBImage>("DbPicture");
  db->DataField = "Photo";
  // Center starts true on the database pictures but false on TRbImage, so the value away from the
  // default is false here and true there.
  db->Center = false;
  db->Stretch = true;
  auto* gr = Add<TRbGrDBImage>("GrDbPicture");
  gr->DataField = "Chart";
  gr->Center = false;
  gr->Stretch = true;
  gr->ClipImage = true;
  gr->FitMode = fmInsideProp;
  auto* notes = Add<TRbDBRichText>("Notes");
  notes->AutoStretch = true;
  notes->DataField = "Notes";
  notes->Font.Name = "DejaVu Serif";
  // The size is stored as Font.Height, the name the case list looks for.
  notes->Font.SetSize(13);
  notes->Font.Color = clMaroon;
  notes->Font.Style = fsBold | fsItalic;

  TMemoryStream stream;
  TWriter(stream).WriteRootComponent(*report);
  TComponent owner;
  auto* read = new TBandReport(&owner);
  // Writing leaves the position at the end of the stream; without the rewind the reader would find
  // nothing.
  stream.SetPosition(0);
  TReader(stream).ReadRootComponent(*read);

  for (const ControlCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto* written = report->FindComponent(c.name);
    // The controls were created with the form as owner, so the report's own list may not have
    // them. In the copy they are looked up on the report that was read.
    if (!written) written = form->FindComponent(c.name);
    auto* copy = read->FindComponent(c.name);
    ASSERT_NE(written, nullptr);
    ASSERT_NE(copy, nullptr);
    // Comparing addresses checks that the reader created the same registered class, not merely one
    // with equal values.
    EXPECT_EQ(&copy->ClassInfo(), &written->ClassInfo());
    const Values changed = ChangedValues(*written);
    // Guards the comparison below: a value left at its default would match in a fresh control even
    // if it had never been stored.
    for (const std::string& name : c.own) EXPECT_EQ(changed.count(name), 1u) << name << " is at its default";
    EXPECT_EQ(AllValues(*copy), AllValues(*written));
  }
  // The members behind the registry, and the picture that travels as binary data.
  auto* shapeCopy = dynamic_cast<TRbShape*>(read->FindComponent("Shape"));
  ASSERT_NE(shapeCopy, nullptr);
  EXPECT_EQ(shapeCopy->Pen.Color, clRed);
  EXPECT_EQ(shapeCopy->Pen.Mode, pmXor);
  EXPECT_EQ(shapeCopy->Pen.Style, psDash);
  EXPECT_EQ(shapeCopy->Pen.Width, 3);
  EXPECT_EQ(shapeCopy->Brush.Color, clNavy);
  EXPECT_EQ(shapeCopy->Brush.Style, bsCross);
  auto* notesCopy = dynamic_cast<TRbDBRichText*>(read->FindComponent("Notes"));
  ASSERT_NE(notesCopy, nullptr);
  EXPECT_EQ(notesCopy->Font, notes->Font);
  auto* pictureCopy = dynamic_cast<TRbImage*>(read->FindComponent("Picture"));
  ASSERT_NE(pictureCopy, nullptr);
  EXPECT_EQ(pictureCopy->Picture().Width(), 12);
  EXPECT_EQ(pictureCopy->Picture().Height(), 8);
}

TEST_F(GraphicStreamTest, AControlAtItsDefaultsStoresNoneOfItsOwnValues) {
  // Listed in the order of kCases, since the loop takes the expected names by the same index.
  std::vector<TRbPrintable*> controls{Add<TRbShape>("Shape"),        Add<TRbHRule>("Rule"),
                                      Add<TRbPDFShape>("PdfShape"),  Add<TRbImage>("Picture"),
                                      Add<TRbDBImage>("DbPicture"),  Add<TRbGrDBImage>("GrDbPicture"),
                                      Add<TRbDBRichText>("Notes")};
  for (std::size_t i = 0; i < controls.size(); ++i) {
    SCOPED_TRACE(kCases[i].name);
    TMemoryStream stream;
    {
      // The inner block ends the writer before the bytes are searched, so nothing it may still
      // hold is missed.
      TWriter writer(stream);
      writer.WriteProperties(*controls[i]);
      // WriteProperties leaves the property list open; this closes it.
      writer.WriteListEnd();
    }
    for (const std::string& name : kCases[i].own) {
      // The rich text's font has no declared defaults: its name, height and colour are always
      // stored, as a label's own font is.
      if (name == "Font.Name" || name == "Font.Height" || name == "Font.Color") continue;
      // Searches the raw bytes for the property's name. The control named "Shape" also has a Shape
      // property, so this works only because the component's own name is not among the properties
      // written.
      EXPECT_EQ(stream.Bytes().find(name), std::string::npos) << name;
    }
  }
}

}  // namespace
