// SPDX-License-Identifier: MIT
#include "CodePage.h"
#include "FontCatalog.h"
#include "FontDialog.h"
#include "Bitmap.h"
#include "FontSample.h"

#include "TestFonts.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives a TFontDialog through its child widgets, found by object name, and checks the Font it
// yields, the sample it draws and the messages it gives. The fixture makes a new dialog for each
// test. A test usually adjusts Options, limits or Font, calls Populate() to load the widgets from
// them, types or picks as a user would, and then calls accept(). Tests of focus show the dialog
// first, and those of Execute() act from a callback inside its modal loop instead of calling
// Populate(). The parameterised suites derive from this fixture, so its defaults hold for them
// too.
class FontDialogTest : public testing::Test {
protected:
  // The limits count only while fdLimitSize is in Options. Expected texts such as "between 6 and
  // 48 points" rest on these two numbers, so changing them here means changing those as well.
  FontDialogTest() {
    dialog_.Options = {fdEffects, fdForceFontExist, fdLimitSize};
    dialog_.MinFontSize = 6;
    dialog_.MaxFontSize = 48;
  }

  // The object name and the widget type must both match. The search goes through nested children,
  // so moving a field into another group box does not disturb the tests.
  template <typename Widget>
  Widget& Field(const char* name) {
    auto* widget = dialog_.findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return *widget;
  }
  // Selecting the old text first makes the first key replace it. The keys arrive one by one, so
  // the dialog reacts to each prefix on the way: "12" is seen as "1" and then "12". An empty text
  // sends no key and leaves the field as it was.
  void Type(const char* field, const QString& text) {
    auto& edit = Field<QLineEdit>(field);
    edit.selectAll();
    QTest::keyClicks(&edit, text);
  }
  void Pick(const char* list, const QString& text) {
    auto& widget = Field<QListWidget>(list);
    // An exact match is needed because one entry can begin another: "Bold" must not find "Bold
    // Italic".
    const QList<QListWidgetItem*> items = widget.findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << list << ": " << text.toStdString();
    widget.setCurrentItem(items.front());
  }
  void Select(const char* combo, const char* text) {
    auto& widget = Field<QComboBox>(combo);
    const int index = widget.findText(QString::fromLatin1(text));
    ASSERT_GE(index, 0) << combo << ": " << text;
    // Setting the index from code emits currentIndexChanged but not activated, and emits nothing
    // when the entry is already current.
    widget.setCurrentIndex(index);
  }
  [[nodiscard]] QStringList Items(const char* list) {
    QStringList texts;
    auto& widget = Field<QListWidget>(list);
    for (int row = 0; row < widget.count(); ++row) texts += widget.item(row)->text();
    return texts;
  }
  [[nodiscard]] QStringList ComboItems(const char* combo) {
    QStringList texts;
    auto& widget = Field<QComboBox>(combo);
    for (int i = 0; i < widget.count(); ++i) texts += widget.itemText(i);
    return texts;
  }
  // Returns a copy, because the vector the family is found in ends with this call.
  [[nodiscard]] static FontFamilyInfo Family(const std::string& name) {
    const std::vector<FontFamilyInfo> families = FontCatalog::Families();
    if (const FontFamilyInfo* family = FindFamily(families, name)) return *family;
    ADD_FAILURE() << "no family " << name;
    return {};
  }
  [[nodiscard]] int InkInSample() {
    // Handles pending events first, so that a sample refreshed by way of the event loop is up to
    // date before it is counted.
    QCoreApplication::processEvents();
    const QImage& image = Field<FontSample>("SampleView").Image();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ink += image.pixelIndex(x, y);
    return ink;
  }

  TFontDialog dialog_;
};

TEST_F(FontDialogTest, OpensOnTheFaceTheStartupNameResolvesTo) {
  // Nothing is set on Font beforehand, so the expected values follow from the font a new dialog
  // starts with.
  dialog_.Populate();
  EXPECT_EQ(Field<QLineEdit>("FontEdit").text(), "DejaVu Sans");
  ASSERT_NE(Field<QListWidget>("FontList").currentItem(), nullptr);
  EXPECT_EQ(Field<QListWidget>("FontList").currentItem()->text(), "DejaVu Sans");
  EXPECT_EQ(Field<QLineEdit>("SizeEdit").text(), "8");
  EXPECT_EQ(Field<QListWidget>("StyleList").currentItem()->text(), "Regular");
  EXPECT_EQ(Field<QComboBox>("ColourCombo").currentText(), "Black");
  EXPECT_EQ(Field<QComboBox>("ScriptCombo").currentText(), "Western");
  EXPECT_FALSE(Field<QCheckBox>("UnderlineCheck").isChecked());
  EXPECT_FALSE(Field<QCheckBox>("StrikeoutCheck").isChecked());
}

TEST_F(FontDialogTest, OpensOnTheFontsFaceStyleSizeEffectsColourAndScript) {
  dialog_.Font.Name = "Liberation Serif";
  dialog_.Font.SetSize(14);
  dialog_.Font.Style = {fsBold, fsItalic, fsUnderline};
  dialog_.Font.Color = clTeal;
  dialog_.Font.Charset = RUSSIAN_CHARSET;
  // Copied before Populate(), so a change made while loading the widgets would show in the
  // comparison as well as one made by accept().
  const TFont opened = dialog_.Font;
  dialog_.Populate();
  EXPECT_EQ(Field<QLineEdit>("FontEdit").text(), "Liberation Serif");
  EXPECT_EQ(Field<QLineEdit>("SizeEdit").text(), "14");
  EXPECT_EQ(Field<QListWidget>("SizeList").currentItem()->text(), "14");
  EXPECT_EQ(Field<QListWidget>("StyleList").currentItem()->text(), "Bold Italic");
  EXPECT_TRUE(Field<QCheckBox>("UnderlineCheck").isChecked());
  EXPECT_FALSE(Field<QCheckBox>("StrikeoutCheck").isChecked());
  EXPECT_EQ(Field<QComboBox>("ColourCombo").currentText(), "Teal");
  EXPECT_EQ(Field<QComboBox>("ScriptCombo").currentText(), "Cyrillic");

  // Accepting without an edit must be a lossless round trip: each part of the font goes into a
  // widget and comes back equal.
  dialog_.accept();
  EXPECT_EQ(dialog_.result(), QDialog::Accepted);
  EXPECT_EQ(dialog_.Font, opened);
}

TEST_F(FontDialogTest, ChosenFaceStyleSizeEffectsColourAndScriptReachFont) {
  dialog_.Populate();
  // Lower case must still find the face, and Font.Name then takes its spelling from the list and
  // not from the keys.
  Type("FontEdit", "liberation mono");
  Pick("StyleList", "Bold Italic");
  Type("SizeEdit", "12");
  Field<QCheckBox>("StrikeoutCheck").setChecked(true);
  Field<QCheckBox>("UnderlineCheck").setChecked(true);
  Select("ColourCombo", "Red");
  Select("ScriptCombo", "Cyrillic");
  dialog_.accept();

  ASSERT_EQ(dialog_.result(), QDialog::Accepted);
  EXPECT_EQ(dialog_.Font.Name, "Liberation Mono");  // the catalogue's spelling
  // 12 points at 96 pixels per inch are 12 * 96 / 72 = 16 pixels. The minus sign marks a character
  // height, as against a cell height, in the Windows convention.
  EXPECT_EQ(dialog_.Font.Height, -16);
  EXPECT_EQ(dialog_.Font.Style, (TFontStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut}));
  EXPECT_EQ(dialog_.Font.Color, clRed);
  EXPECT_EQ(dialog_.Font.Charset, RUSSIAN_CHARSET);
}

TEST_F(FontDialogTest, OffersTheColoursAndScriptsOfTheFace) {
  dialog_.Populate();
  QStringList colours;
  for (const NamedColor& named : StandardColors()) colours += QString::fromLatin1(named.Name);
  EXPECT_EQ(ComboItems("ColourCombo"), colours);
  EXPECT_EQ(colours.size(), 16);

  Pick("FontList", "DejaVu Sans");
  QStringList scripts;
  // The expected scripts come from the catalogue, so the test follows the installed font. Just the
  // first entry and the presence of Greek are pinned below.
  for (TFontCharset charset : Family("DejaVu Sans").Charsets) scripts += QString::fromLatin1(FindCharset(charset)->ScriptName);
  EXPECT_EQ(ComboItems("ScriptCombo"), scripts);
  EXPECT_EQ(ComboItems("ScriptCombo").front(), "Western");
  EXPECT_TRUE(ComboItems("ScriptCombo").contains("Greek"));
}

TEST_F(FontDialogTest, EffectsAreHiddenWithoutTheirOptionAndLeaveFontsEffectsAlone) {
  dialog_.Options.Exclude(fdEffects);
  dialog_.Font.Style = {fsUnderline};
  dialog_.Font.Color = clBlue;
  dialog_.Populate();
  // isHidden() tells whether the group itself was hidden. isVisible() would be false here in
  // either case, since the dialog is not shown.
  EXPECT_TRUE(Field<QGroupBox>("EffectsGroup").isHidden());
  // A hidden box can still be changed from code. Clearing it shows that accept() ignores the
  // hidden controls: the underline must survive.
  Field<QCheckBox>("UnderlineCheck").setChecked(false);
  dialog_.accept();
  EXPECT_EQ(dialog_.Font.Style, TFontStyles{fsUnderline});
  EXPECT_EQ(dialog_.Font.Color, clBlue);
}

TEST_F(FontDialogTest, ScalableFaceListsTheStandardSizesWithinTheLimits) {
  dialog_.Populate();
  Pick("FontList", "DejaVu Sans");
  // Both limits are inclusive: 6 and 48 are listed themselves.
  EXPECT_EQ(Items("SizeList"), (QStringList{"6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24",
                                            "26", "28", "36", "48"}));
  // New limits are followed by another Populate() before the list is read again. With 10 and 24
  // the list loses 6 to 9 at one end and 26 to 48 at the other.
  dialog_.MinFontSize = 10;
  dialog_.MaxFontSize = 24;
  dialog_.Populate();
  Pick("FontList", "DejaVu Sans");
  EXPECT_EQ(Items("SizeList"), (QStringList{"10", "11", "12", "14", "16", "18", "20", "22", "24"}));
}

TEST_F(FontDialogTest, BitmapFaceListsItsStrikesAndEachGivesItsExactPixelHeight) {
  const FontFamilyInfo terminus = Family("Terminus");
  ASSERT_FALSE(terminus.Scalable);
  ASSERT_GE(terminus.StrikePixelSizes.size(), 2u);
  dialog_.Populate();
  Type("FontEdit", "Terminus");
  QStringList points;
  // A strike of 16 pixels is listed as 16 * 72 / 96 = 12 points. One of 14 pixels comes to 10.5
  // and is listed as 11.
  for (int pixels : terminus.StrikePixelSizes) points += QString::number(MulDiv(pixels, 72, 96));
  EXPECT_EQ(Items("SizeList"), points);

  // The points shown cannot give the height back: 11 points would be 14.67 pixels, so a 14-pixel
  // strike would turn into 15. The height must therefore come from the strike itself.
  for (int pixels : terminus.StrikePixelSizes) {
    Type("FontEdit", "Terminus");
    // Chosen by row and not by text, as two strikes may round to the same number of points. The
    // list keeps the order of StrikePixelSizes, which makes a strike's position its row.
    Field<QListWidget>("SizeList").setCurrentRow(static_cast<int>(
        std::find(terminus.StrikePixelSizes.begin(), terminus.StrikePixelSizes.end(), pixels) -
        terminus.StrikePixelSizes.begin()));
    dialog_.accept();
    EXPECT_EQ(dialog_.Font.Name, "Terminus");
    EXPECT_EQ(dialog_.Font.Height, -pixels) << MulDiv(pixels, 72, 96) << " points";
  }
}

TEST_F(FontDialogTest, SampleShowsOnlyWhatTheCaptureCountsAsInk) {
  dialog_.resize(dialog_.sizeHint());
  dialog_.show();
  dialog_.Populate();
  // InkInSample() relies on this format: with more bits per pixel its sum would no longer be a
  // count.
  EXPECT_EQ(Field<FontSample>("SampleView").Image().format(), QImage::Format_Mono);
  EXPECT_GT(InkInSample(), 0);
  Select("ColourCombo", "Red");
  // Only pure black counts as ink, so red text must leave the sample empty instead of being drawn
  // in red.
  EXPECT_EQ(InkInSample(), 0);
  Select("ColourCombo", "Black");
  const int regular = InkInSample();
  // The regular count was taken in the same face and size, so the extra pixels can come only from
  // the heavier style.
  Pick("StyleList", "Bold");
  EXPECT_GT(InkInSample(), regular);
}

TEST_F(FontDialogTest, ChosenScriptSurvivesTypingAFaceThatHasIt) {
  // Typing "DejaVu Sans" passes through "DejaVu Math TeX Gyre" on its way;
  // a script the one has and the other lacks must come back.
  const FontFamilyInfo sans = Family("DejaVu Sans"), math = Family("DejaVu Math TeX Gyre");
  // Finds the first script that DejaVu Sans has and the math face lacks. It is looked up and not
  // named, so the test holds for whichever script that is.
  const auto lacking = std::find_if(sans.Charsets.begin(), sans.Charsets.end(), [&math](TFontCharset charset) {
    return std::find(math.Charsets.begin(), math.Charsets.end(), charset) == math.Charsets.end();
  });
  // Without such a script the iterator would be the end and must not be read in the next line.
  ASSERT_NE(lacking, sans.Charsets.end());
  const QString script = QString::fromLatin1(FindCharset(*lacking)->ScriptName);

  dialog_.Font.Name = "Liberation Serif";
  dialog_.Populate();
  // Select() also asserts that Liberation Serif offers the script, without which it could not be
  // chosen at the start.
  Select("ScriptCombo", FindCharset(*lacking)->ScriptName);
  // "Dej" fits both DejaVu faces. The list moves to the math one, which has to fall back to
  // Western because it lacks the script.
  Type("FontEdit", "Dej");
  EXPECT_EQ(Field<QListWidget>("FontList").currentItem()->text(), "DejaVu Math TeX Gyre");
  EXPECT_EQ(Field<QComboBox>("ScriptCombo").currentText(), "Western");
  // Sent without Type(), which would select "Dej" and replace it. These keys continue the text to
  // "DejaVu Sans".
  QTest::keyClicks(&Field<QLineEdit>("FontEdit"), "aVu Sans");
  EXPECT_EQ(Field<QComboBox>("ScriptCombo").currentText(), script);
  dialog_.accept();
  ASSERT_EQ(dialog_.result(), QDialog::Accepted);
  EXPECT_EQ(dialog_.Font.Name, "DejaVu Sans");
  EXPECT_EQ(dialog_.Font.Charset, *lacking);
}

TEST_F(FontDialogTest, StyleBoxTakesFocusByClickAndTabAndTypingChoosesAStyle) {
  dialog_.show();
  dialog_.Populate();
  // Tab, clicks and shortcuts move the focus reliably only in an active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
  auto& edit = Field<QLineEdit>("StyleEdit");
  EXPECT_FALSE(edit.isReadOnly());
  Field<QListWidget>("FontList").setFocus();
  QTest::keyClick(&Field<QListWidget>("FontList"), Qt::Key_Tab);
  EXPECT_EQ(dialog_.focusWidget(), &edit);
  // Moves the focus away again, so that the click has to bring it back and cannot pass on what Tab
  // did.
  Field<QLineEdit>("SizeEdit").setFocus();
  QTest::mouseClick(&edit, Qt::LeftButton);
  EXPECT_EQ(dialog_.focusWidget(), &edit);

  // A prefix in lower case is enough: "bold" alone fits two styles, and the "i" settles it for
  // "Bold Italic".
  Type("StyleEdit", "bold i");
  EXPECT_EQ(Field<QListWidget>("StyleList").currentItem()->text(), "Bold Italic");
  // Completes the entry to "bold italic" without selecting it anew, so accept() sees a whole style
  // name.
  QTest::keyClicks(&edit, "talic");
  dialog_.accept();
  ASSERT_EQ(dialog_.result(), QDialog::Accepted);
  EXPECT_EQ(dialog_.Font.Style, (TFontStyles{fsBold, fsItalic}));
}

TEST_F(FontDialogTest, MnemonicsFocusTheFaceStyleAndSizeFields) {
  dialog_.show();
  dialog_.Populate();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
  // Only the first entry spells out std::pair; the list's type is deduced from it and the other
  // braces convert to it. When Alt+F comes the focus is in SizeEdit, so FontEdit must gain it and
  // cannot merely have kept it.
  for (const auto& [key, field] : {std::pair{Qt::Key_Y, "StyleEdit"}, {Qt::Key_S, "SizeEdit"}, {Qt::Key_F, "FontEdit"}}) {
    QTest::keyClick(&dialog_, key, Qt::AltModifier);
    EXPECT_EQ(dialog_.focusWidget(), &Field<QLineEdit>(field)) << field;
  }
}

TEST_F(FontDialogTest, WithoutLimitsAnySizeFromOnePointIsTaken) {
  dialog_.Options.Exclude(fdLimitSize);
  dialog_.show();
  dialog_.Populate();
  Type("SizeEdit", "0");
  // Must exist before accept(), which would otherwise wait in the modal message box with nobody to
  // close it.
  MessageBoxPilot messages;
  dialog_.accept();
  // The upper bound is where the pixel height still fits an int: 1610612735 * 96 / 72 is
  // 2147483646.67, which rounds to 2147483647. One point more would give 2147483648.
  EXPECT_EQ(messages.Texts(), QStringList{"Size must be between 1 and 1610612735 points."});
  // The dialog stays usable after a refusal. 72 lies above the fixture's MaxFontSize of 48, which
  // no longer applies without fdLimitSize.
  Type("SizeEdit", "72");
  dialog_.accept();
  ASSERT_EQ(dialog_.result(), QDialog::Accepted);
  EXPECT_EQ(dialog_.Font.Size(), 72);
}

TEST_F(FontDialogTest, StyleThatIsNotListedIsRefused) {
  dialog_.show();
  dialog_.Populate();
  Type("StyleEdit", "Heavy");
  MessageBoxPilot messages;
  dialog_.accept();
  EXPECT_EQ(messages.Texts(), QStringList{"There is no style with that name.\nChoose a style from the list of styles."});
  // A refusal must not close the dialog, and the focus returns to the field at fault so the entry
  // can be corrected at once.
  EXPECT_NE(dialog_.result(), QDialog::Accepted);
  EXPECT_EQ(dialog_.focusWidget(), &Field<QLineEdit>("StyleEdit"));
}

// What the sample area shows instead of a sample, for entries OK would
// refuse and for a font the capture would draw without ink.
struct SampleNotice {
  // Becomes part of the test's name, where GoogleTest takes only letters, digits and underscores,
  // and must be unique in its suite.
  const char* Name;
  const char* Face;
  const char* Size;
  const char* Colour;
  const char* Notice;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Failures then show the case's name instead of the raw bytes of the struct.
void PrintTo(const SampleNotice& value, std::ostream* out) { *out << value.Name; }

// Uses WithParamInterface because the fixture already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class SampleNoticeTest : public FontDialogTest, public testing::WithParamInterface<SampleNotice> {};

TEST_P(SampleNoticeTest, ShowsOnlyTheReason) {
  dialog_.resize(dialog_.sizeHint());
  dialog_.show();
  dialog_.Populate();
  Type("FontEdit", QString::fromLatin1(GetParam().Face));
  Type("SizeEdit", QString::fromLatin1(GetParam().Size));
  Select("ColourCombo", GetParam().Colour);
  const FontSample& sample = Field<FontSample>("SampleView");
  EXPECT_EQ(sample.Notice(), QString::fromLatin1(GetParam().Notice));
  // The notice takes the place of the picture: a null image, not a blank one of the sample's size.
  EXPECT_TRUE(sample.Image().isNull());
  EXPECT_EQ(InkInSample(), 0);
}

// The first three entries are ones OK refuses. The last has a valid face and size, and only its
// colour leaves the sample without ink. 49 is the first size above the fixture's limit of 48.
INSTANTIATE_TEST_SUITE_P(
    Entries, SampleNoticeTest,
    testing::Values(
        SampleNotice{"UnknownFace", "No Such Face", "12", "Black",
                     "There is no font with that name.\nChoose a font from the list of fonts."},
        SampleNotice{"SizeNotWhole", "DejaVu Sans", "12.5", "Black", "Size must be a whole number of points."},
        SampleNotice{"SizeAboveTheLimit", "DejaVu Sans", "49", "Black", "Size must be between 6 and 48 points."},
        SampleNotice{"ColourWithoutInk", "DejaVu Sans", "12", "Red",
                     "Only pure black is ink: in this colour every glyph is captured empty."}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FontDialogTest, SampleShowsTheOwnersAnswerAboutTheChosenFont) {
  std::vector<TFont> asked;
  // An empty answer means the owner has no objection; any other text is shown as the notice. The
  // threshold of 30 lies inside the limits of 6 to 48, so the dialog has no reason of its own to
  // object.
  dialog_.CheckFont = [&asked](const TFont& font) {
    asked.push_back(font);
    return font.Size() >= 30 ? QStringLiteral("Too big for us.") : QString();
  };
  dialog_.show();
  dialog_.Populate();
  Type("FontEdit", "Liberation Mono");
  Type("SizeEdit", "30");
  ASSERT_FALSE(asked.empty());
  // The callback may be asked many times while the keys arrive, so only the last question is about
  // the finished entry.
  EXPECT_EQ(asked.back().Name, "Liberation Mono");
  EXPECT_EQ(asked.back().Size(), 30);
  EXPECT_EQ(Field<FontSample>("SampleView").Notice(), "Too big for us.");
  EXPECT_TRUE(Field<FontSample>("SampleView").Image().isNull());
  // Going back to a size the owner takes must clear the notice and bring the picture back.
  Type("SizeEdit", "12");
  EXPECT_EQ(Field<FontSample>("SampleView").Notice(), "");
  EXPECT_GT(InkInSample(), 0);
}

TEST_F(FontDialogTest, LargeSampleIsWholeAndScrolls) {
  dialog_.show();  // at its designed size
  dialog_.Populate();
  Type("FontEdit", "DejaVu Sans");
  Type("SizeEdit", "36");
  QCoreApplication::processEvents();
  auto& sample = Field<FontSample>("SampleView");
  // This bitmap is used only to measure text, so one pixel is enough. Its canvas gives the size
  // the sample is expected to have in the same face and at the same 36 points.
  TBitmap surface;
  surface.SetWidth(1);
  surface.SetHeight(1);
  surface.Canvas().Font.Name = "DejaVu Sans";
  surface.Canvas().Font.SetSize(36);
  const TSize extent = surface.Canvas().TextExtent("AaBbYyZz");
  EXPECT_EQ(sample.Image().size(), QSize(extent.cx, extent.cy));
  // Guards the checks that follow: if the text fitted the viewport there would be nothing to
  // scroll and they would prove nothing.
  ASSERT_GT(extent.cx, sample.viewport()->width());
  EXPECT_GE(sample.horizontalScrollBar()->maximum(), extent.cx - sample.viewport()->width());
  // The rightmost letter is there, not cut off.
  int inkInLastColumns = 0;
  for (int y = 0; y < sample.Image().height(); ++y)
    for (int x = extent.cx * 7 / 8; x < extent.cx; ++x) inkInLastColumns += sample.Image().pixelIndex(x, y);
  EXPECT_GT(inkInLastColumns, 0);
}

TEST(FontDialogPlacementTest, OpensCentredOnItsOwner) {
  QWidget owner;
  owner.setGeometry(300, 200, 400, 300);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  TFontDialog dialog(&owner);
  QRect frame;
  // Set up before Execute(), which blocks until the dialog closes. The callback reads the frame
  // while the window is up and then rejects it, which lets Execute() return.
  WhenModal<TFontDialog> look([&frame](TFontDialog& shown) {
    frame = shown.frameGeometry();
    shown.reject();
  });
  (void)dialog.Execute();
  // Without this a callback that never ran would leave an empty rectangle to be compared.
  ASSERT_TRUE(look.Done());
  const QPoint offset = frame.center() - owner.frameGeometry().center();
  // The centres are whole pixels, so each may be rounded. A total of two pixels over both axes
  // allows for that.
  EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
}

// One entry that accept() must refuse, the limits in force at the time, and the message and focus
// expected in answer.
struct Refusal {
  const char* Name;
  const char* Face;
  const char* Size;
  int Min, Max;
  const char* Message;
  const char* Field;  // where the focus goes back
};
void PrintTo(const Refusal& value, std::ostream* out) { *out << value.Name; }

class FontDialogRefusalTest : public FontDialogTest, public testing::WithParamInterface<Refusal> {};

TEST_P(FontDialogRefusalTest, RefusesWithAMessageAndStaysOpen) {
  const Refusal& refusal = GetParam();
  // Replaces the fixture's limits before Populate(), so the dialog is loaded with those of the
  // case.
  dialog_.MinFontSize = refusal.Min;
  dialog_.MaxFontSize = refusal.Max;
  const TFont before = dialog_.Font;
  dialog_.show();
  dialog_.Populate();
  Type("FontEdit", QString::fromLatin1(refusal.Face));
  Type("SizeEdit", QString::fromLatin1(refusal.Size));
  MessageBoxPilot messages;
  dialog_.accept();
  EXPECT_EQ(messages.Texts(), QStringList{QString::fromLatin1(refusal.Message)});
  EXPECT_TRUE(dialog_.isVisible());
  EXPECT_NE(dialog_.result(), QDialog::Accepted);
  // A refused entry must leave no trace in Font, not even the parts that were valid, such as the
  // face beside a bad size.
  EXPECT_EQ(dialog_.Font, before);
  EXPECT_EQ(dialog_.focusWidget(), &Field<QLineEdit>(refusal.Field));
}

// A whole number out of range gets the message about the limits, even when negative or 24 digits
// long; "twelve" and "12.5" get the one about whole numbers. The size 22 would pass under the
// fixture's 6 to 48, so that case shows that the limits set by the test are both applied and
// quoted.
INSTANTIATE_TEST_SUITE_P(
    Inputs, FontDialogRefusalTest,
    testing::Values(
        Refusal{"UnknownFace", "No Such Face", "12", 6, 48,
                "There is no font with that name.\nChoose a font from the list of fonts.", "FontEdit"},
        Refusal{"SizeAboveTheLimit", "DejaVu Sans", "49", 6, 48, "Size must be between 6 and 48 points.", "SizeEdit"},
        Refusal{"SizeBelowTheLimit", "DejaVu Sans", "5", 6, 48, "Size must be between 6 and 48 points.", "SizeEdit"},
        Refusal{"LimitsInTheMessage", "DejaVu Sans", "22", 8, 20, "Size must be between 8 and 20 points.", "SizeEdit"},
        Refusal{"SizeZero", "DejaVu Sans", "0", 6, 48, "Size must be between 6 and 48 points.", "SizeEdit"},
        Refusal{"SizeNegative", "DejaVu Sans", "-12", 6, 48, "Size must be between 6 and 48 points.", "SizeEdit"},
        Refusal{"SizeTooLongForAnyNumberType", "DejaVu Sans", "123456789012345678901234", 6, 48,
                "Size must be between 6 and 48 points.", "SizeEdit"},
        Refusal{"SizeNotANumber", "DejaVu Sans", "twelve", 6, 48, "Size must be a whole number of points.", "SizeEdit"},
        Refusal{"SizeNotWhole", "DejaVu Sans", "12.5", 6, 48, "Size must be a whole number of points.", "SizeEdit"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FontDialogTest, WithoutForceFontExistATypedNameIsTaken) {
  dialog_.Options.Exclude(fdForceFontExist);
  dialog_.Populate();
  // The same name is refused in the suite above while fdForceFontExist is set; only the option
  // differs.
  Type("FontEdit", "No Such Face");
  dialog_.accept();
  ASSERT_EQ(dialog_.result(), QDialog::Accepted);
  EXPECT_EQ(dialog_.Font.Name, "No Such Face");
}

TEST_F(FontDialogTest, ExecuteReturnsFalseAndKeepsFontWhenCancelled) {
  const TFont before = dialog_.Font;
  WhenModal<TFontDialog> cancel([](TFontDialog& shown) {
    auto* edit = shown.findChild<QLineEdit*>(QStringLiteral("SizeEdit"));
    edit->selectAll();
    // 20 is a valid size, so only the cancelling can keep it out of Font.
    QTest::keyClicks(edit, "20");
    shown.reject();
  });
  EXPECT_FALSE(dialog_.Execute());
  EXPECT_TRUE(cancel.Done());
  EXPECT_EQ(dialog_.Font, before);
}

TEST_F(FontDialogTest, ExecuteReturnsTrueWithTheChoiceWhenConfirmed) {
  WhenModal<TFontDialog> confirm([](TFontDialog& shown) {
    auto* edit = shown.findChild<QLineEdit*>(QStringLiteral("SizeEdit"));
    edit->selectAll();
    QTest::keyClicks(edit, "20");
    // Return goes to the dialog itself, so it has to reach OK as the default button.
    QTest::keyClick(&shown, Qt::Key_Return);
  });
  EXPECT_TRUE(dialog_.Execute());
  EXPECT_TRUE(confirm.Done());
  // Nothing was typed as a face: accepting writes the face the opening name resolved to.
  EXPECT_EQ(dialog_.Font.Name, "DejaVu Sans");
  EXPECT_EQ(dialog_.Font.Size(), 20);
}

}  // namespace
