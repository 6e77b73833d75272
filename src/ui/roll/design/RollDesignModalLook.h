#pragma once

#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollDesignSliders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollDesignPreview;
class RollGridCache;
class RollNoteLayerView;
class RollNotePainter;
class RollThemeLook;
struct RollToolState;

/**
    The Design modal's look settings: the NOTES tab (a live preview, SIZE, the theme's LOOK of straight and curve
    notes, Curve Gradient and SHADOW), the GRID tab (bar line opacity, detail and the shares of every division)
    and the ROLL section at the top of the MORE tab. One part per page, each a section of the modal's frame.

    Controls read their values when they paint and write on press and drag; the theme's look values are written
    into the settings without saving while a slider is dragged and saved once on release (RollDesignSliders).
    Message thread only.
*/
class RollDesignModalLook : public RollDesignModalSection
{
public:
    enum class Page
    {
        notes,
        grid,
        roll
    };

    /** The GRID rows the roll's grid sliders write (RollSettingsSliders::setGridAppearanceSlider's kinds 0..13), and
        the opacity row after them.
    */
    static constexpr int gridOpacityRow = 14;

    /** The roll's parts the settings read and write: the preview of two sample notes, the note painter's curve
        thickness, the note layer view's point size, the theme look's bar line strength, the tool state's Clean UI,
        the grid cache's flat background, and the roll component they repaint (the note look is read again at
        every paint, and the note pictures key on it: a repaint shows a change).
    */
    struct RollParts
    {
        RollDesignPreview& preview;
        RollNotePainter& notePainter;
        RollNoteLayerView& noteLayerView;
        RollThemeLook& themeLook;
        RollToolState& tools;
        RollGridCache& gridCache;
        juce::Component& rollComponent;
    };

    /** All must outlive it. */
    RollDesignModalLook (Page page, DesignModalState& modalState, const RollParts& rollParts,
                         RollDesignSliders& designSliders) noexcept;

    /** Draws the page's rows, with the NOTES preview (kept with the rows by its key). */
    void paint (juce::Graphics& g, juce::Rectangle<float> body, float scale) override;
    std::uint64_t getPaintKey (juce::Rectangle<float> body, float scale) const override;
    float getContentHeight() const override { return contentHeight; }
    bool press (juce::Point<float> local, const juce::ModifierKeys& mods) override;
    void drag (juce::Point<float> local) override;
    void release() override;
    bool isOverControl (juce::Point<float> local) const override;
    void endEditing() override;
    void setHoverPoint (juce::Point<float> local) override { hoverPoint = local; }

    /** True when the last paint drew the NOTES tab's "Reset to theme defaults" link lit (the pointer on it). */
    bool isResetLinkHovered() const noexcept { return resetHovered; }

    //==============================================================================
    // The value rules of the rows
    /** Curve Thickness: knob position sqrt((t - 0.02) / 1.98), the thickness a position gives, its text. */
    static float curveThicknessPosition (float thickness) noexcept;
    static float curveThicknessAt (float position) noexcept;
    static juce::String curveThicknessText (float thickness);

    /** Point Size: "Off" below 0.5, else whole pixels and "px". */
    static juce::String pointSizeText (float size);

    /** round(value x 100) followed by "%". */
    static juce::String percentText (float value);

    /** SHADOW Opacity: "Off" at 0.001 or less, else round(value x 22) followed by "%". */
    static juce::String shadowOpacityText (float value);

    /** value, or target when within reach of it. */
    static float snapTo (float value, float target, float reach) noexcept;

    /** The GRID row's knob position and value text from the settings (rows 0..13; 14 the opacity). */
    float gridRowPosition (int row) const;
    juce::String gridRowText (int row) const;

    /** The shadow opacity the current theme has without an override of its own (its preset, else 0.6818182 on a
        light theme and 1 on a dark one).
    */
    static float themeDefaultShadowOpacity();

    //==============================================================================
    /** What a stored control does; arg is a segment, a slider or a grid row. */
    enum class Control
    {
        preview,
        curveThickness,
        pointSize,
        scaleWith,
        resetLook,
        notesShading,
        notesOutline,
        notesSlider,
        curveShading,
        curveOutline,
        curveGradient,
        gridRow,
        advancedGrid,
        gridReset,
        cleanUi,
        flatBackground,
        realisticKeys
    };

    struct Hit
    {
        Control control;
        int arg = 0;
        juce::Rectangle<float> area; ///< body-local
    };

    /** The controls of the last paint, in press order. */
    const std::vector<Hit>& getHits() const noexcept { return hits; }

private:
    void paintNotes (juce::Graphics& g, float width, float s);
    void paintGrid (juce::Graphics& g, float width, float s);
    void paintRoll (juce::Graphics& g, float width, float s);

    void pressChoice (const Hit& hit);
    void pressToggle (const Hit& hit);
    void writeSlider (const Hit& hit, float position, bool pressed);
    void resetThemeLookToDefaults();
    void addHit (Control control, int arg, juce::Rectangle<float> area);
    std::uint64_t computePageKey (juce::Rectangle<float> body, float s) const;

    Page page;
    DesignModalState& state;
    const RollParts roll;
    RollDesignSliders& sliders;

    juce::Point<float> bodyOrigin;
    std::vector<Hit> hits;
    float contentHeight = 0.0f;
    bool resetHovered = false;
    juce::Point<float> hoverPoint { -1.0e6f, -1.0e6f }; ///< body-local mouse of the paint that runs

    bool dragging = false;
    Hit dragged { Control::preview, 0, {} };

    JUCE_DECLARE_NON_COPYABLE (RollDesignModalLook)
};

} // namespace velmora::ui
