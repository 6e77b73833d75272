// The Standalone application: JUCE's plug-in window and device holder, set up before the window first shows
// the way Velmora's editor wants it (the system's title bar), with the device settings kept within reach.

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "ui/editor/devices/AudioSettingsWindow.h"
#include "ui/editor/files/PendingOpenFiles.h"
#include "ui/editor/header/StandaloneOptionsButton.h"
#include "ui/editor/report/EditorWindowReport.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/platform/TestControlChannel.h"
#include "ui/standalone/X11WindowHints.h"

#include "processor/plugin/state/ScrivetChunk.h"
#include "processor/plugin/state/ScrivetState.h"
#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The plug-in's window with the system's title bar. JUCE's own title bar holds the "Options" button (audio
    device, MIDI inputs, state files); with the system's title bar the same button sits over the window's
    top-left corner instead, so the device settings stay one click away whichever title bar is used. The title
    names the Scrivet file the window edits: "<name> - <application>", the application's name alone while the
    Scrivet has no file.
*/
class VelmoraStandaloneWindow final
    : public juce::StandaloneFilterWindow
    , private juce::Timer
{
public:
    VelmoraStandaloneWindow (const juce::String& title, juce::Colour background, juce::PropertySet* settings)
        : StandaloneFilterWindow (title, background, settings, false)
        , applicationTitle (title)
    {
        // The window has one "Options" button, this one: JUCE's own (sized to its title bar, so empty under the
        // system's) leaves the window, so that the editor's search for the button finds the one that shows
        for (auto* child : getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child);
                button != nullptr && button != &optionsButton && button->getButtonText() == "Options")
            {
                removeChildComponent (button);
                break;
            }

        optionsButton.setTriggeredOnMouseDown (true);
        optionsButton.setAlwaysOnTop (true);
        optionsButton.onClick = [this] { showOptionsMenu(); };
        Component::addChildComponent (optionsButton);

        // The window was sized around the editor with JUCE's title bar. It takes the editor's own size before
        // it switches to the system's title bar, so that the native window is made at its final size: switching
        // afterwards would stretch the editor by JUCE's frame, and the editor would remember the stretched size.
        // The editor's size in the window is its physical size: its own size through its UI-scale transform.
        if (auto* editor = getEditor())
        {
            const auto physical = editor->getBoundsInParent();
            setBounds (placeInsideWorkArea ({ physical.getWidth(), physical.getHeight() }));
        }

        setUsingNativeTitleBar (true);
        keepEditorOnWholePixels();
        updateOptionsButton();
        followScrivetFile();
        startTimer (250);
    }

    ~VelmoraStandaloneWindow() override { stopTimer(); }

    /** Closes the editor, which writes its view into the processor's settings, then saves the state. */
    void closeEditorAndSaveState()
    {
        clearContentComponent();
        pluginHolder->savePluginState();
    }

    void closeButtonPressed() override { juce::JUCEApplicationBase::getInstance()->systemRequestedQuit(); }

    bool keyPressed (const juce::KeyPress& key) override
    {
        const auto mods = key.getModifiers();

        if (mods.isCommandDown() && ! mods.isAltDown() && ! mods.isShiftDown()
            && juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode()) == 'Q')
        {
            juce::JUCEApplicationBase::getInstance()->systemRequestedQuit();
            return true;
        }

        return StandaloneFilterWindow::keyPressed (key);
    }

    void resized() override
    {
        StandaloneFilterWindow::resized();
        keepEditorOnWholePixels();
        updateOptionsButton();
        keepSizeLimitsLater();
    }

    // JUCE's move of the native window rewrites its size hints too
    void moved() override
    {
        StandaloneFilterWindow::moved();
        keepSizeLimitsLater();
    }

    void parentHierarchyChanged() override
    {
        StandaloneFilterWindow::parentHierarchyChanged();

        // A new native window (the title bar switch makes one) gets the name that window tools look for
        if (auto* peer = getPeer())
            setX11WindowName (peer->getNativeHandle(), getName().toRawUTF8());
    }

private:
    void timerCallback() override { followScrivetFile(); }

    /** The title follows the Scrivet file of the processor (a Save As, an open, a new workspace, a read state). */
    void followScrivetFile()
    {
        auto* processor = dynamic_cast<VelmoraAudioProcessor*> (getAudioProcessor());
        const auto file = processor != nullptr ? processor->getScrivetState().getScrivetFile() : juce::File();
        const auto title =
            file == juce::File() ? applicationTitle : file.getFileNameWithoutExtension() + " - " + applicationTitle;

        if (title == getName())
            return;

        setName (title);

        if (auto* peer = getPeer())
            setX11WindowName (peer->getNativeHandle(), title.toRawUTF8());
    }

    /** JUCE sizes the editor from the window through the inverse of its UI-scale transform, rounded, and the
        window around the editor rounded up: at a scale like 125% the two roundings move the window by a pixel
        a pass. The editor takes the nearest size that is a whole number of physical pixels, on which both
        agree.
    */
    void keepEditorOnWholePixels()
    {
        auto* editor = getEditor();

        if (editor == nullptr)
            return;

        const auto scale = std::sqrt (std::abs (editor->getTransform().getDeterminant()));
        int step = 0;

        for (int n = 1; n <= 20 && step == 0; ++n)
            if (std::abs ((float) n * scale - std::round ((float) n * scale)) < 1.0e-3f)
                step = n;

        if (step <= 1)
            return;

        const auto snap = [step] (int size)
        { return std::max (step, juce::roundToInt ((float) size / (float) step) * step); };
        const int width = snap (editor->getWidth()), height = snap (editor->getHeight());

        if (width != editor->getWidth() || height != editor->getHeight())
            editor->setSize (width, height);
    }

    /** The window's size limits follow the editor's. JUCE's window constrainer asks the editor's constrainer
        only when JUCE itself resizes the window; the limits it gives the window manager are its own, 1 x 1 at
        least, so a resize by the window manager or a tool (taken when JUCE misses its report) could leave the
        window below the editor's minimum with the editor cut off. After each resize the window's own limits
        become the editor's through its UI scale, where the editor sits, with the window manager's frame (JUCE
        takes it off the limits it passes on), and the window manager is told the minimum at once.
    */
    void keepSizeLimitsLater()
    {
        juce::Component::SafePointer<VelmoraStandaloneWindow> window (this);
        juce::MessageManager::callAsync (
            [window]
            {
                if (window == nullptr || ! window->isResizable())
                    return;

                auto* editor = window->getEditor();
                auto* peer = window->getPeer();
                auto* own = window->getConstrainer();
                const auto* limits = editor != nullptr ? editor->getConstrainer() : nullptr;

                if (peer == nullptr || own == nullptr || limits == nullptr
                    || editor->getParentComponent() != window->getContentComponent())
                    return;

                const auto scale = std::sqrt (std::abs (editor->getTransform().getDeterminant()));
                const auto at = editor->getBoundsInParent().getPosition();
                const auto physical = [scale] (int size)
                { return juce::roundToInt (std::min (1.0e8, (double) size * scale)); };
                const auto clientMinWidth = at.x + physical (limits->getMinimumWidth());
                const auto clientMinHeight = at.y + physical (limits->getMinimumHeight());
                const auto frameIfPresent = peer->getFrameSizeIfPresent();
                const auto frame = frameIfPresent ? *frameIfPresent : juce::BorderSize<int>();
                const auto minWidth = clientMinWidth + frame.getLeftAndRight();
                const auto minHeight = clientMinHeight + frame.getTopAndBottom();
                const auto maxWidth =
                    std::max (minWidth, at.x + physical (limits->getMaximumWidth()) + frame.getLeftAndRight());
                const auto maxHeight =
                    std::max (minHeight, at.y + physical (limits->getMaximumHeight()) + frame.getTopAndBottom());

                if (own->getMinimumWidth() != minWidth || own->getMinimumHeight() != minHeight
                    || own->getMaximumWidth() != maxWidth || own->getMaximumHeight() != maxHeight)
                    own->setSizeLimits (minWidth, minHeight, maxWidth, maxHeight);

                const auto factor = peer->getPlatformScaleFactor();
                setX11MinimumSize (peer->getNativeHandle(), juce::roundToInt (factor * clientMinWidth),
                                   juce::roundToInt (factor * clientMinHeight));
            });
    }

    juce::AudioProcessorEditor* getEditor() const
    {
        auto* processor = getAudioProcessor();
        return processor != nullptr ? processor->getActiveEditor() : nullptr;
    }

    /** The window's bounds for a content size: at the saved spot or centred on its display, inside that
        display's work area and never larger than it.
    */
    juce::Rectangle<int> placeInsideWorkArea (juce::Point<int> contentSize) const
    {
        const auto& displays = juce::Desktop::getInstance().getDisplays();
        const auto* display = displays.getDisplayForRect (getBounds());

        if (display == nullptr)
            display = displays.getPrimaryDisplay();

        const auto* props = pluginHolder->settings.get();
        const bool savedSpot = props != nullptr && props->containsKey ("windowX") && props->containsKey ("windowY");
        juce::Rectangle<int> bounds (getX(), getY(), contentSize.x, contentSize.y);

        if (display == nullptr)
            return bounds;

        const auto area = display->userArea;
        bounds.setSize (std::min (bounds.getWidth(), area.getWidth()), std::min (bounds.getHeight(), area.getHeight()));

        if (! savedSpot)
            bounds.setCentre (area.getCentre());

        return bounds.constrainedWithin (area);
    }

    void updateOptionsButton()
    {
        // Once the editor has hidden it (its own menu offers the same), it stays hidden
        const bool hiddenByEditor = optionsButton.getProperties()[standaloneoptions::hiddenByEditor];
        optionsButton.setVisible (isUsingNativeTitleBar() && ! isFullScreen() && ! isKioskMode() && ! hiddenByEditor);
        optionsButton.setBounds (8, 6, 60, 20);
    }

    void showOptionsMenu()
    {
        juce::PopupMenu menu;
        menu.addItem (1, TRANS ("Audio/MIDI Settings..."));
        menu.addSeparator();
        menu.addItem (2, TRANS ("Save current state..."));
        menu.addItem (3, TRANS ("Load a saved state..."));
        menu.addSeparator();
        menu.addItem (4, TRANS ("Reset to default state"));

        juce::Component::SafePointer<VelmoraStandaloneWindow> window (this);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (optionsButton),
                            [window] (int result)
                            {
                                if (window != nullptr && result != 0)
                                    window->handleMenuResult (result);
                            });
    }

    const juce::String applicationTitle;
    juce::TextButton optionsButton { "Options" };
};

/** JUCE's standalone application with the window above; the state is saved after the editor closed. */
class VelmoraStandaloneApp final : public juce::JUCEApplication
{
public:
    VelmoraStandaloneApp()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        appProperties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // Files named on the command line open in the window once it runs ("Velmora song.vl")
        getPendingOpenFiles().addArray (getCommandLineParameterArray());

        const auto background =
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
        mainWindow = std::make_unique<VelmoraStandaloneWindow> (getApplicationName(), background,
                                                                appProperties.getUserSettings());
        mainWindow->setVisible (true);

        // The voice input records from this application's device and opens its audio settings; the editor
        // keeps the device's set-up in the settings file as it changes
        if (auto* holder = mainWindow->getPluginHolder())
        {
            standaloneaudio::setDeviceManager (&holder->deviceManager);
            standaloneaudio::setDeviceSettings (
                { holder->settings.get(), [holder] { return (bool) holder->shouldMuteInput.getValue(); } });
            standaloneaudio::setAudioSettingsOpener ([holder] { audiosettings::showWindow (holder->deviceManager); });
        }

        // A test that set VELMORA_TEST_CONTROL drives the window through a socket; nothing opens otherwise
        testControl = platform::TestControlChannel::openFromEnvironment (
            { [this] { return savedStateText(); }, [this] { return windowReportText(); },
              [this]
              {
                  for (const auto& line : juce::StringArray::fromLines (windowReportText()))
                      if (line.startsWith ("status_line "))
                          return line.fromFirstOccurrenceOf (" ", false, false);

                  return juce::String();
              },
              [] { juce::JUCEApplicationBase::getInstance()->systemRequestedQuit(); } });
    }

    void shutdown() override
    {
        // The window remembers where its content sits; under a window manager the frame is placed there
        // on the next start, so the frame's corner is what is remembered
        juce::BorderSize<int> frame;
        testControl = nullptr;

        if (mainWindow != nullptr)
            if (auto* peer = mainWindow->getPeer())
                if (const auto size = peer->getFrameSizeIfPresent())
                    frame = *size;

        standaloneaudio::setAudioSettingsOpener ({});
        standaloneaudio::setDeviceSettings ({});
        standaloneaudio::setDeviceManager (nullptr);
        mainWindow = nullptr;

        if (auto* props = appProperties.getUserSettings(); props != nullptr && props->containsKey ("windowX"))
        {
            props->setValue ("windowX", props->getIntValue ("windowX") - frame.getLeft());
            props->setValue ("windowY", props->getIntValue ("windowY") - frame.getTop());
        }

        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100,
                                         []
                                         {
                                             if (auto* app = juce::JUCEApplicationBase::getInstance())
                                                 app->systemRequestedQuit();
                                         });
            return;
        }

        if (mainWindow != nullptr)
            mainWindow->closeEditorAndSaveState();

        quit();
    }

private:
    /** The processor's state as a host would save it: the XML of its binary block. */
    juce::String savedStateText() const
    {
        auto* processor = mainWindow != nullptr ? mainWindow->getAudioProcessor() : nullptr;

        if (processor == nullptr)
            return {};

        juce::MemoryBlock chunk, block;
        processor->getStateInformation (chunk);
        juce::String error;

        if (! scrivetchunk::toPlainBlock (chunk.getData(), chunk.getSize(), block, error))
            block = chunk;

        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
            return xml->toString();

        return block.toBase64Encoding();
    }

    /** The window report of File > Help > Copy Window Report, without the clipboard; empty without an editor. */
    juce::String windowReportText() const
    {
        auto* processor = mainWindow != nullptr ? mainWindow->getAudioProcessor() : nullptr;
        auto* editor =
            processor != nullptr ? dynamic_cast<VelmoraAudioProcessorEditor*> (processor->getActiveEditor()) : nullptr;
        return editor != nullptr ? writeWindowReport (*editor) : juce::String();
    }

    juce::ApplicationProperties appProperties;
    std::unique_ptr<VelmoraStandaloneWindow> mainWindow;
    std::unique_ptr<platform::TestControlChannel> testControl;
};
} // namespace

} // namespace velmora::ui

JUCE_CREATE_APPLICATION_DEFINE (velmora::ui::VelmoraStandaloneApp)
