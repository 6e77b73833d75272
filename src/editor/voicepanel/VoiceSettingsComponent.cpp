/*
 * Builds the voice settings panel, switches its tabs and lays out its controls. The constructor
 * sets up the buttons and switches, selects the first tab and then picks a size that fits the
 * screen. From then on setTab is the one route for a tab change: it settles which controls are
 * visible, then calls resized, which places only the visible ones. The switches write to the
 * shared panel state or go through the editor, so the mic button and the panel work from the same
 * flags.
 */
#include "editor/voicepanel/VoiceSettingsComponent.h"

#include "app/AppSettings.h"
#include "app/Fonts.h"
#include "editor/VelmoraAudioProcessorEditor.h"
#include "editor/VoicePanelState.h"
#include "processor/VelmoraAudioProcessor.h"

// The interface scale is held to 0.75 to 2.5 before anything uses it, so a stored 4 gives 2.5 and
// the pixel sizes made by scaled() stay within that range.
VoiceSettingsComponent::VoiceSettingsComponent (VelmoraAudioProcessorEditor& owner)
    : editor (&owner)
    , uiScale (juce::jlimit (0.75f, 2.5f, getAppSettings().getUiScale()))
    , context (owner, *this, uiScale)
    , inputPart (context)
    , tunePart (context)
    , trackPart (context, tunePart)
    , routesPart (context)
    , outPart (context)
{
    setLookAndFeel (&voiceLnF);
    setUpTabs();
    setUpCardButtons();
    setUpPreviewSwitches();

    // A note the tracker still holds ends on the next analysis frame
    context.tracker().resetRequest.store (true);

    // Set without notification, so showing the stored preset doesn't count as the user choosing
    // it.
    inputPart.curvePresetBox.setSelectedId (context.panelState().curvePreset, juce::dontSendNotification);
    // The panel has no size yet, so the layout this triggers works on empty bounds; setSize at the
    // end of the constructor brings the real one.
    setTab (calTab);
    // Integer division gives 33 ms, about 30 ticks a second.
    startTimer (1000 / 30);

    int width = scaled (480.0f), height = scaled (850.0f);

    // Leaves a margin of 40 scaled pixels on the primary display. At scale 1 and a usable height
    // of 800, the height drops from 850 to 760. With no display reported, the plain size stands.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        width = std::min (width, display->userArea.getWidth() - scaled (40.0f));
        height = std::min (height, display->userArea.getHeight() - scaled (40.0f));
    }

    setSize (width, height);
}

VoiceSettingsComponent::~VoiceSettingsComponent()
{
    stopTimer();
    // voiceLnF is a member and is destroyed before the Component base, so the panel has to let go
    // of it first.
    setLookAndFeel (nullptr);
}

//==============================================================================
void VoiceSettingsComponent::setUpTabs()
{
    static const char* const names[numTabs] { "CAL", "INPUT", "TRACK", "TUNE", "ROUTES", "TRIG", "OUT" };

    for (int i = 0; i < numTabs; ++i)
    {
        auto& tab = tabButtons[(size_t) i];
        tab.setButtonText (names[i]);
        tab.getProperties().set ("vsTab", true);
        // i is captured by value, so each button keeps its own index after the loop ends.
        tab.onClick = [this, i] { setTab (i); };
        addAndMakeVisible (tab);
    }
}

void VoiceSettingsComponent::setUpCardButtons()
{
    // The card buttons come in pairs: each press turns itself on and its partner off
    struct Pair
    {
        juce::TextButton& first;
        juce::TextButton& second;
        int& mode;
        const char* firstText;
        const char* secondText;
        const char* tooltip;
    };

    const Pair pairs[] {
        { waveCardButton, freqCardButton, audioCardMode, "WAVE", "FREQ",
          "What the AUDIO card shows: the waveform, or the frequency spectrum with your filters shaded on it." },
        { rollCardButton, wheelCardButton, pitchCardMode, "ROLL", "WHEEL",
          "What the PITCH card shows: the roll, which is how pitch moves over TIME, or the wheel, which is where "
          "you are in the octave right now and how far off the note." },
    };

    // The pairs array ends with this function, so the callbacks capture pointers to the member
    // buttons and mode fields, not references into the array.
    for (const auto& p : pairs)
    {
        auto* first = &p.first;
        auto* second = &p.second;
        auto* mode = &p.mode;
        first->setButtonText (p.firstText);
        second->setButtonText (p.secondText);

        for (auto* b : { first, second })
        {
            b->setTooltip (p.tooltip);
            // The callbacks set both toggle states themselves. Without automatic toggling,
            // pressing the lit button leaves it lit, so exactly one of the pair stays on.
            b->setClickingTogglesState (false);
            addAndMakeVisible (*b);
        }

        // Matches the mode fields, which start at 0, the value the first button stands for.
        first->setToggleState (true, juce::dontSendNotification);
        first->onClick = [this, first, second, mode]
        {
            *mode = 0;
            first->setToggleState (true, juce::dontSendNotification);
            second->setToggleState (false, juce::dontSendNotification);
            repaint();
        };
        second->onClick = [this, first, second, mode]
        {
            *mode = 1;
            second->setToggleState (true, juce::dontSendNotification);
            first->setToggleState (false, juce::dontSendNotification);
            repaint();
        };
    }
}

void VoiceSettingsComponent::setUpPreviewSwitches()
{
    auto& state = context.panelState();

    livePreviewToggle.setButtonText ("Live preview WITHOUT recording");
    livePreviewToggle.setTooltip ("Sing and hear the synth follow with the transport stopped - nothing recorded.");
    livePreviewToggle.setToggleState (state.voiceInputOn, juce::dontSendNotification);
    // The toggle has already flipped when onClick runs, so getToggleState gives the new state.
    livePreviewToggle.onClick = [this] { editor->setVoiceInputActive (livePreviewToggle.getToggleState()); };

    recordOnPlayToggle.setButtonText ("Record takes on Play");
    recordOnPlayToggle.setTooltip ("Voice mode arms recording automatically - Play (after the count-in) starts a take. "
                                   "Turn OFF to audition playback or record plain MIDI; takes then need the record "
                                   "button armed by hand.");
    recordOnPlayToggle.setToggleState (state.voiceRecordOn, juce::dontSendNotification);
    recordOnPlayToggle.onClick = [this]
    {
        // Stored first, because updateVoiceButton copies voiceRecordOn from the panel state to the
        // mic button.
        context.panelState().voiceRecordOn = recordOnPlayToggle.getToggleState();
        editor->updateVoiceButton();
        applyMonitorSwitches();
    };

    previewDuringPlaybackToggle.setButtonText ("Preview during playback");
    previewDuringPlaybackToggle.setTooltip (
        "Keep the live mic->synth preview sounding while the transport plays back. Turn OFF to hear only the placed "
        "notes when playing (takes always keep the preview).");
    previewDuringPlaybackToggle.setToggleState (state.previewPlayback, juce::dontSendNotification);
    previewDuringPlaybackToggle.onClick = [this]
    { context.panelState().previewPlayback = previewDuringPlaybackToggle.getToggleState(); };

    for (auto* t : { &livePreviewToggle, &recordOnPlayToggle, &previewDuringPlaybackToggle })
        addAndMakeVisible (*t);
}

void VoiceSettingsComponent::setTab (int index)
{
    // An index out of range goes to the nearest tab: -1 gives CAL and 9 gives OUT.
    currentTab = juce::jlimit (0, numTabs - 1, index);

    for (int i = 0; i < numTabs; ++i)
    {
        auto& tab = tabButtons[(size_t) i];
        tab.getProperties().set ("vsTabOn", i == currentTab);
        // Changing a property doesn't redraw a component, so each tab is repainted by hand.
        tab.repaint();
    }

    // Goes first, since the steps below adjust single controls; run earlier, the hiding of the
    // voice bus box could be undone here.
    context.showTab (currentTab);

    // The gain warning and FIX show only on INPUT, and only while the timer says so
    inputPart.showWarning (currentTab == inputTab);

    // The voice bus is chosen only inside a host
    if (! context.voiceBus().isPluginBuild())
        inputPart.voiceBusBox.setVisible (false);

    // A tab change leaves the panel's size alone, so JUCE wouldn't call this by itself. It has to
    // follow the visibility changes, because the layout skips hidden controls.
    resized();
    repaint();
}

//==============================================================================
void VoiceSettingsComponent::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff050508)); }

void VoiceSettingsComponent::resized()
{
    // A plain pass until the panel's own layout arrives: the tab strip, the card buttons, then the shown
    // controls of the tab in rows of three
    auto area = getLocalBounds().reduced (scaled (8.0f));
    auto strip = area.removeFromTop (scaled (26.0f));
    // Whole pixels only: a panel 480 wide at scale 1 leaves 464 inside the margins, so seven tabs
    // of 66 use 462 and 2 stay free at the right.
    const int tabWidth = strip.getWidth() / numTabs;

    for (auto& tab : tabButtons)
        tab.setBounds (strip.removeFromLeft (tabWidth).reduced (1));

    area.removeFromTop (scaled (6.0f));
    auto cards = area.removeFromTop (scaled (22.0f));
    const int cardWidth = cards.getWidth() / 4;

    for (auto* b : { &waveCardButton, &freqCardButton, &rollCardButton, &wheelCardButton })
        b->setBounds (cards.removeFromLeft (cardWidth).reduced (1));

    area.removeFromTop (scaled (8.0f));
    const int cell = area.getWidth() / 3;
    const int rowHeight = scaled (64.0f);
    int column = 0;
    juce::Rectangle<int> row;

    for (auto* control : context.controlsOfTab (currentTab))
    {
        // A hidden control takes no cell, so the ones after it close up.
        if (! control->isVisible())
            continue;

        // A new row is cut only when a control needs it: seven visible controls use three rows,
        // 192 pixels at scale 1, and none leave the area untouched.
        if (column == 0)
            row = area.removeFromTop (rowHeight);

        control->setBounds (row.removeFromLeft (cell).reduced (scaled (3.0f)));
        column = (column + 1) % 3;
    }

    // Cut from the bottom after the rows, so the switches get only the height the rows have left.
    auto switches = area.removeFromBottom (scaled (24.0f));
    const int switchWidth = switches.getWidth() / 3;

    for (auto* t : { &livePreviewToggle, &recordOnPlayToggle, &previewDuringPlaybackToggle })
        t->setBounds (switches.removeFromLeft (switchWidth));

    // The warning and its button get their places on every tab; whether they show is decided
    // elsewhere, so they need no cell in the grid.
    inputPart.gainWarningLabel.setBounds (area.removeFromTop (scaled (20.0f)));
    inputPart.gainFixButton.setBounds (area.removeFromTop (scaled (22.0f)).removeFromLeft (scaled (60.0f)));
}
