// A test-only drag source for the journeys: given file paths on its command line, it shows a small window under the
// pointer and, once a mouse button pressed in it starts to drag, hands the files to JUCE's external drag (XDND on
// Linux). It quits with code 0 when the drag ends, dropped or refused (the journeys read the result from the target),
// 1 when the drag did not start or did not end within the time limit, 2 on a bad command line. The journeys press,
// move and release with xdotool, and wait on the lines it prints as it goes (shown, pressed, the drag started, the
// drag ended).
#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::testtools
{
namespace
{
constexpr int fileDragWindowSize = 48;
constexpr int fileDragTimeLimitMs = 20000;
} // namespace

class FileDragSourceComponent final
    : public juce::Component
    , public juce::DragAndDropContainer
    , private juce::Timer
{
public:
    explicit FileDragSourceComponent (juce::StringArray filesToDrag)
        : files (std::move (filesToDrag))
    {
        setSize (fileDragWindowSize, fileDragWindowSize);
        startTimer (fileDragTimeLimitMs);
    }

    void paint (juce::Graphics& g) override { g.fillAll (dragStarted ? juce::Colours::orange : juce::Colours::teal); }

    void mouseDown (const juce::MouseEvent&) override { say ("pressed"); }

    void mouseDrag (const juce::MouseEvent&) override
    {
        if (dragStarted)
            return;

        dragStarted = performExternalDragDropOfFiles (files, false, this, [this] { finish(); });

        if (! dragStarted)
        {
            std::fprintf (stderr, "velmora_test_file_drag: the external drag did not start\n");
            quit (1);
        }

        say ("the drag started");
        repaint();
    }

private:
    void timerCallback() override
    {
        std::fprintf (stderr, "velmora_test_file_drag: no drag ended within %d ms\n", fileDragTimeLimitMs);
        quit (1);
    }

    void finish()
    {
        say ("the drag ended");
        quit (0);
    }

    static void say (const char* what)
    {
        std::fprintf (stdout, "velmora_test_file_drag: %s\n", what);
        std::fflush (stdout);
    }

    static void quit (int code)
    {
        juce::MessageManager::callAsync (
            [code]
            {
                juce::JUCEApplicationBase::getInstance()->setApplicationReturnValue (code);
                juce::JUCEApplicationBase::quit();
            });
    }

    juce::StringArray files;
    bool dragStarted = false;
};

class FileDragSourceApplication final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "velmora_test_file_drag"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        juce::StringArray files;

        for (const auto& argument : getCommandLineParameterArray())
        {
            const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argument));

            if (! file.exists())
            {
                std::fprintf (stderr, "velmora_test_file_drag: no file %s\n", argument.toRawUTF8());
                setApplicationReturnValue (2);
                quit();
                return;
            }

            files.add (file.getFullPathName());
        }

        if (files.isEmpty())
        {
            std::fprintf (stderr, "usage: velmora_test_file_drag FILE...\n");
            setApplicationReturnValue (2);
            quit();
            return;
        }

        source = std::make_unique<FileDragSourceComponent> (files);
        source->setName ("velmora_test_file_drag");
        // Centred on the pointer, and placed there by no window manager (a temporary window is override-redirect)
        const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
        source->setCentrePosition (pointer);
        source->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        source->setVisible (true);
        std::fprintf (stdout, "velmora_test_file_drag: shown at %d %d\n", pointer.x, pointer.y);
        std::fflush (stdout);
    }

    void shutdown() override { source = nullptr; }
    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<FileDragSourceComponent> source;
};
} // namespace velmora::testtools

START_JUCE_APPLICATION (velmora::testtools::FileDragSourceApplication)
