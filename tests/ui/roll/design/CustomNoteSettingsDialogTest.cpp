/*
 * Drives the card that names and colours one row of the roll, first on its own and then through
 * the roll that opens it. A bare card is painted into an image, and its controls are pressed at
 * the rectangles getHits() gives after that paint. On the roll, a right press on a key opens the
 * card, and Apply carries its result into the row settings, the colours of the row's notes and the
 * table handed to the host. The card leaves asynchronously after an apply, so the message loop has
 * to run before it is gone.
 */
#include "ui/roll/design/CustomNoteSettingsDialog.h"
#include "support/GlyphAudit.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/design/PianoRollEditorNoteSettings.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollHeaderChrome.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"

#include <cmath>

using namespace velmora::ui;

namespace
{

/** A processor stand-in that keeps the row table the roll hands it. */
struct RowTableHost : StubRollHost
{
    std::map<int, ScrivetCustomNote> rows;
    // Tells an empty table that was handed over from no hand-over at all, since rows is empty in
    // both cases.
    int copies = 0;
    void setCustomNoteSettings (const std::map<int, ScrivetCustomNote>& table) override
    {
        rows = table;
        ++copies;
    }
};

// The position is in the component's own coordinates and serves as both the current and the
// mouse-down position, so the event reads as a single press without a drag.
juce::MouseEvent noteSettingsPressAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, 1, false);
}

// Dispatches messages for 30 ms, long enough for calls already queued to run before the test looks
// at their effect.
void settleAsyncCalls() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

/** The card painted at a display scale into an image of its size times the scale; the glyphs it drew. */
std::unique_ptr<testsupport::GlyphRecorder> paintNoteSettingsCard (CustomNoteSettingsDialog& card, float scale,
                                                                   juce::Image& image)
{
    // Sized in physical pixels: a card of 300 by 260 at scale 2 needs 600 by 520. A new image is
    // made on each call, so nothing from an earlier paint can satisfy a pixel check.
    image = juce::Image (juce::Image::ARGB, (int) std::lround (card.getWidth() * scale),
                         (int) std::lround (card.getHeight() * scale), true);
    auto recorder = std::make_unique<testsupport::GlyphRecorder> (image);
    // The context draws through the recorder and only refers to it. Returning moves the pointer,
    // not the recorder itself, so the context can still end after the return value is taken.
    juce::Graphics g (*recorder);
    g.addTransform (juce::AffineTransform::scale (scale));
    // Paints child components as well as the card; false keeps the component's own alpha in
    // effect.
    card.paintEntireComponent (g, false);
    return recorder;
}

class CustomNoteSettingsDialogTest : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        roll.setRollHost (&host);
    }

    void TearDown() override
    {
        // The card goes first, while the roll and its host are still there, and the loop then runs
        // whatever the release has queued. The base teardown comes last because the steps above it
        // still use the roll.
        releaseChildAsync (roll, roll.getToolWindows().customNoteSettingsDialog);
        settleAsyncCalls();
        // The host is a member of this fixture and is destroyed before the base class's members,
        // so the roll must let go of its pointer here.
        roll.setRollHost (nullptr);
        KnownViewFixture::TearDown();
    }

    int addNoteAt (int pitch, double start)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = 1.0;
        const int id = store.addNote (n);
        // The note was added to the store directly; the roll works on its own copy, which has to
        // be brought up to date before a test acts on the row.
        roll.getWorkingCopy().syncNotesFromStore();
        return id;
    }

    /** A right press on the piano key of a row, through the roll's own mouse handler. */
    CustomNoteSettingsDialog* rightPressKey (int pitch)
    {
        // Aims at the middle of the key, half the key width across and half a row down, so
        // rounding at a row's edge cannot pick the neighbour. The result is null if no card
        // opened, and the tool windows keep ownership.
        const auto& view = roll.getViewport();
        const juce::Point<float> p { view.getKeyWidth() * 0.5f,
                                     view.noteNumberToY (pitch) + view.getRowHeight() * 0.5f };
        testsupport::treeMouseDown (
            roll, noteSettingsPressAt (roll, p, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
        return roll.getToolWindows().customNoteSettingsDialog.get();
    }

    // Sends only the press, straight to the card, because its controls act on mouse down. The
    // rectangle must come from the card's current layout, so tests paint again after a size
    // change.
    static void click (CustomNoteSettingsDialog& card, juce::Rectangle<float> r)
    {
        card.mouseDown (
            noteSettingsPressAt (card, r.getCentre(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    }

    const std::map<int, RowSetting>& rows() { return roll.getPaintPass().getHeaderChrome().getRowSettings(); }

    RowTableHost host;
};

//==============================================================================
TEST_F (CustomNoteSettingsDialogTest, TheCardPaintsItsRowsAtScaleOneAndTwo)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        CustomNoteSettingsDialog card (64, "E4", "Snare", true, 0xff3b82f6);
        card.setSize (CustomNoteSettingsDialog::customNoteSettingsWidth,
                      CustomNoteSettingsDialog::customNoteSettingsHeight (true));
        EXPECT_EQ (card.getHeight(), 260);

        juce::Image image;
        auto glyphs = paintNoteSettingsCard (card, scale, image);

        for (const char* text : { "Note Settings", "E4  (MIDI 64)", "Custom Name", "Auto Color ON", "Color", "Clear",
                                  "Cancel", "Apply", "Snare" })
            EXPECT_TRUE (glyphs->wrote (text)) << text << " at " << scale;

        // The twelve swatches in their palette order; the chosen one is the second
        const auto& swatches = card.getHits().swatches;
        // Stops the test here on a wrong count, as the loop and the checks below index both the
        // swatches and the palette.
        ASSERT_EQ (swatches.size(), 12u);

        for (size_t i = 0; i < swatches.size(); ++i)
        {
            // Samples four units inside the swatch, clear of its edge. The offset is added before
            // scaling, so at scale 2 a swatch at x = 20 is read at pixel 48.
            const auto corner = (swatches[i].getTopLeft() + juce::Point<float> (4.0f, 4.0f)) * scale;
            EXPECT_EQ (image.getPixelAt ((int) corner.x, (int) corner.y).getARGB(),
                       CustomNoteSettingsDialog::autoColourPalette[i])
                << i << " at " << scale;
        }

        EXPECT_EQ (swatches[6].getY(), swatches[0].getY() + 24.0f) << "a second row of six";
        EXPECT_FLOAT_EQ (card.getHits().apply.getRight(), card.getHits().cancel.getX() - 6.0f);
        EXPECT_FLOAT_EQ (card.getHits().cancel.getBottom(), 260.0f - 14.0f);

        // Without Auto Color the card is shorter and shows no colours
        CustomNoteSettingsDialog plain (61, "C#4", {}, false, 0xff3b82f6);
        plain.setSize (300, CustomNoteSettingsDialog::customNoteSettingsHeight (false));
        auto plainGlyphs = paintNoteSettingsCard (plain, scale, image);
        EXPECT_TRUE (plainGlyphs->wrote ("Auto Color"));
        // The same spot where the taller card showed its third swatch; the image now holds the
        // plain card, so that colour must be missing there.
        const auto swatchPlace = (swatches[2].getTopLeft() + juce::Point<float> (4.0f, 4.0f)) * scale;
        EXPECT_NE (image.getPixelAt ((int) swatchPlace.x, (int) swatchPlace.y).getARGB(),
                   CustomNoteSettingsDialog::autoColourPalette[2]);
        EXPECT_TRUE (plain.getHits().swatches.empty());
        EXPECT_EQ (plain.getColour(), CustomNoteSettingsDialog::defaultColour)
            << "a colour is kept only with Auto Color";
    }
}

TEST_F (CustomNoteSettingsDialogTest, TheCardReportsApplyClearAndCancelAndResizesWithItsToggle)
{
    CustomNoteSettingsDialog card (40, "E2", {}, false, 0xff123456);
    card.setSize (300, 190);
    juce::Image image;
    paintNoteSettingsCard (card, 1.0f, image);

    std::vector<CustomNoteSettingsDialog::Result> results;
    std::vector<bool> toggles;
    int cancels = 0;

    // Without callbacks the buttons do nothing, and the toggle still flips
    click (card, card.getHits().apply);
    click (card, card.getHits().toggle);
    EXPECT_TRUE (card.isAutoColourOn());
    // The second flip puts Auto Color back to off, which the first reported result and the later
    // single toggle both depend on.
    click (card, card.getHits().toggle);

    card.onApply = [&] (const CustomNoteSettingsDialog::Result& r) { results.push_back (r); };
    card.onCancel = [&] { ++cancels; };
    card.onAutoColourChanged = [&] (bool on) { toggles.push_back (on); };

    // A name of spaces only counts as blank: it is trimmed before it is reported.
    card.getNameField().setText ("   ", juce::dontSendNotification);
    click (card, card.getHits().apply);
    ASSERT_EQ (results.size(), 1u);
    EXPECT_TRUE (results[0].name.isEmpty());
    EXPECT_FALSE (results[0].autoColour);

    click (card, card.getHits().toggle);
    // Only one entry, as the two earlier flips came before the callback was set.
    EXPECT_EQ (toggles, std::vector<bool> { true });
    // A card on its own reports the toggle but has no roll to resize it, so the test gives it the
    // taller size and paints again to get the swatches.
    card.setSize (300, CustomNoteSettingsDialog::customNoteSettingsHeight (true));
    paintNoteSettingsCard (card, 1.0f, image);
    ASSERT_EQ (card.getHits().swatches.size(), 12u);
    click (card, card.getHits().swatches[4]);
    EXPECT_EQ (card.getColour(), 0xff8b5cf6);

    card.getNameField().setText ("  Kick ", juce::dontSendNotification);
    click (card, card.getHits().apply);
    ASSERT_EQ (results.size(), 2u);
    EXPECT_EQ (results[1].name, "Kick");
    EXPECT_TRUE (results[1].autoColour);
    EXPECT_EQ (results[1].colour, 0xff8b5cf6);
    EXPECT_FALSE (results[1].clear);

    // Clear ignores what the card holds: the field still says Kick and Auto Color is on with a
    // chosen colour, yet the result has a blank name, Auto Color off and the default colour.
    click (card, card.getHits().clear);
    ASSERT_EQ (results.size(), 3u);
    EXPECT_TRUE (results[2].clear);
    EXPECT_FALSE (results[2].autoColour);
    EXPECT_EQ (results[2].colour, CustomNoteSettingsDialog::defaultColour);
    EXPECT_TRUE (results[2].name.isEmpty());

    click (card, card.getHits().cancel);
    EXPECT_EQ (cancels, 1);

    // A press beside every control changes nothing
    card.mouseDown (
        noteSettingsPressAt (card, { 250.0f, 20.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)));
    EXPECT_EQ (results.size(), 3u);
    EXPECT_EQ (cancels, 1);
}

TEST_F (CustomNoteSettingsDialogTest, ARightPressOnAKeyOpensTheRowsCardBesideTheKeys)
{
    roll.getPaintPass().getHeaderChrome().getRowSettings()[64] = { "Snare", true, 0xffef4444 };
    auto* card = rightPressKey (64);
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getMidiNote(), 64);
    EXPECT_EQ (card->getParentComponent(), &roll);
    EXPECT_EQ (card->getX(), roll.getViewport().getKeyWidth() + 4);
    EXPECT_EQ (card->getWidth(), 300);
    EXPECT_EQ (card->getHeight(), 260);
    EXPECT_EQ (card->getNameField().getText(), "Snare");
    EXPECT_TRUE (card->isAutoColourOn());
    EXPECT_EQ (card->getColour(), 0xffef4444u);
    EXPECT_GE (card->getY(), (int) roll.getViewport().getNoteArea().getY());
    EXPECT_LE (card->getBottom(), roll.getHeight() - 4);

    // Another key replaces it; a high key keeps the card below the header
    auto* other = rightPressKey (72);
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->getMidiNote(), 72);
    // Row 72 has no entry, so its card starts without Auto Color and at the shorter height.
    EXPECT_EQ (other->getHeight(), 190);
    EXPECT_EQ (other->getY(), (int) roll.getViewport().getNoteArea().getY());
    // The old pointer is only compared with the roll's children, never dereferenced, since the
    // card it named may already be deleted.
    EXPECT_EQ (roll.getIndexOfChildComponent (card), -1);

    // Its toggle grows it in place, kept inside the roll
    juce::Image image;
    paintNoteSettingsCard (*other, 1.0f, image);
    const int x = other->getX();
    click (*other, other->getHits().toggle);
    EXPECT_EQ (other->getHeight(), 260);
    EXPECT_EQ (other->getX(), x);
}

TEST_F (CustomNoteSettingsDialogTest, AutoColorRecoloursTheRowsNotesInOneUndoStepAndNamesTheKey)
{
    // Two notes share the row, to show that one apply covers both; the third, a semitone up, must
    // stay as it is.
    const int a = addNoteAt (64, 0.0), b = addNoteAt (64, 2.0), elsewhere = addNoteAt (65, 0.0);
    const auto colourBefore = velmora::model::NoteEdits::findNote (store, a)->colourTop;

    auto* card = rightPressKey (64);
    ASSERT_NE (card, nullptr);
    juce::Image image;
    paintNoteSettingsCard (*card, 1.0f, image);
    card->getNameField().setText ("Snare", juce::dontSendNotification);
    click (*card, card->getHits().toggle);
    card->setSize (300, 260);
    paintNoteSettingsCard (*card, 1.0f, image);
    click (*card, card->getHits().swatches[2]);

    // Later checks compare with this count rather than with zero, because adding the notes may
    // have left steps of its own.
    const int undoBefore = store.getNumUndoStates();
    click (*card, card->getHits().apply);

    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1) << "one undo step for the whole row";
    for (const int id : { a, b })
    {
        const auto note = velmora::model::NoteEdits::findNote (store, id);
        EXPECT_EQ (note->colourTop, 0xffef4444u);
        EXPECT_EQ (note->colourBottom, 0xffef4444u);
        EXPECT_TRUE (note->customColours);
    }
    EXPECT_FALSE (velmora::model::NoteEdits::findNote (store, elsewhere)->customColours);

    EXPECT_EQ (rows().at (64), (RowSetting { "Snare", true, 0xffef4444 }));
    EXPECT_EQ (roll.getServices().getRowLabel (64), "Snare");
    // The host receives the same entry the roll keeps, and nothing for other rows.
    ASSERT_EQ (host.rows.size(), 1u);
    EXPECT_EQ (host.rows.at (64), (ScrivetCustomNote { "Snare", true, 0xffef4444u }));

    // The card goes once the apply has returned
    EXPECT_NE (roll.getToolWindows().customNoteSettingsDialog, nullptr);
    settleAsyncCalls();
    EXPECT_EQ (roll.getToolWindows().customNoteSettingsDialog, nullptr);

    // Applying the same colour again leaves no undo step
    applyCustomNoteSettings (roll, 64, { "Snare", true, 0xffef4444, false });
    EXPECT_EQ (store.getNumUndoStates(), undoBefore + 1);

    // One undo brings both notes' colours back
    store.undo();
    EXPECT_EQ (velmora::model::NoteEdits::findNote (store, a)->colourTop, colourBefore);
    EXPECT_FALSE (velmora::model::NoteEdits::findNote (store, b)->customColours);
}

TEST_F (CustomNoteSettingsDialogTest, AnAutoColorRowShowsADotOfItsColourOnItsKey)
{
    roll.getPaintPass().getHeaderChrome().getRowSettings()[64] = { "Snare", true, 0xffef4444 };
    // Has a colour stored but Auto Color off, so the dot must depend on the flag and not on the
    // colour alone.
    roll.getPaintPass().getHeaderChrome().getRowSettings()[62] = { "Named", false, 0xff3b82f6 };

    for (const float scale : { 1.0f, 2.0f })
    {
        juce::Image image (juce::Image::ARGB, (int) std::lround (roll.getWidth() * scale),
                           (int) std::lround (roll.getHeight() * scale), true);
        {
            // The inner scope ends the graphics context before the pixels are read.
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            testsupport::paintTree (roll, g);
        }

        const auto& view = roll.getViewport();
        const auto dotCentre = [&] (int pitch)
        {
            // The dot's centre is 5.5 units left of the keys' right edge and 4.5 below the row's
            // top; both are scaled only when the pixel is picked.
            const juce::Point<float> p { (float) view.getKeyWidth() - 8.0f + 2.5f, view.noteNumberToY (pitch) + 4.5f };
            return image.getPixelAt ((int) (p.x * scale), (int) (p.y * scale));
        };

        EXPECT_EQ (dotCentre (64).getARGB(), 0xffef4444u) << scale;
        EXPECT_NE (dotCentre (62).getARGB(), 0xff3b82f6u) << "a row without Auto Color has no dot";
        EXPECT_NE (dotCentre (65).getARGB(), 0xffef4444u) << "nor a row without an entry";
    }
}

TEST_F (CustomNoteSettingsDialogTest, ABlankNameWithoutColourOrClearRemovesTheRowAndRecoloursNothing)
{
    // Gives the row a note, so that an unwanted recolouring would show in its colours and in the
    // undo count.
    const int a = addNoteAt (50, 0.0);
    roll.getPaintPass().getHeaderChrome().getRowSettings()[50] = { "Tom", false, 0xff22c55e };
    const int undoBefore = store.getNumUndoStates();

    applyCustomNoteSettings (roll, 50, { "", false, 0xff3b82f6, false });
    EXPECT_EQ (rows().count (50), 0u);
    EXPECT_TRUE (host.rows.empty());
    // The empty table was really sent: the removal reaches the host as well.
    EXPECT_EQ (host.copies, 1);

    // Puts the entry back with Auto Color on, so the clear has both a name and a colour to remove.
    roll.getPaintPass().getHeaderChrome().getRowSettings()[50] = { "Tom", true, 0xff3b82f6 };
    applyCustomNoteSettings (roll, 50, { "", false, CustomNoteSettingsDialog::defaultColour, true });
    EXPECT_EQ (rows().count (50), 0u);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
    EXPECT_FALSE (velmora::model::NoteEdits::findNote (store, a)->customColours);
    // Without an entry the label falls back to the note name from the key scale.
    EXPECT_EQ (roll.getServices().getRowLabel (50), roll.getKeyScale().noteName (50));
}

} // namespace
