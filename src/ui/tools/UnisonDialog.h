#pragma once

#include "model/notes/types/NoteData.h"
#include "ui/tools/SettingsHistory.h"
#include "ui/tools/shapes/WaveformCanvas.h"
#include "ui/widgets/GlowButton.h"
#include "ui/widgets/PitchPointSliderLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The Unison tool window ("Detuned Unison"), a child of the piano roll: turns one note into a stack of voices
    whose pitch curves are offset symmetrically around the note, optionally shaped by a depth envelope. Every change
    re-runs makeUnisonNotes and hands the voices to onPreview; Apply and Cancel only call back. The window never
    edits the pattern.
*/
class UnisonDialog : public juce::Component
{
public:
    UnisonDialog();
    ~UnisonDialog() override;

    std::function<void (std::vector<NoteData>)> onPreview;
    std::function<void()> onApply;
    std::function<void()> onCancel;

    NoteData sourceNote; ///< set by the launcher

    struct HistSnap
    {
        int voices = 3;
        double detune = 0.0; ///< in the unit of the cents mode
        bool centsMode = false;
        CurvePointList envelope;
    };

    SettingsHistory<HistSnap> history;

    /** The detune slider: drags catch on whole semitones (or hundreds of cents) unless Alt is held. */
    class SemitoneDetentSlider : public juce::Slider
    {
    public:
        double detentSpacing = 1.0;
        double catchRange = 0.1;

        double snapValue (double attemptedValue, DragMode dragMode) override;
    };

    /** Re-runs the voices and previews them. */
    void regenerate();

    /** Switches the detune between semitones and cents, converting the value when the mode changes. */
    void setCentsMode (bool cents);
    bool isCentsMode() const noexcept { return centsMode; }
    void updateDetuneLabel();

    /** What the value labels do with typed text. */
    void voicesTextEntered (const juce::String& text);
    void detuneTextEntered (const juce::String& text);

    /** The text of the key bound to the roll's Unison command, shown after the title ("Apply: U"). */
    void setUnisonKeyText (const juce::String& keyText);

    int getVoices() const;
    double getDetuneSemitones() const;
    const CurvePointList& getEnvelope() const noexcept { return depthCanvas.points; }

    juce::Slider& getVoicesSlider() noexcept { return voicesSlider; }
    SemitoneDetentSlider& getDetuneSlider() noexcept { return detuneSlider; }
    juce::Label& getVoicesLabel() noexcept { return voicesValue; }
    juce::Label& getDetuneLabel() noexcept { return detuneValue; }
    WaveformCanvas& getDepthCanvas() noexcept { return depthCanvas; }
    GlowButton& getApplyButton() noexcept { return applyButton; }
    GlowButton& getCancelButton() noexcept { return cancelButton; }

    /** The window's size in base units. */
    static constexpr int baseWidth = 420, baseHeight = 352;

    enum class Hit
    {
        none,
        title,
        semitonesPill,
        centsPill
    };

    /** What lies under a point in window pixels (the pills are laid out by resized). */
    Hit hitAt (juce::Point<float> position) const;
    juce::Rectangle<float> getPillBounds (bool cents) const noexcept { return pills[cents ? 1 : 0]; }
    juce::Rectangle<float> getVoicePreviewBounds() const noexcept { return previewPanel; }

    /** The x position of an offset in the voice preview panel. */
    static float previewX (juce::Rectangle<float> panel, double offset, double detune);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void bindHistory();
    void paintVoicePreview (juce::Graphics&, float scale);

    PitchPointSliderLookAndFeel sliderLook; ///< before the sliders, so it outlives them
    bool centsMode = false;
    juce::String unisonKeyText;

    juce::Label voicesCaption, detuneCaption, voicesValue, detuneValue, envelopeCaption;
    juce::Slider voicesSlider;
    SemitoneDetentSlider detuneSlider;
    WaveformCanvas depthCanvas;
    GlowButton applyButton { "Apply" }, cancelButton { "Cancel" };

    int hoveredPill = -1;
    std::array<juce::Rectangle<float>, 2> pills;
    std::array<float, 2> separatorY { 0.0f, 0.0f };
    juce::Rectangle<float> previewPanel;

    bool dragging = false;
    juce::ComponentDragger dragger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnisonDialog)
};

} // namespace velmora::ui
