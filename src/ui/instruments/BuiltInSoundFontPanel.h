#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::engine
{
class SoundFontPlayer;
} // namespace velmora::engine

namespace velmora::ui
{

/** One knob's hit box in canvas units; id 1 LEVEL, 2 PRESS>VOL, 3 BEND. */
struct SoundFontKnobRegion
{
    juce::Rectangle<float> bounds;
    int knobId = 0;
};

/** What a drag of the SoundFont panel moves. */
enum class SoundFontDragMode
{
    none = 0,
    level = 1,
    pressure = 2,
    bend = 3,
    smoothness = 4,
    presetScrollbar = 5
};

/** Draws a pill: filled in the colour at alpha 0x33 while active, outlined at 0x99, the label centred. */
void drawSoundFontPill (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, juce::uint32 colour,
                        bool active);

/** Draws a section heading: a colour bar, the title and a faint rule to x + width. */
void drawSoundFontSectionHeader (juce::Graphics& g, float x, float y, const juce::String& title, juce::uint32 colour,
                                 float width);

/**
    The editing panel of the built-in SoundFont player: LOAD, the font's name, the engine tabs and the gear menu
    across the top, the PRESETS list on the left, and the SOUND, PITCH and BENDS controls with their information
    and status lines on the right (BuiltInSoundFontPanelControls.cpp). It paints a 960 x 600 canvas scaled into
    its bounds, records what it draws, and the mouse reaches only what the last paint recorded. It keeps no copy of
    the player's settings: paint reads them and every edit goes to the player's setters at once.
*/
class BuiltInSoundFontPanel
    : public juce::Component
    , public juce::FileDragAndDropTarget
    , private juce::Timer
{
public:
    static constexpr float canvasWidth = 960.0f, canvasHeight = 600.0f;

    /** What a file chooser answers: the chosen file, or an empty File when dismissed. */
    using ChooserResult = std::function<void (const juce::File&)>;
    /** Opens a file chooser (title, pattern) and answers later on the message thread. */
    using ChooserFunction = std::function<void (const juce::String& title, const juce::String& pattern, ChooserResult)>;

    BuiltInSoundFontPanel();
    ~BuiltInSoundFontPanel() override;

    void setPlayer (SoundFontPlayer* newPlayer);
    SoundFontPlayer* getPlayer() const noexcept { return player; }

    /** Loads a file into the player; a failure keeps the loaded font and shows "Could not load: " and why. */
    void loadSoundFontFile (const juce::File& file);

    /** The gear menu (Unload only while a font is loaded), shown, and its result (1 reset controls, 2 unload;
        others do nothing).
    */
    juce::PopupMenu buildGearMenu() const;
    void showGearMenu();
    void handleGearMenuResult (int result);

    /** Sets the crossfade smoothness from a canvas x on its track. */
    void setSmoothnessFromX (float canvasX);

    /** Set by the editor; while set, the engine tab strip shows and a click on another tab calls it. */
    std::function<void (int)> onEngineTabSelected;

    /** How the panel opens its file choosers; by default an asynchronous juce::FileChooser it owns. */
    ChooserFunction chooseFile;

    /** What the last paint recorded, in canvas units (the mouse handlers test these). */
    juce::Rectangle<float> getLoadButtonBounds() const noexcept { return loadButtonBounds; }
    juce::Rectangle<float> getGearBounds() const noexcept { return gearBounds; }
    juce::Rectangle<float> getPresetListBounds() const noexcept { return presetListBounds; }
    juce::Rectangle<float> getSmoothnessBounds() const noexcept { return smoothnessBounds; }
    juce::Rectangle<float> getBendAutoBounds() const noexcept { return bendAutoBounds; }
    juce::Rectangle<float> getResampleBounds() const noexcept { return resampleBounds; }
    juce::Rectangle<float> getCrossfadeBounds() const noexcept { return crossfadeBounds; }
    juce::Rectangle<float> getBendModeBounds (int i) const noexcept
    {
        return bendModeBounds[(size_t) juce::jlimit (0, 2, i)];
    }
    juce::Rectangle<float> getTabBounds (int i) const noexcept { return tabBounds[(size_t) juce::jlimit (0, 3, i)]; }
    const std::vector<SoundFontKnobRegion>& getKnobRegions() const noexcept { return knobRegions; }
    /** The preset rows the last paint drew (canvas units), and the scrollbar thumb (empty when none shows). */
    const std::vector<juce::Rectangle<float>>& getPresetRowBounds() const noexcept { return presetRowBounds; }
    juce::Rectangle<float> getScrollThumbBounds() const;
    int getScrollOffset() const noexcept { return scrollOffset; }
    int getVisibleRows() const noexcept { return visibleRows; }
    const juce::String& getStatusText() const noexcept { return statusText; }
    float getViewScale() const noexcept { return viewScale; }
    float getViewOffsetX() const noexcept { return viewOffsetX; }

    juce::Point<float> toCanvas (juce::Point<float> p) const noexcept;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    void timerCallback() override;

    void openLoadChooser();
    void paintHeader (juce::Graphics& g, juce::uint32 accent);
    void paintPresetList (juce::Graphics& g, juce::uint32 accent);
    void paintControls (juce::Graphics& g, juce::uint32 accent);
    void paintInfoLines (juce::Graphics& g);
    void drawKnob (juce::Graphics& g, float cx, float top, const juce::String& label, const juce::String& valueText,
                   float value, juce::uint32 colour, int knobId);
    bool pressControls (juce::Point<float> p);
    void dragKnobTo (juce::Point<float> p);
    float knobValue (int knobId) const;
    void scrollToThumbY (float y, int presetCount);
    juce::Rectangle<float> thumbFor (int presetCount) const;

    SoundFontPlayer* player = nullptr;
    float viewScale = 1.0f, viewOffsetX = 0.0f, viewOffsetY = 0.0f;
    juce::Point<float> hoverPos { -1.0f, -1.0f };
    juce::Rectangle<float> loadButtonBounds, gearBounds, presetListBounds, bendAutoBounds, smoothnessBounds;
    juce::Rectangle<float> resampleBounds, crossfadeBounds;
    std::array<juce::Rectangle<float>, 3> bendModeBounds;
    std::array<juce::Rectangle<float>, 4> tabBounds;
    std::vector<SoundFontKnobRegion> knobRegions;
    std::vector<juce::Rectangle<float>> presetRowBounds;
    SoundFontDragMode dragMode = SoundFontDragMode::none;
    float dragStartY = 0.0f, dragStartValue = 0.0f, scrollGrabOffset = 0.0f;
    int scrollOffset = 0, visibleRows = 1;
    float rowHeight = 22.0f;
    bool dragHover = false;
    juce::String statusText;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (BuiltInSoundFontPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSoundFontPanel)
};

} // namespace velmora::ui
