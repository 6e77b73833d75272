#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/panels/RollPanelComponent.h"

#include "ui/roll/paint/RollLayerImage.h"

#include <array>
#include <cstdint>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class RollHost;
} // namespace velmora::processor

namespace velmora::ui
{

class RollOpenPanels;
class RollRecordArmPanel;

/**
    The "Recording" card: every option that shapes a live take (the expressions recorded, the bend range incoming
    bends are read with, capture density, take simplification with its Pitch and Expression sliders, vibrato to
    LFOs, fine tuning, the record timing offset, the count-in and "Record raw and simplified"), with the MIDI
    source card on top and the armed state at the bottom.

    It is open while its component is a child of the roll (RollOpenPanels), so while it is open the roll's press, wheel and key guards
    hand it the input. The settings go to settings.json through AppSettings; the processor's copies (bend range,
    high-sample capture, offset, the expression arms, which it shares with the record-arm card) go through the
    roll's host. A paint lays the card out and stores the rectangles the presses test (a control that is not drawn
    keeps an empty rectangle); the card and the dimmed roll under it are kept as an image, painted again only when
    something it shows changes (a value, the source, the accent, the place, the scale, the control under the pointer). Lengths are logical (the editor's transform applies the UI scale); the
    46 px title strip and the one-pixel lines are plain pixels, divided by the scale. Message thread only.
*/
class RollRecordPanel
{
public:
    /** The panel's component: a child of the roll while the panel is open. */
    RollPanelComponent& getPanelComponent() noexcept { return panelView; }

    /** Where the last paint put each control (empty while not shown). */
    struct Areas
    {
        juce::Rectangle<float> midiStatus; ///< the MIDI source card, which follows the input while the card is open
        juce::Rectangle<float> close, done, midiSettings, pitchSlider, exprSlider, countIn, rawCard, lfoRow, fineRow,
            minus, plus;
        std::array<juce::Rectangle<float>, 4> bendCells, expressionCells;
        std::array<juce::Rectangle<float>, 2> captureCells;
        std::array<juce::Rectangle<float>, 3> simplifyCells;
    };

    /** What the card reads of the processor at paint time (filled from the host, or the no-processor defaults). */
    struct Source
    {
        bool hasProcessor = false, inHost = false, hostMidiIgnored = false, receiving = false, armed = false;
        juce::StringArray inputs;
        int bendChoice = 0; ///< 0 Auto, 24, 48, 96
        int autoBendRange = 48; ///< what Auto reads with
    };

    /** arms: the expression arms shared with the record-arm card (both must outlive this). */
    RollRecordPanel (RollOpenPanels& openPanels, RollRecordArmPanel& arms) noexcept;

    bool isMpeRecordModalOpen() const noexcept;
    void openMpeRecordModal();
    /** Closes the card; its place and measured height stay for the next opening. */
    void closeMpeRecordModal();

    /** Called by "MIDI Settings" after the card closes (may be empty). */
    std::function<void()> onOpenMidiSettings;

    static Source readSource (const processor::RollHost* host);

    /** Paints the card over a roll of that size and refreshes every rectangle; true when the measured height moved,
        so the roll repaints once more and the card settles to its content. */
    bool drawMpeRecordModal (juce::Graphics& g, juce::Rectangle<float> roll, const Source& source, juce::Colour accent,
                             juce::Colour play, juce::Point<float> pointer, float uiScale);

    /** A press while the card is open (it takes every press): the first control that holds it acts; a press
        outside the card closes it. */
    void press (juce::Point<float> p, processor::RollHost* host, float uiScale);
    /** A drag: a held slider follows the pointer (not saved), else a held title strip moves the card. */
    void drag (juce::Point<float> p);
    /** The release stores a dragged slider's value once more, saving it; a title drag simply ends. */
    void release();

    /** True over a control the cursor shows as the pointing hand. */
    bool isOverControl (juce::Point<float> p) const noexcept;

    /** The Pitch slider's text: "100% - keeps pitch detail above ~8 cents" at 1. */
    static juce::String pitchStrengthText (float strength);
    static juce::String expressionStrengthText (float strength);

    const Areas& getAreas() const noexcept { return areas; }
    juce::Rectangle<float> getModalBounds() const noexcept { return mpeRecordModalBounds; }
    float getMeasuredHeight() const noexcept { return mpeRecordModalHeight; }
    juce::Point<float> getOffset() const noexcept { return mpeRecordModalOffset; }
    int getSliderDrag() const noexcept { return mpeRecordSliderDrag; }
    bool isTitleDragging() const noexcept { return mpeRecordModalDragging; }
    /** The kept image of the card (switched off, every frame paints it directly). */
    RollLayerImage& getCardLayer() noexcept { return cardLayer; }

private:
    RollOpenPanels& panels;
    RollPanelView<RollRecordPanel> panelView { "Recording" };
    RollRecordArmPanel& recordArms;
    juce::Point<float> mpeRecordModalOffset;
    bool mpeRecordModalDragging = false;
    juce::Point<float> mpeRecordModalDragAnchor;
    float mpeRecordModalHeight = 0.0f;
    int mpeRecordSliderDrag = -1;
    juce::Rectangle<float> mpeRecordModalBounds;
    Areas areas;
    RollLayerImage cardLayer;
    std::uint64_t cardLayoutKey = 0; ///< what the areas were laid out for (0: not laid out)
    float mpeRecordContentHeight = 0.0f; ///< the content height the last layout measured

    void paintMpeRecordCard (juce::Graphics& g, const Source& source, juce::Colour accent, juce::Colour play,
                             juce::Point<float> pointer, float uiScale);
    std::uint64_t mpeRecordLayoutKey (juce::Rectangle<float> roll, const Source& source, juce::Colour accent,
                                      juce::Colour play, float uiScale) const;
    /** 1 + the index of the lit control under p (0: none), as the painter lights them. */
    int hoveredRecordControl (juce::Point<float> p) const noexcept;
    void setSliderFromPointer (int slider, float x, bool save);
};

} // namespace velmora::ui
