#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The program's default look-and-feel: it makes every font the framework looks up by name resolve to the
    embedded typefaces, and it draws the texts of the stock widgets with the symbol fallback.

    - The default sans-serif font becomes Jura Medium (Jura Bold for bold fonts), so stock widgets (menus, tooltips,
      text fields, alert windows) draw with the UI family on every system.
    - Fonts asked for by the family names of the embedded typefaces ("Jura", "Saira SemiCondensed", "DejaVu Sans")
      get those typefaces, whatever the system has installed.
    - Labels, text buttons, toggle buttons, pop-up menu items and menu section headers whose text holds characters
      their font lacks (such as ✕ ⚠ ✓ ● ♭ ♯ ∞ → ▾ ♫) draw those characters with the embedded DejaVu Sans.

    One object serves the whole process (getInstance); makeDefault installs it as the framework's default.
    Message thread only.
*/
class SafeFontLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SafeFontLookAndFeel();
    ~SafeFontLookAndFeel() override;

    /** The process-wide object, created on first use. */
    static SafeFontLookAndFeel& getInstance();

    /** Makes the process-wide object the framework's default look-and-feel and repaints the desktop's components;
        does nothing when it already is the default.
    */
    static void makeDefault();

    /** The embedded typeface for a family name and style ("Jura" / "SemiBold" ...), ignoring case; null when the
        family is not embedded. An unknown style of an embedded family picks the nearest weight.
    */
    static juce::Typeface::Ptr findEmbeddedTypeface (const juce::String& family, const juce::String& style);

    //==============================================================================
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawLabel (juce::Graphics& g, juce::Label& label) override;

    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    /** Draws a text button's text in the font, placed as the stock look places it, with the characters the font
        lacks drawn by the symbol fallback; for the looks that keep their own base class.
    */
    static void drawButtonTextWithFallback (juce::Graphics& g, juce::TextButton& button, const juce::Font& font);

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    void drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;

private:
    JUCE_DECLARE_NON_COPYABLE (SafeFontLookAndFeel)
};

} // namespace velmora::ui
