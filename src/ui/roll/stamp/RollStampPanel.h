#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollContext;
class RollChordTool;

/** Where the Stamp panel is painted this frame: the roll's size, the top of its note area and the area its
    floating panels are kept inside. */
struct StampPanelFrame
{
    int rollWidth = 0, rollHeight = 0;
    float noteTop = 0.0f;
    juce::Rectangle<int> panelArea;
};

/** One chip of the Chords tab as the layout places it; the painter draws these and the presses test them. */
struct StampPanelChip
{
    enum class Kind
    {
        family, ///< value: the family 0..6
        chord, ///< value: the chord's index in the shown family
        create, ///< "+ Create"
        inversion, ///< value: 0..3
        arp,
        bass,
        bassMode, ///< "Bass below" / "Root is bass"
        bassInArp, ///< "Include Bass in Arp"
        rate, ///< value: the step-length index 2..5
        octaves, ///< value: 1..4
        rateMode, ///< value: 0..2
        pattern, ///< value: 0..5
    };

    Kind kind;
    int value = 0;
    juce::String text;
    juce::Rectangle<float> bounds;
    bool chosen = false;
};

/** The rectangles of one layout of the panel (or of the compact bar), made by the same function for the paint
    and for the presses. An empty rectangle is a control that is not shown. */
struct StampPanelLayout
{
    using Rect = juce::Rectangle<float>;

    float u = 1.0f, g = 6.0f, x0 = 0.0f;
    bool collapsed = false, stampsTab = false;
    Rect panel; ///< the panel or the compact bar (stampPanelBounds)
    Rect collapseButton, header, chordsTab, stampsTabBox, body;

    // Chords tab
    Rect familyTitle, chordTitle, inversionTitle, toggleRule, bottomRule;
    std::vector<StampPanelChip> chips;
    Rect rateLabel, octaveLabel, gateLabel, gateTrack, gateValue;
    Rect holdLabel, keyChip, resetChip, previewToggle, previewIcon, previewLabel;

    // Compact bar
    std::array<Rect, 3> barSegments; ///< family, chord, inversion (empty on the Stamps tab)
    std::array<juce::String, 3> barTexts;
    int barSegmentCount = 0;
    Rect barDivider;
};

/**
    The Stamp tool's floating side panel: the Chords tab with the chord tool's chips (family, chord, inversion,
    Arp and Bass with their options, the gate slider, the audition key and the preview toggle), the Stamps tab,
    whose body is the stamp browser's, and the compact bar it collapses into. It is immediate-mode: each paint lays
    the panel out from the chord tool's choice, records the layout, and the presses lay it out again in the same
    way, so a press meets exactly the chips that were drawn.

    Its own state is the tab, the place the user dragged it to, the panel and gate drags and the hovered point. The
    collapsed state is the setting "stampPanelCollapsed", shared by every roll. The chord choice and the bass and
    arpeggio options are the chord tool's. What belongs to other parts of the Stamp tool (the stamp browser, the
    custom chord card, the audition) comes in through links; an empty link does nothing. Message thread only.
*/
class RollStampPanel
{
public:
    RollStampPanel (const RollContext& context, RollChordTool& chordTool);
    ~RollStampPanel();

    /** What the panel asks of the Stamp tool's other parts. */
    struct Links
    {
        // The Stamps tab's body: the stamp browser
        std::function<void (juce::Graphics&, juce::Rectangle<float> body)> paintStampsTab;
        std::function<bool (const juce::MouseEvent&, juce::Point<float>)> pressStampsTab; ///< a left press in it
        std::function<bool (const juce::MouseEvent&, juce::Point<float>)> rightPressStampsTab;
        std::function<bool (juce::Point<float>, float delta)> wheelStampsTab; ///< true when the list scrolled
        std::function<void()> reloadStamps; ///< the Stamps tab was chosen: the library rescans its folder
        /** The panel shows no Stamps tab this frame (Chords tab, compact bar or another tool): the browser drops
            its search field. */
        std::function<void()> stampsTabHidden;
        /** The cards drawn over the expanded panel: the custom chord card, then the Save as Stamp card. */
        std::function<void (juce::Graphics&)> paintCards;

        // The custom chords
        std::function<void()> openCustomChordEditor; ///< "+ Create": the card for a new chord
        std::function<void (int customIndex)> showCustomChordMenu; ///< a right press on a Custom chord chip

        // The audition
        std::function<bool()> isChordPreviewOn; ///< empty: on
        std::function<void (bool)> setChordPreviewOn;
        std::function<void()> releaseAuditionNotes;
        std::function<void()> cancelChordPreview;
        std::function<bool()> isCapturingAuditionKey;
        /** The key chip: capturing flips and the roll takes the keyboard focus. */
        std::function<void()> toggleAuditionKeyCapture;
        /** The Reset chip: the default audition key again, with its toast. */
        std::function<void()> resetAuditionKey;

        std::function<void()> startAnimation; ///< the roll's 33 ms timer (after a compact-bar step)
        std::function<void (const juce::String&)> setTooltip; ///< the roll's tooltip while hovering
    };
    Links links;

    //==============================================================================
    /** The paint step "drawStampPanel": with another tool only empties the rectangles; with the Stamp tool the
        panel or, collapsed, the compact bar. */
    void drawStampPanel (juce::Graphics& g, const StampPanelFrame& frame);

    /** Lays the panel out for a frame from the current choices (what the paint draws and the presses test). */
    StampPanelLayout layoutStampPanel (const StampPanelFrame& frame) const;

    /** The panel's top-left for a frame and a drag offset: the default place (right of the roll less 432 units,
        6 units under the note area's top) plus the offset, kept inside the panel area when clamped. */
    static juce::Point<float> placeStampPanel (const StampPanelFrame& frame, float u, juce::Point<float> offset,
                                               bool clamped = true);

    /** The panel's height on the Chords or Stamps tab for a panel top y (units of the UI scale). */
    float getPanelHeight (bool stampsTab, float top, int rollHeight) const;

    /** A press the roll routes here with the Stamp tool: true when it lies in the panel (every press there is
        taken; a right press goes to the stamp browser on the Stamps tab, or to a Custom chord chip's menu). */
    bool pressStampPanel (const juce::MouseEvent& e, float x, float y);
    /** A drag after a press the panel took: the panel or the gate follows; false when neither is dragged. */
    bool drag (juce::Point<float> p);
    /** The mouse button went up: both drags end. */
    void release();
    bool isDragging() const noexcept { return stampPanelDrag || arpGateDrag; }
    /** The wheel over the panel on the Stamps tab scrolls the stamp list; true when taken. */
    bool wheel (juce::Point<float> p, float delta);
    /** The hover: cursor, tooltip and hover colours; false off the panel. */
    bool hover (juce::Point<float> p);
    /** True when p lies on the panel (or the bar) of the last paint with the Stamp tool. */
    bool contains (juce::Point<float> p) const noexcept;

    //==============================================================================
    /** The setting "stampPanelCollapsed". */
    static bool isStampPanelCollapsed();
    /** Writes "stampPanelCollapsed" to the settings file at once. */
    static void setStampPanelCollapsed (bool collapsed);

    /** Flips the chord preview (through the audition); turning it off silences the audition and the preview. */
    void toggleChordPreview();
    /** Clears the stored audition key (back to Shift+Space) and says so. */
    void resetAuditionKey();
    /** Chooses the Chords (false) or Stamps (true) tab; the Stamps tab reloads the library. */
    void showTab (bool stamps);

    /** The gate slider's value text: the gate in whole percent, rounded ("29%" for 0.29, which a cut-off reading
        of the binary fraction would show as 28). */
    static juce::String gateValueText (double gate);

    /** The widths the row flow measures (text width plus unscaled pixels). */
    static float getFamilyChipWidth (const juce::String& name, float u);
    static float getChordChipWidth (const juce::String& name, float u);
    static float getCreateChipWidth (float u);
    /** Rows the widths take when laid out left to right, wrapping past 348 x UI percent / 100; at least 1. */
    static int countChipRows (const std::vector<float>& widths, float gap, int uiScalePercent);
    /** The most rows any family's chord chips and "+ Create" take (at least 1). */
    int getMaxChordChipRows (float u, int uiScalePercent) const;

    //==============================================================================
    // State
    juce::Rectangle<float> stampPanelBounds; ///< the panel or the bar of the last paint (empty: not shown)
    int stampPanelTab = 0; ///< 0 Chords, 1 Stamps
    juce::Point<float> stampPanelOffset; ///< added to the default place by dragging
    bool stampPanelDrag = false;
    juce::Point<float> stampPanelGrab; ///< the pointer's last position during the panel drag
    bool arpGateDrag = false;

    const StampPanelLayout& getLayout() const noexcept { return areas; }

    static constexpr int previewMessageMs = 1600;

private:
    void repaint();
    bool chordPreviewOn() const;
    bool capturingKey() const;
    bool pressChordsTab (const StampPanelLayout& layout, const juce::MouseEvent& e, juce::Point<float> p);
    void pressChip (const StampPanelChip& chip);
    void setGateFrom (float x);
    void startPanelDrag (juce::Point<float> p);

    void paintPanel (juce::Graphics& g, const StampPanelLayout& layout);
    void paintChordsTab (juce::Graphics& g, const StampPanelLayout& layout);
    void paintBar (juce::Graphics& g, const StampPanelLayout& layout);
    void paintChip (juce::Graphics& g, const StampPanelChip& chip, float u) const;
    void paintPreviewToggle (juce::Graphics& g, const StampPanelLayout& layout) const;
    void paintGate (juce::Graphics& g, const StampPanelLayout& layout) const;
    void layoutChordsTab (StampPanelLayout& layout, const StampPanelFrame& frame) const;
    void layoutBar (StampPanelLayout& layout, float rightEdge, float top) const;

    juce::int64 pictureKey (const StampPanelLayout& layout, float pixels) const;

    const RollContext& context;
    RollChordTool& chords;
    juce::Image panelPicture; ///< the panel's drawing while its key holds
    juce::int64 panelPictureKey = 0;
    StampPanelLayout areas;
    StampPanelFrame lastFrame;
    juce::Point<float> hoverPoint { -1.0e6f, -1.0e6f };
};

/** The speaker icon of the preview toggle in a square (eighteenths of it), with the hover veil. */
void drawSpeakerIcon (juce::Graphics& g, juce::Rectangle<float> square, bool on, bool hovered, juce::Colour accent);
/** The collapse (expand false) or expand button in a square of the UI scale u. */
void drawPanelCollapseButton (juce::Graphics& g, juce::Rectangle<float> square, float u, bool expand, bool hovered);

} // namespace velmora::ui
