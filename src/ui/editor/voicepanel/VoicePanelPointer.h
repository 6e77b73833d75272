#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class VoiceSettingsComponent;
class VoicePanelContext;

/** The pointer behaviour of everything the voice panel paints itself: hover states, the cursor and the panel's
    own tooltips; the presses on the meter's gate handles, the card dividers, the height grip, the spectrum's
    cut markers, the scope's gate, the file waveform, the header toggles, the key chips and the CAPTURE cards;
    the drags those presses start, the mouse-up that ends them, double-clicks that reset, and the wheel.

    Every drag writes the engine (or the editor's panel state) at once, so the setting follows the pointer.
    Events the panel receives as mouse listener of a child control (GUARD, SAVE KIT) carry positions relative
    to that child: they reach only the presses meant for those controls and never hit the panel's regions.
*/
class VoicePanelPointer
{
public:
    VoicePanelPointer (VoiceSettingsComponent& panel, VoicePanelContext& context);

    void mouseMove (const juce::MouseEvent&);
    void mouseExit (const juce::MouseEvent&);
    void mouseDown (const juce::MouseEvent&);
    void mouseDrag (const juce::MouseEvent&);
    void mouseUp (const juce::MouseEvent&);
    void mouseDoubleClick (const juce::MouseEvent&);
    /** False when the wheel is not the panel's (the parent then gets it). */
    bool mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&);

    /** The scope's gate drag: the distance of y from the centre line as the Gate On or Gate Off amplitude. */
    void setGateFromHeight (float y);
    /** A 1-pixel rule across a component's width, 3 pixels above it. */
    static void drawRuleAbove (juce::Graphics&, const juce::Component&);

    /** The meter's bar, where the level and the gate handles are drawn (-60..0 dB across). */
    juce::Rectangle<float> meterBar() const;
    /** Where Gate On (0) or Gate Off (1) sits on the meter, as a press finds it (3 wider each side). */
    juce::Rectangle<int> gateHandleBounds (int handle) const;
    /** Where the low-cut (0) or high-cut (1) marker sits on the spectrum, as a press finds it. */
    juce::Rectangle<int> filterHandleBounds (int handle) const;

    // What the pointer is over, for the paint
    int getHoveredCardDivider() const noexcept { return hoveredCardDivider; }
    bool isHeightGripHot() const noexcept { return heightGripHot; }
    int getHoveredSpectrumBand() const noexcept { return hoveredSpectrumBand; }
    int getHoveredRouteRow() const noexcept { return hoveredRouteRow; }

    // What a press started
    int getDraggedGateHandle() const noexcept { return draggedGateHandle; }
    int getDraggedCardDivider() const noexcept { return draggedCardDivider; }
    int getFilterHandleDrag() const noexcept { return filterHandleDrag; }
    bool isHeightGripDragging() const noexcept { return heightGripDragging; }
    bool isWaveGateDragging() const noexcept { return waveGateDragging; }

    /** The card weights a double press on a divider restores (AUDIO, VOWEL, PITCH). */
    static constexpr float defaultCardWeights[3] { 1.75f, 0.7f, 1.05f };

private:
    /** An event of the panel itself, not one relayed from a child control it listens to. */
    bool isOwn (const juce::MouseEvent& e) const noexcept;
    bool pressChildControl (const juce::MouseEvent&);
    bool pressCardDivider (const juce::MouseEvent&, juce::Point<int>);
    bool pressOutputCard (juce::Point<int>);
    bool pressKeyCandidate (juce::Point<int>);
    bool pressGateHandle (juce::Point<int>);
    bool pressHeightGrip (const juce::MouseEvent&, juce::Point<int>);
    bool pressSpectrum (juce::Point<int>);
    bool pressHeaderToggles (const juce::MouseEvent&, juce::Point<int>);
    bool pressRouteRows (juce::Point<int>);
    bool pressFileWave (const juce::MouseEvent&, juce::Point<int>);
    bool pressGateDrag (const juce::MouseEvent&, juce::Point<int>);

    void dragCardDivider (const juce::MouseEvent&);
    void dragHeightGrip (const juce::MouseEvent&);
    bool dragFile (juce::Point<float>);

    /** The CAL measurement card under the point other than the open one, -1 none. */
    int closedCardAt (juce::Point<int>) const;
    void updateHoverTooltip (juce::Point<int>);
    void updateCursor (juce::Point<int>, bool clickable);
    bool isFileInput() const noexcept;
    std::int64_t fileLength() const noexcept;
    juce::Rectangle<int> dividerArea (int i) const;
    juce::Rectangle<int> gripArea() const;
    void repaintFileWave();

    VoiceSettingsComponent& panel;
    VoicePanelContext& ctx;

    // Hover
    int hoveredCardDivider = -1, hoveredSpectrumBand = -1, hoveredRouteRow = -1;
    bool heightGripHot = false;
    juce::MouseCursor::StandardCursorType cursor = juce::MouseCursor::NormalCursor;

    // Drags from one press to its release
    int draggedGateHandle = 0, filterHandleDrag = 0, draggedCardDivider = -1, dividerPressX = 0;
    std::array<float, 2> dividerPressWeights {};
    bool heightGripDragging = false;
    int heightGripPressY = 0, heightGripPressHeight = 0;
    bool waveGateDragging = false, waveGateOff = false;
    bool fileScrubbing = false, fileLoopDragging = false, filePanning = false, fileMiddleScrub = false;
    float filePressX = 0.0f, filePanLastX = 0.0f, fileMiddleLastX = 0.0f;
    double fileLoopAnchor = 0.0;

    // Views the wheel changes
};

} // namespace velmora::ui
