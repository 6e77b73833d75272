#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One take row of a measurement card as the CAL page shows it. */
struct GuidedSetupTakeView
{
    juce::String label, instruction, resultText;
    bool done = false;
    /** The take's input levels (linear, 0..1), oldest first; the row draws the first 110. */
    std::vector<float> levelHistory;
    /** A PITCH take's picked MIDI note, -1 before one is picked. */
    int pickedNote = -1;
    /** Whether the take's REDO button may be pressed. */
    bool redoEnabled = false;
};

/** One measurement card: its badge's progress (1 = done), its result line and its takes. */
struct GuidedSetupCardView
{
    float progress = 0.0f;
    juce::String resultLine;
    int currentTake = 0;
    std::vector<GuidedSetupTakeView> takes;
};

/** Everything the CAL page's guided set-up view paints: the heading, the input advice, the cards VOLUME, PITCH
    and VOWELS with their take rows, the ten vowel holds and the vowel summary. The calibrator fills it through
    GuidedSetupViewSource; without one every card is closed and shows no progress.
*/
struct GuidedSetupViewState
{
    static constexpr int numMeasurements = 3, numVowels = 5, numHolds = 10, maxLevelSamples = 110;
    static constexpr int pitchMeasurement = 1, vowelMeasurement = 2;

    bool guidedActive = false;
    int currentMeasurement = -1; ///< the open card, -1 none
    int hoveredStepCard = -1;
    int captureMeasurement = -1, captureTake = -1; ///< the take that records, -1 none
    float pitchNow = 0.0f; ///< the running PITCH take's extreme note, 0 none
    int pitchCountdown = 0; ///< ticks (30 a second) left of a PITCH take
    float inputPeak = 0.0f; ///< the last tick's input level, linear
    std::array<GuidedSetupCardView, numMeasurements> cards;
    juce::String adviceText;
    juce::Colour adviceColour { 0xff64748b };
    std::array<bool, numHolds> vowelHoldDone {}; ///< index 2 x vowel + (0 low, 1 high)
    int currentVowelHold = 0;
    bool vowelHoldActive = false;
    int vowelScore = -1;
    juce::String vowelHint;
    /** The profile's five vowels (OO OH AH EH EE): repetitions, F1 and F2 in Hz. */
    std::array<int, numVowels> vowelReps {};
    std::array<float, numVowels> vowelF1 {}, vowelF2 {};
};

/** What the guided set-up view reads its state from: the calibrator fills the state on each paint. */
class GuidedSetupViewSource
{
public:
    virtual ~GuidedSetupViewSource() = default;
    virtual void fillGuidedSetupView (GuidedSetupViewState& state) const = 0;
};

/** Where the view draws; empty rectangles are skipped. */
struct GuidedSetupViewBounds
{
    static constexpr int maxTakes = 6;

    juce::Rectangle<int> guidedStatusBounds, calibHintBounds, vowelNamesBounds, vowelSummaryBounds;
    std::array<juce::Rectangle<int>, GuidedSetupViewState::numMeasurements> measurementCardBounds;
    std::array<juce::Rectangle<int>, maxTakes> takeRowBounds, takeBodyBounds, takeScoreBounds;
};

/** The CAL page's guided set-up view: paints a GuidedSetupViewState into GuidedSetupViewBounds and records
    the ten vowel-hold circles it drew, for the pointer's hit tests. Message thread only.
*/
class VoicePanelGuidedView
{
public:
    /** The source the view reads (null: no calibration to show). Not owned; it outlives the view. */
    void setSource (const GuidedSetupViewSource* newSource) noexcept { source = newSource; }
    bool hasSource() const noexcept { return source != nullptr; }
    /** The state to paint: closed cards without progress, filled by the source when there is one. */
    GuidedSetupViewState currentState() const;

    void paint (juce::Graphics& g, const GuidedSetupViewState& state, const GuidedSetupViewBounds& bounds,
                float uiScale, juce::Colour accent);

    /** The vowel hold (0..9) whose circle, grown by 4 on every side, holds the point, -1 none. */
    int holdAt (juce::Point<float> point) const noexcept;
    /** The measurement card (0..2) that holds the point, -1 none. */
    static int cardAt (const std::array<juce::Rectangle<int>, GuidedSetupViewState::numMeasurements>& cards,
                       juce::Point<int> point) noexcept;
    /** The card under the pointer (-1 none), drawn raised; true when it changed. */
    bool setHoveredCard (int card) noexcept;
    int getHoveredCard() const noexcept { return hoveredStepCard; }
    const std::array<juce::Rectangle<float>, GuidedSetupViewState::numHolds>& getHoldCircleBounds() const noexcept
    {
        return vowelHoldCircleBounds;
    }

    static juce::String headingText (const GuidedSetupViewState& state);
    /** The tooltip of a closed measurement card (0 VOLUME, 1 PITCH, 2 VOWELS): what it measures and sets. */
    static juce::String cardTooltip (int card);
    /** The design height of the VOWELS names row: 52, or 62 when a vowel's hint, in the view's 8.5 font, is wider
        than the column it gets in a page content area this many pixels wide. */
    static float vowelNamesRowHeight (int contentWidth, float uiScale);
    /** The value at the right of the recording take: seconds and frequency on PITCH, else the input in dB. */
    static juce::String captureValueText (const GuidedSetupViewState& state);
    static juce::String vowelSummaryText (const GuidedSetupViewState& state);
    /** Where a MIDI note sits on the pitch bar (33..81 over 0..1, clamped). */
    static float pitchPosition (float note) noexcept;

private:
    void paintCard (juce::Graphics& g, const GuidedSetupViewState& state, int i, juce::Rectangle<int> card) const;
    void paintTakes (juce::Graphics& g, const GuidedSetupViewState& state, const GuidedSetupViewBounds& bounds) const;
    void paintCurrentTake (juce::Graphics& g, const GuidedSetupViewState& state, const GuidedSetupViewBounds& bounds,
                           int t) const;
    void paintHolds (juce::Graphics& g, const GuidedSetupViewState& state, juce::Rectangle<int> area);
    int scaled (float n) const noexcept { return juce::roundToInt (n * scale); }
    juce::Font semiBold (float n) const;
    juce::Font regular (float n) const;

    const GuidedSetupViewSource* source = nullptr;
    std::array<juce::Rectangle<float>, GuidedSetupViewState::numHolds> vowelHoldCircleBounds;
    float scale = 1.0f;
    juce::Colour accentColour;
    int hoveredStepCard = -1;
};

} // namespace velmora::ui
