/*
 * Runs the window in which the user picks a voice bus, pauses the send and trims the sent copy.
 * User edits go straight to the processor through callbacks set in the constructor. The other
 * direction is polled: a 50 ms timer syncs the controls, works out the status line and asks for a
 * repaint. Painting uses the processor's peak, the status left by the last tick and the rectangles
 * computed in resized().
 */
#include "ui/audiosend/VoiceSendEditor.h"

#include "engine/settings/ThemeManager.h"
#include "engine/voice/VoiceBus.h"
#include "ui/audiosend/VoiceSendProcessor.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/MeterBar.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr std::uint32_t sendTextColour = 0xffcbd5e1, sendDimColour = 0xff555568;
constexpr int sendTickMs = 50;
// Three ticks of 50 ms without a new read, about 150 ms, end the "Connected" status. The header
// starts staleTicks at 3 as well, so the window opens as not connected; change both together.
constexpr int sendStaleTicks = 3;

juce::Colour sendAccent() { return juce::Colour (getThemeManager().getAccentColour()); }

/** A meter segment: the dB span it covers and its colour. */
struct SendMeterSegment
{
    float fromDb, toDb;
    std::uint32_t colour;
};

// Segments rise and touch, each starting where the one before ends, because a gap would leave a
// hole in the bar. The outer ends, -60 and 0 dB, match the scale in paintMeter().
constexpr SendMeterSegment sendMeterSegments[] = {
    { -60.0f, -18.0f, 0xff334155 },
    { -18.0f, -6.0f, 0xff22c55e },
    { -6.0f, -3.0f, 0xffeab308 },
    { -3.0f, 0.0f, 0xffef4444 },
};
} // namespace

// The accent behind the menu highlight is read once, here, whereas drawButtonBackground() asks the
// theme at each paint.
FxLnF::FxLnF()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff0f0f14));
    setColour (juce::PopupMenu::textColourId, juce::Colour (sendTextColour));
    // The cast picks the 0..255 overload of withAlpha; a plain int would be ambiguous with the
    // float one. 0x40 is about a quarter opaque.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, sendAccent().withAlpha ((juce::uint8) 0x40));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    setColour (juce::ComboBox::textColourId, juce::Colour (sendTextColour));
}

void FxLnF::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // Passing true counts the mouse over child components too: the box's text label covers much of
    // it and would otherwise cancel the hover look.
    drawMeterBar (g, { 0.0f, 0.0f, (float) width, (float) height }, false, box.isMouseOver (true));

    const float w = (float) width, h = (float) height;
    juce::Path chevron;
    chevron.startNewSubPath (w - 15.5f, h * 0.5f - 1.5f);
    chevron.lineTo (w - 12.0f, h * 0.5f + 2.0f);
    chevron.lineTo (w - 8.5f, h * 0.5f - 1.5f);
    g.setColour (juce::Colour (0xffa0aec0));
    g.strokePath (chevron, juce::PathStrokeType (1.3f));
}

juce::Font FxLnF::getComboBoxFont (juce::ComboBox&) { return makeUiFontSemiBold (11.0f); }

juce::Font FxLnF::getPopupMenuFont() { return makeUiFontSemiBold (12.0f); }

void FxLnF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool isMouseOver,
                                  bool isButtonDown)
{
    const bool on = button.getToggleState();
    const auto bounds = button.getLocalBounds().toFloat();
    drawMeterBar (g, bounds, on, isMouseOver || isButtonDown, getThemeManager().getAccentColour());

    // The tint is inset by 1 px so the card's edge stays visible; the max calls keep a tiny button
    // from giving negative sizes.
    if (on)
    {
        g.setColour (sendAccent().withAlpha ((juce::uint8) 0x29));
        g.fillRoundedRectangle (1.0f, 1.0f, std::max (0.0f, bounds.getWidth() - 2.0f),
                                std::max (0.0f, bounds.getHeight() - 2.0f), 2.0f);
    }
}

void FxLnF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont (makeUiFontSemiBold (9.5f));
    g.setColour (juce::Colour (button.getToggleState() ? sendTextColour : sendDimColour));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

// The conflict count starts at the bus's present value, so collisions from before the window
// opened are not reported.
VoiceSendEditor::VoiceSendEditor (VoiceSendProcessor& p)
    : juce::AudioProcessorEditor (p)
    , sendProcessor (p)
    , lastConflictCount (p.getVoiceBus().getConflictCount())
{
    setLookAndFeel (&lnf);

    // Item ids are the bus number plus one, since a ComboBox keeps id 0 for "nothing selected":
    // bus 0 is id 1, bus 7 is id 8.
    for (int i = 0; i < 8; ++i)
        busBox.addItem ("Bus " + VoiceBus::busLetter (i), i + 1);

    busBox.setSelectedId (sendProcessor.getBus() + 1, juce::dontSendNotification);
    busBox.onChange = [this]
    {
        if (busBox.getSelectedId() > 0)
            sendProcessor.setBus (busBox.getSelectedId() - 1);
    };
    addAndMakeVisible (busBox);

    sendButton.setButtonText ("SENDING");
    sendButton.setClickingTogglesState (true);
    sendButton.setToggleState (sendProcessor.enabled.load(), juce::dontSendNotification);
    sendButton.onClick = [this] { sendProcessor.enabled.store (sendButton.getToggleState()); };
    addAndMakeVisible (sendButton);

    trimKnob.setRange (VoiceSendProcessor::minGainDb, VoiceSendProcessor::maxGainDb, 0.5);
    // The range comes first, as a value set earlier would be limited to the slider's default
    // range. onValueChange is attached after both, so opening the window does not write to the
    // processor.
    trimKnob.setValue (sendProcessor.getGainDb(), juce::dontSendNotification);
    trimKnob.setTextValueSuffix (" dB");
    trimKnob.suffix = " dB";
    trimKnob.resetValue = 0.0;
    trimKnob.hasResetValue = true;
    trimKnob.setTooltip ("Trim on the SENT copy only - your track is untouched.\n"
                         "Raise it if the receiving Velmora reads too quiet.");
    trimKnob.onValueChange = [this] { sendProcessor.setGainDb ((float) trimKnob.getValue()); };
    addAndMakeVisible (trimKnob);

    // setSize() calls resized(), so the children are set up before it. The timer starts last, once
    // everything a tick touches is ready.
    setSize (320, 200);
    setResizable (false, false);
    startTimer (sendTickMs);
}

// The look-and-feel is a member of this window, so the component must stop pointing at it before
// the members are destroyed.
VoiceSendEditor::~VoiceSendEditor() { setLookAndFeel (nullptr); }

juce::Rectangle<int> VoiceSendEditor::contentArea() const { return getLocalBounds().reduced (20); }

// At 320 x 200 the content is 280 x 160 from (20, 20). The knob row starts at y 86, the readout
// takes x 248 to 300, and the meter gets what lies between: x 84, y 105, 158 px wide.
void VoiceSendEditor::resized()
{
    auto content = contentArea();
    content.removeFromTop (30);

    auto controls = content.removeFromTop (24);
    busBox.setBounds (controls.removeFromLeft (104));
    controls.removeFromLeft (8);
    sendButton.setBounds (controls.removeFromLeft (84));

    content.removeFromTop (12);
    auto knobRow = content.removeFromTop (50);
    trimKnob.setBounds (knobRow.removeFromLeft (52));
    knobRow.removeFromLeft (12);
    readoutBounds = knobRow.removeFromRight (52);

    const int meterTop = knobRow.getY() + (knobRow.getHeight() - 12) / 2;
    const int meterWidth = std::max (0, readoutBounds.getX() - 6 - knobRow.getX());
    meterBounds = juce::Rectangle<int> (knobRow.getX(), meterTop, meterWidth, 12).toFloat();
}

// A peak of 0.5 gives about -6 dB. The comparison keeps zero away from log10 and also sends a peak
// that is not a number to -100.
float VoiceSendEditor::levelDb (float peakLevel) noexcept
{
    return peakLevel > 0.00001f ? std::max (-100.0f, 20.0f * std::log10 (peakLevel)) : -100.0f;
}

juce::String VoiceSendEditor::readoutText (float peakLevel)
{
    const float level = levelDb (peakLevel);
    return level > -99.0f ? juce::String (juce::roundToInt (level)) + " dB" : juce::String ("--");
}

// The bar maps -60..0 dB linearly onto its inner width. At -10 dB the first segment is lit in
// full, the second from -18 up to -10, and the two above are drawn faint in full; the stretch from
// -10 to -6 stays background. Levels above 0 dB are held at the right end.
void VoiceSendEditor::paintMeter (juce::Graphics& g, float level) const
{
    const auto frame = meterBounds.withSizeKeepingCentre (std::max (0.0f, meterBounds.getWidth() - 1.0f),
                                                          std::max (0.0f, meterBounds.getHeight() - 1.0f));
    g.setColour (juce::Colour (0xff07070c));
    g.fillRoundedRectangle (frame, 2.0f);
    g.setColour (juce::Colour (0xff252530));
    g.drawRoundedRectangle (frame, 2.0f, 0.8f);

    const float innerX = meterBounds.getX() + 2.0f, innerW = std::max (0.0f, meterBounds.getWidth() - 4.0f);
    const float innerY = meterBounds.getY() + 2.5f, innerH = std::max (0.0f, meterBounds.getHeight() - 5.0f);
    const auto xFor = [&] (float db) { return innerX + innerW * juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f); };

    for (const auto& segment : sendMeterSegments)
    {
        const bool lit = level >= segment.fromDb;
        const float left = xFor (segment.fromDb);
        const float right = lit ? std::min (xFor (segment.toDb), xFor (level)) : xFor (segment.toDb);

        // A level exactly on a segment's start, or a meter without inner width, leaves nothing to
        // fill.
        if (right <= left)
            continue;

        g.setColour (juce::Colour (segment.colour).withAlpha (lit ? 0.85f : 0.16f));
        g.fillRect (juce::Rectangle<float> (left, innerY, right - left, innerH));
    }
}

void VoiceSendEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0a0a10));
    drawMeterBar (g, getLocalBounds().toFloat().reduced (10.0f), false, false);

    const auto content = contentArea();
    const auto title = content.withHeight (std::min (22, content.getHeight()));
    g.setFont (makeUiFontSemiBold (13.0f));
    g.setColour (sendAccent());
    g.drawText ("Velmora Audio Send", title, juce::Justification::centredLeft, true);
    g.setFont (makeUiFontSemiBold (9.0f));
    g.setColour (juce::Colour (sendDimColour));
    g.drawText ("VOICE SEND", title, juce::Justification::centredRight, true);

    // Read once, so the bar and the number agree even if the audio thread stores a new peak during
    // the paint.
    const float peak = sendProcessor.getPeakLevel();
    const float level = levelDb (peak);
    paintMeter (g, level);

    g.setFont (makeUiFontSemiBold (9.5f));
    g.setColour (juce::Colour (level > -99.0f ? sendTextColour : sendDimColour));
    g.drawText (readoutText (peak), readoutBounds, juce::Justification::centredRight, true);

    g.setFont (makeUiFontSemiBold (10.0f));
    g.setColour (statusColour);
    // The bottom 28 px leave room for two lines, which the version-mismatch text needs.
    g.drawFittedText (statusText, content.withTop (std::max (content.getY(), content.getBottom() - 28)),
                      juce::Justification::centredLeft, 2, 0.9f);
}

// Controls are set without notification, otherwise a value just read from the processor would be
// sent back to it through the callbacks.
void VoiceSendEditor::followProcessor()
{
    // The host may have restored a state since the last tick
    if (busBox.getSelectedId() != sendProcessor.getBus() + 1)
        busBox.setSelectedId (sendProcessor.getBus() + 1, juce::dontSendNotification);

    if (sendButton.getToggleState() != sendProcessor.enabled.load())
        sendButton.setToggleState (sendProcessor.enabled.load(), juce::dontSendNotification);

    if (! trimKnob.isMouseButtonDown() && trimKnob.getValue() != (double) sendProcessor.getGainDb())
        trimKnob.setValue (sendProcessor.getGainDb(), juce::dontSendNotification);
}

// The status branches are in order of priority: a version mismatch hides a paused send, which
// hides a conflict, which hides the connection state.
void VoiceSendEditor::timerCallback()
{
    followProcessor();

    auto& bus = sendProcessor.getVoiceBus();
    const auto letter = VoiceBus::busLetter (sendProcessor.getBus());

    const auto readCount = bus.getReceiverReadCount();

    // A changed count restarts the wait; unchanged ticks then count 1, 2, 3, and at 3 the receiver
    // is taken as gone. Counting stops there, so the number cannot grow without end.
    if (readCount != lastReadCount)
    {
        lastReadCount = readCount;
        staleTicks = 0;
    }
    else if (staleTicks < sendStaleTicks)
    {
        ++staleTicks;
    }

    const bool receiverAlive = staleTicks < sendStaleTicks;
    const int conflicts = bus.getConflictCount();
    const bool conflict = conflicts != lastConflictCount;
    // Stored on each tick, even when another message wins, so a collision during a pause does not
    // show up after resuming. A conflict shows only on ticks where the count has moved.
    lastConflictCount = conflicts;

    // A block of another build: taken over once neither side has touched it for 2000 ms
    if (bus.isVersionMismatch() && bus.reclaimIfAbandoned (clock()))
    {
        statusText = "Reinstall Velmora - version mismatch\n(the installer updates both plugins)";
        statusColour = juce::Colour (0xffef4444);
    }
    else if (! sendProcessor.enabled.load())
    {
        statusText = "Send paused";
        statusColour = juce::Colour (sendDimColour);
    }
    else if (conflict)
    {
        statusText = "Another Velmora Audio Send is sending on bus " + letter + " - pick different buses";
        statusColour = juce::Colour (0xffef4444);
    }
    else if (receiverAlive)
    {
        statusText = "Connected  -  " + juce::String ((int) bus.getSenderSampleRate()) + " Hz";
        statusColour = juce::Colour (0xff22c55e);
    }
    else
    {
        statusText = "No Velmora on bus " + letter;
        statusColour = juce::Colour (0xffeab308);
    }

    repaint();
}

} // namespace velmora::ui
