/*
 * Switches the editor between the piano roll and the Sound page, and decides which instrument
 * panel the Sound page shows. setEditorView() records the page first, then sets visibility, header
 * label, mapping controls and layout from it; refreshSoundPage() chooses between a hosted
 * plug-in's editor and a built-in tab. A pending tab request, shared by several methods, keeps a
 * chosen built-in tab in view until hideBuiltInShell() drops it. The built-in panel can also float
 * in its own window, and the four mapping controls move between the side panel and the mixer
 * panel. wireSoundPage() connects the panels and the synth host to these methods.
 */
#include "ui/editor/EditorDialogs.h"
#include "ui/editor/EditorHeader.h"
#include "ui/editor/EditorWindowFrame.h"
#include "ui/editor/PageStack.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VelmoraAudioProcessorEditorNested.h"

#include "engine/settings/AppSettings.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/SoundSources.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/widgets/Fonts.h"

namespace
{
/** Shows a built-in instrument's tab: 0 synth, 1 sampler, 2 SoundFont loader, 3 kit. */
void showBuiltInTab (BuiltInSynthShell& shell, int tab)
{
    // Any value other than 1, 2 or 3 ends up on the synth tab.
    switch (tab)
    {
        case 1:
            shell.showSamplerTab();
            break;
        case 2:
            shell.showSoundFontTab();
            break;
        case 3:
            shell.showKitTab();
            break;
        default:
            shell.showSynthTab();
            break;
    }
}
} // namespace

bool VelmoraAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    // Keys go to the roll only while it is the current, visible page; returning false lets JUCE
    // offer the key to the parent components.
    if (currentPage == Page::pianoRoll && pages->pianoRoll.isVisible())
        return pages->pianoRoll.keyPressed (key);

    return false;
}

void VelmoraAudioProcessorEditor::globalFocusChanged (juce::Component* focused)
{
    // When focus lands on a component that contains the editor, such as the window around it, the
    // editor takes it back; otherwise key presses would stop at that parent and not reach
    // keyPressed().
    if (focused != nullptr && focused != this && focused->isParentOf (this) && isShowing())
        grabKeyboardFocus();
}

void VelmoraAudioProcessorEditor::setEditorView (Page page)
{
    // There are two views here: a request for any page other than Sound opens the piano roll.
    const auto newPage = page == Page::sound ? Page::sound : Page::pianoRoll;
    auto& settings = getAppSettings();

    // Leaving the Sound page dismisses an open set-up card for good
    // (deleted later: the card's own button may be what called us)
    if (newPage == Page::pianoRoll && dialogs->soundSetupCard != nullptr)
    {
        settings.setBool ("showSynthQuickStart", false);
        // Releasing the pointer first makes soundSetupCard null at once, so layoutOverlays() and
        // isAnyOverlayShowing() no longer count the card while its deletion is still queued.
        auto* card = dialogs->soundSetupCard.release();
        removeChildComponent (card);
        juce::MessageManager::callAsync ([card] { delete card; });
    }

    // Must come before the calls below: showPendingRollToast(), updateAutomationSidePanel() and
    // updateViewSwitchTip() all read currentPage.
    currentPage = newPage;

    if (newPage == Page::sound && ! settings.getBool ("viewTipArmed"))
        settings.setBool ("viewTipArmed", true);

    showPendingRollToast();
    processor.getSettings().uiTab.store (newPage == Page::sound ? 1 : 0);

    const bool mixerOpen = settings.getBool ("mixerPanelOpen");

    if (newPage == Page::pianoRoll)
    {
        pages->pianoRoll.setVisible (true);
        pages->hostedPluginEditor.setVisible (false);
        pages->builtInSynthShell.setVisible (false);
        pages->paramMappingStrip.setVisible (false);
        pages->fxMixerPanel.setVisible (mixerOpen);

        if (mixerOpen)
            pages->fxMixerPanel.toFront (false);

        // The button is labelled with where a click leads: the current sound's name on the roll,
        // "Piano Roll" on the Sound page.
        header->synthTabButton.label = currentSoundLabel();
        header->synthTabButton.repaint();
    }
    else
    {
        pages->pianoRoll.setVisible (false);
        pages->fxMixerPanel.setVisible (mixerOpen);
        header->synthTabButton.label = "Piano Roll";
        header->synthTabButton.repaint();
        pages->hostedPluginEditor.showPluginEditor();
        // Runs after showPluginEditor() because it has the last word on visibility and may hide
        // the hosted editor again in favour of a built-in tab.
        refreshSoundPage();
    }

    placeMappingControls();
    updateAutomationSidePanel();
    resized();

    if (loomworkBridge != nullptr)
        loomworkBridge->runRackStep();

    repaint();
    updateViewSwitchTip();
}

// Order of precedence: a ready plug-in, then a pending tab request, then the processor's
// instrument source. The request matters most for the built-in synth, whose source alone leads to
// the hosted editor area and not to the synth tab.
void VelmoraAudioProcessorEditor::refreshSoundPage()
{
    const bool pluginLoaded = processor.getSoundSources().getSynthHost().isPluginReady();

    const auto showShellTab = [this] (int tab)
    {
        showBuiltInTab (pages->builtInSynthShell, tab);
        pages->hostedPluginEditor.setVisible (false);
    };

    if (builtInTabRequestPending && ! pluginLoaded)
    {
        showShellTab (builtInTabRequest);
    }
    else if (pluginLoaded)
    {
        // Also drops a pending tab request, so the tab doesn't come back by itself once the
        // plug-in is unloaded.
        hideBuiltInShell();
        pages->hostedPluginEditor.setVisible (true);
    }
    else
    {
        switch (processor.getInstrumentSource())
        {
            case VelmoraAudioProcessor::InstrumentSource::sampler:
                showShellTab (1);
                break;
            case VelmoraAudioProcessor::InstrumentSource::soundFont:
                showShellTab (2);
                break;
            case VelmoraAudioProcessor::InstrumentSource::kit:
                showShellTab (3);
                break;
            case VelmoraAudioProcessor::InstrumentSource::hostedPlugin:
            case VelmoraAudioProcessor::InstrumentSource::builtInSynth:
            default:
                hideBuiltInShell();
                pages->hostedPluginEditor.setVisible (true);
                break;
        }
    }

    pages->paramMappingStrip.setVisible (false);
}

// The first match wins: a rack that drives the sound, then a ready plug-in, then the instrument
// source. For the built-in synth the stored soundName is used, or "Sound" when that is empty.
juce::String VelmoraAudioProcessorEditor::currentSoundLabel() const
{
    if (processor.getRacks().getRackDocument().rackDrivesSound.load())
        return "Loomwork";

    auto& host = processor.getSoundSources().getSynthHost();

    if (host.isPluginReady())
        return host.getPluginName();

    switch (processor.getInstrumentSource())
    {
        case VelmoraAudioProcessor::InstrumentSource::sampler:
            return "Sampler";
        case VelmoraAudioProcessor::InstrumentSource::kit:
            return "Kit";
        case VelmoraAudioProcessor::InstrumentSource::soundFont:
            return "SF Loader";
        case VelmoraAudioProcessor::InstrumentSource::hostedPlugin:
        case VelmoraAudioProcessor::InstrumentSource::builtInSynth:
        default:
            return soundName.isNotEmpty() ? soundName : juce::String ("Sound");
    }
}

void VelmoraAudioProcessorEditor::hideBuiltInShell()
{
    // A floating panel is brought back first, so the shell isn't hidden while its panel still sits
    // in the detached window.
    if (pages->detachedShellWindow != nullptr)
        closeBuiltInSynthShell();

    builtInTabRequestPending = false;
    pages->builtInSynthShell.active = false;
    pages->builtInSynthShell.setVisible (false);
}

void VelmoraAudioProcessorEditor::popOutBuiltInSynthShell()
{
    if (pages->detachedShellWindow != nullptr)
        return;

    // A pending request takes precedence over the shell's current tab when the window title is
    // chosen.
    const int tab = builtInTabRequestPending ? builtInTabRequest : pages->builtInSynthShell.getCurrentTab();

    pages->detachedShellHost = std::make_unique<FloatContentHost>();
    pages->detachedShellWindow = std::make_unique<DetachedSynthWindow> (builtInInstrumentTitle (tab));

    pages->detachedShellHost->onTogglePin = [this]
    { DetachedSynthWindow::togglePinned (pages->detachedShellWindow.get()); };
    pages->detachedShellHost->onSpaceLockChanged = [this] { pages->builtInSynthShell.repaint(); };
    pages->detachedShellHost->onRedock = [this] { closeBuiltInSynthShell(); };
    // This copies the callback, so onRedock has to be assigned first; closing the window and
    // redocking then do the same thing.
    pages->detachedShellWindow->onClose = pages->detachedShellHost->onRedock;

    pages->detachedShellHost->setContent (&pages->builtInSynthShell.getPanel (pages->builtInSynthShell.getCurrentTab()),
                                          true);
    // The window doesn't own the host component; pages keeps both, which is why
    // closeBuiltInSynthShell() has to take them down in order.
    pages->detachedShellWindow->setContentNonOwned (pages->detachedShellHost.get(), false);
    const float contentScale = windowFrame->getContentScale();
    pages->detachedShellWindow->setContentScale (contentScale);
    // The size follows the editor's content scale: at 1.5 the 1020 by 872 window opens at 1530 by
    // 1308.
    pages->detachedShellWindow->centreWithSize (juce::roundToInt (1020.0f * contentScale),
                                                juce::roundToInt ((840.0f + 32.0f) * contentScale));
    pages->detachedShellWindow->setAlwaysOnTop (getAppSettings().getBool ("detachedSynthOnTop"));
    pages->detachedShellWindow->setVisible (true);
    pages->builtInSynthShell.setFloating (true);
}

void VelmoraAudioProcessorEditor::closeBuiltInSynthShell()
{
    if (pages->detachedShellWindow == nullptr)
        return;

    pages->detachedShellWindow->setVisible (false);
    // The order matters. The panel leaves the host before the host is deleted, and the window goes
    // before the host because it still refers to it as its content.
    pages->detachedShellHost->setContent (nullptr);
    pages->builtInSynthShell.setFloating (false);
    pages->detachedShellWindow.reset();
    pages->detachedShellHost.reset();
    pages->builtInSynthShell.toFront (false);
    repaint();
}

// Only records the request, with the tab limited to 0 to 3 (7 becomes 3); refreshSoundPage() acts
// on it later.
void VelmoraAudioProcessorEditor::requestBuiltInTab (int tab) noexcept
{
    builtInTabRequest = juce::jlimit (0, 3, tab);
    builtInTabRequestPending = true;
}

bool VelmoraAudioProcessorEditor::isAnyOverlayShowing() const
{
    // Existence is the test, not visibility, so a closed overlay has to be reset to null or it
    // goes on counting as open.
    return dialogs->soundSetupCard != nullptr || dialogs->loomworkGuideCard != nullptr
           || dialogs->routingDialog != nullptr || dialogs->inWindowAlert != nullptr;
}

void VelmoraAudioProcessorEditor::updateAutomationSidePanel()
{
    const bool wanted = currentPage == Page::sound
                        && (pages->paramMappingStrip.mpeGuideTitle.isNotEmpty()
                            || processor.getSoundSources().getSynthHost().isPluginReady());

    // The full layout runs only when the visibility flips, and after the flip, so that it works
    // with the new state.
    if (wanted != pages->automationSidePanel.isVisible())
    {
        pages->automationSidePanel.setVisible (wanted);
        resized();
    }

    placeMappingControls();
}

// Moves the four mapping controls to the side panel (1) while that is visible, otherwise to the
// mixer panel (2). mappingControlsHost remembers where they are, so repeated calls return early;
// call this after changing the side panel's visibility.
void VelmoraAudioProcessorEditor::placeMappingControls()
{
    const int target = pages->automationSidePanel.isVisible() ? 1 : 2;

    if (target == mappingControlsHost)
        return;

    // The old host lets go before the new one adopts the controls. With any other value no host
    // has them yet, and there is nothing to release.
    if (mappingControlsHost == 1)
        pages->automationSidePanel.clearControlSlots();
    else if (mappingControlsHost == 2)
        pages->fxMixerPanel.releaseMappingControls();

    pages->paramMappingStrip.needsLayout = true;
    pages->paramMappingStrip.resized();

    for (int i = 0; i < 4; ++i)
    {
        auto& control = pages->paramMappingStrip.getMappingControl (i);

        if (target == 1)
        {
            // The slot holds a plain pointer to a control fetched from the mapping strip, which is
            // why clearControlSlots() runs when the controls move away.
            pages->automationSidePanel.controlSlots[i] = &control;
            pages->automationSidePanel.addAndMakeVisible (control);
        }
        else
        {
            control.getProperties().set ("modalCard", true);
            pages->fxMixerPanel.mappingSlots[i] = &control;
            pages->fxMixerPanel.addAndMakeVisible (control);
        }
    }

    mappingControlsHost = target;

    if (target == 1)
    {
        pages->automationSidePanel.resized();
        pages->automationSidePanel.repaint();
    }
    else
    {
        pages->fxMixerPanel.layoutMappingControls();
        pages->fxMixerPanel.repaint();
    }
}

void VelmoraAudioProcessorEditor::updateViewSwitchTip()
{
    const auto switchBounds = header->synthTabButton.getBounds();
    // Besides the stored dismissal, the tip needs a visible button with a real size to point at,
    // and no open overlay. The size test covers calls made before the header has been laid out.
    const bool wanted = ! getAppSettings().getBool ("viewTipDismissed") && header->synthTabButton.isVisible()
                        && switchBounds.getWidth() >= 1 && switchBounds.getHeight() >= 1 && ! isAnyOverlayShowing();

    if (wanted)
    {
        const auto font = makeLabelFontSemiBold (13.0f);
        // The text width plus 50 pixels, rounded up so that the text isn't cut by a fraction.
        const int width = (int) std::ceil (
            getTextWidthWithFallback (font, "Click here to switch between the sound page and the piano roll") + 22.0f
            + 28.0f);
        const int height = 37;

        int x = switchBounds.getRight() - width;
        // Right-aligned with the button but kept 4 pixels inside the window. A 450 wide tip for a
        // button ending at 300 would start at -150, so it starts at 4. The inner max keeps the
        // upper limit from dropping below 4 in a window narrower than the tip.
        x = x < 4 ? 4 : std::min (x, std::max (getWidth() - width - 4, 4));

        int tail = 0;

        if (currentPage == Page::pianoRoll && pages->pianoRoll.isVisible())
            tail = std::max (0, pages->pianoRoll.getY() + pages->pianoRoll.getTopBandBounds().getHeight()
                                    - switchBounds.getBottom() + 2);

        header->viewSwitchTip.stemLength = (float) tail;
        // The button's centre measured from the tip's left edge, so the arrow still points at the
        // button after x has been limited.
        header->viewSwitchTip.arrowX = (float) (switchBounds.getX() + switchBounds.getWidth() / 2 - x);
        header->viewSwitchTip.setBounds (x, switchBounds.getBottom() + 2, width, height + tail);
        header->viewSwitchTip.toFront (false);
    }

    header->viewSwitchTip.setVisible (wanted);

    if (wanted)
        header->viewSwitchTip.repaint();
}

// There is one slot: a second toast queued before the roll is shown replaces the first. On the
// roll it appears at once.
void VelmoraAudioProcessorEditor::queueRollToast (const juce::String& title, const juce::String& text)
{
    pendingToastTitle = title;
    pendingToastText = text;
    showPendingRollToast();
}

void VelmoraAudioProcessorEditor::showPendingRollToast()
{
    // An empty title stands for "nothing pending", so a toast needs a title to appear.
    if (pendingToastTitle.isEmpty() || currentPage != Page::pianoRoll)
        return;

    pages->pianoRoll.showToast (pendingToastTitle, pendingToastText, 0);

    // Cleared after showing, so the next switch to the roll doesn't repeat the toast.
    pendingToastTitle.clear();
    pendingToastText.clear();
}

void VelmoraAudioProcessorEditor::useBuiltInInstrument (int kind, bool unloadHostedPlugin)
{
    using Source = VelmoraAudioProcessor::InstrumentSource;
    // Indexed by tab number, so the order has to match the cases in showBuiltInTab().
    static constexpr Source sources[] = { Source::builtInSynth, Source::sampler, Source::soundFont, Source::kit };
    const int tab = juce::jlimit (0, 3, kind);

    if (unloadHostedPlugin)
    {
        // The editor is put away before the plug-in it belongs to is unloaded.
        pages->hostedPluginEditor.hidePluginEditor();
        processor.getSoundSources().getSynthHost().unloadPlugin();
    }

    processor.setInstrumentSource (sources[tab]);
    pages->hostedPluginEditor.setVisible (false);
    requestBuiltInTab (tab); // the Sound page keeps showing it
    showBuiltInTab (pages->builtInSynthShell, tab);

    // Taken after setInstrumentSource(), since currentSoundLabel() reads the source.
    header->synthTabButton.label = currentPage == Page::sound ? juce::String ("Piano Roll") : currentSoundLabel();
    header->synthTabButton.repaint();
    resized();
    repaint();
}

void VelmoraAudioProcessorEditor::wireSoundPage()
{
    pages->builtInSynthShell.onFloat = [this] { popOutBuiltInSynthShell(); };
    pages->builtInSynthShell.onRedock = [this] { closeBuiltInSynthShell(); };
    pages->builtInSynthShell.onClose = [this]
    {
        hideBuiltInShell();
        // The hosted editor takes the shell's place on the Sound page, but must stay hidden if the
        // shell closes while the roll is showing.
        pages->hostedPluginEditor.setVisible (currentPage == Page::sound);
        resized();
        repaint();
    };

    pages->builtInSynthPanel.setEngine (&processor.getSoundSources().getBuiltInSynth());

    // The synth browser lists the catalogue and loads only what it lists
    auto& host = processor.getSoundSources().getSynthHost();
    pages->hostedPluginEditor.setCatalog (&processor.getSoundSources().getPluginCatalog());
    pages->hostedPluginEditor.setRecentPluginPaths (host.recentPaths);
    pages->hostedPluginEditor.onLoadPlugin = [this] (const juce::String& path) { loadHostedPluginFile (path, false); };
    pages->hostedPluginEditor.onBrowse = [this] { showSynthMenu(); };
    pages->hostedPluginEditor.onPickSampler = [this] { useBuiltInInstrument (1, true); };
    pages->hostedPluginEditor.onCloseSynth = [this] { processor.getSoundSources().getSynthHost().unloadPlugin(); };
    // The raw pointer from createPluginEditor() is wrapped here, so ownership of the new editor
    // passes to the caller.
    pages->hostedPluginEditor.requestEditor = [this]
    { return std::unique_ptr<juce::Component> (processor.getSoundSources().getSynthHost().createPluginEditor()); };

    // The hosted plug-in's editor goes before the plug-in does
    host.onBeforeRelease = [this]
    {
        // Components may only be touched on JUCE's message thread, and a release can be reported
        // from elsewhere.
        if (juce::MessageManager::existsAndIsCurrentThread())
            pages->hostedPluginEditor.clearPluginEditor();
    };
    // A hosted synth that crashes while playing is silenced and unloaded by the host; the user learns it here
    host.onAudioFault = [this] (const juce::String& report)
    {
        // Takes the name between the first quote and "' faulted": "'Bob's Synth' faulted" gives
        // "Bob's Synth", inner apostrophe included. A report without a quote gives an empty name,
        // and the toast says "The synth".
        const auto name =
            report.fromFirstOccurrenceOf ("'", false, false).upToFirstOccurrenceOf ("' faulted", false, false);
        getServices().showToast ((name.isEmpty() ? juce::String ("The synth") : name) + " crashed and was unloaded",
                                 "The project keeps it as it was loaded. Load it again to play it.");
    };
    pages->builtInSynthPanel.onEngineTabSelected = [this] (int tab) { useBuiltInInstrument (tab, false); };
}

PianoRollEditor& VelmoraAudioProcessorEditor::getPianoRoll() noexcept { return pages->pianoRoll; }
LoomworkPage& VelmoraAudioProcessorEditor::getLoomworkPage() noexcept { return pages->loomworkPage; }
bool VelmoraAudioProcessorEditor::isBuiltInShellDetached() const noexcept
{
    // The window exists exactly as long as the panel floats: popping out creates it and redocking
    // resets it.
    return pages->detachedShellWindow != nullptr;
}
