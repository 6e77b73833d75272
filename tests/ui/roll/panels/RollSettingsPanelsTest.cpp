/*
 * Drives the camera, playback and stretch panels of a piano roll with synthetic mouse events sent
 * through the roll's component tree, then checks panel state, app settings and drawn glyphs. The
 * usual order is to open a panel, paint the roll, read the panel's hit areas and click at a point
 * taken from them. Settings are checked both in memory and by parsing the file on disk, which
 * tells a live change from a saved one. A few tests draw rows, fields or a panel straight into an
 * image to compare geometry or pixels.
 */
#include "support/GlyphAudit.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/TestSupport.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollCameraPanel.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPlaybackSettings.h"
#include "ui/roll/tools/RollStretchBpm.h"
#include "ui/tuning/CanvasPanelRows.h"

#include "engine/settings/AppSettings.h"

using namespace velmora::ui;

namespace
{
// Builds a left-button event with one click at p, relative to c. The mouse-down position is also
// p, so even an event sent as a drag reports no distance from its start, and a slider can follow
// it by position only.
juce::MouseEvent settingsPanelMouseAt (juce::Component& c, juce::Point<float> p)
{
    // One fixed time serves as both event time and press time, so results don't depend on how fast
    // the test runs.
    const juce::Time now (1'700'000'000'000);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, 1, false);
}

// Gives each test a new roll, host, note store and settings folder, so values set by one test
// don't carry into the next.
class RollSettingsPanelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Points and expectations below rely on this size: (2, 2) lies outside the panels, and a
        // panel centred across 1000 px has its centre at x = 500.
        roll.setSize (1000, 700);
        roll.setRollHost (&host);
    }

    // Paints the whole roll into an image that is thrown away. What matters is the side effect:
    // panels place their fields and hit areas, so tests call this after opening a panel and before
    // reading a rectangle from it.
    void paint()
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        roll.paintEntireComponent (g, false);
    }

    // Through the roll's tree: to the open panel that takes its own presses, else to the roll
    void down (juce::Point<float> p) { testsupport::treeMouseDown (roll, settingsPanelMouseAt (roll, p)); }
    void dragTo (juce::Point<float> p) { testsupport::treeMouseDrag (roll, settingsPanelMouseAt (roll, p)); }
    void up (juce::Point<float> p) { testsupport::treeMouseUp (roll, settingsPanelMouseAt (roll, p)); }
    // Press and release at the same point with no drag between them, each routed through the tree
    // on its own.
    void click (juce::Point<float> p)
    {
        down (p);
        up (p);
    }

    /** The value of a key as the settings file on disk holds it. */
    static juce::var savedValue (const juce::String& key)
    {
        // Parses the file afresh on each call, so the result can differ from the value
        // getAppSettings() holds in memory. A key that isn't there gives a void var, which
        // converts to 0 or false.
        return juce::JSON::parse (getAppSettings().getSettingsFile()).getProperty (key, {});
    }

    // Turns a fraction of the track's width into a point: a track at x = 100 and 200 wide gives x
    // = 150 for 0.25. The height is passed separately so that a press can land off the bar's
    // middle.
    static juce::Point<float> onTrack (juce::Rectangle<float> track, float fraction, float y)
    {
        return { track.getX() + fraction * track.getWidth(), y };
    }

    // Declaration order matters here. The folder must exist before PrivateFolders takes a path in
    // it, and the roll comes last because it uses the store and the host; being destroyed first,
    // it never outlives them.
    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    NoteSequence store;
    StubRollHost host;
    PianoRollEditor roll { store };
};
} // namespace

//==============================================================================
TEST_F (RollSettingsPanelsTest, CameraSliderDragFollowsLiveAndSavesOnceOnRelease)
{
    auto& settings = getAppSettings();
    // Sets a known starting value that the file must hold too, since the check during the drag
    // compares the file with 0.5.
    settings.setFloat ("cameraFollowSmoothing", 0.5f, true);
    roll.getPanels().getCameraPanel().open();
    paint();

    const auto areas = roll.getPanels().getCameraPanel().getHitAreas();
    ASSERT_FALSE (areas.smoothTrack.isEmpty());
    const float y = areas.smoothTrack.getCentreY();

    // The press lands 2 px above the bar's box: the hit area reaches there
    down (onTrack (areas.smoothTrack, 0.25f, areas.smoothArea.getY() + 1.0f));
    // The press alone already moves the value to the pressed place, before any drag.
    EXPECT_NEAR (settings.getFloat ("cameraFollowSmoothing"), 0.25f, 0.01f);
    dragTo (onTrack (areas.smoothTrack, 0.75f, y));
    EXPECT_NEAR (settings.getFloat ("cameraFollowSmoothing"), 0.75f, 0.01f);
    EXPECT_NEAR ((double) savedValue ("cameraFollowSmoothing"), 0.5, 1e-6) << "dragging writes no file";

    // 200 px past the right end, the drag still belongs to the slider and the value stops at
    // exactly 1.0 instead of growing with the distance.
    dragTo ({ areas.smoothTrack.getRight() + 200.0f, y });
    up ({ areas.smoothTrack.getRight() + 200.0f, y });
    EXPECT_FLOAT_EQ (settings.getFloat ("cameraFollowSmoothing"), 1.0f);
    EXPECT_NEAR ((double) savedValue ("cameraFollowSmoothing"), 1.0, 1e-6) << "the release saves once";
    EXPECT_TRUE (roll.getPanels().getCameraPanel().cameraPanelOpen());
}

TEST_F (RollSettingsPanelsTest, CameraShakeIsSessionOnlyAndRightClickFollowSavesAtOnce)
{
    auto& settings = getAppSettings();
    roll.getPanels().getCameraPanel().open();
    paint();
    auto areas = roll.getPanels().getCameraPanel().getHitAreas();

    down (onTrack (areas.shakeTrack, 0.6f, areas.shakeTrack.getCentreY()));
    up (onTrack (areas.shakeTrack, 0.6f, areas.shakeTrack.getCentreY()));
    EXPECT_NEAR (settings.getCameraShake(), 0.6f, 0.01f);
    EXPECT_NEAR (roll.getPaintPass().getNotePainter().getPaintSettings().cameraShake, 0.6f, 0.01f)
        << "the follow camera sways by the shake amount";
    // Checked first because a file that doesn't exist reads as empty text, and the search below
    // would then find no "shake" whatever the panel did.
    EXPECT_TRUE (getAppSettings().getSettingsFile().existsAsFile());
    EXPECT_FALSE (getAppSettings().getSettingsFile().loadFileAsString().containsIgnoreCase ("shake"))
        << "the shake amount is never written";

    // Toggling twice writes the file twice and leaves it as it was
    ASSERT_TRUE (settings.getBool ("cameraRightClickFollow"));
    click (areas.rightClickRow.getCentre());
    EXPECT_FALSE ((bool) savedValue ("cameraRightClickFollow"));
    // areas is a copy, so it is read again from a new paint before the second click.
    paint();
    areas = roll.getPanels().getCameraPanel().getHitAreas();
    click (areas.rightClickRow.getCentre());
    EXPECT_TRUE ((bool) savedValue ("cameraRightClickFollow"));

    // Inside on no control: nothing; the close box and a press outside close
    click ({ areas.panel.getX() + 4.0f, areas.panel.getBottom() - 4.0f });
    EXPECT_TRUE (roll.getPanels().getCameraPanel().cameraPanelOpen());
    click (areas.closeBox.getCentre());
    EXPECT_FALSE (roll.getPanels().getCameraPanel().cameraPanelOpen());

    // The close box has just shut the panel, so it is opened again to try the other way of
    // closing.
    roll.getPanels().getCameraPanel().open();
    paint();
    click ({ 2.0f, 2.0f });
    EXPECT_FALSE (roll.getPanels().getCameraPanel().cameraPanelOpen());
}

TEST_F (RollSettingsPanelsTest, EscapeClosesTheCameraPanel)
{
    roll.getPanels().getCameraPanel().open();
    paint();
    // The call goes through the juce::Component base, so it doesn't depend on the access the roll
    // gives its override. A true result means the roll used the key.
    EXPECT_TRUE (static_cast<juce::Component&> (roll).keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (roll.getPanels().getCameraPanel().cameraPanelOpen());
}

TEST_F (RollSettingsPanelsTest, PanelRowsMeasureExactlyAsTheyDraw)
{
    juce::Image image (juce::Image::ARGB, 400, 300, true);
    juce::Graphics g (image);

    // Both runs share the same rows and arguments, so measuring is the only difference. The result
    // holds the final y, which each row moves on, and the rectangles the rows fill in.
    const auto run = [&g] (bool measuring)
    {
        canvaspanel::PanelRows rows (g, measuring, 10.0f, 300.0f, 5.0f, 1.0f, juce::Colours::orange);
        juce::Rectangle<float> row, track, knob;
        rows.drawPanelTextLine ("FOLLOW", true);
        rows.drawPanelToggleRow ("Right-Click Follow", "help", true, row);
        rows.drawPanelTextLine ("CAMERA SHAKE", false);
        rows.drawPanelSliderRow ("Amount", 0.0f, "Off", "Off", "Heavy", track, knob);
        return std::make_tuple (rows.y, row, track, knob);
    };

    // The measuring run has to come first: after the drawing run the image would hold pixels and
    // the transparency check would mean nothing.
    const auto measured = run (true);
    EXPECT_TRUE (image.getPixelAt (200, 40).isTransparent()) << "measure-only draws nothing";
    const auto drawn = run (false);
    EXPECT_EQ (measured, drawn);

    // The hit area reaches 2 px above the knob range; value 0 puts the knob at the left end
    const auto [y, row, track, knob] = drawn;
    EXPECT_FLOAT_EQ (track.getY(), knob.getY() - 2.0f);
    // The knob starts half its height in from the left edge at 10: a height of 12 would give x =
    // 16.
    EXPECT_FLOAT_EQ (knob.getX(), 10.0f + knob.getHeight() / 2.0f);
    EXPECT_FLOAT_EQ (row.getWidth(), 300.0f);
}

//==============================================================================
TEST_F (RollSettingsPanelsTest, PlaybackSettingsShowTheirValues)
{
    struct Case
    {
        double startBar, loopCount;
        const char* barText;
        juce::String loopText;
    };

    // The bar has two decimals even when whole. The loop count drops them when whole, so 3.0 shows
    // "3" and 2.5 shows "2.50", while 0 means endless and shows U+221E.
    const Case cases[] { { 1.0, 3.0, "1.00", "3" },
                         { 1.25, 2.5, "1.25", "2.50" },
                         { 2.0, 0.0, "2.00", juce::String::charToString ((juce::juce_wchar) 0x221E) } };

    for (const auto& c : cases)
    {
        auto& panel = roll.getPanels().getPlaybackSettings();
        panel.setPlaybackValues (c.startBar, c.loopCount);
        panel.openPlaybackSettings();
        ASSERT_NE (panel.getStartBarField(), nullptr);
        EXPECT_EQ (panel.getStartBarField()->getName(), "bar");
        EXPECT_EQ (panel.getLoopCountField()->getName(), "loop");
        EXPECT_EQ (panel.getStartBarField()->getText(), c.barText);
        EXPECT_EQ (panel.getLoopCountField()->getText(), c.loopText);
        // The fields are children of the roll itself, which is why the loop below looks for
        // leftovers among the roll's children.
        EXPECT_EQ (panel.getStartBarField()->getParentComponent(), &roll);
        panel.closePlaybackSettings (false);
        EXPECT_EQ (panel.getStartBarField(), nullptr);

        for (auto* child : roll.getChildren())
            EXPECT_NE (child->getName(), "bar") << "the fields are removed with the panel";
    }
}

// An endless loop count shows the infinity sign in its field: the UI font draws it (its character map has it), so
// the field shows the sign rather than an empty field or the box of a character the font lacks.
TEST_F (RollSettingsPanelsTest, AnEndlessLoopCountShowsTheInfinitySignNotABox)
{
    const testsupport::ScopedProgramLookAndFeel lookAndFeel;
    const auto infinity = (juce::juce_wchar) 0x221E, lacking = (juce::juce_wchar) 0x1F3AF;
    // The comparisons rest on these two facts: the font has one character and lacks the other.
    ASSERT_TRUE (getEmbeddedGlyphCoverage (EmbeddedTypeface::juraMedium).contains (infinity));
    ASSERT_FALSE (getEmbeddedGlyphCoverage (EmbeddedTypeface::juraMedium).contains (lacking));

    auto& panel = roll.getPanels().getPlaybackSettings();
    panel.setPlaybackValues (1.0, 0.0);
    panel.openPlaybackSettings();
    paint(); // places the fields over their boxes
    auto* field = panel.getLoopCountField();
    ASSERT_NE (field, nullptr);
    ASSERT_FALSE (field->getBounds().isEmpty());
    ASSERT_EQ (field->getText(), juce::String::charToString (infinity));

    struct Painted
    {
        juce::Image image;
        std::vector<testsupport::DrawnGlyph> glyphs;
    };
    // Paints only the field, at its own size, and records the glyphs along with the pixels. The
    // three results then differ only by the text set between the calls.
    const auto paintField = [field]
    {
        Painted painted { juce::Image (juce::Image::ARGB, field->getWidth(), field->getHeight(), true), {} };
        testsupport::GlyphRecorder recorder (painted.image);
        {
            // The inner scope ends the Graphics before the recorded glyphs are read.
            juce::Graphics g (recorder);
            field->paintEntireComponent (g, false);
        }
        painted.glyphs = recorder.getGlyphs();
        return painted;
    };

    const auto endless = paintField();
    EXPECT_TRUE (testsupport::missingGlyphsOf (endless.glyphs).isEmpty())
        << testsupport::missingGlyphsOf (endless.glyphs).joinIntoString (", ");
    ASSERT_EQ (endless.glyphs.size(), 1u);
    EXPECT_EQ (endless.glyphs.front().character, infinity);
    EXPECT_EQ (endless.glyphs.front().typeface, getEmbeddedTypeface (EmbeddedTypeface::juraMedium));

    field->setText ({}, juce::dontSendNotification);
    const auto empty = paintField();
    // A control case: the audit must report a character known to be lacking, or its empty result
    // for the infinity sign would prove nothing.
    field->setText (juce::String::charToString (lacking), juce::dontSendNotification);
    const auto box = paintField();
    EXPECT_FALSE (testsupport::missingGlyphsOf (box.glyphs).isEmpty()) << "the audit sees a box for what Jura lacks";
    EXPECT_GT (testsupport::differingPixels (endless.image, empty.image, 40), 20) << "the sign shows in the field";
    EXPECT_GT (testsupport::differingPixels (endless.image, box.image, 40), 20) << "and it is not the missing box";
    panel.closePlaybackSettings (false);
}

TEST_F (RollSettingsPanelsTest, PlaybackSettingsApplyThroughTheRollsPresses)
{
    struct Case
    {
        const char* bar;
        const char* loop;
        double wantBar, wantLoop;
        bool refused;
    };

    // Start bar 2 and endless before each case
    const Case cases[] { { "3", "2", 3.0, 2.0, false },
                         { "1.25", "1", 1.25, 1.0, false },
                         { "0.9", "0.5", 2.0, 0.0, true },
                         { "", "", 2.0, 0.0, true },
                         { "2.50", "\xe2\x88\x9e", 2.5, 0.0, false } };

    // A refused case keeps both old values, so "0.9" with "0.5" leaves 2.0 and 0.0. The bytes in
    // the last case are the infinity sign in UTF-8, which is read back as a loop count of 0.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bar) + " / " + juce::String::fromUTF8 (c.loop));
        auto& panel = roll.getPanels().getPlaybackSettings();
        juce::String message;
        panel.showStatusMessage = [&message] (const juce::String& text, int) { message = text; };
        panel.setPlaybackValues (2.0, 0.0);
        panel.openPlaybackSettings();
        panel.getStartBarField()->setText (c.bar);
        panel.getLoopCountField()->setText (juce::String::fromUTF8 (c.loop));
        paint();

        const auto apply = panel.getHitAreas().apply;
        ASSERT_FALSE (apply.isEmpty());
        click (apply.getCentre());
        // The panel closes on refusal as well; only the message and the unchanged values tell the
        // two outcomes apart.
        EXPECT_FALSE (panel.playbackSettingsOpen());
        EXPECT_DOUBLE_EQ (panel.playStartBar(), c.wantBar);
        EXPECT_DOUBLE_EQ (roll.getPlayback().getStartBar(), c.wantBar) << "the ruler numbers bars from it";
        EXPECT_DOUBLE_EQ (panel.playLoopCount(), c.wantLoop);
        EXPECT_EQ (message.isNotEmpty(), c.refused);
    }
}

TEST_F (RollSettingsPanelsTest, PlaybackSettingsCancelAndOutsideDiscardTheTyping)
{
    auto& panel = roll.getPanels().getPlaybackSettings();
    panel.setPlaybackValues (1.0, 0.0);

    // The values are set once, before the loop, so the second pass also shows that the first left
    // them alone.
    for (const bool outside : { false, true })
    {
        panel.openPlaybackSettings();
        panel.getStartBarField()->setText ("4");
        panel.getLoopCountField()->setText ("3");
        paint();
        click (outside ? juce::Point<float> (3.0f, 3.0f) : panel.getHitAreas().cancel.getCentre());
        EXPECT_FALSE (panel.playbackSettingsOpen());
        EXPECT_DOUBLE_EQ (panel.playStartBar(), 1.0);
        EXPECT_DOUBLE_EQ (panel.playLoopCount(), 0.0);
    }
}

//==============================================================================
TEST_F (RollSettingsPanelsTest, StretchPanelRunsItsCallbackOrRefuses)
{
    struct Case
    {
        const char* from;
        const char* to;
        int button; // 0 cancel, 1 Stretch, 2 Stretch + set BPM, 3 outside
        bool runs, refused;
    };

    // Tempos that can't be used, 0.5 or an empty field, give a message and no call. Cancel and a
    // press outside give neither, even though the typed tempos are good.
    const Case cases[] { { "120", "100", 1, true, false },  { "120", "100", 2, true, false },
                         { "120", "0.5", 1, false, true },  { "", "100", 2, false, true },
                         { "120", "100", 0, false, false }, { "120", "100", 3, false, false } };

    for (const auto& c : cases)
    {
        auto& stretch = roll.getPanels().getStretchBpm();
        double gotFrom = 0.0, gotTo = 0.0;
        // Counting the calls, instead of noting that one happened, would also reveal a callback
        // run twice by one click.
        int calls = 0;
        bool gotSet = false;
        juce::String message;
        stretch.stretchCallback = [&] (double from, double to, bool set)
        {
            ++calls;
            gotFrom = from;
            gotTo = to;
            gotSet = set;
        };
        stretch.showStatusMessage = [&message] (const juce::String& text, int) { message = text; };

        stretch.openStretchBpm (120.0);
        ASSERT_NE (stretch.getFromField(), nullptr);
        EXPECT_EQ (stretch.getFromField()->getText(), "120.00");
        EXPECT_EQ (stretch.getToField()->getText(), "120.00");
        stretch.getFromField()->setText (c.from);
        stretch.getToField()->setText (c.to);
        paint();

        const auto& a = stretch.getHitAreas();
        EXPECT_FLOAT_EQ (a.panel.getWidth(), 360.0f);
        // Indexed by Case::button. The last rectangle has its centre at (2, 2), outside the panel.
        // The array holds copies, taken before the click closes the panel.
        const juce::Rectangle<float> buttons[] { a.cancel, a.stretch, a.stretchAndSet, { 1.0f, 1.0f, 2.0f, 2.0f } };
        click (buttons[c.button].getCentre());

        EXPECT_FALSE (stretch.stretchBpmOpen());
        EXPECT_EQ (stretch.getFromField(), nullptr);
        EXPECT_EQ (calls, c.runs ? 1 : 0);
        EXPECT_EQ (message, c.refused ? "Stretch needs two tempos above 1 BPM" : "");

        if (c.runs)
        {
            EXPECT_DOUBLE_EQ (gotFrom, 120.0);
            EXPECT_DOUBLE_EQ (gotTo, 100.0);
            EXPECT_EQ (gotSet, c.button == 2);
        }
    }
}

TEST_F (RollSettingsPanelsTest, StretchPanelWithoutItsCallbackOnlyCloses)
{
    auto& stretch = roll.getPanels().getStretchBpm();
    stretch.stretchCallback = nullptr;
    // Both fields start at 90, a usable tempo, so the click gets past the tempo check and reaches
    // the missing callback.
    stretch.openStretchBpm (90.0);
    paint();
    click (stretch.getHitAreas().stretch.getCentre());
    EXPECT_FALSE (stretch.stretchBpmOpen());
    EXPECT_FALSE (roll.getPanels().getOpenPanels().isOverlayOpen());
}

TEST_F (RollSettingsPanelsTest, StretchPanelKeepsItsPixelSizeAtEveryUiScale)
{
    auto& stretch = roll.getPanels().getStretchBpm();
    stretch.openStretchBpm (120.0);
    juce::Image image (juce::Image::ARGB, 1000, 700, true);
    juce::Graphics g (image);

    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        // Draws the panel directly, so each scale can be passed in without changing the roll.
        stretch.drawStretchBpmModal (g, { 0.0f, 0.0f, 1000.0f, 700.0f }, juce::Colours::orange, {}, scale);
        const auto& a = stretch.getHitAreas();
        // The areas are in units before scaling, so they shrink as the scale grows: at 1.5 the
        // panel is 240 by 200 and the field 20 high, at 2 they are 180 by 150 and 15.
        EXPECT_FLOAT_EQ (a.panel.getWidth() * scale, 360.0f) << scale;
        EXPECT_FLOAT_EQ (a.panel.getHeight() * scale, 300.0f) << scale;
        EXPECT_FLOAT_EQ (a.panel.getCentreX(), 500.0f) << scale;
        EXPECT_EQ (stretch.getToField()->getHeight(), juce::roundToInt (30.0f / scale)) << scale;
    }

    stretch.closeStretchBpm (0);
}

// The Camera panel's Right-Click Follow box, ticked, shows its check mark, not the UI font's missing-glyph box
TEST_F (RollSettingsPanelsTest, TheCameraPanelsTickedBoxShowsACheckMarkNotABox)
{
    // An unticked box would have no check mark to find, so the setting must be on before the panel
    // opens.
    ASSERT_TRUE (getAppSettings().getBool ("cameraRightClickFollow"));
    roll.getPanels().getCameraPanel().open();
    paint();
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    testsupport::GlyphRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        roll.paintEntireComponent (g, false);
    }

    const auto glyphs = recorder.getGlyphs();
    // The recorder saw the whole roll, so this covers the glyphs drawn around the panel as well as
    // those in it.
    EXPECT_TRUE (testsupport::missingGlyphsOf (glyphs).isEmpty())
        << testsupport::missingGlyphsOf (glyphs).joinIntoString (", ");
    EXPECT_TRUE (std::any_of (glyphs.begin(), glyphs.end(),
                              [] (const testsupport::DrawnGlyph& glyph) { return glyph.character == 0x2713; }))
        << "the check mark is drawn";
}
