/*
 * Paints the controls and badges that lie around and over the notes, and carries out presses on
 * the quick action rail. The painters follow one pattern: they gather values from the shared
 * context and the canvas side into a plain struct, then hand it to the widget that draws. Little
 * is kept between calls, namely the playback bar's last layout and its background cache, while the
 * rail and the pills hold their own state. Painting also prepares later input, since it records
 * the bar's layout, installs the rail's callbacks and updates or clears the pills.
 */
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/RollLinkBadges.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollModePills.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/plugin/sides/RollHost.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Stores references only and calls none of them, so everything passed in must outlive this object.
RollCanvasChrome::RollCanvasChrome (const RollContext& context, const RollNotePainter& painter,
                                    RollQuickActionRail& quickActionRail, RollModePills& modePills,
                                    RollToolButtons& buttons, RollCanvasChromeCanvas& canvasSide) noexcept
    : ctx (context)
    , notePainter (painter)
    , rail (quickActionRail)
    , pills (modePills)
    , toolButtons (buttons)
    , canvas (canvasSide)
{
}

//==============================================================================
// Playback bar
void RollCanvasChrome::paintPlaybackBar (juce::Graphics& g)
{
    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();
    // Taken once, so that the bar's layout, its look and the reported strip height describe the
    // same moment.
    const auto state = canvas.chromePlaybackBarState();
    auto* const rollHost = ctx.rollHost;

    RollPlaybackBar::Input in;
    in.width = (float) ctx.viewport.getCanvasWidth();
    in.height = (float) state.rulerHeight;
    in.uiScale = 1.0f;
    // The tool row is laid out before the bar, because its left edge is an input to the bar's own
    // layout.
    in.toolRowX = getToolButtonLayout().x;
    // The host pointer can be null; the roll then counts as running outside a host.
    in.insideHost = rollHost != nullptr && rollHost->transport().isRunningInHost();
    in.showTimelineSwitch = state.showTimelineSwitch;
    auto layout = RollPlaybackBar::computeLayout (in);
    // The canvas may alter the layout here, so this comes before the layout is reported and
    // stored. In the other order the press areas would lack the pattern pill and show the switch
    // at its old place.
    canvas.chromePlacePatternPill (layout);
    canvas.chromePlaybackBarLaidOut (layout, state.rulerHeight);
    playbackBarLayout = layout;

    RollPlaybackBar::Look look;
    look.base = juce::Colour (theme.getToolbarColour());
    // Brightness is the largest colour channel over 255, so a grey of 0x80 (0.502) counts as light
    // and one of 0x7f (0.498) as dark.
    look.light = look.base.getBrightness() > 0.5f;
    look.buttonTop = juce::Colour (themes.getButtonColour (0xe0080c14));
    look.buttonBottom = juce::Colour (themes.getButtonTextColour (0xf0040810));
    look.buttonHighlight = juce::Colour (themes.getButtonLabelColour (0x15ffffff));
    look.buttonOutline = juce::Colour (themes.getButtonHoverColour (0xff475569));
    look.play = juce::Colour (themes.getPlayColour());
    look.accent2 = juce::Colour (themes.getAccent2Colour());
    look.text = juce::Colour (themes.getIconColour (0xffcbd5e1, state.hoveredButton == 2));
    look.dimText = juce::Colour (0xff94a3b8);
    look.triggerMode = state.triggerMode;
    // With no host there is no output to be switched off, so the bar is not drawn as disabled.
    look.outputDisabled = rollHost != nullptr && ! rollHost->output().isOutputEnabled();
    look.spaceBarToHost = state.spaceBarToHost;
    look.timelineIsSource = state.timelineIsSource;
    look.hovered = state.hoveredButton;
    // The cache is a member, so the background it holds can be used again by the next paint.
    RollPlaybackBar::paint (g, layout, look, &playbackBarBackground);
    canvas.chromePaintPatternPill (g, layout);
}

//==============================================================================
// Tool buttons
RollToolButtons::Layout RollCanvasChrome::getToolButtonLayout() const
{
    // Plug-in windows narrow the buttons further once the header's centre controls report their extent
    return RollToolButtons::computeLayout ((float) ctx.viewport.getCanvasWidth(),
                                           (float) canvas.chromePlaybackBarState().rulerHeight, 1.0f);
}

// Uses the same canvas width and ruler height as paintPlaybackBar, so the icons land where the bar
// left room for them.
void RollCanvasChrome::drawToolIcons (juce::Graphics& g)
{
    const auto rulerHeight = (float) canvas.chromePlaybackBarState().rulerHeight;
    toolButtons.paint (g, getToolButtonLayout(), rulerHeight, (float) ctx.viewport.getCanvasWidth(),
                       toStoredToolValue (ctx.tools.currentTool), 1.0f);
}

//==============================================================================
// Quick action rail
void RollCanvasChrome::drawQuickActionBar (juce::Graphics& g)
{
    // Set on the first draw only, and a callback already in place is kept. It captures this, so
    // the rail must not call it after this object is gone.
    if (rail.onRepaintArea == nullptr)
        rail.onRepaintArea = [this] (juce::Rectangle<int> area) { ctx.services.repaintCanvasArea (area); };

    if (rail.onExtensionsWanted == nullptr)
    {
        // The rail asks once, on its first paint: with an extension folder in place it shows its extensions
        // button, whose menu loads the extensions when it first opens
        rail.setExtensionsLoaded (false);
        rail.onExtensionsWanted = [this]
        {
            // Raised before the folder check, so it is set even when there is no extension folder
            // and nothing is loaded.
            rail.setExtensionsLoaded (true);

            if (extensions::hasExtensionFolders())
                canvas.chromeRequestExtensionReload();
        };
    }

    rail.draw (g, ctx.viewport, makeQuickActionRailContext());
}

RollQuickActionRail::Context RollCanvasChrome::makeQuickActionRailContext() const
{
    RollQuickActionRail::Context context;
    context.dragOutTop = canvas.chromeDragOutTop();
    // While the card is hidden, the context keeps its default values for both fields.
    if (const auto quickStartTop = canvas.chromeQuickStartTop())
    {
        context.quickStartOpen = true;
        context.quickStartTop = *quickStartTop;
    }

    // True only if the primary id still leads to a note in the working copy. The count below takes
    // the ids as they are, so three selected ids with the primary one's note gone give false and
    // 3.
    context.focusedNote = ctx.document.findWorkingNote (ctx.selection.getPrimaryId()) != nullptr;
    context.selectedCount = (int) ctx.selection.getNoteIds().size();
    context.expressionToolShowing = canvas.chromeExpressionToolShowing();
    context.extensionPanelActive = canvas.chromeExtensionPanelActive();
    context.pressedToolButton = toolButtons.getPressedButton();
    context.softwareRenderer = notePainter.getPaintSettings().useSoftwareRenderer;
    context.nowMs = juce::Time::getMillisecondCounterHiRes();

    if (const auto pointer = canvas.chromePointer())
        context.pointer = *pointer;

    return context;
}

bool RollCanvasChrome::pressQuickActionRail (juce::Point<float> position)
{
    using Part = RollQuickActionRail::Part;
    // The rail is tested first, so the floating panels are asked only about points that hit it.
    const auto hit = rail.hitTest (position);

    // A floating panel over the rail takes its own presses, and the Help panel's close box those on the fold toggle
    if (hit.part != Part::none && canvas.chromeFloatingPanelAt (position))
        return false;

    // Cases that break go on to the shared repaint at the end; those that return have repainted
    // already, or only open something else, or change nothing.
    switch (hit.part)
    {
        case Part::none:
            return false;

        case Part::chevron:
            // Returning false leaves the press to the Help panel.
            if (canvas.chromeHelpCloseBoxAt (position))
                return false;

            rail.setCollapsed (! rail.isCollapsed());
            rail.setChevronHovered (false);
            // Read back after the toggle, so the new state is stored: folding an open rail writes
            // true.
            getAppSettings().setBool ("quickBarCollapsed", rail.isCollapsed());
            break;

        case Part::button:
            // The extensions button shares this part with the quick actions, so it is singled out
            // by index before that index could be run as an action. It needs no targets.
            if (hit.index == RollQuickActionRail::extensionsButton)
            {
                canvas.chromeShowExtensionsMenu ({ position.x, position.y, 1.0f, 1.0f });
                return true;
            }

            // Without targets nothing runs, yet the press still counts as taken.
            if (canvas.chromeHasQuickActionTargets())
                canvas.chromeRunQuickAction (hit.index);
            break;

        case Part::gear:
            canvas.chromeOpenQuickActionSettings (hit.index);
            return true;

        case Part::flip:
        case Part::flipFlyout:
            // Comes before setFlipVariant, so a flyout press with an empty selection leaves the
            // remembered kind alone.
            if (ctx.selection.isNothingSelected())
                return true;

            // The button repeats the last kind (0 in time, 1 in pitch); the flyout runs the other and makes it the last
            if (hit.part == Part::flipFlyout)
                rail.setFlipVariant (hit.index);

            // Read after the flyout's write: with 0 remembered, a flyout press carrying index 1
            // stores 1 and flips in pitch, and the next press on the button does so again.
            canvas.chromeFlipSelection (rail.getFlipVariant() == 0);
            ctx.services.repaintCanvas();
            return true;
    }

    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
// Mode pills
void RollCanvasChrome::drawModePills (juce::Graphics& g)
{
    RollModePills::State state;
    // The open panels (the Quick Start card and the shortcut card among them), Perform and playback hide the bar
    state.hidden =
        canvas.chromePanelHidesModePills() || ctx.tools.currentTool == RollTool::perform || ctx.playback.isRunning();

    if (state.hidden)
    {
        // Cleared, not merely left unpainted, because the header strip's presses ask this same
        // object for the pills' bounds.
        pills.clear();
        return;
    }

    const auto& keyScale = ctx.keyScale;
    const auto& snapping = ctx.snapping;
    const auto& tuningSnap = canvas.chromeTuningSnap();
    auto* const rollHost = ctx.rollHost;
    // Sampled at paint time, so pressing or releasing a key shows only once the bar is painted
    // again.
    const auto mods = juce::ModifierKeys::getCurrentModifiers();
    state.edoDivisions = keyScale.getEdoDivisions();
    state.edoReference = keyScale.getEdoReferencePitch();
    state.edoReferenceLabel = keyScale.edoReferenceLabel();
    state.meterNumerator = snapping.getTimeSigNumerator();
    state.meterDenominator = snapping.getTimeSigDenominator();
    state.followsHostMeter = rollHost != nullptr && rollHost->transport().isTimeSignatureFollowingHost();
    state.timeSnap = snapping.isTimeSnapEnabled();
    state.pitchSnap = snapping.isPitchSnapEnabled();
    state.altHeld = mods.isAltDown();
    state.ctrlHeld = mods.isCtrlDown();
    state.gridLabel = canvas.chromeGridDivisionLabel();
    state.tuningSnap = tuningSnap.isOn();
    state.tuningLoaded = tuningSnap.isTuningLoaded();
    state.tuningName = tuningSnap.getLoadedTuning().name;
    state.scaleHighlight = keyScale.isHighlighted();
    state.rootName = keyScale.getRootName();
    state.scaleIndex = keyScale.getMode();
    state.scaleLock = keyScale.isLocked();
    state.velocityPanelRight = canvas.chromeVelocityPanelRight();
    state.bottomControlsBase = canvas.chromeBottomControlsBase();

    if (const auto pointer = canvas.chromePointer())
        state.pointer = *pointer;

    pills.paint (g, ctx.viewport, state);
}

//==============================================================================
// Link icons and attachment badges
namespace
{
// Shared by painting and hit testing, so both follow the same setting for hidden attached notes.
RollLinkBadges::Look makeBadgeLook (const RollNotePainter& notePainter, double revealBeat)
{
    RollLinkBadges::Look look;
    look.lightTheme = getThemeManager().isLightTheme();
    look.hideAttachedNotes = notePainter.getPaintSettings().hideAttachedNotes;
    look.revealBeat = revealBeat;
    return look;
}
} // namespace

void RollCanvasChrome::paintLinkBadges (juce::Graphics& g)
{
    // -1 stands for no reveal beat, and stays unless reveal mode is on during playback.
    double revealBeat = -1.0;
    const auto& playback = ctx.playback;

    if (canvas.chromeRevealMode() && playback.isRunning())
    {
        const double mark = canvas.chromeTransientMarkBeat();
        // A mark of 0 or later wins over the playhead: a mark of 2.5 gives 2.5, a negative one
        // gives the wrapped playhead.
        revealBeat = mark >= 0.0 ? mark : playback.wrapIntoLoop (playback.getPlayheadBeat());

        // Written as a negated comparison so that NaN, which fails every ordering test, also
        // becomes -1; a plain test for less than zero would let it through.
        if (! (revealBeat >= 0.0))
            revealBeat = -1.0;
    }

    RollLinkBadges::draw (g, ctx.viewport, ctx.document.notes, ctx.selection.getNoteIds(),
                          makeBadgeLook (notePainter, revealBeat));
}

juce::Rectangle<float> RollCanvasChrome::getAttachBadgeRect (const NoteData& note) const
{
    return RollLinkBadges::badgeRect (ctx.viewport, note);
}

int RollCanvasChrome::stackGroupAt (float x, float y) const
{
    // Passes -1 even while notes are being revealed, so the reveal beat plays no part in finding a
    // badge.
    return RollLinkBadges::badgeAt (ctx.viewport, ctx.document.notes, makeBadgeLook (notePainter, -1.0), x, y);
}

} // namespace velmora::ui
