#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct PreferencesLayout;

/** One item of a two-column toggle grid: its label, help text, value and what a press on it does. */
struct PreferencesToggleItem
{
    juce::String label, help;
    bool value = false;
    juce::String settingKey; ///< the setting a press writes ("" for none)
    std::function<void()> action; ///< what a press does
};

/** One link of a link list: its label and what a press on it does. */
struct PreferencesLink
{
    juce::String label;
    std::function<void()> action;
};

/**
    The painters of the User Preferences window, shared by all rows of one page pass: each draws at the y
    cursor, adds its hit rectangles to the layout as page elements (with the action a press runs) and moves the
    cursor down by its own height.

    The same painters run in the window's measure pass (the clip is empty there): help texts are laid out in both
    passes, since their line count moves the cursor, but drawn only in the draw pass; shadows are skipped there.
    The window may also draw a page in two layers: the shapes (checkboxes, segment buttons, their shadows and the
    sliders) under every text, then the texts; every pass notes what its shapes would draw in shapeSignature.
    Lengths are logical: the editor applies the UI scale to everything the roll draws as one transform.
*/
class PreferencesPageContext
{
public:
    PreferencesPageContext (juce::Graphics& graphics, PreferencesLayout& hitAreas, juce::Colour accentColour,
                            float columnLeft, float columnWidth, float pageTop, bool measuring);

    juce::Graphics& g;
    PreferencesLayout& layout;
    juce::Colour accent;
    float s = 1.0f; ///< the scale of every length: 1, the editor's transform scales the roll
    float left = 0.0f, width = 0.0f, y = 0.0f;
    float top = 0.0f; ///< the page's top (shape positions enter shapeSignature relative to it)
    bool drawsText = true; ///< the texts (and the fine lines drawn with them) are drawn in this pass
    bool drawsShapes = true; ///< the shapes under the texts are drawn in this pass
    bool firstHeader = true;
    std::uint64_t shapeSignature = 0; ///< what the shapes of this pass draw, from the page's top down

    // Fonts
    juce::Font headerFont, rowFont, helpFont, segmentFont, valueFont, versionFont, linkFont, previewFont;

    // Metrics
    float sectionGap = 0, headerHeight = 0, gapAfterHeader = 0, smallLine = 0, rowHeight = 0, segmentHeight = 0,
          checkboxSize = 0, knobRadius = 0, corner = 0, rowGap = 0, labelGap = 0, smallGap = 0, divider = 0,
          versionLineHeight = 0;

    /** Adds a page element: the rectangle a press hits, the setting it writes and what it does. */
    void addElement (juce::Rectangle<float> area, const juce::String& settingKey, std::function<void()> action,
                     bool repaintAfter = true, const juce::String& label = {});

    void drawSectionHeader (const juce::String& text);
    void drawHelpText (const juce::String& text, float x, float w);
    void drawCheckbox (float centreY, bool checked, juce::Colour colour, float x);

    /** A checkbox with its label, an optional suffix and its help text; returns its hit rectangle. */
    juce::Rectangle<float> drawToggleRow (const juce::String& label, const juce::String& suffix,
                                          const juce::String& help, bool checked, juce::Colour colour);

    /** The items two to a row; each item's rectangle becomes a page element with its action. */
    void drawToggleGrid (const std::vector<PreferencesToggleItem>& items);

    void drawSegmentButton (juce::Rectangle<float> area, bool lit, bool first, bool last, const juce::String& label,
                            const juce::Font& font);

    /** The six UI-scale buttons; litPercent is the effective scale. The buttons go to the layout. */
    void drawUiScaleButtons (int litPercent);

    /** A label line, then count equal segments; one rectangle per segment. */
    std::vector<juce::Rectangle<float>> drawButtonRow (const juce::String& label, const juce::StringArray& labels,
                                                       int litIndex);

    /** The label in the left third, the choices beside it, the help text under them. */
    std::vector<juce::Rectangle<float>> drawLabelledChoiceRow (const juce::String& label, const juce::String& help,
                                                               const juce::StringArray& choices, int litIndex);

    /** A grey label column, then count segments. */
    std::vector<juce::Rectangle<float>> drawPreviewChoiceRow (const juce::String& label,
                                                              const juce::StringArray& labels, int litIndex);
    void drawPreviewRowLabel (const juce::String& label, float columnWidth);
    float previewLabelColumn() const;

    /** "MENU" and "QUICK DELETE" right of the label; returns the two rectangles. */
    std::array<juce::Rectangle<float>, 2> drawRightClickModeRow (const juce::String& label, const juce::String& help,
                                                                 int mode);

    /** The label and value line, the slider track, then "Slow" and "Fast". */
    void drawSpeedSliderRow (int index, const juce::String& label, float value, int decimals);

    /** Slider index's hit area and track (stored in the layout), bar, filled part and knob. */
    void drawSliderTrack (int index, float x, float w, float trackTop, float value);

    /** A link on the shared line of folder links; an empty rectangle when it does not fit. */
    juce::Rectangle<float> drawFolderLink (const juce::String& label);
    float folderLinkX = 0.0f;

    /** Links from left, each its own page element, then y moves down one small line. */
    void drawLinkList (const std::vector<PreferencesLink>& links, juce::Colour colour);

private:
    void noteShape (std::initializer_list<float> values, juce::Colour colour, int flags);
    void drawGroupShadow (juce::Rectangle<float> area);
    void drawSeparators (const std::vector<juce::Rectangle<float>>& segments);
};

} // namespace velmora::ui
