/*
 * Drives the preferences window of a PianoRollEditor through synthetic mouse events and checks its
 * layout, its stored settings and its pixels. The fixture paints the roll into an image. The tests
 * take the areas to press from the layout that goes with that paint, so a change of page, size or
 * state needs a new paint before the next area is read. Results are read from the live settings,
 * from the settings file on disk, from a stub host and from recorded glyphs. Time, folder opening
 * and link opening go through replaceable functions, which keeps the runs repeatable.
 */
#include "ui/roll/panels/RollPreferences.h"
#include "model/platform/BuildInfo.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/ScopedMiddleC.h"
#include "support/TestSupport.h"
#include "ui/platform/RendererChoice.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/paint/RollGridCache.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPreferencesRows.h"
#include "ui/roll/panels/RollSettingsSliders.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/view/RollViewMoves.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "support/GlyphAudit.h"
#include "support/RollComponentTree.h"

#include <map>
#include <set>

using namespace velmora::ui;

namespace
{
// Builds a left-button event at p in the coordinates of c. The same p also serves as the
// mouse-down position, with one click and no drag, so a down and an up built from one point form a
// plain click.
juce::MouseEvent prefsMouseAt (juce::Component& c, juce::Point<float> p)
{
    // A constant event time makes the down and the up of a press identical in time. The window's
    // own timing does not come from here: it reads the fixture's now through prefs().clock.
    const juce::Time now (1'700'000'000'000);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, 1, false);
}

/** A processor stand-in that counts what the window hands it. */
struct PrefsRollHost : StubRollHost
{
    int metronomeSound = 0;
    float metronomeGain = 1.0f;
    // Starts at -1 and changes only in setPreviewRouting, so a test can tell from it whether a
    // press on a routing row reached the host.
    int routedToMidiOut = -1;
    bool routedCh16 = false;
    bool perNoteRow = false, perNote = false;

    int getMetronomeSound() const override { return metronomeSound; }
    void setMetronomeSound (int sound) override { metronomeSound = sound; }
    float getMetronomeGain() const override { return metronomeGain; }
    void setMetronomeGain (float gain) override { metronomeGain = gain; }
    void setPreviewRouting (int toMidiOut, bool onChannel16) override
    {
        routedToMidiOut = toMidiOut;
        routedCh16 = onChannel16;
    }
    juce::String getPluginFormatName() const override { return "VST3"; }
    bool hasPerNoteBendsRow() const override { return perNoteRow; }
    bool getPerNoteBends() const override { return perNote; }
    // Records the value and returns false whatever it is given. The per-note test therefore runs
    // through the window's handling of a false result and reads the outcome from perNote.
    bool setPerNoteBends (bool on) override
    {
        perNote = on;
        return false;
    }
};

// Holds one roll with its preferences window already open. Each test gets a new fixture object, so
// the host's counters, the clock and the lists of opened folders and links start afresh.
class RollPreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tall enough that every page fits its viewport: rows scrolled out of view take no presses
        roll.setSize (1046, 1500);
        roll.setRollHost (&host);
        // The window reads its milliseconds from the now member, so a test moves time forward by
        // adding to it and has no need to sleep.
        prefs().clock = [this] { return now; };
        // Both openers are replaced by recorders, so pressing a folder or web link starts no
        // program outside the test. What would have been opened can be read from opened and
        // launched.
        prefs().folderOpener = [this] (const juce::File& f) { opened.push_back (f); };
        prefs().urlOpener = [this] (const juce::URL& u) { launched.add (u.toString (false)); };
        prefs().open();
    }

    RollPreferences& prefs() { return roll.getPanels().getPreferences(); }

    // Paints the whole component tree into a fresh transparent image through a recording context.
    // The returned recorder answers which texts were written, while the pixels stay in the image
    // member. Tests also call this just to bring the window's layout up to date.
    std::unique_ptr<testsupport::GlyphRecorder> paint()
    {
        image = juce::Image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        auto recorder = std::make_unique<testsupport::GlyphRecorder> (image);
        juce::Graphics g (*recorder);
        roll.paintEntireComponent (g, false);
        return recorder;
    }

    // Sends a full click, down and up at the same point in roll coordinates. Code that must look
    // at the state between the two, such as the slider test, sends them separately.
    void press (juce::Point<float> p)
    {
        testsupport::treeMouseDown (roll, prefsMouseAt (roll, p));
        testsupport::treeMouseUp (roll, prefsMouseAt (roll, p));
    }

    // Selects the page by writing its setting and repainting, without going through a tab.
    // Whatever a press on a tab does besides, such as scrolling back to the top, does not happen
    // here.
    void showPage (int page)
    {
        getAppSettings().setInt ("prefsTab2", page);
        paint();
    }

    /** The value of a key as the settings file on disk holds it. */
    static juce::var savedValue (const juce::String& key)
    {
        // Parses the file anew on each call, so a value that was changed in memory but not yet
        // saved does not show. A missing key or an unreadable file gives a void var, whose text is
        // empty.
        const auto parsed = juce::JSON::parse (getAppSettings().getSettingsFile());
        return parsed.getProperty (key, {});
    }

    // Returns the first element with this key, or null when the painted page has none. Several
    // elements can share a key, as the segments of a choice do. The pointer leads into the
    // layout's own list, so copy what you need, or search again, once the window has been
    // repainted.
    const PreferencesElement* findSetting (const juce::String& key)
    {
        for (const auto& e : roll.getPanels().getPreferences().getLayout().elements)
            if (e.settingKey == key)
                return &e;

        return nullptr;
    }

    // Matches the whole label exactly. Some labels change with the window's state, for example
    // "Move them in" becomes "Click again to move 1 file", so the search depends on what the last
    // paint showed.
    const PreferencesElement* findLabel (const juce::String& label)
    {
        for (const auto& e : roll.getPanels().getPreferences().getLayout().elements)
            if (e.label == label)
                return &e;

        return nullptr;
    }

    // The order of these members matters. The private folders need the temporary folder's path,
    // and the roll is built on store and is handed a pointer to host. Members are destroyed in
    // reverse order, so the roll goes before the store, the host and the folders.
    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
    // Middle C starts on Auto (-1) with a host octave of 5, which is where the expected text "Auto
    // (C5)" comes from.
    testsupport::ScopedMiddleC middleC { -1, 5 };
    NoteSequence store;
    PrefsRollHost host;
    PianoRollEditor roll { store };
    juce::Image image;
    // Must start above zero: moveArmedTime takes its value from this clock, and the move test
    // recognises the armed state by a time greater than 0.
    double now = 100000.0;
    std::vector<juce::File> opened;
    juce::StringArray launched;
};
} // namespace

//==============================================================================
TEST (RollPreferencesSliders, SliderMapsHoldOneNearTheMiddle)
{
    struct Case
    {
        int index;
        float fraction, expected;
    };

    // Slider 0 is linear from 1 to 5 and slider 3 linear from 0 to 2. The values for sliders 1 and
    // 2 fit a scale of equal ratios, 0.25 * 16^fraction: 0.75 gives 0.25 * 8 = 2. The cases at
    // 0.51 and 0.49 expect exactly 1, because sliders other than 0 hold that value around their
    // middle.
    for (const auto& c :
         { Case { 0, 0.0f, 1.0f }, Case { 0, 1.0f, 5.0f }, Case { 0, 0.5f, 3.0f }, Case { 1, 0.51f, 1.0f },
           Case { 1, 0.0f, 0.25f }, Case { 1, 1.0f, 4.0f }, Case { 2, 0.75f, 2.0f }, Case { 3, 0.49f, 1.0f },
           Case { 3, 0.0f, 0.0f }, Case { 3, 1.0f, 2.0f }, Case { 3, 0.25f, 0.5f } })
    {
        EXPECT_NEAR (RollSettingsSliders::speedSliderValue (c.index, c.fraction), c.expected, 1.0e-4f)
            << "slider " << c.index << " at " << c.fraction;
        // Turning the value back into a position gives the starting fraction, except inside the
        // held zone. There 0.51 became the value 1, whose position is 0.5, so the middle is
        // expected instead. Slider 0 has no such zone and is left out of the exception.
        EXPECT_NEAR (RollSettingsSliders::speedSliderPosition (
                         c.index, RollSettingsSliders::speedSliderValue (c.index, c.fraction)),
                     std::abs (c.fraction - 0.5f) < 0.02f && c.index != 0 ? 0.5f : c.fraction, 1.0e-4f);
    }
}

TEST_F (RollPreferencesTest, MeasuredHeightEqualsDrawnHeightOnEveryPage)
{
    for (int page = 0; page < 6; ++page)
    {
        showPage (page);
        juce::Image canvas (juce::Image::ARGB, 800, 2000, true);
        juce::Graphics g (canvas);
        // The last argument selects the pass: true only measures, false draws. Both must advance
        // by the same heights, or a page height taken from the first would not match the rows
        // placed by the second.
        const float measured = prefs().drawPreferencesPage (g, 0.0f, 30.0f, 528.0f, true);
        const float drawn = prefs().drawPreferencesPage (g, 0.0f, 30.0f, 528.0f, false);
        // Without a lower bound the comparison below would also hold for a page that laid out
        // nothing in either pass.
        EXPECT_GT (measured, 100.0f) << "page " << page;
        EXPECT_FLOAT_EQ (measured, drawn) << "page " << page;

        // A narrower column wraps the help texts: every extra line pushes the rows down in both passes
        const float narrowMeasured = prefs().drawPreferencesPage (g, 0.0f, 30.0f, 240.0f, true);
        const float narrowDrawn = prefs().drawPreferencesPage (g, 0.0f, 30.0f, 240.0f, false);
        EXPECT_FLOAT_EQ (narrowMeasured, narrowDrawn) << "page " << page;
        EXPECT_GT (narrowMeasured, measured) << "page " << page;
    }
}

TEST_F (RollPreferencesTest, TheWindowShowsItsTabsAndTheStoredPage)
{
    getAppSettings().setInt ("prefsTab2", 9);
    // Two limits apply one after the other: the setting cuts the stored 9 down to 6, and
    // currentPage() cuts that 6 down to 5, the last of the six pages.
    EXPECT_EQ (getAppSettings().getInt ("prefsTab2"), 6);
    EXPECT_EQ (RollPreferences::currentPage(), 5);
    auto glyphs = paint();

    for (const auto& text : juce::StringArray { "User Preferences", "GENERAL", "INPUT", "EDITING", "PREVIEWS",
                                                "DISPLAY", "FILES", "Autosave", "Velmora v" + getBuildVersion() })
        EXPECT_TRUE (glyphs->wrote (text)) << text;

    // The layout's tab array reaches past the six tabs. The extra slot keeps an empty area, so
    // there is nothing in it to press.
    EXPECT_TRUE (prefs().getLayout().tabs[6].isEmpty());

    press (prefs().getLayout().tabs[1].getCentre());
    EXPECT_EQ (getAppSettings().getInt ("prefsTab2"), 1);
    EXPECT_EQ ((int) savedValue ("prefsTab2"), 1);
    EXPECT_TRUE (paint()->wrote ("Trackpad Scroll Speed"));
}

TEST_F (RollPreferencesTest, EveryRowPressSavesItsSetting)
{
    std::set<juce::String> changed, seen;

    for (int page = 0; page < 6; ++page)
    {
        showPage (page);
        // The elements are addressed by index across repaints, so their number must stay the same
        // while the page is worked through. The check inside the loop stops the test if a press
        // adds or removes an element, because index i would then mean a different row.
        const size_t count = prefs().getLayout().elements.size();

        for (size_t i = 0; i < count; ++i)
        {
            // The press before this one may have changed what the page shows, so the layout is
            // refreshed before the next area is taken from it.
            paint();
            const auto& elements = prefs().getLayout().elements;
            ASSERT_EQ (elements.size(), count) << "page " << page;
            // A copy, because the key is still needed after the press, when the layout it came
            // from may have been filled again.
            const auto element = elements[i];

            if (element.settingKey.isEmpty())
                continue;

            seen.insert (element.settingKey);
            const auto before = getAppSettings().getValue (element.settingKey);
            press (element.area.getCentre());
            const auto after = getAppSettings().getValue (element.settingKey);

            ASSERT_TRUE (roll.getPanels().getOpenPanels().isOpen<RollPreferences>()) << element.settingKey;
            // Compared as text, because a value read back from JSON need not have the same var
            // type as the one in memory.
            EXPECT_EQ (savedValue (element.settingKey).toString(), after.toString()) << element.settingKey;

            // Pressing the segment of a choice that is already selected leaves the value as it
            // was. Changes are therefore collected by key over all elements, and one element that
            // changes the value is enough.
            if (before != after)
                changed.insert (element.settingKey);
        }
    }

    // Every setting shown on a page is written by at least one of its elements
    for (const auto& key : seen)
        EXPECT_EQ (changed.count (key), 1u) << key;

    // The renderer row switches its setting on this window too, which has one rendering engine: the setting there
    // decides only whether the roll keeps its grid as a picture
    EXPECT_FALSE (velmora::ui::platform::offersRendererChoice (roll));

    for (const char* key : { "navBarVisible",        "showStatusHints", "usageTelemetryEnabled", "holdEraseHover",
                             "useSoftwareRenderer",  "gamepadEnabled",  "segmentHoldWholeNote",  "autoExpandTimeline",
                             "transposeFollow",      "middleC",         "pitchLabelsCents",      "previewOnArrows",
                             "previewsToMidiOut",    "previewsOnCh16",  "noteStrikeAnim",        "headerScopeShown",
                             "nativePlayback",       "autosaveEnabled", "autosaveIntervalMin",   "autosaveKeep",
                             "autosaveNextToScrivet" })
        EXPECT_EQ (seen.count (key), 1u) << key;

    // The audio thread's copies follow the two routing rows
    EXPECT_EQ (host.routedToMidiOut, getAppSettings().getInt ("previewsToMidiOut"));
    EXPECT_EQ (host.routedCh16, getAppSettings().getBool ("previewsOnCh16"));
}

TEST_F (RollPreferencesTest, TheRendererRowClearsASavedCompatibilityRendererAndTheGridCacheFollowsIt)
{
    // A settings file that turned the compatibility renderer on, on a window with one rendering engine
    getAppSettings().setBool ("useSoftwareRenderer", true);
    double clockMs = 0.0;
    auto& cache = roll.getPaintPass().getGrid().getCache();
    cache.setClock ([&clockMs] { return clockMs; });
    const auto frames = [&] (int count)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            // Each frame is half a second after the last by the cache's clock, so a few frames
            // give the grid time to settle without waiting.
            clockMs += 500.0;
            paint();
        }
    };

    const PreferencesElement* row = nullptr;

    // The search ends as soon as the row is found, before another page is painted, so row still
    // points into the layout of the page on show.
    for (int page = 0; page < 6 && row == nullptr; ++page)
    {
        showPage (page);
        row = findSetting ("useSoftwareRenderer");
    }

    ASSERT_NE (row, nullptr) << "no page shows the renderer row";
    // The centre is copied now because the frames that follow repaint the window, after which row
    // should no longer be used.
    const auto rowCentre = row->area.getCentre();
    frames (3);
    EXPECT_EQ (cache.getRenderCount(), 0) << "the compatibility renderer keeps no grid picture";
    EXPECT_FALSE (cache.getImage().isValid());

    // The press turns it off, in the file too: the grid is kept as a picture once it has settled
    press (rowCentre);
    EXPECT_FALSE (getAppSettings().getBool ("useSoftwareRenderer"));
    EXPECT_EQ (savedValue ("useSoftwareRenderer"), juce::var (false));
    frames (3);
    // Three frames but one render: the picture is made once and then used again while nothing
    // changes.
    EXPECT_EQ (cache.getRenderCount(), 1);
    EXPECT_TRUE (cache.getImage().isValid());

    // On again: the grid is drawn afresh, whatever changes, and no picture is made
    paint();
    row = findSetting ("useSoftwareRenderer");
    ASSERT_NE (row, nullptr);
    press (row->area.getCentre());
    EXPECT_TRUE (getAppSettings().getBool ("useSoftwareRenderer"));
    // A new view would make a kept picture out of date. The count staying at 1, the render from
    // the earlier phase, shows that not even this leads to a new one.
    roll.getViewMoves().setView (2.0f, 40.0f, 8.0f, 5.12f);
    frames (3);
    EXPECT_EQ (cache.getRenderCount(), 1);
}

TEST_F (RollPreferencesTest, ChoicesStoreTheirValuesAndLightTheStoredOne)
{
    getAppSettings().setInt ("autosaveIntervalMin", 3);
    showPage (5);
    // Painting the page leaves the stored 3 alone; only a press on one of the four choices
    // replaces it, here the third one with 5.
    EXPECT_EQ (getAppSettings().getInt ("autosaveIntervalMin"), 3);
    auto glyphs = paint();
    EXPECT_TRUE (glyphs->wrote ("Every"));

    std::vector<PreferencesElement> every;

    for (const auto& e : prefs().getLayout().elements)
        if (e.settingKey == "autosaveIntervalMin")
            every.push_back (e);

    ASSERT_EQ (every.size(), 4u);
    press (every[2].area.getCentre());
    EXPECT_EQ (getAppSettings().getInt ("autosaveIntervalMin"), 5);

    // Middle C stores the octave number, Auto stores -1, and the host's octave names the Auto choice
    showPage (2);
    EXPECT_TRUE (paint()->wrote ("Auto (C5)"));
    std::vector<PreferencesElement> octaves;

    for (const auto& e : prefs().getLayout().elements)
        if (e.settingKey == "middleC")
            octaves.push_back (e);

    ASSERT_EQ (octaves.size(), 4u);
    press (octaves[2].area.getCentre());
    EXPECT_EQ (getAppSettings().getInt ("middleC"), 4);
    paint();
    press (octaves[0].area.getCentre());
    EXPECT_EQ (getAppSettings().getInt ("middleC"), -1);
}

TEST_F (RollPreferencesTest, StrikeSelectedOnlyTurnsTheAnimationOn)
{
    // Both settings start off, so the single press below has to turn on the animation as well as
    // the restriction to selected notes.
    getAppSettings().setBool ("noteStrikeAnim", false);
    getAppSettings().setBool ("noteStrikeSelectedOnly", false);
    showPage (4);

    for (const auto& e : prefs().getLayout().elements)
        if (e.settingKey == "noteStrikeSelectedOnly")
            press (e.area.getCentre());

    EXPECT_TRUE (getAppSettings().getBool ("noteStrikeSelectedOnly"));
    EXPECT_TRUE (getAppSettings().getBool ("noteStrikeAnim"));
    EXPECT_TRUE ((bool) savedValue ("noteStrikeAnim"));
}

TEST_F (RollPreferencesTest, SlidersWriteOnPressAndSaveOnRelease)
{
    showPage (1);
    // The tracks use the same indices as the speedSliderValue cases: 0 is the trackpad speed from
    // 1 to 5, 1 the wheel speed and 3 the metronome volume from 0 to 2.
    const auto track = prefs().getLayout().sliderTracks[0];
    ASSERT_FALSE (track.isEmpty());
    const auto savedBefore = savedValue ("trackpadScrollSpeed");

    // Two pixels past the end of the track still take hold of the slider, and the value stops at
    // the maximum of 5.
    const juce::Point<float> right (track.getRight() + 2.0f, track.getCentreY());
    testsupport::treeMouseDown (roll, prefsMouseAt (roll, right));
    EXPECT_FLOAT_EQ (getAppSettings().getFloat ("trackpadScrollSpeed"), 5.0f);
    // While the button is down the new value lives in memory only, and the file still holds the
    // old one. The release writes it, so a drag does not save at every step.
    EXPECT_EQ (savedValue ("trackpadScrollSpeed").toString(), savedBefore.toString());
    // Holds the index of the track being dragged, and -1 when there is none. Since 0 is a valid
    // track, it cannot be tested as a truth value.
    EXPECT_EQ (prefs().prefsSliderDrag, 0);

    testsupport::treeMouseUp (roll, prefsMouseAt (roll, right));
    EXPECT_FLOAT_EQ ((float) savedValue ("trackpadScrollSpeed"), 5.0f);
    EXPECT_EQ (prefs().prefsSliderDrag, -1);

    // The wheel speed reads exactly 1 near the middle of its track
    paint();
    const auto wheelTrack = prefs().getLayout().sliderTracks[1];
    // On the plain ratio scale 0.51 would give about 1.028; the held zone around the middle makes
    // it exactly 1.
    press ({ wheelTrack.getX() + wheelTrack.getWidth() * 0.51f, wheelTrack.getCentreY() });
    EXPECT_FLOAT_EQ (getAppSettings().getFloat ("mouseWheelSpeed"), 1.0f);

    // The metronome volume goes to the processor: 0..2
    showPage (3);
    const auto volume = prefs().getLayout().sliderTracks[3];
    ASSERT_FALSE (volume.isEmpty());
    press ({ volume.getX() + volume.getWidth() * 0.25f, volume.getCentreY() });
    EXPECT_NEAR (host.metronomeGain, 0.5f, 0.01f);
}

TEST_F (RollPreferencesTest, WheelAndScrollbarScrollThePage)
{
    // Low enough that the page no longer fits its viewport, since without overflow there is
    // nothing to scroll.
    roll.setSize (900, 420);
    showPage (1);
    const float maxScroll = prefs().prefsScrollMax;
    // Leaves room for the 30 pixel wheel step below, which would otherwise be cut off at the end
    // of the page and spoil the expected value.
    ASSERT_GT (maxScroll, 60.0f);

    const auto centre = prefs().getLayout().viewport.getCentre();
    const auto wheel = [this, centre] (float dx, float dy)
    {
        juce::MouseWheelDetails details {};
        details.deltaX = dx;
        details.deltaY = dy;
        static_cast<juce::Component&> (roll).mouseWheelMove (prefsMouseAt (roll, centre), details);
    };

    // A positive delta scrolls up and stops at 0 when the page is already at its top. A negative
    // one scrolls down by 60 pixels per unit, so -0.5 gives 30. A purely horizontal delta moves
    // nothing.
    wheel (0.0f, 0.5f);
    EXPECT_FLOAT_EQ (prefs().prefsScroll, 0.0f);
    wheel (0.0f, -0.5f);
    EXPECT_FLOAT_EQ (prefs().prefsScroll, 30.0f);
    wheel (1.0f, 0.0f);
    EXPECT_FLOAT_EQ (prefs().prefsScroll, 30.0f);

    // A press on the track below the thumb brings the thumb's centre under the pointer
    paint();
    const auto track = prefs().getLayout().scrollTrack;
    const auto thumb = prefs().getLayout().scrollThumb;
    ASSERT_FALSE (track.isEmpty());
    const float y = track.getBottom() - 10.0f;
    testsupport::treeMouseDown (roll, prefsMouseAt (roll, { track.getCentreX(), y }));
    // The thumb's top is half its height above the pointer, and its share of the free travel gives
    // the scroll position. With a 300 pixel track, a 100 pixel thumb and a maximum of 200, a press
    // 290 below the track's top gives (290 - 50) / 200 * 200 = 240, which is limited to 200: near
    // the end the centre cannot reach the pointer.
    const float expected = juce::jlimit (0.0f, maxScroll,
                                         (y - thumb.getHeight() / 2.0f - track.getY())
                                             / (track.getHeight() - thumb.getHeight()) * maxScroll);
    EXPECT_NEAR (prefs().prefsScroll, expected, 0.01f);
    EXPECT_TRUE (prefs().prefsThumbDragging);
    testsupport::treeMouseUp (roll, prefsMouseAt (roll, { track.getCentreX(), y }));

    // A tab change scrolls back to the top
    paint();
    press (prefs().getLayout().tabs[0].getCentre());
    EXPECT_FLOAT_EQ (prefs().prefsScroll, 0.0f);
}

TEST_F (RollPreferencesTest, PressesOutsideCloseAndEditKeysOpensTheKeyEditor)
{
    showPage (0);
    const auto frame = prefs().getLayout().frame;
    // Four pixels inside the frame's corner count as the window and keep it open, while four
    // pixels outside its left edge close it.
    press ({ frame.getX() + 4.0f, frame.getY() + 4.0f });
    EXPECT_TRUE (prefs().preferencesOpen());
    press ({ frame.getX() - 4.0f, frame.getCentreY() });
    EXPECT_FALSE (prefs().preferencesOpen());

    prefs().open();
    showPage (1);
    const auto* editKeys = findLabel ("EDIT KEYS");
    ASSERT_NE (editKeys, nullptr);
    // Leaves an old search behind, so that the last check shows the key editor really starts with
    // an empty filter.
    roll.getCommands().getKeys().helpFilter = "old search";
    press (editKeys->area.getCentre());
    EXPECT_FALSE (prefs().preferencesOpen());
    EXPECT_TRUE (roll.getCommands().getKeys().helpOverlayOpen);
    EXPECT_TRUE (roll.getCommands().getKeys().shortcutEditMode);
    EXPECT_TRUE (roll.getCommands().getKeys().helpFilter.isEmpty());
}

TEST_F (RollPreferencesTest, PerNoteBendsRowAppearsOnlyWhereItAppliesAndToasts)
{
    showPage (0);
    EXPECT_FALSE (paint()->wrote ("Bitwig devices: per-note"));

    // The page asks the host each time it is drawn, so the row appears with the next paint and the
    // window need not be reopened.
    host.perNoteRow = true;
    EXPECT_TRUE (paint()->wrote ("(CLAP, experimental)"));

    for (const auto& e : prefs().getLayout().elements)
        if (e.settingKey == "clapNoteExpressions")
            press (e.area.getCentre());

    // One press reaches three places: the host, the stored setting and the toast. The toast's
    // title appears although the stub's setPerNoteBends returned false.
    EXPECT_TRUE (host.perNote);
    EXPECT_TRUE (getAppSettings().getBool ("clapNoteExpressions"));
    EXPECT_EQ (roll.getToast().getTitle(), "Per-note bends on for this Velmora");
}

TEST_F (RollPreferencesTest, MoveThemInArmsThenMovesWithinFourSeconds)
{
    const auto documents = getUserDocumentsFolder().getParentDirectory().getParentDirectory();
    const auto oldTemplates = documents.getChildFile ("Velmora Templates");
    ASSERT_TRUE (oldTemplates.getChildFile ("Bass.scrivet").create());
    ASSERT_EQ (scanOldDocumentFolders().size(), 1);

    showPage (5);
    auto glyphs = paint();
    EXPECT_TRUE (glyphs->wrote ("Old folders still have files"));
    EXPECT_NE (findLabel ("Show Velmora Templates"), nullptr);

    // Presses the move button in either of its states. The label depends on whether the move is
    // armed, so the page is painted first and both texts are tried.
    const auto pressMove = [this]
    {
        paint();
        const auto* move = findLabel ("Move them in");

        if (move == nullptr)
            move = findLabel ("Click again to move 1 file");

        ASSERT_NE (move, nullptr);
        press (move->area.getCentre());
    };

    pressMove();
    // The times run as follows: armed at 100000, pressed again at 105000, which is past the four
    // seconds and only arms anew, then pressed at 106000, one second after that, which moves the
    // file.
    EXPECT_GT (prefs().moveArmedTime, 0.0);
    EXPECT_TRUE (paint()->wrote ("Click again to move 1 file"));

    // Too late: the second press only arms again
    now += 5000.0;
    pressMove();
    EXPECT_TRUE (oldTemplates.getChildFile ("Bass.scrivet").existsAsFile());
    EXPECT_DOUBLE_EQ (prefs().moveArmedTime, now);

    now += 1000.0;
    pressMove();
    EXPECT_FALSE (oldTemplates.getChildFile ("Bass.scrivet").existsAsFile());
    EXPECT_TRUE (getUserDocumentsFolder().getChildFile ("Templates").getChildFile ("Bass.scrivet").existsAsFile());
    EXPECT_EQ (roll.getToast().getTitle(), "1 file moved in");
    // The move also empties the window's list of old folders, and with it the whole section
    // disappears from the next paint.
    EXPECT_TRUE (prefs().oldFolders.isEmpty());
    EXPECT_FALSE (paint()->wrote ("Old folders still have files"));

    // The folder links open their folders through the replaceable opener
    const auto* show = findLabel ("Show the folder");
    ASSERT_NE (show, nullptr);
    press (show->area.getCentre());
    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened.back(), getUserDocumentsFolder());
}

namespace
{
/** The window painted at the scale over a striped roll, so that a wrongly blended layer shows. */
juce::Image prefsFrameOverStripes (RollPreferences& prefs, int w, int h, float scale)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) w * scale), juce::roundToInt ((float) h * scale),
                       true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colours::orange, 0.0f, 0.0f, juce::Colours::blue,
                                             (float) image.getWidth(), (float) image.getHeight(), false));
    g.fillAll();
    g.setColour (juce::Colours::white);

    // The stripes are laid in image pixels, before the scale is applied, so their width and
    // spacing are the same at every scale.
    for (int x = 0; x < image.getWidth(); x += 37)
        g.fillRect (x, 0, 3, image.getHeight());

    // Added after the background is finished, so that only the window is scaled. Set earlier, it
    // would stretch the stripes too.
    g.addTransform (juce::AffineTransform::scale (scale));
    prefs.drawPreferencesModal (g);
    return image;
}

} // namespace

TEST_F (RollPreferencesTest, TheKeptLayerPaintsWhatADirectFrameDrawsAndFollowsThemePageScaleAndRows)
{
    roll.setSize (900, 700); // the pages scroll here
    auto& layer = prefs().getBackdropLayer();
    auto& themes = getThemeManager();
    const int theme = themes.getCurrentThemeIndex();

    // A kept frame against one that paints everything directly: a blended layer rounds a few edge pixels
    // otherwise, a stale one differs in hundreds (a tick, a lit segment, a scrolled row)
    const auto expectSameAsDirect = [&] (float scale, const char* what)
    {
        // The kept frame has to come first: switching the image off for the direct frame frees it,
        // and a kept frame painted afterwards would be freshly made and could not be out of date.
        const auto kept = prefsFrameOverStripes (prefs(), 900, 700, scale);
        layer.setImageEnabled (false);
        const auto direct = prefsFrameOverStripes (prefs(), 900, 700, scale);
        layer.setImageEnabled (true);
        EXPECT_LE (testsupport::differingPixels (kept, direct, 4), 16) << what << " at " << scale;
    };

    for (const float scale : { 1.0f, 2.0f })
    {
        for (int page = 0; page < 6; ++page)
        {
            getAppSettings().setInt ("prefsTab2", page);
            prefsFrameOverStripes (prefs(), 900, 700, scale);
            // Counted after a first frame has made the layer. The comparison then reuses that
            // layer and frees it, the next frame renders it once more and the last one reuses it,
            // which gives renders + 1.
            const int renders = layer.getRenderCount();
            expectSameAsDirect (scale, "page");

            // Switching the image off frees it: one render, then frames that change nothing blit it
            prefsFrameOverStripes (prefs(), 900, 700, scale);
            prefsFrameOverStripes (prefs(), 900, 700, scale);
            EXPECT_EQ (layer.getRenderCount(), renders + 1) << "page " << page;
        }
    }

    // Every input of the layer shows in the next frame: the theme's accent, the page, the scale, a checkbox's
    // value, the scroll position
    getAppSettings().setInt ("prefsTab2", 0);
    // Makes the layer under the current theme first, so that the comparison after the switch
    // starts with a kept picture that would be wrong if the theme were not noticed.
    prefsFrameOverStripes (prefs(), 900, 700, 1.0f);
    themes.setCurrentThemeIndex ((theme + 1) % themes.getNumThemes());
    // If both themes had the same accent, a layer that missed the change could look right, so the
    // check insists on a visible difference.
    ASSERT_NE (themes.getAccentColour(), themes.getTheme (theme).accent);
    expectSameAsDirect (1.0f, "theme");
    themes.setCurrentThemeIndex (theme);
    expectSameAsDirect (1.0f, "theme back");

    getAppSettings().setInt ("prefsTab2", 4);
    expectSameAsDirect (1.0f, "page change");
    expectSameAsDirect (2.0f, "scale change");

    getAppSettings().setInt ("prefsTab2", 1);
    prefsFrameOverStripes (prefs(), 900, 700, 1.0f);
    // Called on the spot: picks the first element on the page whose setting reads as true, so the
    // test does not depend on one particular row.
    const auto* toggle = [this]() -> const PreferencesElement*
    {
        for (const auto& e : prefs().getLayout().elements)
            if (e.settingKey.isNotEmpty() && getAppSettings().getBool (e.settingKey.toRawUTF8()))
                return &e;

        return nullptr;
    }();
    ASSERT_NE (toggle, nullptr);
    // The key is copied because toggle points into the layout, which the frames painted below may
    // fill again.
    const auto toggleKey = toggle->settingKey;
    getAppSettings().setBool (toggleKey.toRawUTF8(), ! getAppSettings().getBool (toggleKey.toRawUTF8()));
    expectSameAsDirect (1.0f, "checkbox");
    getAppSettings().setBool (toggleKey.toRawUTF8(), ! getAppSettings().getBool (toggleKey.toRawUTF8()));

    // The wheel call below moves the page by 30 pixels, so it needs at least that much room to
    // have its full effect.
    ASSERT_GT (prefs().prefsScrollMax, 40.0f);
    prefs().wheel (-0.5f);
    expectSameAsDirect (1.0f, "scroll");

    // At 150 % the layer is painted directly: a blit would move it half a pixel against the texts
    const int renders = layer.getRenderCount();
    prefsFrameOverStripes (prefs(), 900, 700, 1.5f);
    EXPECT_EQ (layer.getRenderCount(), renders);
    getAppSettings().setInt ("prefsTab2", 0);
}

TEST (RollPreferencesRows, GridRowsEndBelowTheTallerCellAndTicksContrastWithTheirBox)
{
    juce::Image image (juce::Image::ARGB, 600, 400, true);
    juce::Graphics g (image);
    PreferencesLayout layout;
    PreferencesPageContext c (g, layout, juce::Colours::white, 0.0f, 400.0f, 0.0f, false);

    const juce::String longHelp ("A help text long enough to wrap over three lines of a grid cell that is only half "
                                 "of the column wide, so the next grid row has to start below it.");
    c.drawToggleGrid (
        { { "Left", longHelp, true, "a", {} }, { "Right", "Short.", false, "b", {} }, { "Next", "", false, "c", {} } });
    ASSERT_EQ (layout.elements.size(), 3u);
    EXPECT_FLOAT_EQ (layout.elements[0].area.getY(), layout.elements[1].area.getY());
    // The third toggle starts the second grid row, which must clear the left cell: its row, a
    // small gap, at least three help lines and the row gap. Measured from the one-line right cell
    // instead, it would lie over the wrapped text. The 0.01 allows for float rounding.
    EXPECT_GE (layout.elements[2].area.getY(),
               layout.elements[0].area.getY() + c.rowHeight + c.smallGap + 3.0f * c.smallLine + c.rowGap - 0.01f);

    // A bright box gets the dark tick, a dark box a white one: sampled on the tick's lower corner
    const auto tickPixel = [&] (juce::Colour box)
    {
        // Clears the previous box, then draws one with its left edge at 100 and its middle at
        // height 200. For a size of 20 the top is 190 and the sample lies at 100 + 8.4 and 190 +
        // 14.4, which is pixel (108, 204).
        image.clear (image.getBounds());
        const float size = c.checkboxSize;
        c.drawCheckbox (200.0f, true, box, 100.0f);
        const float top = 200.0f - size / 2.0f;
        return image.getPixelAt ((int) std::round (100.0f + 0.42f * size), (int) std::round (top + 0.72f * size));
    };

    EXPECT_LT (tickPixel (juce::Colour (0xFFE2E8F0)).getBrightness(), 0.6f); // the box itself is 0.94
    // The box's strongest channel is 0x8A, a brightness of about 0.54, so a value above 0.7 can
    // only come from the light tick.
    EXPECT_GT (tickPixel (juce::Colour (0xFF1E3A8A)).getBrightness(), 0.7f);
}
