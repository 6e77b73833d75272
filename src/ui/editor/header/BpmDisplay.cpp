/*
 * Shows the tempo with its beat dots and lets the user change it by typing, turning the wheel or
 * tapping. Typed and tapped values pass through setUserTempo, while the wheel sets userBpm itself;
 * both routes stop following the host and call onTempoChange. While hostDriven is set, plain
 * clicks and the wheel go to onHostDrivenMouse instead. paint also records where and how large the
 * number was drawn, and showBpmEditor uses that to lay the text field over it.
 */
#include "ui/editor/header/HeaderDisplays.h"

#include "model/notes/text/NumberText.h"
#include "ui/editor/header/HeaderPaint.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace headerpaint;

BpmDisplay::BpmDisplay()
{
    setTooltip ("Tempo - click the number to type one");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    bpmEditor.setJustification (juce::Justification::centred);
    // This filter still lets a second point through, which is why finishBpmEdit checks for one.
    bpmEditor.setInputRestrictions (8, "0123456789.");
    bpmEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff0d1117));
    bpmEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xfff59e0b));
    bpmEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xfff59e0b));
    bpmEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xfff59e0b));
    bpmEditor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x66f59e0b));
    bpmEditor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    bpmEditor.onReturnKey = [this] { finishBpmEdit (true); };
    bpmEditor.onFocusLost = [this] { finishBpmEdit (true); };
    bpmEditor.onEscapeKey = [this] { finishBpmEdit (false); };
    addChildComponent (bpmEditor);
}

BpmDisplay::~BpmDisplay()
{
    // The text field is destroyed after this body has run, and a loss of focus on the way must not
    // call finishBpmEdit on a display that is half gone.
    bpmEditor.onReturnKey = nullptr;
    bpmEditor.onFocusLost = nullptr;
    bpmEditor.onEscapeKey = nullptr;
}

juce::String BpmDisplay::formatTempo (double bpm)
{
    // llround has no defined result for NaN or infinity, so these are turned away first.
    if (! std::isfinite (bpm))
        return "0";

    // 99.9996 is within the tolerance and gives "100"; 128.5 is not, becomes "128.5000" and loses
    // its zeros to give "128.5".
    if (std::abs (bpm - std::round (bpm)) <= 0.0005)
        return juce::String ((juce::int64) std::llround (bpm));

    auto text = juce::String (bpm, 4);

    while (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);

    if (text.endsWithChar ('.'))
        text = text.dropLastCharacters (1);

    return text;
}

//==============================================================================
void BpmDisplay::paint (juce::Graphics& g)
{
    // The face starts at 0.5 and is one pixel smaller than the component, which leaves half a
    // pixel free on each side for the outline.
    const float w = std::max ((float) getWidth() - 1.0f, 0.0f), h = std::max ((float) getHeight() - 1.0f, 0.0f);
    const bool hovered = isMouseOver (false);

    paintStandardFace (g, makeNotchedRectPath ({ 0.5f, 0.5f, w, h }, 4.0f, 7.0f), w, h, hovered, standardOutline(),
                       0.8f);

    // The number, as large as the room allows
    const double shown = getShownBpm();
    const auto text = formatTempo (shown);
    const bool fractional = std::abs (shown - std::round (shown)) > 0.0005;
    // Longer texts start smaller: "128.25" has six characters and gets 12, "128.5" gets 13 and
    // "120" gets 14.
    const float base = text.length() > 5 ? 12.0f : (fractional ? 13.0f : 14.0f);
    const bool dots = hasBeatDots();
    const float q = w + 0.5f - 2.5f;
    const auto baseFont = makeLabelFontSemiBold (base);
    const float baseWidth = getTextWidthWithFallback (baseFont, text);
    // k begins as the largest growth allowed and is then cut to the width and the height. With w
    // at 80, q is 78: a text 35 wide could grow by 70 / 35 = 2.0, so the 1.3 cap decides, while
    // one 100 wide shrinks to 0.7. The floor of 0.6 is applied last and wins over both fits.
    float k = dots ? 1.0f : 1.3f;

    if (baseWidth > 0.0f)
        k = std::min (k, (q - 8.0f) / baseWidth);

    if (baseFont.getHeight() > 0.0f)
        k = std::min (k, h * (dots ? 0.62f : 0.8f) / baseFont.getHeight());

    k = std::max (k, 0.6f);

    const auto font = makeLabelFontSemiBold (base * k);
    const float textWidth = getTextWidthWithFallback (font, text);
    const juce::Rectangle<float> area ((q - textWidth) / 2.0f + 1.5f, 0.0f, textWidth + 1.0f, h);
    numberArea = area.toNearestInt();
    numberFontHeight = base * k;

    g.setColour (argb (brightButtonTheme() ? 0xff243130 : 0xffd0d8e0));
    drawTextWithFallback (g, text, font, area, juce::Justification::centred, false);

    if (dots)
    {
        // Bars longer than 16 beats show 16 dots; from beat index 16 on, all of them are drawn as
        // passed.
        const int n = std::min (beatsPerBar, 16);
        const float gap = n > 8 ? 1.0f : 2.0f;
        const float left = 10.0f + 0.5f, span = (w + 0.5f - 10.0f) - left;
        // With w at 80 the span is 60: four beats give (60 - 3 * 2) / 4 = 13.5 per dot, sixteen
        // give (60 - 15) / 16 = 2.8.
        const float dotWidth = (span - (float) (n - 1) * gap) / (float) n;
        const float dotHeight = std::max (1.7f, 1.3f);
        const float centreY = h + 0.5f - 5.0f;

        // Also skips the negative width that results when the gaps alone are wider than the span.
        if (dotWidth > 0.5f)
        {
            for (int i = 0; i < n; ++i)
            {
                std::uint32_t colour = 0xff2a3446;

                // A negative currentBeat matches neither case and leaves every dot unlit. The
                // accent colour is kept for the first beat of the bar.
                if (i < currentBeat)
                    colour = 0xff475569;
                else if (i == currentBeat)
                    colour = i == 0 ? getThemeManager().getAccentColour() : 0xffe2e8f0;

                g.setColour (argb (colour));
                g.fillRoundedRectangle (left + (float) i * (dotWidth + gap), centreY - dotHeight / 2.0f, dotWidth,
                                        dotHeight, 0.4f * dotHeight);
            }
        }
    }

    if (hovered)
    {
        g.setColour (accentColour().withAlpha ((std::uint8_t) 0xd9));
        g.fillRect ((float) numberArea.getX(), h + 0.5f - 4.0f, textWidth + 1.0f, 1.4f);
    }
}

//==============================================================================
juce::PopupMenu BpmDisplay::buildMenu() const
{
    // The item numbers are the ones handleMenuResult tests; a dismissed menu returns 0, which
    // matches none of them.
    juce::PopupMenu menu;
    menu.addItem (1, "Type BPM...", ! hostDriven);
    menu.addItem (2, "Tap Tempo...", ! hostDriven);
    menu.addSeparator();
    // Offered while the window can open its stretch panel
    menu.addItem (3, "Stretch MIDI to BPM...", onStretchRequest != nullptr);
    return menu;
}

void BpmDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Tested before hostDriven, so the menu still opens under a driving host, with typing and
    // tapping greyed out.
    if (e.mods.isPopupMenu())
    {
        juce::Component::SafePointer<BpmDisplay> safeThis (this);
        buildMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                                   [safeThis] (int result)
                                   {
                                       if (safeThis != nullptr)
                                           safeThis->handleMenuResult (result);
                                   });
        return;
    }

    if (hostDriven)
    {
        if (onHostDrivenMouse != nullptr)
            onHostDrivenMouse (e);

        return;
    }

    showBpmEditor();
}

void BpmDisplay::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (hostDriven)
    {
        if (onHostDrivenMouse != nullptr)
            onHostDrivenMouse (e);

        return;
    }

    showBpmEditor();
}

void BpmDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (hostDriven)
    {
        if (onHostDrivenMouse != nullptr)
            onHostDrivenMouse (e);

        return;
    }

    if (! std::isfinite (wheel.deltaY))
        return;

    // The first turn continues from the host's tempo: with the host at 128 and an old own value of
    // 120, the step is added to 128.
    if (followsHost)
    {
        userBpm = hostBpm;
        followsHost = false;
    }

    // A deltaY of 0.2 changes the tempo by 1 BPM, or by 0.5 with Shift held.
    const double step = wheel.deltaY * 5.0 * (e.mods.isShiftDown() ? 0.5 : 1.0);
    // A userBpm that is not finite restarts at 120 and this step is dropped.
    userBpm = juce::jlimit (minBpm, maxBpm, std::isfinite (userBpm) ? userBpm + step : 120.0);

    if (onTempoChange != nullptr)
        onTempoChange (userBpm);

    repaint();
}

void BpmDisplay::handleMenuResult (int result)
{
    if (result == 1)
    {
        showBpmEditor();
    }
    else if (result == 2)
    {
        auto pad = std::make_unique<TapTempoComp>();
        juce::Component::SafePointer<BpmDisplay> safeThis (this);
        // The call-out box owns the pad and may outlive this display, hence the safe pointer.
        pad->onTempoTapped = [safeThis] (double bpm)
        {
            if (safeThis != nullptr)
                safeThis->setUserTempo (bpm);
        };
        juce::CallOutBox::launchAsynchronously (std::move (pad), getScreenBounds(), nullptr);
    }
    else if (result == 3 && onStretchRequest != nullptr)
    {
        onStretchRequest();
    }
}

// Does not limit bpm: the callers here pass values already within minBpm and maxBpm. Both fields
// are set before onTempoChange runs, so the listener finds the new state in place.
void BpmDisplay::setUserTempo (double bpm)
{
    followsHost = false;
    userBpm = bpm;

    if (onTempoChange != nullptr)
        onTempoChange (bpm);

    repaint();
}

//==============================================================================
void BpmDisplay::showBpmEditor()
{
    auto bounds = numberArea.expanded (16, 1).getIntersection (getLocalBounds());

    // A strip under 34 pixels is too narrow to type in, so the field takes the component less 20
    // pixels at each side. An empty numberArea at the origin ends here too: expanded and clipped,
    // it is at most 16 wide.
    if (bounds.isEmpty() || bounds.getWidth() < 34)
        bounds = { 20, 2, std::max (getWidth() - 40, 0), std::max (getHeight() - 4, 0) };

    const double shown = getShownBpm();
    bpmEditor.setBounds (bounds);
    bpmEditor.setFont (makeLabelFontSemiBold (numberFontHeight));
    // The tolerance is finer than in formatTempo, so the field reveals what the label rounds away:
    // 120.0003 is drawn as "120" but offered as "120.0003".
    bpmEditor.setText (std::abs (shown - std::round (shown)) > 0.0001 ? juce::String (shown, 4)
                                                                      : juce::String (juce::roundToInt (shown)),
                       false);
    // A hidden component cannot take the keyboard focus, so the field is shown first.
    bpmEditor.setVisible (true);
    bpmEditor.toFront (false);
    bpmEditor.grabKeyboardFocus();
    bpmEditor.selectAll();
}

void BpmDisplay::finishBpmEdit (bool commit)
{
    // Hiding the field below can take its focus and call this again through onFocusLost. The
    // second call stops here, so Escape does not turn into a commit and Return commits once.
    if (! bpmEditor.isVisible())
        return;

    const auto text = bpmEditor.getText().trim();
    bpmEditor.setVisible (false);

    if (commit && text.isNotEmpty() && text.containsOnly ("0123456789.")
        && text.indexOfChar ('.') == text.lastIndexOfChar ('.'))
    {
        const double typed = readNumber (text).value_or (0.0);

        // A value out of range is dropped, not limited as with the wheel, and the old tempo stays.
        // hostDriven is tested again because it may have changed while the field was open.
        if (typed >= minBpm && typed <= maxBpm && ! hostDriven)
            setUserTempo (typed);
    }

    repaint();
}

//==============================================================================
// Tap pad

void BpmDisplay::TapTempoComp::tap (double nowMs)
{
    if (! std::isfinite (nowMs))
        return;

    // A pause of more than two seconds starts a new series with this tap as its first, so the
    // slowest rhythm that can be measured is 60000 / 2000 = 30 BPM.
    if (! tapTimesMs.empty() && nowMs - tapTimesMs.back() > 2000.0)
        tapTimesMs.clear();

    tapTimesMs.push_back (nowMs);

    // Nine taps span eight intervals, so the average follows recent taps.
    if (tapTimesMs.size() > 9)
        tapTimesMs.erase (tapTimesMs.begin());

    if (tapTimesMs.size() >= 2)
    {
        // Taps at 0, 500 and 1000 ms give 1000 / 2 = 500 ms, thus 120.0 BPM; 470 ms gives 127.7,
        // rounded to a tenth. Without a positive interval maxBpm stands in, which avoids a
        // division by zero.
        const double interval = (tapTimesMs.back() - tapTimesMs.front()) / (double) (tapTimesMs.size() - 1);
        const double bpm = interval > 0.0 ? std::round (600000.0 / interval) / 10.0 : maxBpm;
        tappedBpm = juce::jlimit (minBpm, maxBpm, bpm);

        if (onTempoTapped != nullptr)
            onTempoTapped (tappedBpm);
    }

    repaint();
}

juce::Rectangle<float> BpmDisplay::TapTempoComp::getPadArea() const noexcept
{
    // In a component 120 high the pad runs from 10 to 76, clear of the readout that paint puts in
    // the lowest 30 pixels.
    return { 10.0f, 10.0f, std::max ((float) getWidth() - 20.0f, 0.0f),
             std::max ((float) getHeight() - 20.0f - 34.0f, 0.0f) };
}

// A press anywhere in the component counts as a tap, not just one on the pad.
void BpmDisplay::TapTempoComp::mouseDown (const juce::MouseEvent&) { tap (juce::Time::getMillisecondCounterHiRes()); }

void BpmDisplay::TapTempoComp::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto button = getThemeManager().getCurrentTheme().button;
    const auto accent = accentColour();
    const bool bright = brightButtonTheme();
    const bool pressed = isMouseButtonDown() && isMouseOverOrDragging();

    g.setColour (argb (button != 0 ? button : 0xff0d1420));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 8.0f);

    const auto pad = getPadArea();
    juce::Colour padColour (0xff16213a);

    // A dark button colour is moved toward white and a bright one scaled down, so the pad stands
    // out from the background either way.
    if (button != 0)
        padColour = argb (button).getBrightness() <= 0.5f ? towardWhite (argb (button), 0.8f)
                                                          : scaled (argb (button), 0.9259259f);

    g.setColour (pressed ? accent.withAlpha ((std::uint8_t) 0x47) : padColour);
    g.fillRoundedRectangle (pad, 6.0f);
    g.setColour (accent.withAlpha (pressed ? 1.0f : 0.55f));
    g.drawRoundedRectangle (pad.reduced (0.5f), 6.0f, pressed ? 1.6f : 1.0f);

    if (bright)
        g.setColour (argb (pressed ? 0xff0d1513 : 0xff243130));
    else
        g.setColour (juce::Colours::white.withAlpha (pressed ? 1.0f : 0.85f));

    drawTextWithFallback (g, "TAP", makeLabelFontSemiBold (17.0f), pad, juce::Justification::centred, false);

    const auto readout =
        h >= 30.0f ? juce::Rectangle<float> (0.0f, h - 30.0f, w, 30.0f) : juce::Rectangle<float> (0.0f, 0.0f, w, h);

    // A single tap has no interval yet and keeps the prompt. After a long pause the last tempo
    // stays until the second tap of the new series.
    if (tappedBpm > 0.0)
    {
        g.setColour (accent);
        drawTextWithFallback (g, juce::String (tappedBpm, 1) + " BPM", makeLabelFontSemiBold (14.0f), readout,
                              juce::Justification::centred, false);
    }
    else
    {
        g.setColour (argb (bright ? 0xff3d4a47 : 0xffb4b4b4));
        drawTextWithFallback (g, "tap in rhythm...", makeLabelFontSemiBold (14.0f), readout,
                              juce::Justification::centred, false);
    }
}

} // namespace velmora::ui
