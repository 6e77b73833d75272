#include "ui/tuning/TuningSnapPanel.h"
#include "engine/tuning/UserTunings.h"
#include "model/tuning/TuningLibrary.h"
#include "ui/widgets/SoftwareFrame.h"

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace tuningsnappaneltest
{
namespace
{
// Setters for state the panel reads back store the value and log the call; the other operations
// are merely logged. A case can thus check both the order of calls and the state they leave.
struct FakeHost : TuningSnapPanel::Host
{
    bool snapOn = false;
    // A root mode of 0 is BASS (AUTO) and 1 is SCALE KEY.
    int index = 0, rootMode = 0, edo = 12, stale = 0;
    double refHz = 440.0;
    bool master = false;
    // One entry per call, in the order made; joined by commas it is what the control cases
    // compare.
    juce::StringArray calls;

    bool isTuningSnapOn() const override { return snapOn; }
    // The comma operator stores the value and then logs it, with the flag written as 0 or 1.
    void setTuningSnapOn (bool on) override { snapOn = on, calls.add ("setTuningSnapOn " + juce::String ((int) on)); }
    int getActiveTuningIndex() const override { return index; }
    void setActiveTuningIndex (int i) override { index = i, calls.add ("setActiveTuningIndex " + juce::String (i)); }
    int getTuningRootMode() const override { return rootMode; }
    void setTuningRootMode (int m) override { rootMode = m, calls.add ("setTuningRootMode " + juce::String (m)); }
    int getEdoDivisions() const override { return edo; }
    double getReferencePitchHz() const override { return refHz; }
    bool hasMtsEspMaster() const override { return master; }
    juce::String mtsMasterScaleName() const override { return {}; }
    // The count is whatever a case puts in stale; no notes are looked at.
    int countStaleTunedNotes() override { return stale; }
    void loadActiveTuning() override { calls.add ("loadActiveTuning"); }
    void warnStaleTuning() override { calls.add ("warnStaleTuning"); }
    void rebuildRowLabels() override { calls.add ("rebuildRowLabels"); }
    void resetNotesToGrid() override { calls.add ("resetNotesToGrid"); }
    void setEdoDivisions (int n) override { calls.add ("setEdoDivisions " + juce::String (n)); }
    void showPitchDivisionDialog() override { calls.add ("showPitchDivisionDialog"); }
    void showReferencePitchMenu() override { calls.add ("showReferencePitchMenu"); }
    void importScalaFiles() override { calls.add ("importScalaFiles"); }
    void repaintRoll() override { calls.add ("repaintRoll"); }
};

// Makes the given number of seven-note tunings with a period of 1200 cents. The number in a name
// is padded to three digits, so that sorting by name keeps the order: "User 002" comes before
// "User 010".
std::vector<TuningPreset> userTunings (int count)
{
    std::vector<TuningPreset> users;

    for (int i = 0; i < count; ++i)
    {
        auto t = makeTuningFromScaleCents ("User " + juce::String (i).paddedLeft ('0', 3), "Custom",
                                           { 0.0, 190.0, 390.0, 500.0, 700.0, 890.0, 1090.0 }, 1200.0, true);
        users.push_back (t);
    }

    return users;
}

// The host is declared before the panel because the panel takes a reference to it, and members are
// built in the order of declaration.
class TuningSnapPanelTest : public ::testing::Test
{
protected:
    FakeHost host;
    TuningSnapPanel panel { host };
    // Kept outside the panel and passed to both painting and the wheel, so a step made by one is
    // seen by the other.
    canvaspanel::SharedScroll scroll;
    juce::Image image { juce::Image::ARGB, 900, 700, true };

    void SetUp() override
    {
        // The list is set after opening and not before, as opening reads it from the tunings
        // folder and would replace it.
        panel.open();
        panel.setTuningList (builtInTunings(), userTunings (2));
    }

    // The default pointer lies outside the image, so no control is drawn as hovered.
    void paint (float s = 1.0f, juce::Point<float> pointer = { -100.0f, -100.0f })
    {
        juce::Graphics g (image);
        panel.paint (g, image.getBounds().toFloat(), pointer, s, scroll);
    }

    void press (juce::Rectangle<float> r)
    {
        // The log is cleared first, so that it holds the calls of this press alone. The rectangle
        // comes from an earlier paint.
        host.calls.clear();
        panel.mouseDown (r.getCentre());
    }
};
} // namespace

// Checks the layout at scale 1 on an empty 900 by 700 roll, where the whole panel fits without
// scrolling.
TEST_F (TuningSnapPanelTest, PaintPlacesTheFrameAndStoresEveryControl)
{
    paint();
    const auto& a = panel.getAreas();
    EXPECT_FLOAT_EQ (a.panel.getWidth(), 380.0f);
    EXPECT_FLOAT_EQ (a.panel.getCentreX(), 450.0f);
    // The image was transparent, so a pixel beside the card keeps the backdrop's own half-clear
    // colour.
    EXPECT_EQ (image.getPixelAt (2, 2).getARGB(), 0xcc0a0f1au) << "backdrop";
    EXPECT_FALSE (scroll.panelScrollable);
    EXPECT_EQ (scroll.panelScrollOwner, canvaspanel::tuningSnapScrollOwner);

    for (auto r : { a.snapRow, a.bassAuto, a.scaleKey, a.list, a.reference, a.importButton, a.action, a.close })
    {
        EXPECT_FALSE (r.isEmpty());
        // A control outside the card would be taken for a press that closes the panel.
        EXPECT_TRUE (a.panel.contains (r));
    }

    EXPECT_TRUE (a.mtsRow.isEmpty()) << "no master: the master row can't be pressed";
    // Eight fixed divisions and one for a custom number, which is marked by -1 and not by a count.
    ASSERT_EQ (a.edoChoices.size(), 9u);
    const int values[] = { 12, 17, 19, 22, 24, 31, 41, 53, -1 };

    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ (a.edoChoices[i].second, values[i]);

    EXPECT_FLOAT_EQ (a.edoChoices[8].first.getWidth(), 74.0f);
    EXPECT_FLOAT_EQ (a.edoChoices[8].first.getRight(), a.close.getRight());

    // one row per tuning; the EDO built-ins are left out of the list but keep their index
    const auto builtIns = builtInTunings();
    // The rows run parallel to the tunings list, so a row's position is the tuning's index. A
    // tuning that isn't listed holds its place with an empty rectangle.
    ASSERT_EQ (a.presetRows.size(), builtIns.size() + 2);

    for (size_t i = 0; i < builtIns.size(); ++i)
        if (builtIns[i].category == "EDO")
            EXPECT_TRUE (a.presetRows[i].isEmpty()) << builtIns[i].name;

    // fixed part 296 plus the list's view
    EXPECT_NEAR (a.panel.getHeight(), 296.0f + a.list.getHeight(), 0.01f);
    EXPECT_EQ (panel.getReferenceFieldBounds(), a.reference);
}

// The card hides whatever lies under it, whatever colour the painting before it left set: over a bright striped
// roll and after a translucent colour, every pixel inside the card is the one it has over an empty roll
TEST_F (TuningSnapPanelTest, TheCardIsOpaqueWhateverColourWasSetBefore)
{
    // Clears the shared image, paints an optional roll, sets a last colour and then the panel over
    // it.
    const auto paintOver = [this] (bool stripes, juce::Colour lastColour)
    {
        image.clear (image.getBounds());
        juce::Graphics g (image);

        if (stripes)
            for (int x = 0; x < image.getWidth(); x += 16)
            {
                // Bands 8 pixels wide with gaps of 8, in two colours by turns, so that anything
                // showing through would differ across the card.
                g.setColour (x % 32 == 0 ? juce::Colour (0xffef4444u) : juce::Colour (0xfff59e0bu));
                g.fillRect (x, 0, 8, image.getHeight());
            }

        // Set right before the panel paints, so a fill that relied on the colour left in the
        // context would take this one's transparency.
        g.setColour (lastColour);
        panel.paint (g, image.getBounds().toFloat(), { -100.0f, -100.0f }, 1.0f, scroll);
        // A copy with its own pixels is needed: a juce::Image shares its data when it is assigned,
        // and the next call clears it.
        return image.createCopy();
    };

    const auto reference = paintOver (false, juce::Colours::black);
    // Two pixels are taken off each side, since the card's edges may blend with what lies beside
    // them.
    const auto card = panel.getAreas().panel.toNearestInt().reduced (2);

    for (const auto lastColour :
         { juce::Colours::black, juce::Colours::white.withAlpha (0.3f), juce::Colours::transparentBlack })
    {
        const auto covered = paintOver (true, lastColour);
        int differing = 0;

        for (int y = card.getY(); y < card.getBottom(); ++y)
            for (int x = card.getX(); x < card.getRight(); ++x)
                differing += covered.getPixelAt (x, y) != reference.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << lastColour.toDisplayString (true);
    }
}

// The backdrop is blended into the frame directly where it can: the panel painted that way over a varied roll
// leaves every pixel as the framework's own fill does, for whole and fractional roll edges, the hover repaint's
// clip and a larger scale
TEST_F (TuningSnapPanelTest, TheDirectBackdropLeavesThePixelsOfThePlainFill)
{
    // The roll's edges, the scale and the clip are what may change how the backdrop is filled, so
    // each case varies them.
    struct Case
    {
        juce::Rectangle<float> roll;
        float scale;
        bool hoverClip;
    };

    const Case cases[] = {
        { { 0.0f, 0.0f, 900.0f, 700.0f }, 1.0f, false },  { { 3.0f, 1.0f, 897.0f, 695.0f }, 1.0f, false },
        { { 0.5f, 0.25f, 898.5f, 699.5f }, 1.0f, false }, { { 0.0f, 0.0f, 900.0f, 700.0f }, 1.0f, true },
        { { 1.0f, 2.0f, 899.0f, 697.0f }, 1.5f, false },
    };

    juce::Image roll (juce::Image::ARGB, 900, 700, false);
    // The seed is fixed, so each run has the same roll. The random values include alpha, so
    // blending over half-clear pixels is covered too.
    juce::Random random (5);

    for (int y = 0; y < roll.getHeight(); ++y)
        for (int x = 0; x < roll.getWidth(); ++x)
            roll.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.roll.toString() + " at " + juce::String (c.scale) + (c.hoverClip ? ", hover clip" : ""));
        // Index 0 holds the plain fill and index 1 the direct one.
        juce::Image painted[2];
        {
            // the hover clip of the case's own layout
            auto scratch = roll.createCopy();
            juce::Graphics g (scratch);
            // Paints onto a scratch copy for its layout alone: the hover area asked for next
            // belongs to the latest paint, which has to be of this case's roll and scale.
            panel.paint (g, c.roll, { 450.0f, 300.0f }, c.scale, scroll);
        }
        const auto hoverArea = panel.getHoverRepaintArea();

        for (const bool direct : { false, true })
        {
            auto& image = painted[direct ? 1 : 0];
            image = roll.createCopy();
            // The setting is shared by everything in the program, so it is put back to true after
            // each painting; a later test would otherwise run without direct fills.
            softwareframe::setDirectFillsAllowed (direct);
            juce::Graphics g (image);

            if (c.hoverClip)
                g.reduceClipRegion (hoverArea);

            panel.paint (g, c.roll, { 450.0f, 300.0f }, c.scale, scroll);
            softwareframe::setDirectFillsAllowed (true);
        }

        // Two counts are needed, since two paintings that both left the roll untouched would also
        // be equal. The second asks that over 200000 of the 630000 pixels changed, or over 1000
        // within the hover clip.
        int differing = 0, darkened = 0;

        for (int y = 0; y < roll.getHeight(); ++y)
            for (int x = 0; x < roll.getWidth(); ++x)
            {
                differing += painted[1].getPixelAt (x, y) != painted[0].getPixelAt (x, y) ? 1 : 0;
                darkened += painted[1].getPixelAt (x, y) != roll.getPixelAt (x, y) ? 1 : 0;
            }

        EXPECT_EQ (differing, 0);
        EXPECT_GT (darkened, c.hoverClip ? 1000 : 200000);
    }
}

// A message line or the follow-master mode takes extra height, which the panel has to add and not
// take from its controls.
TEST_F (TuningSnapPanelTest, MismatchAndFollowMasterGrowThePanel)
{
    struct Case
    {
        int edo;
        int index;
        bool snapOn;
        float extra;
    };

    const Case cases[] = {
        { 12, 0, true, 0.0f },
        { 19, 0, true, 22.0f }, // a 12-note tuning on 19-EDO
        { 19, 900000, false, 22.0f }, // no active tuning
        { 12, followMtsEspTuningIndex, true, 36.0f }, // follow-master mode
    };

    for (const auto& c : cases)
    {
        host.edo = c.edo, host.index = c.index, host.snapOn = c.snapOn;
        paint();
        const auto& a = panel.getAreas();
        // The list's view is subtracted because its height may vary too. What remains is the fixed
        // 296 and the extra: a mismatch gives 318 and following the master gives 332.
        EXPECT_NEAR (a.panel.getHeight() - a.list.getHeight(), 296.0f + c.extra, 0.01f) << c.edo << " " << c.index;
    }
}

// These texts come from static functions, so the table needs no painting. Each case gives the
// number of stale notes, the snap switch, the mismatch flag and the grid.
TEST_F (TuningSnapPanelTest, ActionLabelsAndNotesLines)
{
    struct Case
    {
        int n;
        bool snapOn, mismatch;
        int edo;
        const char* label;
        const char* notes;
    };

    // RETUNE needs snap on and a tuning that fits the grid; otherwise the notes can only be RESET.
    // A grid of 12 is written as 12-TET and 19 as 19-EDO, and a count of 1 changes the verbs as
    // well as the noun.
    const Case cases[] = {
        { 0, true, false, 12, "RETUNE NOTES", "" },
        { 1, false, false, 12, "RESET 1 TO 12-TET",
          "1 note is still tuned while snap is off - RESET returns it to 12-TET (undoable)" },
        { 3, false, false, 19, "RESET 3 TO 19-EDO",
          "3 notes are still tuned while snap is off - RESET returns them to the grid (undoable)" },
        { 2, true, true, 19, "RESET 2 TO 19-EDO",
          "2 notes are still tuned; this grid can't RETUNE - RESET returns them to the grid (undoable)" },
        { 1, true, false, 12, "RETUNE 1 NOTE",
          "1 note is tuned to an earlier setting - RETUNE brings it in line (undoable)" },
        { 5, true, false, 12, "RETUNE 5 NOTES",
          "5 notes are tuned to an earlier setting - RETUNE brings them in line (undoable)" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (TuningSnapPanel::actionLabel (c.n, c.snapOn, c.mismatch, c.edo), c.label);
        EXPECT_EQ (TuningSnapPanel::staleNotesText (c.n, c.snapOn, c.mismatch, c.edo, false), c.notes);
    }

    // The last argument says that the master's change made the notes stale, which replaces the
    // usual sentence.
    EXPECT_EQ (
        TuningSnapPanel::staleNotesText (1, true, false, 12, true),
        "The MTS-ESP master changed; 1 note holds its earlier tuning. RETUNE applies the current one (undoable).");
    EXPECT_EQ (edoMismatchMessage (19), "19-EDO grid: load a 19-note scale to tune its rows");
}

TEST_F (TuningSnapPanelTest, PaintShowsTheSwitchAndTheCustomDivision)
{
    for (bool on : { false, true })
    {
        // The host is changed without telling the panel, so the paint that follows has to read the
        // switch anew.
        host.snapOn = on;
        paint();
        const auto row = panel.getAreas().snapRow;
        // The track starts 40 pixels before the row's right edge and 9.5 below its top. The knob's
        // centre is 7.5 from the track's left end when off and 30 - 7.5 = 22.5 when on.
        const juce::Point<float> track (row.getRight() - 40.0f, row.getY() + 9.5f);
        const auto knob =
            on ? track + juce::Point<float> (30.0f - 7.5f, 7.5f) : track + juce::Point<float> (7.5f, 7.5f);
        const auto pixel = image.getPixelAt ((int) knob.x, (int) knob.y);
        const auto expected = on ? juce::Colours::white : juce::Colour (0xff94a3b8u);
        // Red and blue differences are added up and may reach 11; that tells the white knob from
        // the grey one while allowing for blending.
        EXPECT_LT (std::abs (pixel.getRed() - expected.getRed()) + std::abs (pixel.getBlue() - expected.getBlue()), 12)
            << "snap " << on;
    }

    // 12 and 53 have buttons of their own, so the custom one keeps its general name. 43 has none,
    // so the button shows the number.
    EXPECT_EQ (TuningSnapPanel::customDivisionLabel (12), "CUSTOM");
    EXPECT_EQ (TuningSnapPanel::customDivisionLabel (53), "CUSTOM");
    EXPECT_EQ (TuningSnapPanel::customDivisionLabel (43), "43 EDO");
}

// Presses each control at its centre and compares the calls to the host, including their order.
TEST_F (TuningSnapPanelTest, EachControlCallsItsOperations)
{
    paint();
    // A copy of the rectangles from one paint serves all the presses below; nothing is painted in
    // between.
    const auto a = panel.getAreas();
    const int firstUser = (int) builtInTunings().size();

    struct Case
    {
        juce::Rectangle<float> area;
        const char* calls;
    };

    // The order of the cases matters, since the host keeps its state. Snap goes on and then off,
    // so the action button resets and doesn't retune, and the later press on a tuning has to turn
    // snap on again. The last two cases hit nothing and must stay silent.
    const Case cases[] = {
        { a.scaleKey, "setTuningRootMode 1,warnStaleTuning,repaintRoll" },
        { a.bassAuto, "setTuningRootMode 0,warnStaleTuning,repaintRoll" },
        { a.snapRow, "setTuningSnapOn 1,loadActiveTuning,warnStaleTuning,rebuildRowLabels,repaintRoll" },
        { a.snapRow, "setTuningSnapOn 0,warnStaleTuning,rebuildRowLabels,repaintRoll" },
        { a.importButton, "importScalaFiles" },
        { a.action, "resetNotesToGrid" },
        { a.reference, "showReferencePitchMenu" },
        { a.edoChoices[2].first, "setEdoDivisions 19,repaintRoll" },
        { a.edoChoices[8].first, "showPitchDivisionDialog,repaintRoll" },
        { a.presetRows[1],
          "setActiveTuningIndex 1,setTuningSnapOn 1,loadActiveTuning,rebuildRowLabels,warnStaleTuning,repaintRoll" },
        { { a.list.getX() + 10.0f, a.list.getY() + 4.0f + 22.0f + 8.0f, 10.0f, 10.0f },
          "" }, // no master: no row to press
        { a.list.withHeight (2.0f).translated (0.0f, a.list.getHeight() + 3.0f), "" }, // a gap inside
    };

    for (const auto& c : cases)
    {
        press (c.area);
        EXPECT_EQ (host.calls.joinIntoString (","), c.calls);
        // A press inside the card that meets no control mustn't close the panel either.
        EXPECT_TRUE (panel.isOpen());
    }

    EXPECT_EQ (firstUser, numBuiltInTunings);
    EXPECT_TRUE (panel.wantsPointingHand (a.snapRow.getCentre()));
    EXPECT_FALSE (panel.wantsPointingHand (a.reference.getCentre()));

    // After closing, the panel is opened, given its list and painted again, because the press
    // outside needs a fresh layout to be judged by.
    press (a.close);
    EXPECT_FALSE (panel.isOpen());
    panel.open();
    panel.setTuningList (builtInTunings(), userTunings (2));
    paint();
    press ({ 2.0f, 2.0f, 1.0f, 1.0f });
    EXPECT_FALSE (panel.isOpen()) << "a press outside closes";
}

TEST_F (TuningSnapPanelTest, MasterRowFollowsTheMaster)
{
    host.master = true;
    paint();
    // Without a master this rectangle is empty and the press below would hit nothing.
    ASSERT_FALSE (panel.getAreas().mtsRow.isEmpty());
    press (panel.getAreas().mtsRow);
    // Following the master is stored as a special index in place of a list position, and choosing
    // it turns snap on like any other tuning.
    EXPECT_EQ (host.index, followMtsEspTuningIndex);
    EXPECT_TRUE (host.snapOn);
}

TEST_F (TuningSnapPanelTest, LongListsScrollByWheel)
{
    // With 202 or more entries possible only in the list, the card keeps a bounded view of them
    // and still fits the roll, so the panel itself doesn't scroll.
    panel.setTuningList (builtInTunings(), userTunings (200));
    paint();
    const auto list = panel.getAreas().list;
    EXPECT_FALSE (scroll.panelScrollable);
    panel.mouseWheel (list.getCentre(), -1.0f, scroll);
    // One wheel step is 60 pixels; a negative delta moves down. The step of +2 after it would lead
    // to -60 and is held at 0.
    EXPECT_FLOAT_EQ (panel.getTuningListScroll(), 60.0f);
    panel.mouseWheel (list.getCentre(), 2.0f, scroll);
    EXPECT_FLOAT_EQ (panel.getTuningListScroll(), 0.0f) << "not below 0";

    // a roll too short for the panel: it starts at 10 and scrolls outside the list
    image = juce::Image (juce::Image::ARGB, 900, 300, true);
    paint();
    // On a roll 300 high the panel can't fit, so the wheel outside the list moves the whole panel
    // and the shared offset.
    EXPECT_TRUE (scroll.panelScrollable);
    EXPECT_FLOAT_EQ (panel.getAreas().panel.getY(), 10.0f);
    panel.mouseWheel (panel.getAreas().snapRow.getCentre(), -1.0f, scroll);
    EXPECT_FLOAT_EQ (scroll.panelScroll, 60.0f);
    // The wheel changes the offset alone; the next paint applies it and moves the top from 10 to
    // 10 - 60 = -50.
    paint();
    EXPECT_FLOAT_EQ (panel.getAreas().panel.getY(), -50.0f);
}

// The panel's kept picture is painted again whenever something it shows changes: after each change a paint shows
// what a panel painting for the first time shows, pixel for pixel, with the same control rectangles
TEST_F (TuningSnapPanelTest, TheKeptPictureFollowsEveryChangeItShows)
{
    struct Case
    {
        const char* what;
        juce::Point<float> pointer;
        // Applied just before the paint, with the host for state the panel reads and the panel for
        // what is set on it.
        std::function<void (FakeHost&, TuningSnapPanel&)> change;
    };

    // Pointer positions have to come from a real layout, so one paint is made before the cases are
    // listed.
    juce::Point<float> rowPointer, otherRowPointer, snapPointer;
    {
        paint();
        const auto& a = panel.getAreas();
        rowPointer = a.presetRows[2].getCentre();
        otherRowPointer = a.presetRows[3].getCentre();
        snapPointer = a.snapRow.getCentre();
    }

    const auto same = [] (FakeHost&, TuningSnapPanel&) {};
    // The changes add up: each case keeps the state left by those before it, so a picture that
    // missed one change stays wrong from there on.
    const Case cases[] = {
        { "first paint", rowPointer, same },
        { "the pointer moves within a row", rowPointer + juce::Point<float> (30.0f, 2.0f), same },
        { "the pointer moves to the next row", otherRowPointer, same },
        { "the pointer moves over the switch", snapPointer, same },
        { "the pointer leaves the panel", { 5.0f, 5.0f }, same },
        { "snapping is turned on", { 5.0f, 5.0f }, [] (FakeHost& h, TuningSnapPanel&) { h.snapOn = true; } },
        { "another tuning", { 5.0f, 5.0f }, [] (FakeHost& h, TuningSnapPanel&) { h.index = 4; } },
        { "the root mode", { 5.0f, 5.0f }, [] (FakeHost& h, TuningSnapPanel&) { h.rootMode = 1; } },
        { "the reference pitch", { 5.0f, 5.0f }, [] (FakeHost& h, TuningSnapPanel&) { h.refHz = 432.0; } },
        { "a 19-EDO grid", { 5.0f, 5.0f }, [] (FakeHost& h, TuningSnapPanel&) { h.edo = 19; } },
        { "stale notes", { 5.0f, 5.0f }, [] (FakeHost&, TuningSnapPanel& p) { p.setStaleTuningCount (4); } },
        { "a master appears", { 5.0f, 5.0f }, [] (FakeHost& h, TuningSnapPanel&) { h.master = true; } },
        { "a longer list",
          { 5.0f, 5.0f },
          [] (FakeHost&, TuningSnapPanel& p) { p.setTuningList (builtInTunings(), userTunings (60)); } },
        { "the list scrolled",
          { 5.0f, 5.0f },
          [] (FakeHost&, TuningSnapPanel& p)
          {
              // Painting isn't involved here and the list's offset belongs to the panel, so a
              // throwaway scroll object is enough.
              canvaspanel::SharedScroll own;
              p.mouseWheel (p.getAreas().list.getCentre(), -1.0f, own);
          } },
    };

    juce::Image roll (juce::Image::ARGB, 900, 700, false);
    // A fixed seed gives the same roll on each run. Its pixels are made opaque, so the pictures
    // compared are opaque too.
    juce::Random random (9);

    for (int y = 0; y < roll.getHeight(); ++y)
        for (int x = 0; x < roll.getWidth(); ++x)
            roll.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()).withAlpha ((juce::uint8) 255));

    const auto paintOver = [&roll] (TuningSnapPanel& p, juce::Point<float> pointer, canvaspanel::SharedScroll& sc)
    {
        // Each painting starts from an untouched copy of the roll; painting over an earlier result
        // would darken the backdrop twice.
        auto out = roll.createCopy();
        juce::Graphics g (out);
        p.paint (g, out.getBounds().toFloat(), pointer, 1.0f, sc);
        return out;
    };

    TuningSnapPanel& kept = panel;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.change (host, kept);
        auto keptImage = paintOver (kept, c.pointer, scroll);

        // a panel that paints for the first time in the same state (scrolled by the wheel after a first paint)
        TuningSnapPanel fresh { host };
        canvaspanel::SharedScroll freshScroll;
        // The count was set on the kept panel directly, so it is passed to the host before the
        // fresh panel opens.
        host.stale = kept.getStaleTuningCount();
        fresh.open();
        // The fresh panel needs a list of the same length; taking the built-ins off the total
        // gives the number of user tunings to make.
        fresh.setTuningList (builtInTunings(), userTunings (kept.getNumTunings() - numBuiltInTunings));
        auto freshImage = paintOver (fresh, c.pointer, freshScroll);

        if (kept.getTuningListScroll() > 0.0f)
        {
            // The wheel needs a layout, which the fresh panel has from its first paint. It is
            // stepped until it is as far down as the kept one, then painted again.
            for (canvaspanel::SharedScroll own; fresh.getTuningListScroll() < kept.getTuningListScroll();)
                fresh.mouseWheel (fresh.getAreas().list.getCentre(), -1.0f, own);

            freshImage = paintOver (fresh, c.pointer, freshScroll);
        }

        EXPECT_EQ (testsupport::differingPixels (keptImage, freshImage), 0);
        // Equal pixels alone wouldn't show that presses land right, so the stored rectangles are
        // compared too.
        EXPECT_EQ (kept.getAreas().presetRows, fresh.getAreas().presetRows);
        EXPECT_EQ (kept.getAreas().action, fresh.getAreas().action);
        EXPECT_EQ (kept.getAreas().reference, fresh.getAreas().reference);
        EXPECT_EQ (kept.getAreas().mtsRow, fresh.getAreas().mtsRow);
    }
}

TEST_F (TuningSnapPanelTest, NarrowRollAtDoubleScale)
{
    image = juce::Image (juce::Image::ARGB, 500, 900, true);
    paint (2.0f);
    // At scale 2 the panel would be 760 wide; on a roll of 500 it is held to 460, which leaves 40
    // free.
    EXPECT_FLOAT_EQ (panel.getAreas().panel.getWidth(), 460.0f);
}

TEST_F (TuningSnapPanelTest, PaintReadsNoFiles)
{
    // the list is read when the panel opens; a file that goes afterwards stays listed until the next read
    auto tuning = userTunings (1).front();
    // Saved to the folder that open() reads, so the count below expects no other user tuning
    // there.
    ASSERT_TRUE (saveUserTuning (tuning).wasOk());
    panel.open();
    const int count = panel.getNumTunings();
    EXPECT_EQ (count, numBuiltInTunings + 1);
    getTuningsFolder().getChildFile (userTuningFileName (tuning.name)).deleteFile();
    paint();
    // The file is gone, yet the row is still there: painting works from the list in memory.
    EXPECT_EQ ((int) panel.getAreas().presetRows.size(), count);
    panel.refreshTuningList();
    EXPECT_EQ (panel.getNumTunings(), numBuiltInTunings);
}

TEST (CanvasPanelFrame, ScrolledPlacement)
{
    canvaspanel::SharedScroll scroll;
    // Content that fits is centred: (600 - 400) / 2 = 100.
    EXPECT_FLOAT_EQ (canvaspanel::placeScrolled (scroll, 1, 400.0f, 600.0f), 100.0f);
    scroll.panelScroll = 500.0f;
    // A height of 700 with a margin of 10 above and below overflows 600 by 120, so the offset of
    // 500 is cut to 120 and the top lies at -110.
    EXPECT_FLOAT_EQ (canvaspanel::placeScrolled (scroll, 1, 700.0f, 600.0f), 10.0f - 120.0f)
        << "clamped to the overflow";
    EXPECT_FLOAT_EQ (canvaspanel::placeScrolled (scroll, 2, 700.0f, 600.0f), 10.0f) << "a new owner starts at 0";
    // An empty rectangle isn't hit even at its own corner, which is how controls that aren't shown
    // stay out of reach.
    EXPECT_FALSE (canvaspanel::hits ({ 5.0f, 5.0f, 0.0f, 0.0f }, { 5.0f, 5.0f }));
}

// With BASS (AUTO) choosing the root of a root-dependent tuning, the notes line says what that does to a one-voice
// melody, unless it tells of stale notes; SCALE KEY, a tuning that needs no root and the master say nothing of it.
TEST_F (TuningSnapPanelTest, TheNotesLineSaysWhatTheBassRootDoesToAOneVoiceMelody)
{
    const auto builtIns = builtInTunings();
    // Looked up by name, so that the cases don't depend on the order of the built-ins; the empty
    // braces stand for no user tunings.
    const auto just = findTuningIndexByName (builtIns, {}, "5-Limit Major");
    const auto edo = findTuningIndexByName (builtIns, {}, "19-EDO");
    ASSERT_GE (just, 0);
    ASSERT_GE (edo, 0);
    // The table relies on one tuning that needs a root and one that doesn't, so this is settled
    // before the cases run.
    ASSERT_TRUE (builtIns[(size_t) just].rootDependent);
    ASSERT_FALSE (builtIns[(size_t) edo].rootDependent);

    struct Case
    {
        const char* what;
        int index, rootMode, stale, edo;
        bool snapOn, shown;
    };

    const Case cases[] = {
        { "just tuning, bass root", just, 0, 0, 12, true, true },
        { "while snap is off", just, 0, 0, 12, false, true },
        { "the key as root", just, 1, 0, 12, true, false },
        { "stale notes are told of instead", just, 0, 3, 12, true, false },
        { "a tuning that needs no root", edo, 0, 0, 19, true, false },
        { "the master's tuning", followMtsEspTuningIndex, 0, 0, 12, true, false },
    };

    for (const auto& c : cases)
    {
        host.index = c.index, host.rootMode = c.rootMode, host.stale = c.stale, host.edo = c.edo;
        host.snapOn = c.snapOn;
        // Opened again for each case after the host is set, so that the panel starts from this
        // case's stale count; the list then has to be set again.
        panel.open();
        panel.setTuningList (builtInTunings(), userTunings (2));
        paint();
        const auto& a = panel.getAreas();
        // An empty rectangle means that the line isn't shown.
        EXPECT_EQ (! a.rootRule.isEmpty(), c.shown) << c.what;

        if (c.shown)
        {
            EXPECT_TRUE (a.panel.contains (a.rootRule)) << c.what;
            // The line belongs between the reference field and the action button, without touching
            // either.
            EXPECT_LT (a.rootRule.getBottom(), a.action.getY()) << c.what;
            EXPECT_GT (a.rootRule.getY(), a.reference.getBottom()) << c.what;
        }
    }

    // The text needs both root mode 0 and a tuning that depends on a root; if either is missing,
    // the result is an empty string.
    EXPECT_EQ (TuningSnapPanel::rootRuleText (0, &builtIns[(size_t) just]),
               "Root: bass of each chord: a one-voice melody keeps its pitches");
    EXPECT_EQ (TuningSnapPanel::rootRuleText (1, &builtIns[(size_t) just]), juce::String());
    EXPECT_EQ (TuningSnapPanel::rootRuleText (0, &builtIns[(size_t) edo]), juce::String());
}
} // namespace tuningsnappaneltest
