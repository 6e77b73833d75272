#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct VoicePanelGeometry;

/** The voice panel's placement vocabulary and its height fit. Every length is a design length times the
    panel's UI scale; rows, sections and cards are cut off the top of a working rectangle and the captions they
    carry go into the panel's geometry for the paint. After each pass the fit asks the panel, through a posted
    call that checks the panel still exists, for the height its page wants: anew on every page change and scale
    change, on the same page only to grow, and never back to a height the user shrank the window from.
*/
class VoicePanelLayout
{
public:
    using Rect = juce::Rectangle<int>;

    /** A knob card's lengths (design units): card height, knob height, knob width, gap between knobs. */
    struct KnobCardSize
    {
        float card = 64.0f, knobHeight = 50.0f, knobWidth = 60.0f, knobGap = 4.0f;
    };

    VoicePanelLayout (juce::Component& panel, VoicePanelGeometry& geometry);
    ~VoicePanelLayout();

    /** The application UI scale as the panel uses it. */
    static float clampUiScale (float setting) noexcept { return juce::jlimit (0.75f, 2.5f, setting); }
    /** Takes the application's UI scale (clamped); a change makes the next fit start afresh. True when changed. */
    bool takeUiScale (float setting) noexcept;
    float getUiScale() const noexcept { return uiScale; }

    /** A design length in pixels: n times the UI scale, to the nearest integer. */
    int scaled (float n) const noexcept { return juce::roundToInt (n * uiScale); }

    /** Takes min(n, height) off the top (or the left) of r and returns that strip. */
    static Rect takeTop (Rect& r, int n) noexcept { return r.removeFromTop (juce::jlimit (0, r.getHeight(), n)); }
    static Rect takeLeft (Rect& r, int n) noexcept { return r.removeFromLeft (juce::jlimit (0, r.getWidth(), n)); }
    static Rect takeRight (Rect& r, int n) noexcept { return r.removeFromRight (juce::jlimit (0, r.getWidth(), n)); }
    static Rect takeBottom (Rect& r, int n) noexcept { return r.removeFromBottom (juce::jlimit (0, r.getHeight(), n)); }

    /** A 26-high row off the top of r: the label its left 70 (at most the width), the control the rest. */
    void placeLabelledRow (Rect& r, juce::Component& label, juce::Component& control) const;
    /** A titled section h pixels high off the top of r (6 of space after it): its content inset 7 at the sides
        below a 15-high title band.
    */
    Rect placeSection (Rect& r, int h, const juce::String& title);
    /** One captioned group of knobs 52 wide and 4 apart, taken off the left of both rows; 20 after the group. */
    void placeKnobGroup (const juce::String& title, std::initializer_list<juce::Component*> knobs, Rect& titleRow,
                         Rect& knobRow);
    /** A knob card off the top of r: an 11-high title strip, 3, up to three knobs (centred when fewer), a link
        toggle on the gap between the first two and a toggle under the first; 8 after the card.
    */
    void placeKnobCard (Rect& r, const juce::String& title, juce::Component* knob1, juce::Component* knob2,
                        juce::Component* knob3, juce::Component* linkToggle, juce::Component* underToggle,
                        KnobCardSize size);
    /** At least the minimum, else the button's text in the bold UI font at 11 plus 20. */
    int buttonWidthFor (const juce::TextButton& button, float minimum) const;
    /** The width that fits a combo box's widest item in the semi-bold UI font at 12, plus 28; at least minimum. */
    int comboWidth (const juce::ComboBox& box, float minimum) const;
    /** Appends a row height to a list of rows and returns its index. */
    static int addListRow (std::vector<int>& list, int height);
    /** A signal card's content: inset 5 at the sides, below a 17 + 4 title strip, 4 off the bottom. */
    Rect cardBodyOf (Rect card) const;

    /** The page's own height and the take line's under it, as the last pass found them (0 when unknown). */
    void setPageHeights (int content, int takeRow) noexcept;
    int getContentHeight() const noexcept { return contentHeight; }
    int getTakeRowHeight() const noexcept { return takeRowHeight; }

    /** Fits the panel's height to the page after a pass: `want` is the height the page asks for. */
    void fitHeightToPage (int activeTab, int want, bool gripBeingDragged);
    /** The posted bodies of the fit: set the height (when more than 2 off) or only grow it; in a window on the
        screen never taller than the display's user area less 40.
    */
    void fitPanelHeight (int h);
    void growPanelHeight (int h);
    /** The next pass fits the height anew (a measurement card opened or closed, the scale changed). */
    void refitNextPass() noexcept { fittedTab = -1; }
    int getFittedTab() const noexcept { return fittedTab; }
    int getFittedHeight() const noexcept { return fittedHeight; }
    int getRefusedHeight() const noexcept { return refusedHeight; }

    /** The signal cards' extra height in pixels (the height grip's) and whether the user set it. The first pass
        takes them from the editor, which keeps the height in design units so that a reopened panel starts with
        the same extra height at any scale.
    */
    void readExtraHeight (int designHeight, bool set) noexcept;
    void setExtraHeight (int pixels, bool set) noexcept;
    int getExtraHeight() const noexcept { return extraHeight; }
    bool isExtraHeightSet() const noexcept { return extraHeightSet; }
    /** The extra height back into the editor's design-unit copy (never below 0). */
    void writeBackExtraHeight (int& designHeight, bool& set) const noexcept;

    /** True until the panel's first layout pass has set up what is done once (help texts, tooltips). */
    bool isFirstPass() const noexcept { return firstPass; }
    void finishFirstPass() noexcept { firstPass = false; }

    /** The sound pads the TRIG page lays out: their number and whether one of them is the reject pad. */
    void setSoundPads (int count, bool withRejectPad) noexcept;
    int getSoundPadCount() const noexcept { return soundPadCount; }
    bool hasRejectPad() const noexcept { return rejectPad; }

private:
    void postHeight (int h, bool growOnly);
    int tallestOnDisplay() const;

    juce::Component& panel;
    VoicePanelGeometry& geometry;
    float uiScale = 1.0f;
    bool firstPass = true, heightPosted = false;
    int contentHeight = 0, takeRowHeight = 0;
    int fittedTab = -1, fittedHeight = 0, refusedHeight = -1;
    int soundPadCount = 1;
    bool rejectPad = false;
    int extraHeight = 0;
    bool extraHeightSet = false;
};

} // namespace velmora::ui
