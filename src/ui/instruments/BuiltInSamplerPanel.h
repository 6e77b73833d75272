#pragma once

#include "ui/instruments/WaveColumnCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::engine
{
class BuiltInSampler;
struct SampleData;
} // namespace velmora::engine

namespace velmora::ui
{

/** The sampler panel's controls (knobs and choice boxes), by the ids their hit regions carry. */
enum class SamplerControlId
{
    loop = 2,
    octave = 3,
    semitones = 4,
    level = 5,
    quality = 6,
    attack = 10,
    hold = 11,
    decay = 12,
    sustain = 13,
    release = 14,
    power = 20,
    filterType = 21,
    cutoff = 22,
    resonance = 23,
    mix = 24,
    bends = 40,
    voices = 41,
    glide = 42,
    drop = 43,
    dropTime = 44
};

/** The waveform marker being dragged. */
enum class SamplerMarkerDrag
{
    none = 0,
    playStart = 1,
    playEnd = 2,
    loopStart = 3,
    loopEnd = 4,
    crossfade = 5
};

/** A knob's hit area in canvas units and its control id. */
struct SamplerKnobRegion
{
    juce::Rectangle<float> bounds;
    int id = 0;
};

/** A choice box's hit area in canvas units and its control id. */
struct SamplerChoiceRegion
{
    juce::Rectangle<float> bounds;
    int id = 0;
};

/**
    The editing panel of the built-in one-sample instrument, the SAMPLER tab of the built-in instrument shell.
    It has no child components: it draws a fixed canvas of 960 x 600 units scaled to its size (centred
    horizontally, pinned to the top) and records while painting every place its mouse handlers test. It keeps
    no copy of the sampler's settings: paint reads the engine, every edit calls an engine setter, and a 50 ms
    timer repaints so that changes made elsewhere show.

    Layout: LOAD, the sample name, the engine tabs and a gear button in the header; the waveform with the play
    range, loop and crossfade markers; the SAMPLE and PITCH rows; the ENVELOPE and FILTER cards.
*/
class BuiltInSamplerPanel
    : public juce::Component
    , public juce::FileDragAndDropTarget
    , private juce::Timer
{
public:
    static constexpr float canvasWidth = 960.0f, canvasHeight = 600.0f;

    /** Opens a file chooser asynchronously: the chooser to keep alive, its flags and the result handler. */
    using ChooserLauncher =
        std::function<void (juce::FileChooser&, int flags, std::function<void (const juce::FileChooser&)>)>;

    BuiltInSamplerPanel();
    ~BuiltInSamplerPanel() override;

    void setSampler (engine::BuiltInSampler* newSampler);
    engine::BuiltInSampler* getSampler() const noexcept { return sampler; }

    /** Another engine's tab was clicked: 0 synth, 2 SoundFont loader, 3 kit. */
    std::function<void (int tab)> onEngineTabSelected;

    /** How every chooser of the panel is launched; by default the framework's asynchronous dialog. */
    ChooserLauncher launchChooser;

    //==============================================================================
    /** The canvas point of a component position. */
    juce::Point<float> toCanvas (juce::Point<float> componentPosition) const noexcept;

    /** Applies a drag or wheel amount (canvas units, up positive) to a knob's parameter; other ids do nothing. */
    void adjustParameter (int id, float amount);

    /** Carries out a click on a choice box. */
    void clickChoice (int id);

    /** The 128-note menu of the ROOT box, the current root ticked (items: note + 1). */
    juce::PopupMenu buildNoteMenu() const;
    void handleNoteMenuResult (int result);

    /** The gear menu: "Initialize sampler  (keeps the sample)", id 1. */
    static juce::PopupMenu buildGearMenu();
    void handleGearMenuResult (int result);

    /** Opens the "Load Sample" chooser. */
    void showLoadChooser();

    /** True for the extensions the sampler reads (".wav", ".aif", ".aiff", ".flac", ".ogg", ".mp3"). */
    static bool isSampleFile (const juce::String& path);

    static juce::String formatMillisValue (double ms);
    static juce::String formatSecondsValue (double seconds);

    /** Hit areas and view state of the last paint, in canvas units. */
    const std::vector<SamplerKnobRegion>& getKnobRegions() const noexcept { return knobRegions; }
    const std::vector<SamplerChoiceRegion>& getChoiceRegions() const noexcept { return choiceRegions; }
    const std::array<juce::Rectangle<float>, 5>& getMarkerBounds() const noexcept { return markerBounds; }
    const std::array<juce::Rectangle<float>, 4>& getTabBounds() const noexcept { return tabBounds; }
    juce::Rectangle<float> getLoadButtonBounds() const noexcept { return loadButtonBounds; }
    juce::Rectangle<float> getRootBoxBounds() const noexcept { return rootBoxBounds; }
    juce::Rectangle<float> getGearBounds() const noexcept { return gearBounds; }
    juce::Rectangle<float> getFilterToggleBounds() const noexcept { return filterToggleBounds; }
    juce::Range<int> getView() const noexcept { return { viewStart, viewEnd }; }
    float getViewScale() const noexcept { return viewScale; }
    float getViewOffsetX() const noexcept { return viewOffsetX; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    void timerCallback() override;
    void paintHeader (juce::Graphics&);
    void paintWaveView (juce::Graphics&);
    void drawWaveform (juce::Graphics&, float x, float y, float w, float h, const engine::SampleData& info);
    void paintSampleRows (juce::Graphics&);
    void paintEnvelopeCard (juce::Graphics&);
    void paintFilterCard (juce::Graphics&);
    void drawChoiceBox (juce::Graphics&, float x, float y, float w, float h, const juce::String& label,
                        const juce::String& valueText, juce::Colour colour, int id);
    void drawKnob (juce::Graphics&, float cx, float top, const juce::String& label, const juce::String& valueText,
                   float norm, juce::Colour colour) const;
    void addKnobRegion (float cx, float top, int id);
    void dragWaveform (const juce::MouseEvent&, juce::Point<float> c);
    void zoomWaveform (juce::Point<float> c, float deltaY);
    void showNoteMenu();
    void showGearMenu();
    void loadFile (const juce::File& file);

    engine::BuiltInSampler* sampler = nullptr;
    float viewScale = 1.0f, viewOffsetX = 0.0f, viewOffsetY = 0.0f;
    juce::Point<float> hoverPos { -100.0f, -100.0f };
    juce::Rectangle<float> loadButtonBounds, waveBounds, rootBoxBounds, filterToggleBounds;
    std::array<juce::Rectangle<float>, 4> tabBounds;
    juce::Rectangle<float> gearBounds;
    std::array<juce::Rectangle<float>, 5> markerBounds;
    std::vector<SamplerChoiceRegion> choiceRegions;
    std::vector<SamplerKnobRegion> knobRegions;
    int activeControl = -1;
    float dragLastY = 0.0f;
    bool dragHover = false;
    SamplerMarkerDrag markerDrag = SamplerMarkerDrag::none;
    std::unique_ptr<juce::FileChooser> fileChooser;
    int viewStart = 0, viewEnd = 0;
    bool panning = false;
    float panStartX = 0.0f;
    int panStartView = 0;
    WaveColumnCache waveColumns; ///< min/max of channel 0 per column, every frame read

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSamplerPanel)
};

} // namespace velmora::ui
