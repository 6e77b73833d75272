/*
 * Gathers the roll's state into input structs and passes them to the painters kept in the chrome;
 * only the header fill and the two shadows are drawn directly here. drawBeatNumbers fills the
 * whole header, so it has to come before the bars that lie over it. The key column's input stays
 * in the chrome between calls: drawPianoKeys fills it and drawKeyPitchTicks reads it afterwards.
 * The navigation painters' rectangles are copied into the navigation controls after each paint,
 * which ties presses to what was last drawn.
 */
#include "ui/roll/view/RollHeaderChromePainter.h"
#include "engine/settings/AppSettings.h"
#include "model/tuning/TuningSnap.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/midi/MidiTriggerDialog.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/panels/RollTriggers.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/stamp/RollChordAudition.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollNavControls.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// ARGB defaults passed to the theme's button getters in makeNavigationInput. The highlight is
// white at alpha 0x15, 21 of 255 or about 8 %.
constexpr std::uint32_t defaultButtonTop = 0xf00a0e18, defaultButtonBottom = 0xf0050810;
constexpr std::uint32_t defaultButtonHighlight = 0x15ffffff, defaultButtonOutline = 0xff475569;
} // namespace

// canvasParts is copied, but its members are references and pointers, so the copy still reads the
// live canvas parts and a temporary Parts may be passed in.
RollHeaderChromePainter::RollHeaderChromePainter (const RollContext& context, const RollNotePainter& painter,
                                                  RollHeaderChrome& headerChrome, const Parts& canvasParts) noexcept
    : ctx (context)
    , notePainter (painter)
    , chrome (headerChrome)
    , parts (canvasParts)
{
}

double RollHeaderChromePainter::contentEndBeat() const { return parts.songLength.computeContentEndBeat(); }

PlayheadPicture* RollHeaderChromePainter::playheadPicture() const
{
    return parts.playheadPicture.isValid() ? &parts.playheadPicture.getPicture() : nullptr;
}

//==============================================================================
void RollHeaderChromePainter::drawScrollApron (juce::Graphics& g)
{
    const auto& viewport = ctx.viewport;
    // The paint call returns the areas it drew; storing them at once keeps getScrollApronAreas in
    // step with the screen.
    chrome.setScrollApronAreas (RollScrollApron::paint (
        viewport, g, juce::Colour (getThemeManager().getCurrentTheme().bg), viewport.getNoteArea().getBottom()));
}

void RollHeaderChromePainter::drawBeatNumbers (juce::Graphics& g)
{
    const auto& viewport = ctx.viewport;
    const auto& snapping = ctx.snapping;
    const auto& playback = ctx.playback;
    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();

    // The bands above the ruler take the header colour until their own painters cover them
    g.setColour (juce::Colour (theme.header));
    g.fillRect (parts.layout.getHeaderBounds());

    RollRuler::Input in;
    // The ruler painter's height is the strip's (26 px at scale 1), not
    // RollHeaderBands::getRulerHeight, which is the 40 px top band.
    in.rulerHeight = parts.bands.getStripHeight();
    in.numerator = snapping.getTimeSigNumerator();
    in.denominator = snapping.getTimeSigDenominator();
    in.startBar = playback.getStartBar();
    in.gridDivisions = ctx.getGridDivisionsPerBeat();
    in.triplet = snapping.isTripletGrid();
    // The ruler reaches at least to the end of the timeline: content ending at beat 16 in a 64
    // beat timeline gives 64. The navigation bar takes the content end alone, so the two can
    // differ.
    in.contentEndBeat = std::max (contentEndBeat(), (double) viewport.getTimelineBeats());
    in.background = juce::Colour (theme.getRulerBackground());
    in.baseline = juce::Colour (themes.applyLightnessOffset (theme.getGridColour()));
    in.lightTheme = themes.isLightTheme();
    chrome.getRuler().paint (viewport, g, in);
}

void RollHeaderChromePainter::drawTimelineBar (juce::Graphics& g)
{
    const auto& viewport = ctx.viewport;
    const auto& playback = ctx.playback;
    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();

    RollTimelineBar::Input in;
    in.rulerHeight = parts.bands.getStripHeight();
    in.rulerBackground = juce::Colour (theme.getRulerBackground());
    in.accent = juce::Colour (theme.accent);
    // This is the cursor beat even during playback, unlike makeNavigationInput, which switches to
    // the running playhead.
    in.playheadBeat = playback.getCursor();
    in.playheadColour = juce::Colour (parts.playheadPicture.getLook().colour); // the document's playhead colour
    // The bar's selection fields carry the playback loop, not the chrome's red TimeSelection.
    in.selectionOn = playback.isLoopOn();
    in.selectionStart = playback.getLoopStart();
    in.selectionEnd = playback.getLoopEnd();
    in.rulerSoundOn = getAppSettings().getBool ("rulerSound");
    in.rulerSoundHovered = parts.hover.marks().rulerSoundHovered;

    // The call also writes in.activeTrigger through its reference parameter: the dialog's selected
    // row, or -1.
    in.triggers = shownTriggers (in.activeTrigger);
    // The address tells the source: a pointer to the triggerCues member means the processor's
    // cues, any other non-null pointer the dialog's list. shownTriggers must therefore keep
    // returning the member itself, not another copy.
    in.triggersFromDialog = in.triggers != nullptr && in.triggers != &triggerCues;
    in.songLengthBeats = parts.songLength.getSongLengthBeats();
    // The ticks come from the ruler's own paint, so drawBeatNumbers should run earlier in the
    // frame; otherwise they belong to an earlier scroll or zoom.
    chrome.getTimelineBar().paint (viewport, g, in, chrome.getRuler().getRulerTicks());
}

// The result points into the dialog or into triggerCues, so use it within the current paint and
// don't store it: the next call may overwrite the cues, and the dialog owns its list.
const std::vector<processor::TriggerCue>* RollHeaderChromePainter::shownTriggers (int& activeRow) const
{
    // Set before any return, so the null result and the processor's cues both leave -1.
    activeRow = -1;

    if (ctx.rollHost == nullptr || ctx.rollHost->transport().getPlaybackMode() != 1)
        return nullptr;

    // A dialog that exists but is hidden does not count; its list is passed over for the
    // processor's cues.
    if (const auto* dialog = parts.triggers != nullptr ? parts.triggers->getTriggerDialog() : nullptr;
        dialog != nullptr && dialog->isVisible())
    {
        activeRow = dialog->selectedRow;
        return &dialog->triggers;
    }

    // The copy goes to a mutable member because the caller receives a pointer, and a local vector
    // would be gone on return.
    triggerCues = ctx.rollHost->triggers().copyTriggerCues();
    return &triggerCues;
}

RollNavigationBar::Input RollHeaderChromePainter::makeNavigationInput() const
{
    const auto& playback = ctx.playback;
    const auto& document = ctx.document;
    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();

    RollNavigationBar::Input in;
    in.notes = &document.notes;
    in.notesVersion = document.getVersion();
    in.contentEndBeat = contentEndBeat();
    // An open dock gives the bar an empty rectangle, so the bar has no room of its own while the
    // pop-up shows the map.
    in.bar = parts.navControls.navDockOpen ? juce::Rectangle<float>() : parts.layout.getNavBarBounds().toFloat();
    in.navColour = juce::Colour (theme.getNavBarColour());
    in.toolbarColour = juce::Colour (theme.getToolbarColour());
    in.accent = juce::Colour (theme.accent);
    in.accentOnLight = juce::Colour (themes.darkenForLightTheme (theme.accent));
    in.playheadColour = juce::Colour (parts.playheadPicture.getLook().colour); // the document's playhead colour
    // The button's look borrows other theme roles: the text colour gives the bottom, the label
    // colour the highlight and the hover colour the outline.
    in.buttonTop = juce::Colour (themes.getButtonColour (defaultButtonTop));
    in.buttonBottom = juce::Colour (themes.getButtonTextColour (defaultButtonBottom));
    in.buttonHighlight = juce::Colour (themes.getButtonLabelColour (defaultButtonHighlight));
    in.buttonOutline = juce::Colour (themes.getButtonHoverColour (defaultButtonOutline));
    // Brightness is the largest channel over 255. The default top colour's largest is 0x18, so 24
    // / 255 or about 0.09, which counts as dark.
    in.brightButtons = juce::Colour (in.buttonTop).getBrightness() > 0.5f;
    in.playing = playback.isRunning();
    in.playBeat = in.playing ? playback.getPlayheadBeat() : playback.getCursor();
    in.nowMs = juce::Time::getMillisecondCounterHiRes();
    // Any held mouse button counts as notes changing, whether or not a note is being dragged.
    in.notesChanging = juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
    // Needed only as the output argument; the selected row is not passed on to the navigation bar.
    int activeRow = -1;
    in.triggers = shownTriggers (activeRow);
    // The lambda captures this, so the returned input must not outlive the painter.
    in.rowLabel = [this] (int note) { return ctx.services.getRowLabel (note); };
    in.scrollHover = parts.navControls.getLitStepButton();
    return in;
}

void RollHeaderChromePainter::drawNavBar (juce::Graphics& g)
{
    const auto& viewport = ctx.viewport;
    if (! parts.bands.isNavBarVisible())
        return;

    // Paint first, then copy: getAreas describes the latest paint, and copying earlier would leave
    // presses testing the previous frame's rectangles.
    chrome.getNavigationBar().paintBar (viewport, g, makeNavigationInput());

    // The press code reads the bar's controls from these rectangles
    const auto& a = chrome.getNavigationBar().getAreas();
    parts.navControls.navAreas.barMap = a.overview;
    parts.navControls.navAreas.barViewBox = a.viewport;
    parts.navControls.navAreas.barDockButton = a.popupButton;
    parts.navControls.navAreas.barStepBack = a.scrollLeft;
    parts.navControls.navAreas.barStepForward = a.scrollRight;
    // Emptied rectangles contain no point, so no press can land on these two buttons.
    parts.navControls.navAreas.barTuningButton = parts.navControls.navAreas.barSnapButton = {};
}

void RollHeaderChromePainter::drawNavPopup (juce::Graphics& g)
{
    const auto& viewport = ctx.viewport;
    if (! parts.bands.isNavBarVisible() || ! parts.navControls.navDockOpen)
        return;

    juce::Rectangle<float> popup (parts.navControls.navDockPos.x, parts.navControls.navDockPos.y,
                                  parts.navControls.navDockWidth, parts.navControls.navDockHeight);
    // popup is a mutable local whose position is read back below, so a place changed during the
    // paint becomes the dock's stored one. Its size is not written back.
    chrome.getNavigationBar().paintPopup (viewport, g, makeNavigationInput(), popup);
    parts.navControls.navDockPos = popup.getPosition();

    const auto& a = chrome.getNavigationBar().getAreas();
    parts.navControls.navAreas.dockMap = a.popupOverview;
    // The bar and the pop-up share the single viewport field of the areas, so it has to be read
    // right after the pop-up's own paint, before paintBar runs again.
    parts.navControls.navAreas.dockViewBox = a.viewport;
    parts.navControls.navAreas.dockClose = a.popupDock;
    parts.navControls.navAreas.dockStepBack = parts.navControls.navAreas.dockStepForward = {};
}

//==============================================================================
void RollHeaderChromePainter::drawPlaybackCursor (juce::Graphics& g, juce::Rectangle<float> stampPanel,
                                                  juce::Rectangle<float> brushPanel)
{
    const auto& viewport = ctx.viewport;
    const auto& playback = ctx.playback;
    const auto& themes = getThemeManager();
    const auto& settings = notePainter.getPaintSettings();

    RollPlaybackCursor::Input in;
    in.playing = playback.isRunning();
    in.playheadBeat = playback.getDrawnPlayheadBeat(); // ahead of the shown beat while the view moves
    // Both beats are passed on: the drawn one as it runs, and the same beat folded into the loop.
    in.mappedBeat = playback.wrapIntoLoop (in.playheadBeat);
    in.contentEndBeat = std::max (contentEndBeat(), (double) viewport.getTimelineBeats());
    in.noteArea = viewport.getNoteArea();
    // The document's colour, opacity and size (2 draws the standard width) draw the line; a tinted picture takes
    // the same colour
    const auto look = parts.playheadPicture.getLook();
    // The width scales linearly with the document's size: size 2 gives the standard line width,
    // size 3 one and a half times it.
    in.style = { juce::Colour (look.colour), look.opacity,
                 RollPlaybackCursor::lineWidth * look.size / RollPlayheadPicture::defaultPlayheadSize };
    in.standalone = juce::JUCEApplicationBase::isStandaloneApp();
    in.showStopLine = settings.showStopLine;
    in.showStartLine = settings.showStartLine;
    in.playStartBeat = playback.getPlayStartBeat();
    in.accent = juce::Colour (themes.getAccentColour());
    in.picture = playheadPicture();
    in.pictureSize = settings.playheadImageSize;
    in.anchorX = settings.playheadImageAnchorX;
    in.anchorY = settings.playheadImageAnchorY;
    in.pictureTint = settings.playheadImageTint;
    // A panel that is not shown arrives as an empty rectangle and so keeps the cursor out of
    // nowhere.
    in.excluded[0] = stampPanel.toNearestInt();
    in.excluded[1] = brushPanel.toNearestInt();
    chrome.getPlaybackCursor().paint (viewport, g, in);
}

//==============================================================================
void RollHeaderChromePainter::collectSoundingPitches (std::vector<RollPianoKeys::SoundingPitch>& list) const
{
    const auto& playback = ctx.playback;
    const auto& document = ctx.document;
    // Cleared before the running check, so a stopped roll leaves an empty list, on which
    // drawKeyPitchTicks returns early.
    list.clear();

    if (! playback.isRunning())
        return;

    // A negative transient mark means there is none. A mark of 0 or later wins over the playhead
    // and is used as it is, while the playhead beat is first wrapped into the loop.
    const double beat = parts.noteLayerView.getTransientMarkBeat() >= 0.0
                            ? parts.noteLayerView.getTransientMarkBeat()
                            : playback.wrapIntoLoop (playback.getPlayheadBeat());
    RollPianoKeys::collectSoundingPitches (document.notes, beat, list);
}

// The chrome reuses one input across paints, so every list is emptied before it is refilled;
// without that, released keys would stay lit.
void RollHeaderChromePainter::fillPianoKeysInput (RollPianoKeys::Input& in) const
{
    const auto& keyScale = ctx.keyScale;
    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();
    const auto& settings = notePainter.getPaintSettings();

    in.realistic = settings.realisticPianoKeys;
    in.background = juce::Colour (theme.bg);
    in.accent = juce::Colour (theme.accent);
    in.divider = juce::Colour (themes.applyLightnessOffset (theme.getGridColour()));
    in.scaleHighlight = keyScale.isHighlighted();
    // -1 means no root to mark: the scale is not highlighted and no key has been chosen.
    in.keyRoot = keyScale.isHighlighted() || keyScale.isKeyChosen() ? keyScale.getRoot() : -1;

    for (int pc = 0; pc < 12; ++pc)
        in.scalePitchClasses[(size_t) pc] = keyScale.isPitchInScale (pc);

    in.auditioned.reset();

    // The range check must come before the cast, as a note of -1 would turn into a huge index.
    if (parts.previews.auditionNote >= 0 && parts.previews.auditionNote <= 127)
        in.auditioned.set ((size_t) parts.previews.auditionNote);

    in.scrubNotes.clear();

    for (const auto& voice : parts.previews.scrubNotes)
        in.scrubNotes.push_back (voice.note);

    in.chordNotes.clear();

    for (const auto& voice : parts.previews.chordPreviewVoices)
        in.chordNotes.push_back (voice.note);

    // The pitches the chord tool's preview sounds now
    if (parts.chordAudition != nullptr)
        for (const int pitch : parts.chordAudition->keyboardHighlightPitches)
            in.chordNotes.push_back (pitch);

    collectSoundingPitches (in.sounding);

    // Set once and then kept in the reused input. The lambda holds this, so the painter must be
    // alive whenever that input is painted.
    if (in.rowLabel == nullptr)
        in.rowLabel = [this] (int note) { return ctx.services.getRowLabel (note); };

    // Points at the chrome's live map rather than a copy, so renamed or recoloured rows show on
    // the next key paint.
    in.rowSettings = &chrome.getRowSettings();

    const auto* snap = parts.tuningSnap;
    // The order matters: the pointer is tested before use, and the tuning is read only once it is
    // known to be loaded.
    const bool intervalMode =
        snap != nullptr && snap->isOn() && snap->isTuningLoaded() && snap->getLoadedTuning().rootDependent;
    in.intervalTuning = intervalMode ? &snap->getLoadedTuning() : nullptr;
    // 0 is also the pitch class of C, so a null intervalTuning, not this value, is what marks
    // interval mode as off.
    in.chordRoot = intervalMode ? keysChordRoot (*snap) : 0;
}

// Tries its sources in turn: the key if the root mode asks for it, the focused note, the chord
// under the playhead or playback start, and last the key root again. The result lies in 0 to 11.
int RollHeaderChromePainter::keysChordRoot (const RollTuningSnap& snap) const
{
    const int keyRoot = ctx.keyScale.getRoot();
    // C++ keeps the sign in %, so 12 is added before the second %: -3 gives -3, then 9; 14 gives
    // 2, then 14, then 2.
    const int root = ((keyRoot % 12) + 12) % 12;

    if (snap.getRootMode() == RollTuningSnap::rootFromKey && keyRoot >= 0)
        return root;

    const double shift = snap.referenceOffset();
    const auto& notes = ctx.document.notes;
    const auto& selection = ctx.selection;
    int focus = selection.getPrimaryId();

    // Without a primary note, the first id in the selection's own order becomes the focus; with no
    // selection focus stays negative and the playhead decides.
    if (focus < 0 && ! selection.getNoteIds().empty())
        focus = *selection.getNoteIds().begin();

    // The end is exclusive: a note from beat 0 with length 4 covers 3.99 but not 4, so a chord
    // ending where the next starts is not counted with it.
    const auto covers = [] (const NoteData& note, double beat)
    { return note.start <= beat && beat < note.start + note.length; };

    // A focused note sharing its start with another sounding note takes the bass of that chord;
    // alone it is its own root, so pitch 64 gives 4. If no note has the focused id, the loop ends
    // and the playhead is tried.
    if (focus >= 0)
        for (const auto& note : notes)
            if (note.id == focus)
            {
                for (const auto& other : notes)
                    if (other.id != focus && covers (other, note.start))
                        return tuningsnap::bassPitchClassAt (notes, note.start, focus, shift, false);

                return ((note.pitch % 12) + 12) % 12;
            }

    const double stored = chrome.getPlaybackCursor().getStoredPlayheadBeat();
    const bool running =
        ctx.rollHost != nullptr
        && (ctx.rollHost->preview().isPreviewPlaying() || ctx.rollHost->transport().isHostTransportPlaying());
    // The stored playhead counts only while the preview or the host transport runs and the beat is
    // not negative; otherwise the playback start is used.
    const double beat = running && stored >= 0.0 ? stored : ctx.playback.getPlayStartBeat();

    // One covering note is enough to show that something sounds at the beat; the bass is then
    // sought over all the notes.
    for (const auto& note : notes)
        if (covers (note, beat))
            return tuningsnap::bassPitchClassAt (notes, beat, -1, shift, false);

    return root;
}

void RollHeaderChromePainter::drawPianoKeys (juce::Graphics& g)
{
    const auto& viewport = ctx.viewport;
    const auto column = parts.layout.getKeyColumnBounds();

    if (column.isEmpty())
        return;

    // Filling the chrome's own input rather than a local one is what gives drawKeyPitchTicks its
    // sounding pitches later.
    fillPianoKeysInput (chrome.getPianoKeysInput());

    const juce::Graphics::ScopedSaveState saved (g);
    // One pixel wider than the column, so 61 for a column of 60, which lets the keys paint over
    // the first pixel to its right. The pitch ticks are clipped to the exact column. The saved
    // state restores the clip on return.
    g.reduceClipRegion (column.withWidth (column.getWidth() + 1));
    chrome.getPianoKeys().paint (viewport, g, chrome.getPianoKeysInput());
}

void RollHeaderChromePainter::drawKeyPitchTicks (juce::Graphics& g)
{
    const auto& viewport = ctx.viewport;
    // Tests the list left by the last drawPianoKeys and does not collect the pitches anew.
    if (chrome.getPianoKeysInput().sounding.empty())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (parts.layout.getKeyColumnBounds());
    chrome.getPianoKeys().paintPitchTicks (viewport, g, chrome.getPianoKeysInput(), viewport.getNoteArea().getY());
}

//==============================================================================
std::uint64_t RollHeaderChromePainter::soundingPitchesSignature() const
{
    // Collects into a local list, so asking for the signature leaves the key column's painted
    // input untouched.
    std::vector<RollPianoKeys::SoundingPitch> list;
    collectSoundingPitches (list);
    return RollCanvasQueries::soundingSignature (list);
}

std::vector<RollCanvasQueries::ReadoutPitch> RollHeaderChromePainter::collectReadoutPitches (double playPosition) const
{
    const auto& document = ctx.document;
    const auto& selection = ctx.selection;
    std::vector<int> ids (selection.getNoteIds().begin(), selection.getNoteIds().end());

    // The primary note stands in only for an empty selection; it is not added to a selection that
    // has ids.
    if (ids.empty() && selection.hasPrimary())
        ids.push_back (selection.getPrimaryId());

    return RollCanvasQueries::readoutPitches (document.notes, playPosition, ids);
}

double RollHeaderChromePainter::computeScrollExtentBeats()
{
    const auto& viewport = ctx.viewport;
    const auto& snapping = ctx.snapping;
    const auto& playback = ctx.playback;
    const auto& document = ctx.document;
    RollCanvasQueries::ExtentInput in;
    in.beatsPerBar = snapping.getBeatsPerBar();
    in.autoExpand = notePainter.getPaintSettings().autoExpandTimeline;
    in.visibleBeatsBase = viewport.getTimelineBeats();
    in.zoomX = viewport.getZoomX();
    in.scrollBeat = viewport.getScrollBeat();
    // -1 stands for no play position while playback is stopped.
    in.playPosition = playback.isRunning() ? playback.getPlayheadBeat() : -1.0;
    // The high-water mark is handed over from the chrome by reference, so a call can change shared
    // state as well as return the extent.
    return RollCanvasQueries::scrollExtentBeats (document.notes, in, chrome.scrollExtentHighWaterMark());
}

juce::Rectangle<int> RollHeaderChromePainter::navBarMarkerRect (double beat) const
{
    const auto& viewport = ctx.viewport;
    const auto bar = parts.layout.getNavBarBounds();
    const double end = contentEndBeat();

    // The 0.01 limit keeps the division below away from zero, and the negated comparison also
    // rejects a NaN beat, which beat < 0.0 would let through.
    if (! parts.bands.isNavBarVisible() || parts.navControls.navDockOpen || bar.isEmpty() || end < 0.01
        || ! (beat >= 0.0) || beat > end)
        return {};

    // 36 is an 18 px margin on both sides. With a canvas of 1000 and keys of 60 the span is 904;
    // beat 8 of 16 falls at 452 + 78 = 530, and the 5 px marker starts at 528 to centre on it.
    const double span = (double) (viewport.getCanvasWidth() - viewport.getKeyWidth() - 36);
    return { (int) (beat / end * span + viewport.getKeyWidth() + 18) - 2, bar.getY(), 5, bar.getHeight() };
}

//==============================================================================
void RollHeaderChromePainter::paintKeyStripShadow (juce::Graphics& g) const
{
    const auto& viewport = ctx.viewport;
    const int width = viewport.getCanvasWidth();
    const auto area = viewport.getNoteArea();

    // Nothing is drawn without a note area of positive height or when the keys fill the canvas
    // width; the negated test also catches a NaN height.
    if (! (area.getHeight() > 0.0f) || viewport.getKeyWidth() >= width)
        return;

    const auto left = (float) viewport.getKeyWidth();
    // Fades from black at alpha 0x38, about 22 %, to clear over 7 px. The fill below has the same
    // 7 px width, so with keys of 60 the shadow runs from 60 to 67.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x38000000), left, 0.0f, juce::Colour (0x00000000),
                                             left + 7.0f, 0.0f, false));
    g.fillRect (left, area.getY(), 7.0f, area.getHeight());
}

void RollHeaderChromePainter::paintHeaderShadow (juce::Graphics& g) const
{
    const auto& viewport = ctx.viewport;
    const int width = viewport.getCanvasWidth(), height = viewport.getCanvasHeight();
    const float depth = 7.0f;
    const auto top = (float) viewport.getHeaderHeight();

    // Skipped when the keys leave no width for the rows or the header reaches the canvas's bottom.
    if (viewport.getKeyWidth() >= width || top >= (float) height || ! (depth > 0.0f))
        return;

    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.2f), 0.0f, top,
                                             juce::Colours::transparentBlack, 0.0f, top + depth, false));
    // Starts right of the key column, so the header casts no shadow on the keys. With a header of
    // 88 px it fades out from 88 to 95.
    g.fillRect ((float) viewport.getKeyWidth(), top, (float) (width - viewport.getKeyWidth()), depth);
}

} // namespace velmora::ui
