#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/roll/playback/RollPlaybackBar.h"
#include "ui/roll/tools/RollQuickActionRail.h"
#include "ui/roll/tools/RollToolButtons.h"

#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::model
{
struct NoteData;
} // namespace velmora::model

namespace velmora::ui
{

struct RollContext;
class RollModePills;
class RollNotePainter;
class RollTuningSnap;

/**
    What the canvas chrome's painters read from the canvas and hand back to it: the header's ruler band, the
    owner, the presses' areas of the playback bar, the panels and tool windows over the canvas, the pointer,
    the quick actions and the reveal of the notes. The canvas implements it (PianoRollEditorCanvasChromeCanvas.cpp).
*/
class RollCanvasChromeCanvas
{
public:
    virtual ~RollCanvasChromeCanvas() = default;

    // The playback bar
    /** What the playback bar shows beside its layout. */
    struct PlaybackBarState
    {
        int rulerHeight = 0; ///< the header's ruler band, the bar's height
        bool showTimelineSwitch = false; ///< an owner shows the TIMELINE | PATTERN switch
        int hoveredButton = 0;
        bool triggerMode = false, spaceBarToHost = false, timelineIsSource = false;
    };

    virtual PlaybackBarState chromePlaybackBarState() const = 0;

    /** Places the pattern pill in the layout's pattern area (layout.patternPill, the switch moved after it). */
    virtual void chromePlacePatternPill (RollPlaybackBar::Layout& layout) { juce::ignoreUnused (layout); }

    /** The playback bar as laid out: its presses' areas and the height of the strip holding the tool pills. */
    virtual void chromePlaybackBarLaidOut (const RollPlaybackBar::Layout& layout, int stripHeight) = 0;

    /** Paints the pattern pill placed by chromePlacePatternPill over the painted bar. */
    virtual void chromePaintPatternPill (juce::Graphics& g, const RollPlaybackBar::Layout& layout)
    {
        juce::ignoreUnused (g, layout);
    }

    // The quick action rail
    /** Top of the lower-right buttons (the help button over the drag-out button): the lowest y the rail may use. */
    virtual float chromeDragOutTop() const = 0;
    /** The open Quick Start card's top edge; nothing while it is hidden. */
    virtual std::optional<float> chromeQuickStartTop() const { return std::nullopt; }
    virtual bool chromeExpressionToolShowing() const = 0;
    virtual bool chromeExtensionPanelActive() const = 0;

    /** The pointer over the canvas, in its coordinates; none while it is elsewhere. */
    virtual std::optional<juce::Point<float>> chromePointer() const = 0;

    /** The rail's extensions button's first wish: the installed extensions load when an extension folder is there. */
    virtual void chromeRequestExtensionReload() = 0;
    virtual void chromeShowExtensionsMenu (juce::Rectangle<float> at) = 0;
    virtual bool chromeHasQuickActionTargets() const = 0;
    virtual void chromeRunQuickAction (int action) = 0;
    virtual void chromeOpenQuickActionSettings (int action) = 0;
    /** A floating panel that can cover the rail lies under the point (the STATES panel, the Layers panel; none while
        the Help panel is open), and the Help panel's close box does.
    */
    virtual bool chromeFloatingPanelAt (juce::Point<float>) const { return false; }
    virtual bool chromeHelpCloseBoxAt (juce::Point<float>) const { return false; }

    /** The rail's Flip button: the selection flipped in time (horizontal) or in pitch. */
    virtual void chromeFlipSelection (bool horizontal) { juce::ignoreUnused (horizontal); }

    // The mode pills
    /** A panel that hides the pills' bar is open (the design modal, the export panel, the expression panel). */
    virtual bool chromePanelHidesModePills() const = 0;
    virtual juce::String chromeGridDivisionLabel() const = 0;
    virtual const RollTuningSnap& chromeTuningSnap() const = 0;
    /** Right edge of the velocity panel as its painter last set it. */
    virtual float chromeVelocityPanelRight() const = 0;
    /** The y the roll's lower-right controls rest on. */
    virtual float chromeBottomControlsBase() const = 0;

    // The link badges
    virtual bool chromeRevealMode() const = 0;
    virtual double chromeTransientMarkBeat() const = 0;
};

/**
    The painters of the canvas chrome: the playback bar across the top with the tool buttons at its right end,
    the quick action rail and its presses, the mode pills' bar, and the link icons, attachment lines and badges
    over the notes. The rail, the pills and the tool buttons are the canvas's; this part paints them from the
    context's view, selection, tools, key and snapping, and asks the canvas side for the rest. Message thread only.
*/
class RollCanvasChrome
{
public:
    RollCanvasChrome (const RollContext& context, const RollNotePainter& notePainter, RollQuickActionRail& rail,
                      RollModePills& pills, RollToolButtons& toolButtons, RollCanvasChromeCanvas& canvas) noexcept;

    /** The bar across the top: grid-menu, TRIGGER, gear and Space controls; hands their hit areas to the canvas. */
    void paintPlaybackBar (juce::Graphics& g);

    /** The tool buttons at the right end of the playback bar, and where they sit. */
    void drawToolIcons (juce::Graphics& g);
    RollToolButtons::Layout getToolButtonLayout() const;

    /** The quick action rail, from its image while nothing on it moves. */
    void drawQuickActionBar (juce::Graphics& g);
    RollQuickActionRail::Context makeQuickActionRailContext() const;

    /** A press on the rail: true when it took the press. */
    bool pressQuickActionRail (juce::Point<float> position);

    /** The mode pills' bar (hidden while a panel covers it, the Perform tool is on, or playback runs). */
    void drawModePills (juce::Graphics& g);

    /** Link icons, attachment lines and badges over the notes. */
    void paintLinkBadges (juce::Graphics& g);
    juce::Rectangle<float> getAttachBadgeRect (const NoteData& note) const;

    /** The note whose attach badge lies under (x, y), -1 none. */
    int stackGroupAt (float x, float y) const;

    const RollQuickActionRail& getQuickActionRail() const noexcept { return rail; }
    RollQuickActionRail& getQuickActionRail() noexcept { return rail; }
    const RollModePills& getModePills() const noexcept { return pills; }

    /** Where the playback bar's controls were last painted. */
    const RollPlaybackBar::Layout& getPlaybackBarLayout() const noexcept { return playbackBarLayout; }

private:
    const RollContext& ctx;
    const RollNotePainter& notePainter;
    RollQuickActionRail& rail;
    RollModePills& pills;
    RollToolButtons& toolButtons;
    RollCanvasChromeCanvas& canvas;
    RollPlaybackBar::BackgroundCache playbackBarBackground;
    RollPlaybackBar::Layout playbackBarLayout;
};

} // namespace velmora::ui
