// The MIDI IN and MIDI OUT tabs of the MIDI Settings dialog: input devices with their live status, the DAW and
// live-key switches; where notes go, the hardware port with thinning and passthrough, and the playback offset.

#include "ui/midi/RoutingDialog.h"

#include "ui/midi/RoutingDialogPaint.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace routingpaint;

namespace
{
// Gives -1 for an index the list does not cover, so an age list shorter than inputNames is fine.
// inputStatus reads a negative age as no such message so far.
int ageAt (const juce::Array<int>& ages, int index)
{
    return juce::isPositiveAndBelow (index, ages.size()) ? ages[index] : -1;
}
} // namespace

// Returns the status text for one input and fills in its colour and glow. The checks run from
// strongest to weakest: in use elsewhere, off, a recent note, an older note, another recent
// message, nothing. The first match returns, so their order decides what the user sees.
juce::String RoutingDialog::inputStatus (int index, juce::Colour& colour, bool& glow, juce::Colour accent) const
{
    const auto& name = inputNames[index];
    const bool on = enabledInputs.contains (name);
    const int noteAge = ageAt (noteAgeMs, index), messageAge = ageAt (messageAgeMs, index);
    // Set before the first return so the caller gets a defined value on every path. The limit of
    // 1200 ms is the same one that selects "receiving" below.
    glow = on && noteAge >= 0 && noteAge < 1200;

    if (inputsInUse.contains (name))
    {
        colour = warningRed;
        return "in use elsewhere";
    }

    if (! on)
    {
        colour = faint;
        return "off";
    }

    if (noteAge >= 0 && noteAge < 1200)
    {
        colour = accent;
        return "receiving";
    }

    if (noteAge >= 1200)
    {
        colour = dim;
        // Whole seconds, rounded down: an age of 4500 ms reads "4s since last note", and the first
        // text after "receiving" is "1s since last note".
        return juce::String (noteAge / 1000) + "s since last note";
    }

    // Reached only when no note age is known, since the two checks above take every age from 0 up.
    // A message within the last 3 seconds then shows that the device is alive.
    if (messageAge >= 0 && messageAge < 3000)
    {
        colour = dim;
        return "connected, idle";
    }

    colour = faint;
    return "on - nothing yet";
}

//==============================================================================
void RoutingDialog::paintInputTab (Column& c)
{
    auto& g = c.g;
    const float N = c.x, W = c.width;
    const int count = inputNames.size();

    drawSectionHeader (c, "MIDI INPUT");
    visibleInputRows = juce::jmin (count, 4);
    // The scroll position is clamped on each paint because the device list can shrink. Seven
    // inputs allow a first row of 0 to 3; if only three remain, it returns to 0.
    firstVisibleInput = juce::jlimit (0, juce::jmax (0, count - 4), firstVisibleInput);
    // Covers just the visible rows at 24 each, so with no inputs its height is zero.
    hit.inputList = { N, c.y, W, (float) visibleInputRows * 24.0f };

    if (count == 0)
    {
        g.setColour (hint);
        g.setFont (makeUiFont (11.0f));
        text (g, "No MIDI inputs found on this system.", { N, c.y, W, 24.0f }, juce::Justification::centredLeft);
        c.y += 24.0f;
    }

    // Read once, so all rows judge the new-input highlight against the same moment.
    const auto now = juce::Time::getMillisecondCounter();

    for (int k = 0; k < visibleInputRows; ++k)
    {
        // k is the place on screen and i the index into inputNames. Hit areas are stored by k, and
        // clickPortTabs adds firstVisibleInput to get back to i.
        const int i = firstVisibleInput + k;
        const Area r (N, c.y, W, 22.0f);
        hit.inputRows[(size_t) k] = r;
        const bool on = enabledInputs.contains (inputNames[i]), inUse = inputsInUse.contains (inputNames[i]);
        // The hover look is held back while editKind is 0 or more.
        const bool hovered = editKind < 0 && c.hovered (r);

        g.setColour (on ? c.accent.withAlpha (hovered ? 0.26f : 0.18f) : (hovered ? controlHover : control));
        g.fillRoundedRectangle (r, 3.0f);

        // A newly added input gets a thicker accent outline for 2600 ms. It replaces the usual
        // outline, including the red one for a port in use.
        if (i == newInputIndex && now - newInputTime < 2600u)
        {
            g.setColour (c.accent);
            g.drawRoundedRectangle (r.reduced (0.5f), 3.0f, 1.4f);
        }
        else
        {
            g.setColour (inUse ? warningRed : (on ? c.accent.withAlpha (0.55f) : controlOutline));
            g.drawRoundedRectangle (r.reduced (0.5f), 3.0f, 0.8f);
        }

        juce::Colour statusColour;
        bool glow = false;
        const auto status = inputStatus (i, statusColour, glow, c.accent);
        const juce::Point<float> dot (r.getX() + 12.0f, r.getCentreY());

        // The halo has to be painted before the dot, or it would tint it.
        if (glow)
        {
            g.setColour (c.accent.withAlpha (0.35f));
            g.fillEllipse (Area (12.0f, 12.0f).withCentre (dot));
        }

        g.setColour (inUse ? warningRed : (on ? c.accent : dotOff));
        g.fillEllipse (Area (6.0f, 6.0f).withCentre (dot));

        g.setColour (on ? bright : dim);
        g.setFont (on ? makeUiFontSemiBold (11.5f) : makeUiFont (11.5f));
        text (g, inputNames[i], { r.getX() + 24.0f, c.y, W - 130.0f, 22.0f }, juce::Justification::centredLeft);

        g.setColour (statusColour);
        g.setFont (makeUiFont (10.0f));
        text (g, status, { r.getRight() - 134.0f, c.y, 126.0f, 22.0f }, juce::Justification::centredRight);
        c.y += 24.0f;
    }

    if (count >= 5)
    {
        g.setColour (faint);
        g.setFont (makeUiFont (9.5f));
        // Row numbers are shown from 1. With seven inputs and firstVisibleInput at 2 the text
        // reads "showing 3-6 of 7".
        text (g,
              "showing " + juce::String (firstVisibleInput + 1) + "-"
                  + juce::String (firstVisibleInput + visibleInputRows) + " of " + juce::String (count) + "  (scroll)",
              { N, c.y, W, 12.0f }, juce::Justification::centredRight);
        c.y += 12.0f;
    }

    c.y += 4.0f;
    bool anyOn = false;

    // Goes through the listed devices rather than enabledInputs, so an enabled name that is not in
    // the list does not count as a port that is on.
    for (auto& name : inputNames)
        anyOn = anyOn || enabledInputs.contains (name);

    if (! anyOn)
    {
        g.setColour (faint);
        g.setFont (makeUiFont (10.0f));
        text (g, "No ports enabled - host MIDI only", { N + 2.0f, c.y, 0.6f * W, 14.0f },
              juce::Justification::centredLeft);
        c.y += 20.0f;
    }
    else
    {
        c.y += 8.0f;
    }

    if (showHostSection)
    {
        drawSectionHeader (c, "HOST");
        // The stored flag means ignore, while the switch means listen, so it is passed inverted. A
        // click flips the flag itself.
        drawToggleRow (c, ToggleRow::dawInput, "DAW input (host MIDI)",
                       midiInIgnoreHost ? "Muted until reopen - notes from the DAW are ignored"
                                        : "Notes routed from the DAW play here - off stops doubled notes",
                       ! midiInIgnoreHost);
        c.y += 34.0f;
    }

    drawSectionHeader (c, "LIVE KEYS");
    drawToggleRow (c, ToggleRow::liveKeys, "Route live keys",
                   liveThroughEngine ? "Each note you play gets its own MPE channel - gesture keys bend it"
                                     : "Off: played notes go to the synth as they come (test feature)",
                   liveThroughEngine);
    c.y += 34.0f;

    if (hostSuspended)
    {
        g.setColour (warningRed);
        g.setFont (makeUiFont (10.0f));
        text (g, "Host has suspended Velmora - turn off Smart Disable for this plugin.", { N, c.y, W, 14.0f },
              juce::Justification::centredLeft);
    }

    // This space is added whether or not the warning is drawn, so the tab has the same height in
    // both cases.
    c.y += 18.0f;
}

// Draws the output switches, the hardware port with its options, and the playback offset. The
// Bitwig section and the echo warning take up space only when shown, so everything below them
// moves.
void RoutingDialog::paintOutputTab (Column& c)
{
    auto& g = c.g;
    const float N = c.x, W = c.width;

    drawSectionHeader (c, "WHERE NOTES GO");
    drawToggleRow (c, ToggleRow::midiOutput, "MIDI Output", "Send MPE data to plugin MIDI-out ports",
                   midiOutputEnabled);
    c.y += 36.0f;
    drawToggleRow (c, ToggleRow::internalAudio, "Internal Audio",
                   "Render audio from the built-in synth or a hosted plug-in", internalAudioEnabled);
    c.y += 36.0f;
    g.setColour (hint);
    g.setFont (makeUiFont (10.0f));
    text (g, "Both can be on: hear it here and drive another track at the same time.", { N, c.y, W, 14.0f },
          juce::Justification::centredLeft);
    c.y += 18.0f;

    if (showBitwigSection)
    {
        drawSectionHeader (c, "BITWIG");
        drawToggleRow (c, ToggleRow::perNoteBends, "Per-note bends",
                       "Polymer and Bitwig's own devices bend each note (CLAP)", bitwigPerNote);
        c.y += 36.0f;
    }

    drawSectionHeader (c, "HARDWARE PORT");
    const Area box (N, c.y, W, 26.0f);
    // Kept for two uses: the click test, and the screen area that showPortMenu attaches its menu
    // to.
    hit.portBox = box;
    const bool hasPort = outputPortName.isNotEmpty(), boxHovered = editKind < 0 && c.hovered (box);
    g.setColour (hasPort ? c.accent.withAlpha (boxHovered ? 0.26f : 0.18f) : (boxHovered ? controlHover : control));
    g.fillRoundedRectangle (box, 3.0f);
    // A failed port overrides the outline, dot and status colours, while the fill and the name
    // still follow hasPort. The chosen name therefore stays readable next to "could not open".
    g.setColour (outputPortFailed ? warningRed : (hasPort ? c.accent.withAlpha (0.55f) : controlOutline));
    g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 0.8f);
    g.setColour (outputPortFailed ? warningRed : (hasPort ? c.accent : dotOff));
    g.fillEllipse (Area (6.0f, 6.0f).withCentre ({ box.getX() + 12.0f, box.getCentreY() }));
    g.setColour (hasPort ? bright : dim);
    g.setFont (hasPort ? makeUiFontSemiBold (11.5f) : makeUiFont (11.5f));
    text (g, hasPort ? outputPortName : juce::String ("None - host only"),
          { box.getX() + 24.0f, c.y, W - 140.0f, 26.0f }, juce::Justification::centredLeft);
    g.setColour (outputPortFailed ? warningRed : faint);
    g.setFont (makeUiFont (10.0f));
    text (g, outputPortFailed ? "could not open" : "click to choose", { box.getRight() - 110.0f, c.y, 102.0f, 26.0f },
          juce::Justification::centredRight);
    c.y += 38.0f;

    g.setColour (dim);
    g.setFont (makeUiFont (10.0f));
    text (g, "Thin dense MPE - bend rate (pressure/CC scale down)", { N, c.y - 1.0f, W, 12.0f },
          juce::Justification::centredLeft);
    c.y += 16.0f;

    for (int i = 0; i < 5; ++i)
    {
        // Each box gives up 3 pixels as a gap. With W = 500 they are 97 wide and start 100 apart.
        const Area r (N + (float) i * W / 5.0f, c.y, W / 5.0f - 3.0f, 22.0f);
        hit.thinning[(size_t) i] = r;
        // Compared by value, so a midiOutRate that is not in thinningRates leaves all five boxes
        // unselected. The first entry is labelled "Off" in place of its number.
        const bool selected = thinningRates[(size_t) i] == midiOutRate;
        drawBox (g, r, selected ? c.accent.withAlpha (0.25f) : control,
                 selected ? c.accent.withAlpha (0.6f) : controlOutline);
        g.setColour (selected ? bright : dim);
        g.setFont (selected ? makeUiFontSemiBold (10.5f) : makeUiFont (10.5f));
        text (g, i == 0 ? juce::String ("Off") : juce::String (thinningRates[(size_t) i]), r,
              juce::Justification::centred);
    }

    c.y += 34.0f;
    drawToggleRow (c, ToggleRow::passthrough, "Passthrough", "Send the DAW's MIDI out this port too", passthrough);
    c.y += 38.0f;

    if (echoBlocked)
    {
        g.setColour (warningAmber);
        g.setFont (makeUiFont (10.0f));
        text (g,
              "Your DAW is routing this port back into Velmora - echo blocked. Remove it from the DAW's MIDI inputs.",
              { N, c.y, W, 14.0f }, juce::Justification::centredLeft);
        c.y += 16.0f;
    }

    drawSectionHeader (c, "TIMING");
    g.setColour (bright);
    g.setFont (makeUiFontSemiBold (12.0f));
    text (g, "Playback offset", { N, c.y, W - 154.0f, 28.0f }, juce::Justification::centredLeft);
    // Laid out from the right edge inwards, so each rectangle needs the one before it. Together
    // they take 28 + 4 + 86 + 4 + 28 = 150 pixels, and the label's width of W - 154 leaves 4 more
    // between them.
    hit.offsetPlus = { N + W - 28.0f, c.y, 28.0f, 28.0f };
    hit.offsetValue = { hit.offsetPlus.getX() - 4.0f - 86.0f, c.y, 86.0f, 28.0f };
    hit.offsetMinus = { hit.offsetValue.getX() - 4.0f - 28.0f, c.y, 28.0f, 28.0f };

    for (auto* button : { &hit.offsetMinus, &hit.offsetPlus })
    {
        const bool hovered = editKind < 0 && c.hovered (*button);
        drawBox (g, *button, hovered ? juce::Colour (0xff141c28) : control, hovered ? hint : controlOutline);
        g.setColour (bright);
        g.setFont (makeUiFontSemiBold (14.0f));
        text (g, button == &hit.offsetMinus ? juce::String::fromUTF8 ("\xe2\x88\x92") : juce::String ("+"), *button,
              juce::Justification::centred);
    }

    // Zero means no offset and is drawn like a plain control; any other value gets the accent so
    // that it stands out.
    if (playOffsetMs == 0)
        drawBox (g, hit.offsetValue, segmentTop, controlOutline);
    else
        drawBox (g, hit.offsetValue, c.accent.withAlpha (0.18f), c.accent.withAlpha (0.6f));

    g.setColour (playOffsetMs == 0 ? dim : bright);
    g.setFont (makeUiFontSemiBold (12.0f));
    // Only a positive value needs its sign added, as a negative number brings its own: 12 gives
    // "+12 ms" and -11 gives "-11 ms".
    text (g,
          playOffsetMs == 0 ? juce::String ("Off")
                            : (playOffsetMs > 0 ? "+" : "") + juce::String (playOffsetMs) + " ms",
          hit.offsetValue, juce::Justification::centred);
    c.y += 34.0f;

    g.setColour (dim);
    g.setFont (makeUiFont (10.0f));
    fittedText (g,
                "Sends the scrivet's playback early (-) or late (+) - e.g. -11 ms when external gear sounds late. No "
                "latency is added in your DAW, and loops stay whole. Saved with the project. Click the value to type "
                "it; Shift-click -/+ for 10 ms steps.",
                { N, c.y, W, 42.0f }, juce::Justification::topLeft, 3);
    c.y += 46.0f;
}

//==============================================================================
bool RoutingDialog::clickPortTabs (juce::Point<float> p, const juce::ModifierKeys& mods)
{
    if (const int k = hitIndex (hit.inputRows, p); k >= 0)
    {
        // Turns the screen row into a device: with firstVisibleInput at 2, the second visible row
        // is inputNames[3].
        const auto name = inputNames[firstVisibleInput + k];

        // enabledInputs is not changed here. The callback receives the name and the wanted state,
        // the opposite of the current one.
        if (onInputToggled)
            onInputToggled (name, ! enabledInputs.contains (name));

        return true;
    }

    auto toggled = [this, p] (ToggleRow row) { return hit.toggles[(size_t) row].contains (p); };

    if (toggled (ToggleRow::dawInput))
    {
        // The flag flips before the callback, which takes no argument, so a receiver that looks at
        // the flag finds the new state.
        midiInIgnoreHost = ! midiInIgnoreHost;

        if (onHostInputToggled)
            onHostInputToggled();
    }
    else if (toggled (ToggleRow::liveKeys))
    {
        liveThroughEngine = ! liveThroughEngine;

        if (onLiveKeysChanged)
            onLiveKeysChanged (liveThroughEngine);
    }
    else if (toggled (ToggleRow::midiOutput) || toggled (ToggleRow::internalAudio))
    {
        (toggled (ToggleRow::midiOutput) ? midiOutputEnabled : internalAudioEnabled) ^= true;
        // These two switches report through the general settingsChanged, unlike the others in this
        // chain, which have callbacks of their own.
        settingsChanged();
    }
    else if (toggled (ToggleRow::perNoteBends))
    {
        bitwigPerNote = ! bitwigPerNote;

        if (onPerNoteBendsChanged)
            onPerNoteBendsChanged (bitwigPerNote);
    }
    else if (toggled (ToggleRow::passthrough))
    {
        passthrough = ! passthrough;

        if (onPassthroughChanged)
            onPassthroughChanged (passthrough);
    }
    else if (hit.portBox.contains (p))
    {
        // The menu is asynchronous, so this returns before anything is chosen; the result arrives
        // in choosePortFromMenu.
        showPortMenu();
    }
    else if (hit.offsetMinus.contains (p) || hit.offsetPlus.contains (p))
    {
        const int step = mods.isShiftDown() ? 10 : 1;
        // The offset stays within 250 ms either way. Shift-click on plus at 245 stops at 250
        // instead of reaching 255.
        playOffsetMs = juce::jlimit (-250, 250, playOffsetMs + (hit.offsetPlus.contains (p) ? step : -step));

        if (onPlaybackOffsetChanged)
            onPlaybackOffsetChanged (playOffsetMs);
    }
    else if (hit.offsetValue.contains (p))
    {
        openRangeEdit (offsetEntry);
    }
    else if (const int i = hitIndex (hit.thinning, p); i >= 0)
    {
        midiOutRate = thinningRates[(size_t) i];

        if (onThinRateChanged)
            onThinRateChanged (midiOutRate);
    }
    else
    {
        return false;
    }

    return true;
}

// Item ids carry the choice: 1 is no port and 2 + i is outputPortNames[i], so the third port has
// id 4. Id 0 must stay unused because JUCE returns it when a menu is dismissed. A selected port
// that is not in the list leaves every item unticked.
juce::PopupMenu RoutingDialog::buildPortMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (1, "None - host only", true, outputPortName.isEmpty());

    for (int i = 0; i < outputPortNames.size(); ++i)
        menu.addItem (2 + i, outputPortNames[i], true, outputPortNames[i] == outputPortName);

    return menu;
}

void RoutingDialog::showPortMenu()
{
    // The dialog can be deleted while the menu is open, so the callback holds a SafePointer, which
    // turns null in that case, and not a bare this.
    juce::Component::SafePointer<RoutingDialog> safe (this);
    buildPortMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (
                                       localAreaToGlobal (hit.portBox.getSmallestIntegerContainer())),
                                   [safe, names = outputPortNames] (int result)
                                   {
                                       if (safe != nullptr)
                                           safe->choosePortFromMenu (result, names);
                                   });
}

// Undoes the numbering of buildPortMenu: 1 becomes an empty name, meaning no port, and 4 becomes
// listedNames[2].
void RoutingDialog::choosePortFromMenu (int result, const juce::StringArray& listedNames)
{
    // A dismissed menu gives 0 and must leave the current port as it is, rather than select none.
    if (result <= 0)
        return;

    // A name past the copied list (which cannot be on screen) selects no port
    const auto name = result == 1 ? juce::String() : listedNames[result - 2];

    if (onOutputPortChosen)
        onOutputPortChosen (name);

    // The port box draws outputPortName, which this method does not set itself, so the repaint
    // comes after the callback has had its chance to act.
    repaint();
}

} // namespace velmora::ui
