/*
 * Paints the surroundings of the notes: ruler, timeline bar, navigation bar and popup, playback
 * cursor and piano keys. The larger draw methods gather the current state into an Input struct and
 * hand it to a painter kept in headerChrome. Some results flow back: the navigation painters leave
 * control rectangles, which are copied into navControls for the press code. The piano key input
 * outlives its paint, and drawKeyPitchTicks reuses its sounding pitches, so drawPianoKeys has to
 * run first. The remaining methods answer questions about sounding notes, scroll extent and marker
 * position from the same playback and document state.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasLayout.h"
#include "ui/roll/RollHeaderChrome.h"
#include "ui/roll/RollNavControls.h"
#include "ui/roll/RollNoteLayerView.h"
#include "ui/roll/RollNotePainter.h"
#include "ui/roll/RollScrollLimits.h"
#include "ui/roll/RollSongLength.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr std::uint32_t defaultButtonTop = 0xf00a0e18, defaultButtonBottom = 0xf0050810;
constexpr std::uint32_t defaultButtonHighlight = 0x15ffffff, defaultButtonOutline = 0xff475569;
} // namespace

//==============================================================================
void PianoRollEditor::drawScrollApron (juce::Graphics& g)
{
    // The paint call also returns the areas it used, and these are kept in headerChrome for later
    // readers.
    headerChrome->setScrollApronAreas (RollScrollApron::paint (
        viewport, g, juce::Colour (getThemeManager().getCurrentTheme().bg), viewport.getNoteArea().getBottom()));
}

void PianoRollEditor::drawBeatNumbers (juce::Graphics& g)
{
    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();

    // The bands above the ruler take the header colour until their own painters cover them
    g.setColour (juce::Colour (theme.header));
    g.fillRect (getLayout().getHeaderBounds());

    RollRuler::Input in;
    in.rulerHeight = headerBands.getStripHeight();
    in.numerator = snapping.getTimeSigNumerator();
    in.denominator = snapping.getTimeSigDenominator();
    in.startBar = playback.getStartBar();
    in.gridDivisions = partContext.getGridDivisionsPerBeat();
    in.triplet = snapping.isTripletGrid();
    // The ruler reaches at least to the end of the base timeline: notes ending at beat 12 with 32
    // timeline beats give 32, notes ending at beat 40 give 40.
    in.contentEndBeat = std::max (songLength->computeContentEndBeat(), (double) viewport.getTimelineBeats());
    in.background = juce::Colour (theme.getRulerBackground());
    in.baseline = juce::Colour (themes.applyLightnessOffset (theme.getGridColour()));
    in.lightTheme = themes.isLightTheme();
    headerChrome->getRuler().paint (viewport, g, in);
}

void PianoRollEditor::drawTimelineBar (juce::Graphics& g)
{
    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();

    RollTimelineBar::Input in;
    in.rulerHeight = headerBands.getStripHeight();
    in.rulerBackground = juce::Colour (theme.getRulerBackground());
    in.accent = juce::Colour (theme.accent);
    in.playheadBeat = playback.getCursor();
    in.playheadColour = juce::Colour (themes.getPlayheadColour());
    // The loop range is passed even while the loop is off, so selectionOn alone says whether it
    // applies.
    in.selectionOn = playback.isLoopOn();
    in.selectionStart = playback.getLoopStart();
    in.selectionEnd = playback.getLoopEnd();
    // The ticks come from the ruler object that drawBeatNumbers paints, so bar and ruler share one
    // set; paint the ruler first.
    headerChrome->getTimelineBar().paint (viewport, g, in, headerChrome->getRuler().getTicks());
}

// Builds one input for both the bar and the popup, so that the two show the same notes, colours
// and play position. The struct holds a pointer to the document's notes, not a copy, so it should
// be used at once and not stored.
RollNavigationBar::Input PianoRollEditor::makeNavigationInput() const
{
    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();

    RollNavigationBar::Input in;
    in.notes = &document.notes;
    in.notesVersion = document.getVersion();
    in.contentEndBeat = songLength->computeContentEndBeat();
    // While the dock is open the bar gets an empty rectangle, and the popup receives its own
    // bounds separately.
    in.bar = navControls->navDockOpen ? juce::Rectangle<float>() : getLayout().getNavBarBounds().toFloat();
    in.navColour = juce::Colour (theme.getNavBarColour());
    in.toolbarColour = juce::Colour (theme.getToolbarColour());
    in.accent = juce::Colour (theme.accent);
    in.accentOnLight = juce::Colour (themes.darkenForLightTheme (theme.accent));
    in.playheadColour = juce::Colour (themes.getPlayheadColour());
    in.buttonTop = juce::Colour (themes.getButtonColour (defaultButtonTop));
    in.buttonBottom = juce::Colour (themes.getButtonTextColour (defaultButtonBottom));
    in.buttonHighlight = juce::Colour (themes.getButtonLabelColour (defaultButtonHighlight));
    in.buttonOutline = juce::Colour (themes.getButtonHoverColour (defaultButtonOutline));
    // Brightness is the largest colour channel. If the default top colour came through unchanged,
    // that is 0x18, or 24 of 255, about 0.09, so the flag would be false.
    in.brightButtons = juce::Colour (in.buttonTop).getBrightness() > 0.5f;
    in.playing = playback.isRunning();
    // A stopped transport shows the cursor instead of the playhead.
    in.playBeat = in.playing ? playback.getPlayheadBeat() : playback.getCursor();
    in.nowMs = juce::Time::getMillisecondCounterHiRes();
    // Any held mouse button counts as a possible note edit, wherever the press began.
    in.notesChanging = juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
    return in;
}

void PianoRollEditor::drawNavBar (juce::Graphics& g)
{
    if (! headerBands.isNavBarVisible())
        return;

    headerChrome->getNavigationBar().paintBar (viewport, g, makeNavigationInput());

    // The press code reads the bar's controls from these rectangles
    const auto& a = headerChrome->getNavigationBar().getAreas();
    // Copy right after the paint: the bar and the popup both read the viewport rectangle of the
    // same areas object.
    navControls->navAreas.barMap = a.overview;
    navControls->navAreas.barViewBox = a.viewport;
    navControls->navAreas.barDockButton = a.popupButton;
    navControls->navAreas.barStepBack = a.scrollLeft;
    navControls->navAreas.barStepForward = a.scrollRight;
    // The bar supplies no rectangles for these two controls, so they are emptied; an empty
    // rectangle contains no point and cannot catch a press.
    navControls->navAreas.barTuningButton = navControls->navAreas.barSnapButton = {};
}

void PianoRollEditor::drawNavPopup (juce::Graphics& g)
{
    if (! headerBands.isNavBarVisible() || ! navControls->navDockOpen)
        return;

    juce::Rectangle<float> popup (navControls->navDockPos.x, navControls->navDockPos.y, navControls->navDockWidth,
                                  navControls->navDockHeight);
    headerChrome->getNavigationBar().paintPopup (viewport, g, makeNavigationInput(), popup);
    // Only the position is taken back after the paint, so a move made there carries over to the
    // next one, while the stored width and height stay as they were.
    navControls->navDockPos = popup.getPosition();

    const auto& a = headerChrome->getNavigationBar().getAreas();
    navControls->navAreas.dockMap = a.popupOverview;
    navControls->navAreas.dockViewBox = a.viewport;
    navControls->navAreas.dockClose = a.popupDock;
    navControls->navAreas.dockStepBack = navControls->navAreas.dockStepForward = {};
}

//==============================================================================
void PianoRollEditor::drawPlaybackCursor (juce::Graphics& g)
{
    const auto& themes = getThemeManager();
    const auto& settings = notePainter->getPaintSettings();

    RollPlaybackCursor::Input in;
    in.playing = playback.isRunning();
    in.playheadBeat = playback.getPlayheadBeat();
    // The painter gets both beats: the raw playhead and the one folded into the loop.
    in.mappedBeat = playback.wrapIntoLoop (in.playheadBeat);
    in.contentEndBeat = std::max (songLength->computeContentEndBeat(), (double) viewport.getTimelineBeats());
    in.noteArea = viewport.getNoteArea();
    in.style = { juce::Colour (themes.getPlayheadColour()), 1.0f, RollPlaybackCursor::lineWidth };
    in.standalone = juce::JUCEApplicationBase::isStandaloneApp();
    in.showStopLine = settings.showStopLine;
    in.showStartLine = settings.showStartLine;
    in.playStartBeat = playback.getPlayStartBeat();
    in.accent = juce::Colour (themes.getAccentColour());
    // The painter receives a pointer to the member picture, or null when no valid picture is
    // loaded.
    in.picture = playheadPicture.isValid() ? &playheadPicture : nullptr;
    in.pictureSize = settings.playheadImageSize;
    in.anchorX = settings.playheadImageAnchorX;
    in.anchorY = settings.playheadImageAnchorY;
    in.pictureTint = settings.playheadImageTint;
    headerChrome->getPlaybackCursor().paint (viewport, g, in);
}

//==============================================================================
void PianoRollEditor::collectSoundingPitches (std::vector<RollPianoKeys::SoundingPitch>& list) const
{
    // Clearing comes before the early return, so a stopped transport yields an empty list and not
    // the pitches of the last run.
    list.clear();

    if (! playback.isRunning())
        return;

    // A transient mark at beat 0 or later takes precedence over the playhead; clearTransientMarks
    // sets it to -1, which falls back to the wrapped playhead.
    const double beat = noteLayerView->getTransientMarkBeat() >= 0.0
                            ? noteLayerView->getTransientMarkBeat()
                            : playback.wrapIntoLoop (playback.getPlayheadBeat());
    RollPianoKeys::collectSoundingPitches (document.notes, beat, list);
}

// Refills a struct that lives on between paints, so lists and sets must be reset here or notes
// from the previous paint would stay lit.
void PianoRollEditor::fillPianoKeysInput (RollPianoKeys::Input& in) const
{
    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();
    const auto& settings = notePainter->getPaintSettings();

    in.realistic = settings.realisticPianoKeys;
    in.background = juce::Colour (theme.bg);
    in.accent = juce::Colour (theme.accent);
    in.divider = juce::Colour (themes.applyLightnessOffset (theme.getGridColour()));
    in.scaleHighlight = keyScale.isHighlighted();
    // -1 stands for no root and applies only when the scale is neither highlighted nor chosen.
    in.keyRoot = keyScale.isHighlighted() || keyScale.isKeyChosen() ? keyScale.getRoot() : -1;

    for (int pc = 0; pc < 12; ++pc)
        in.scalePitchClasses[(size_t) pc] = keyScale.contains (pc);

    in.auditioned.reset();

    // Checks the index before it is used in the set; a note outside 0 to 127 leaves the set empty.
    if (previews.auditionNote >= 0 && previews.auditionNote <= 127)
        in.auditioned.set ((size_t) previews.auditionNote);

    in.scrubNotes = previews.scrubVoices;
    in.chordNotes.clear();

    for (const auto& voice : previews.chordPreviewVoices)
        in.chordNotes.push_back (voice.note);

    collectSoundingPitches (in.sounding);

    // Installed on the first fill and then reused. It captures this canvas, so the input must not
    // be used after the canvas is gone.
    if (in.rowLabel == nullptr)
        in.rowLabel = [this] (int note) { return getRowLabel (note); };
}

void PianoRollEditor::drawPianoKeys (juce::Graphics& g)
{
    const auto column = getLayout().getKeyColumnBounds();

    if (column.isEmpty())
        return;

    fillPianoKeysInput (headerChrome->getPianoKeysInput());

    const juce::Graphics::ScopedSaveState saved (g);
    // The clip is one pixel wider than the column, so a 64 pixel column may paint 65.
    g.reduceClipRegion (column.withWidth (column.getWidth() + 1));
    headerChrome->getPianoKeys().paint (viewport, g, headerChrome->getPianoKeysInput());
}

void PianoRollEditor::drawKeyPitchTicks (juce::Graphics& g)
{
    // Reads the list left by the last drawPianoKeys call; without that call it would show old
    // pitches.
    if (headerChrome->getPianoKeysInput().sounding.empty())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (getLayout().getKeyColumnBounds());
    headerChrome->getPianoKeys().paintPitchTicks (viewport, g, headerChrome->getPianoKeysInput(),
                                                  viewport.getNoteArea().getY());
}

//==============================================================================
std::uint64_t PianoRollEditor::soundingPitchesSignature() const
{
    // Uses a local list, so asking for the signature does not disturb the input the key painter
    // holds.
    std::vector<RollPianoKeys::SoundingPitch> list;
    collectSoundingPitches (list);
    return RollCanvasQueries::soundingSignature (list);
}

std::vector<RollCanvasQueries::ReadoutPitch> PianoRollEditor::collectReadoutPitches (double playPosition) const
{
    std::vector<int> ids (selection.getNoteIds().begin(), selection.getNoteIds().end());

    // The primary note is a fallback for an empty selection set, and is not added to a set that
    // has notes.
    if (ids.empty() && selection.hasPrimary())
        ids.push_back (selection.getPrimaryId());

    return RollCanvasQueries::readoutPitches (document.notes, playPosition, ids);
}

double PianoRollEditor::computeScrollExtentBeats()
{
    RollCanvasQueries::ExtentInput in;
    in.beatsPerBar = snapping.getBeatsPerBar();
    in.autoExpand = notePainter->getPaintSettings().autoExpandTimeline;
    in.visibleBeatsBase = viewport.getTimelineBeats();
    in.zoomX = viewport.getZoomX();
    in.scrollBeat = viewport.getScrollBeat();
    // A stopped transport passes -1, a value no beat on the timeline has.
    in.playPosition = playback.isRunning() ? playback.getPlayheadBeat() : -1.0;
    return RollCanvasQueries::scrollExtentBeats (document.notes, in, headerChrome->scrollExtentHighWaterMark());
}

juce::Rectangle<int> PianoRollEditor::navBarMarkerRect (double beat) const
{
    const auto bar = getLayout().getNavBarBounds();
    const double end = songLength->computeContentEndBeat();

    // The test on end keeps the division below away from zero, and the negated comparison also
    // rejects a NaN beat, which beat < 0.0 would let through.
    if (! headerBands.isNavBarVisible() || navControls->navDockOpen || bar.isEmpty() || end < 0.01 || ! (beat >= 0.0)
        || beat > end)
        return {};

    // The 36 pixels are a margin of 18 at each side. With width 1000, key width 64 and end 16,
    // span is 900; beat 4 lands at 225 + 64 + 18 = 307, and the five pixel marker starts at 305 to
    // centre on it.
    const double span = (double) (getWidth() - viewport.getKeyWidth() - 36);
    return { (int) (beat / end * span + viewport.getKeyWidth() + 18) - 2, bar.getY(), 5, bar.getHeight() };
}

} // namespace velmora::ui
