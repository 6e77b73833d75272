#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollComputerKeyboard;
class RollDesignModal;
class RollDropTargets;
class RollExpressionPanel;
class RollKeyboardLauncher;
class RollKeys;
class RollLiveVoice;
class RollOpenPanels;
class RollPointerRouter;
class RollPressHolds;
class RollQuickStartCard;
class RollScan;
struct RollContext;

/** A press-and-hold being timed on a note (the ring that fills over 2.2 s beside where it began). */
struct RollHoldRingState
{
    bool active = false;
    int noteId = -1; ///< negative: none
    juce::uint32 startMs = 0; ///< the hold clock's milliseconds when the hold began
    float x = 0.0f, y = 0.0f; ///< where it began
};

/**
    The small overlays the roll's paint pass draws itself, each from its own state record, in the order of the
    pass: the placed image, the scan's progress and failure cards, the key strip's markers of the live voice and
    of the pitches sounding at the processor's input, the hold ring and the playback offset badge. An overlay that is not drawn in a frame leaves its rectangle empty, so that
    the mouse code never hits a hidden overlay.

    The drawing functions are static and take their state, so that they paint the same from a test; the
    member functions read the roll's records (image overlay, scan analyser, voice trail, the pointer's right
    press hold, the processor's playback offset). Message thread only.
*/
class RollCanvasOverlays
{
public:
    /** The canvas's parts the overlays read: the parts whose records they draw, the canvas (its height), and
        what the computer keyboard's banner shows over and acts on. Each must outlive the overlays.
    */
    struct Parts
    {
        RollDropTargets& dropTargets;
        RollScan& scan;
        const RollLiveVoice& liveVoice;
        const RollPressHolds& pressHolds;
        const juce::Component& canvas;

        /** The banner shows while the computer keyboard plays; its close area turns the keyboard off and the rest
            opens the Computer Keyboard window (the Quick Start card hidden first).
        */
        const RollComputerKeyboard& computerKeyboard;
        RollKeyboardLauncher& keyboardLauncher;

        /** What the banner never covers: the shortcut reference, the Design modal (made on first use), the Quick
            Start card and the preferences; it stands above the expression panel's dock while that is open.
        */
        RollKeys& keys;
        const std::unique_ptr<RollDesignModal>& designModal;
        RollQuickStartCard& quickStart;
        const RollOpenPanels& openPanels;
        const RollExpressionPanel& exprPanel;
    };

    RollCanvasOverlays (const RollContext& context, const RollPointerRouter& pointerRouter,
                        const Parts& canvasParts) noexcept;

    //==============================================================================
    // The paint pass's layers
    void paintImageOverlay (juce::Graphics& g);
    void paintScanCard (juce::Graphics& g);
    void paintKeyStripMarkers (juce::Graphics& g);
    void paintHoldRing (juce::Graphics& g);
    void paintPlaybackOffsetBadge (juce::Graphics& g);
    /** The computer keyboard's banner (RollCanvasOverlaysBanner.cpp). */
    void paintKeyboardBanner (juce::Graphics& g);

    /** One animation tick: repaints the hold ring while a hold is timed and the scan card while a scan runs (they
        read the clock as they are drawn, so nothing else repaints them while the pointer rests), and the key strip
        when the pitches sounding at the processor's input are not the ones it shows.
    */
    void repaintAnimatedOverlays();

    //==============================================================================
    /** The close mark of the scan progress card (empty while the card is not shown). */
    juce::Rectangle<float> getScanCancelBounds() const noexcept { return scanCancelBounds; }

    /** The playback offset badge (empty while the offset is 0). */
    juce::Rectangle<float> getPlaybackOffsetBadgeBounds() const noexcept { return playbackOffsetBadgeBounds; }

    /** The keyboard banner's box and its close area at its right end (both empty while it is hidden). */
    juce::Rectangle<float> getKeyboardBannerBounds() const noexcept { return keyboardBannerBounds; }
    juce::Rectangle<float> getKeyboardBannerCloseBounds() const noexcept { return keyboardBannerCloseBounds; }

    /** A press on the shown banner: the close area turns the computer keyboard off (its held notes released),
        the rest of the banner opens the Computer Keyboard window. True when the press was on the banner.
    */
    bool pressKeyboardBanner (juce::Point<float> p);

    /** The pointer over the shown banner: the pointing hand, and the close mark lit over its area. True over it. */
    bool hoverKeyboardBanner (juce::Point<float> p);

    /** "\u26a0  Some Shortcuts disabled \u2014 Computer Keyboard active  \u26a0" */
    static juce::String keyboardBannerText();

    /** Draws the banner centred in the note area, its bottom 32 s above the note area's bottom while the dock is
        open, else 50 s above the component's bottom; returns its box and its close area.
    */
    static std::pair<juce::Rectangle<float>, juce::Rectangle<float>>
        drawKeyboardBanner (juce::Graphics& g, juce::Rectangle<float> noteArea, float componentBottom, bool dockOpen,
                            float s, bool closeHovered);

    /** The hold the ring shows now: a right press held on a note or a pitch point in press-and-hold mode. */
    RollHoldRingState getHoldRingState() const;

    //==============================================================================
    /** "PLAYBACK +12 ms", "PLAYBACK \u221212 ms" (a true minus sign), empty for 0. */
    static juce::String playbackOffsetText (int offsetMs);

    /** Draws the badge of a non-zero offset at the note area's top left; returns its box (empty for 0). */
    static juce::Rectangle<float> drawPlaybackOffsetBadge (juce::Graphics& g, int offsetMs, float keyWidth,
                                                           float headerHeight, float s);

    /** Draws the hold ring: nothing before 12 % of the 2.2 s (264 ms), then it fades in over the next 23 %. */
    static void drawHoldRing (juce::Graphics& g, const RollHoldRingState& hold, juce::Colour accent,
                              juce::uint32 nowMs);

    /** The scan's progress card centred on centre; returns its close mark's box. */
    static juce::Rectangle<float> drawScanProgressCard (juce::Graphics& g, juce::Point<float> centre, float progress,
                                                        double nowMs);

    /** The card of a scan that failed for lack of memory, centred on centre. */
    static void drawScanFailureCard (juce::Graphics& g, juce::Point<float> centre);

    /** The live voice's marker at markerY on the key strip's right edge, and its ghost at ghostY when it shows. */
    static void drawVoiceMarker (juce::Graphics& g, float keyWidth, float markerY, bool ghostShown, float ghostY);

    /** The marker of a pitch sounding at the processor's input, at y on the key strip's right edge. */
    static void drawInputMarker (juce::Graphics& g, float keyWidth, float y, juce::Colour accent);

private:
    const RollContext& ctx;
    const RollPointerRouter& router;
    const Parts parts;

    /** True while the computer keyboard plays and no card, modal or panel the banner must not cover is open. */
    bool keyboardBannerShows() const;

    juce::Rectangle<float> scanCancelBounds, playbackOffsetBadgeBounds;
    juce::Rectangle<float> keyboardBannerBounds, keyboardBannerCloseBounds;
    bool keyboardBannerCloseHovered = false;

    // The input pitches the key strip was last painted with
    std::uint16_t shownInputMask = 0;
    std::array<std::uint8_t, 16> shownInputPitches {};

    JUCE_DECLARE_NON_COPYABLE (RollCanvasOverlays)
};

} // namespace velmora::ui
