/*
 * Places the panel's controls by cutting strips off rectangles the caller owns, then settles how
 * tall the panel should be. Because the cuts shrink the caller's rectangle, the order of calls is
 * the order on the page, and section and group captions are appended to the shared geometry on the
 * way without clearing what is there. The height fit compares the page's wish with the height last
 * reached and posts any change to the message loop; the posted call resizes the panel and records
 * the height it really got for later passes.
 */
#include "ui/editor/voicepanel/VoicePanelLayout.h"

#include "ui/editor/voicepanel/VoicePanelGeometry.h"
#include "ui/widgets/Fonts.h"

#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

VoicePanelLayout::VoicePanelLayout (juce::Component& panelToFit, VoicePanelGeometry& geometryToFill)
    : panel (panelToFit)
    , geometry (geometryToFill)
{
}

VoicePanelLayout::~VoicePanelLayout() = default;

bool VoicePanelLayout::takeUiScale (float setting) noexcept
{
    const float s = clampUiScale (setting);

    // The clamped values are compared, so moving a setting from 2.5 to 3.0 counts as no change and
    // keeps the current fit.
    if (std::abs (s - uiScale) <= 0.001f)
        return false;

    uiScale = s;
    fittedTab = -1;
    return true;
}

//==============================================================================
void VoicePanelLayout::placeLabelledRow (Rect& r, juce::Component& label, juce::Component& control) const
{
    auto row = takeTop (r, scaled (26.0f));
    label.setBounds (takeLeft (row, std::min (scaled (70.0f), row.getWidth())));
    control.setBounds (row);
}

VoicePanelLayout::Rect VoicePanelLayout::placeSection (Rect& r, int h, const juce::String& title)
{
    auto strip = takeTop (r, h);
    geometry.sectionTitles.push_back ({ strip, title });
    takeTop (r, scaled (6.0f));

    // setX moves the rectangle without narrowing it, so the width is set afterwards, from the full
    // strip, to leave the inset at both sides. At scale 1 a strip 300 wide and 100 high gives
    // content 286 wide and 85 high.
    auto content = strip;
    const int inset = scaled (7.0f);
    content.setX (content.getX() + std::min (inset, content.getWidth()));
    content.setWidth (std::max (0, strip.getWidth() - 2 * inset));
    takeTop (content, scaled (15.0f));
    return content;
}

void VoicePanelLayout::placeKnobGroup (const juce::String& title, std::initializer_list<juce::Component*> knobs,
                                       Rect& titleRow, Rect& knobRow)
{
    const int n = (int) knobs.size();
    // Three knobs at scale 1 need 3 * 52 + 2 * 4 = 164 pixels. Caption and knobs are cut to this
    // same width, so groups stay aligned while both rows have room. The knobs must not be null
    // here, unlike in placeKnobCard.
    const int width = n * scaled (52.0f) + std::max (0, n - 1) * scaled (4.0f);
    geometry.groupCaptions.push_back ({ takeLeft (titleRow, width), title });
    auto row = takeLeft (knobRow, width);

    for (auto* knob : knobs)
    {
        knob->setBounds (takeLeft (row, scaled (52.0f)));
        takeLeft (row, scaled (4.0f));
    }

    takeLeft (titleRow, scaled (20.0f));
    takeLeft (knobRow, scaled (20.0f));
}

void VoicePanelLayout::placeKnobCard (Rect& r, const juce::String& title, juce::Component* knob1,
                                      juce::Component* knob2, juce::Component* knob3, juce::Component* linkToggle,
                                      juce::Component* underToggle, KnobCardSize size)
{
    const int toggle = scaled (15.0f);
    // The default card at scale 1 is 64 high: 11 for the title, 3 of space and 50 for the knobs. A
    // toggle under the first knob adds 15, which is then what remains of the card below the knob
    // row.
    auto card = takeTop (r, scaled (size.card) + (underToggle != nullptr ? toggle : 0));
    geometry.groupCaptions.push_back ({ takeTop (card, std::min (card.getHeight(), scaled (11.0f))), title });
    takeTop (card, scaled (3.0f));

    const int knobHeight = std::min (card.getHeight(), scaled (size.knobHeight));
    const int knobWidth = scaled (size.knobWidth), gap = scaled (size.knobGap);
    auto row = takeTop (card, knobHeight);
    const int count = (knob1 != nullptr ? 1 : 0) + (knob2 != nullptr ? 1 : 0) + (knob3 != nullptr ? 1 : 0);

    // The slots are cut in order whether filled or not, so the group comes out centred when the
    // missing knobs are the last ones: two default knobs in a row 200 wide take 124 and start 38
    // in.
    if (count < 3)
    {
        const int group = count * knobWidth + std::max (0, count - 1) * gap;
        takeLeft (row, std::max (0, (row.getWidth() - group) / 2));
    }

    const auto first = takeLeft (row, knobWidth);
    const auto firstGap = takeLeft (row, gap);
    const auto second = takeLeft (row, knobWidth);
    takeLeft (row, gap);
    const auto third = takeLeft (row, knobWidth);

    for (auto [knob, area] : { std::pair { knob1, first }, std::pair { knob2, second }, std::pair { knob3, third } })
        if (knob != nullptr)
            knob->setBounds (area);

    if (linkToggle != nullptr)
    {
        const int drop = std::max (12, std::min (juce::roundToInt ((float) knobHeight * 36.0f / 50.0f), knobWidth)) / 2;
        linkToggle->setBounds (Rect (toggle, toggle).withCentre ({ firstGap.getCentreX(), first.getY() + drop }));
    }

    if (underToggle != nullptr)
        underToggle->setBounds (Rect (toggle, toggle).withCentre ({ first.getCentreX(), card.getCentreY() }));

    takeTop (r, scaled (8.0f));
}

int VoicePanelLayout::buttonWidthFor (const juce::TextButton& button, float minimum) const
{
    const float text = makeUiFontBold ((float) scaled (11.0f)).getStringWidthFloat (button.getButtonText());
    return std::max (scaled (minimum), scaled (20.0f) + (int) std::ceil (text));
}

int VoicePanelLayout::comboWidth (const juce::ComboBox& box, float minimum) const
{
    const auto font = makeUiFontSemiBold ((float) scaled (12.0f));
    int widest = 0;

    for (int i = 0; i < box.getNumItems(); ++i)
        widest = std::max (widest, (int) std::ceil (font.getStringWidthFloat (box.getItemText (i))));

    return std::max (scaled (minimum), widest + 28);
}

int VoicePanelLayout::addListRow (std::vector<int>& list, int height)
{
    list.push_back (height);
    return (int) list.size() - 1;
}

VoicePanelLayout::Rect VoicePanelLayout::cardBodyOf (Rect card) const
{
    const int side = scaled (5.0f);
    auto body = card;
    body.setX (card.getX() + std::min (side, card.getWidth()));
    body.setWidth (std::max (0, card.getWidth() - 2 * side));
    takeTop (body, scaled (17.0f) + scaled (4.0f));
    takeBottom (body, scaled (4.0f));
    return body;
}

//==============================================================================
void VoicePanelLayout::readExtraHeight (int designHeight, bool set) noexcept
{
    // The conversion uses the scale in force now, so takeUiScale has to come first: 40 design
    // units at 1.5 become 60 pixels, and writeBackExtraHeight turns them back into 40.
    extraHeight = scaled ((float) designHeight);
    extraHeightSet = set;
}

void VoicePanelLayout::setExtraHeight (int pixels, bool set) noexcept
{
    extraHeight = pixels;
    extraHeightSet = set;
}

void VoicePanelLayout::writeBackExtraHeight (int& designHeight, bool& set) const noexcept
{
    designHeight = juce::roundToInt ((float) std::max (extraHeight, 0) / std::max (uiScale, 0.01f));
    set = extraHeightSet;
}

void VoicePanelLayout::setPageHeights (int content, int takeRow) noexcept
{
    contentHeight = content;
    takeRowHeight = takeRow;
}

void VoicePanelLayout::fitHeightToPage (int activeTab, int want, bool gripBeingDragged)
{
    if (panel.getWidth() <= scaled (200.0f) || want <= scaled (320.0f))
        return;

    const int current = panel.getHeight();

    // A new page, or a fit reset to tab -1, takes the wanted height whether taller or shorter and
    // forgets an earlier refusal.
    if (activeTab != fittedTab || fittedHeight <= 0)
    {
        fittedTab = activeTab;
        fittedHeight = want;
        refusedHeight = -1;

        if (std::abs (want - current) > 2)
            postHeight (want, false);

        return;
    }

    if (want > fittedHeight + 2 && want != refusedHeight)
    {
        // Recorded before the posted call runs, so another pass with the same wish does not post
        // it twice.
        fittedHeight = want;
        postHeight (want, true);
        return;
    }

    // The user resized the window: that height stays, and the page does not grow back to what it wanted. A pass
    // that runs while a posted height is still on its way (a page laid out twice in one change) is not the user
    if (! gripBeingDragged && ! heightPosted && std::abs (current - fittedHeight) > 4)
    {
        // If the user drags a page that wants 600 down to 500, 500 becomes the fitted height and
        // 600 the refused one. Later passes wanting 600 are then left alone, while a wish for 640
        // still grows the panel.
        fittedHeight = current;

        if (current < want)
            refusedHeight = want;
    }
}

void VoicePanelLayout::postHeight (int h, bool growOnly)
{
    heightPosted = true;
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<juce::Component> (&panel), this, h, growOnly]
        {
            // The layout part lives as long as its panel: a closed panel leaves the call nothing to do
            if (safe == nullptr)
                return;

            heightPosted = false;

            if (growOnly)
                growPanelHeight (h);
            else
                fitPanelHeight (h);
        });
}

// With a user area 1040 high, a window of 900 and a panel of 800 at scale 1, the limit is 1040 -
// 40 - 100 = 900. A panel that is itself the top-level component gets no limit.
int VoicePanelLayout::tallestOnDisplay() const
{
    // A panel in a window on the screen stays within the display's user area, less 40 (as it opens)
    if (auto* window = panel.getTopLevelComponent(); window != nullptr && window != &panel && window->isOnDesktop())
        if (const auto* display =
                juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds()))
            return std::max (0, display->userArea.getHeight() - scaled (40.0f)
                                    - (window->getHeight() - panel.getHeight()));

    return std::numeric_limits<int>::max();
}

void VoicePanelLayout::fitPanelHeight (int wanted)
{
    const int h = std::min (wanted, tallestOnDisplay());

    if (std::abs (panel.getHeight() - h) > 2)
        panel.setBounds (panel.getX(), panel.getY(), panel.getWidth(), h);

    // The height really reached is kept, as the display limit may have made it differ from the
    // wanted one; later passes compare against it.
    fittedHeight = panel.getHeight();
}

void VoicePanelLayout::growPanelHeight (int wanted)
{
    const int h = std::min (wanted, tallestOnDisplay());

    if (panel.getHeight() < h)
        panel.setBounds (panel.getX(), panel.getY(), panel.getWidth(), h);

    fittedHeight = panel.getHeight();
}

//==============================================================================
void VoicePanelLayout::setSoundPads (int count, bool withRejectPad) noexcept
{
    soundPadCount = std::max (0, count);
    rejectPad = withRejectPad;
}

} // namespace velmora::ui
