// The docked plug-in editor as a native window of its own under X11, checked on the X server itself (xwininfo):
// where its window sits inside the view's window and whether it is mapped, through adopting, dragging, hiding
// the page, floating, re-docking and unloading. Run under a virtual X server (openbox gives the top-level
// windows a manager, as on a desktop) by hosted-editor-x11.sh; skipped without a display or xwininfo, and on a
// display other tests share.

#include "ui/hosting/HostedPluginEditor.h"

#include "engine/settings/AppSettings.h"
#include "support/GuiTestHelpers.h"
#include "ui/platform/NativeChildWindows.h"
#include "ui/platform/WindowEventPump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct XWindow
{
    bool exists = false, viewable = false, mapped = false;
    juce::Point<int> relative, absolute;
    juce::String parent;
    int children = 0;
};

juce::String hexId (void* handle) { return "0x" + juce::String::toHexString ((juce::pointer_sized_int) handle); }

/** Flushes this process's X requests (a round trip), then asks the server about the window. */
XWindow inspect (void* handle)
{
    juce::Desktop::getMousePosition();
    XWindow w;

    if (handle == nullptr)
        return w;

    juce::String out;
    bool ok = true;

    for (const auto* extra : { "-stats", "-children" })
    {
        juce::ChildProcess p;

        if (! p.start (juce::StringArray { "xwininfo", extra, "-id", hexId (handle) }))
            return w;

        out << p.readAllProcessOutput();
        ok = p.waitForProcessToFinish (5000) && p.getExitCode() == 0 && ok;
    }

    const auto field = [&] (const juce::String& name)
    { return out.fromFirstOccurrenceOf (name, false, false).upToFirstOccurrenceOf ("\n", false, false).trim(); };

    w.exists = ok && out.contains ("Map State:");
    w.viewable = field ("Map State:") == "IsViewable";
    w.mapped = w.viewable || field ("Map State:") == "IsUnviewable";
    w.relative = { field ("Relative upper-left X:").getIntValue(), field ("Relative upper-left Y:").getIntValue() };
    w.absolute = { field ("Absolute upper-left X:").getIntValue(), field ("Absolute upper-left Y:").getIntValue() };
    w.parent = field ("Parent window id:").upToFirstOccurrenceOf (" ", false, false);
    w.children = out.contains ("children:") ? out.upToFirstOccurrenceOf (" child", false, false)
                                                  .fromLastOccurrenceOf ("\n", false, false)
                                                  .trim()
                                                  .getIntValue()
                                            : 0;
    return w;
}

bool xwininfoAvailable()
{
    juce::ChildProcess p;
    return p.start (juce::StringArray { "xwininfo", "-version" }) && (p.readAllProcessOutput(), true)
           && p.waitForProcessToFinish (5000) && p.getExitCode() == 0;
}

/** Lets the server and the window manager answer (a top-level window maps once the manager has framed it), for up
    to 3 s on a loaded machine. */
void settle (const std::function<bool()>& done = {})
{
    for (int i = 0; i < 300; ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        if (! done || done())
            return;
    }
}

struct FixedEditor : juce::Component
{
    FixedEditor (int w, int h) { setSize (w, h); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::magenta); }
};

/** A page holding the view, as the Sound page does: hiding the page hides the view. */
struct NativeDocking : ::testing::Test
{
    // As in the window that holds the view: events that a reply of the window system brought into the queue are
    // dispatched, not left waiting for the next one to arrive
    juce::SharedResourcePointer<velmora::ui::platform::WindowEventPump> windowEventPump;
    juce::Component page;
    HostedPluginEditor view;

    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty() || ! xwininfoAvailable())
            GTEST_SKIP() << "needs an X display and xwininfo";

        // Stacking and focus belong to the whole display: on one that other tests share, their windows and
        // clicks take both. These run on a display of their own with a window manager
        // (hosted_editor_windows_under_openbox).
        if (juce::SystemStats::getEnvironmentVariable ("VELMORA_DOCKING_DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "runs on a display of its own (hosted_editor_windows_under_openbox)";

        getAppSettings().setInt ("pluginHostingMode", 0);
        getAppSettings().setBool ("synthOpensDetached", false);
        page.setSize (1200, 800);
        view.setBounds (0, 40, 1200, 760);
        page.addAndMakeVisible (view);
        page.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        page.setVisible (true);
        settle ([this] { return inspect (topWindow()).viewable; });
    }

    void TearDown() override
    {
        view.clearPluginEditor();
        page.removeFromDesktop();
    }

    void* topWindow() const { return page.getPeer() != nullptr ? page.getPeer()->getNativeHandle() : nullptr; }

    void* editorWindow() const
    {
        auto* e = view.getPluginEditor();
        return e != nullptr && e->getPeer() != nullptr ? e->getPeer()->getNativeHandle() : nullptr;
    }

    /** Adopts a fixed, then a resizable editor and walks both through the docking steps, then unloads it. */
    void runDockingSteps (const std::function<std::unique_ptr<juce::Component> (bool resizable)>& makeEditor,
                          const juce::String& name);

    /** Where the editor's window should sit inside the page's window. */
    juce::Point<int> dockedPlace() { return page.getLocalPoint (&view, view.getEditorArea().getPosition()); }
};
} // namespace

void NativeDocking::runDockingSteps (const std::function<std::unique_ptr<juce::Component> (bool resizable)>& makeEditor,
                                     const juce::String& name)
{
    struct Step
    {
        const char* name;
        std::function<void (NativeDocking&)> act;
        bool docked, mapped;
    };

    const Step steps[] = {
        { "adopt", [] (NativeDocking&) {}, true, true },
        { "drag",
          [] (NativeDocking& t)
          {
              testsupport::paintComponent (t.view);
              const auto card = t.view.getCardBounds();
              const auto from = juce::Point<float> (card.getX() + 2.0f, card.getCentreY()); // its left border
              t.view.mouseDown (testsupport::mouseEventAt (t.view, from));
              t.view.mouseDrag (testsupport::mouseEventAt (t.view, from + juce::Point<float> (-120.0f, -60.0f)));
              t.view.mouseUp (testsupport::mouseEventAt (t.view, from + juce::Point<float> (-120.0f, -60.0f)));
          },
          true, true },
        { "page switch",
          [] (NativeDocking& t)
          {
              t.view.setVisible (false);
              t.view.syncNativeEditor();
          },
          true, false },
        { "page back",
          [] (NativeDocking& t)
          {
              t.view.setVisible (true);
              t.view.syncNativeEditor();
          },
          true, true },
        { "owner hides", [] (NativeDocking& t) { t.view.hidePluginEditor(); }, true, false },
        { "owner shows", [] (NativeDocking& t) { t.view.showPluginEditor(); }, true, true },
        { "detach", [] (NativeDocking& t) { t.view.setEditorDetached (true); }, false, true },
        { "re-dock", [] (NativeDocking& t) { t.view.setEditorDetached (false); }, true, true },
    };

    for (const auto resizable : { false, true })
    {
        SCOPED_TRACE (resizable ? "resizable editor" : "fixed editor");
        const auto childrenBefore = inspect (topWindow()).children;
        auto editor = makeEditor (resizable);
        ASSERT_NE (editor, nullptr);
        const auto size = editor->getBounds().getBottomRight();
        view.setPluginEditor (std::move (editor), name);
        ASSERT_TRUE (view.getNativeWindowState().nativeWindowMode);
        juce::Point<int> lastPlace;

        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.name);
            step.act (*this);
            // A loaded server maps the window and the editor takes its size back a moment apart
            settle (
                [&]
                {
                    auto* placed = view.getPluginEditor();
                    return inspect (editorWindow()).mapped == step.mapped && placed != nullptr
                           && placed->getBounds().getBottomRight() - placed->getPosition() == size;
                });

            auto* window = editorWindow();
            ASSERT_NE (window, nullptr) << "the editor has a window of its own";
            const auto w = inspect (window);
            ASSERT_TRUE (w.exists);
            EXPECT_EQ (view.getPluginEditor()->getBounds().getBottomRight() - view.getPluginEditor()->getPosition(),
                       size)
                << "it keeps its size";

            if (step.docked)
            {
                EXPECT_EQ (w.parent, hexId (topWindow())) << "docked in the view's window";
                EXPECT_EQ (w.relative, dockedPlace());
                EXPECT_EQ (w.mapped, step.mapped);

                if (juce::String (step.name) == "drag")
                    EXPECT_NE (w.relative, lastPlace) << "it followed the card";

                lastPlace = w.relative;
            }
            else
            {
                EXPECT_NE (w.parent, hexId (topWindow())) << "floating in a window of its own";
                EXPECT_TRUE (w.viewable || w.mapped);
                EXPECT_FALSE (view.getNativeWindowState().nativeWindowMode);
            }
        }

        auto* lastWindow = editorWindow();
        view.clearPluginEditor();
        settle();
        EXPECT_FALSE (inspect (lastWindow).exists) << "unloading destroys the editor's window";
        EXPECT_EQ (inspect (topWindow()).children, childrenBefore) << "no window is left behind";
    }
}

TEST_F (NativeDocking, TheDockedEditorIsAWindowInTheViewsWindowThatFollowsAndHidesWithIt)
{
    runDockingSteps (
        [] (bool resizable)
        {
            auto e = std::make_unique<FixedEditor> (420, 260);

            if (resizable)
                e->setSize (500, 300);

            return e;
        },
        "Test Synth");
}

#ifdef VELMORA_TEST_PLUGIN_DIR
namespace
{
/** The built test instruments: [0] the multi-output one (a fixed editor), [1] the sine (a resizable one). */
void loadTestInstruments (std::unique_ptr<juce::AudioPluginInstance> (&instances)[2])
{
    juce::VST3PluginFormat format;

    for (const auto resizable : { false, true })
    {
        const auto product = juce::String (resizable ? "Velmora Test Sine" : "Velmora Test Multi Out");
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (
            found, juce::File (VELMORA_TEST_PLUGIN_DIR).getChildFile (product + ".vst3").getFullPathName());
        ASSERT_FALSE (found.isEmpty()) << product;
        juce::String error;
        instances[resizable ? 1 : 0] = format.createInstanceFromDescription (*found[0], 48000.0, 256, error);
        ASSERT_NE (instances[resizable ? 1 : 0], nullptr) << error;
    }
}
} // namespace

TEST_F (NativeDocking, TheTestInstrumentsOwnEditorsDockAsWindowsOfTheirOwn)
{
    // The sine's editor resizes, the multi-output instrument's keeps its size
    std::unique_ptr<juce::AudioPluginInstance> instances[2];
    ASSERT_NO_FATAL_FAILURE (loadTestInstruments (instances));

    runDockingSteps (
        [&] (bool resizable)
        {
            auto* editor = instances[resizable ? 1 : 0]->createEditorIfNeeded();
            // the plug-in's own sizes: 480 x 300 (resizable), 360 x 240 (fixed)
            EXPECT_TRUE (editor != nullptr && editor->getWidth() == (resizable ? 480 : 360));
            return std::unique_ptr<juce::Component> (editor);
        },
        "Velmora Test Sine");
}

TEST_F (NativeDocking, TheTestInstrumentsGiveANewEditorWindowToFloatAndToDockAgainAndLeaveNoneBehind)
{
    std::unique_ptr<juce::AudioPluginInstance> instances[2];
    ASSERT_NO_FATAL_FAILURE (loadTestInstruments (instances));

    // As the editor does: each new editor is the plug-in's own, made again once the last one has gone
    int current = 0, made = 0;
    view.getCallbacks().requestEditor = [&]
    {
        ++made;
        return std::unique_ptr<juce::Component> (instances[current]->createEditorIfNeeded());
    };

    runDockingSteps (
        [&] (bool resizable)
        {
            current = resizable ? 1 : 0;
            return std::unique_ptr<juce::Component> (instances[current]->createEditorIfNeeded());
        },
        "Velmora Test Sine");

    EXPECT_EQ (made, 4) << "one for floating and one for docking again, for each instrument";
    view.getCallbacks().requestEditor = nullptr;
}
#endif

TEST_F (NativeDocking, TheSettingKeepsEditorsAsChildren)
{
    struct Case
    {
        int mode;
        juce::String name;
        bool native;
    };

    const Case cases[] = { { 1, "Kontakt 7", false }, { 2, "Test Synth", true }, { 0, "Kontakt 7", true } };

    for (const auto& c : cases)
    {
        getAppSettings().setInt ("pluginHostingMode", c.mode);
        view.setPluginEditor (std::make_unique<FixedEditor> (300, 200), c.name);
        EXPECT_EQ (view.getNativeWindowState().nativeWindowMode, c.native) << c.mode << " " << c.name;
        EXPECT_EQ (view.getPluginEditor()->getParentComponent() == &view, ! c.native);
        view.clearPluginEditor();
    }

    getAppSettings().setInt ("pluginHostingMode", 0);
}

TEST_F (NativeDocking, NamedPluginsFloatAsNativeChildrenOfTheWindowBelowItsToolbar)
{
    view.setPluginEditor (std::make_unique<FixedEditor> (360, 240), "Kontakt 7");
    ASSERT_TRUE (view.getNativeWindowState().nativeWindowMode);

    view.setEditorDetached (true);
    auto* window = view.getFloatWindow();
    ASSERT_NE (window, nullptr);
    settle ([&] { return inspect (editorWindow()).viewable; });

    ASSERT_TRUE (view.getNativeWindowState().nativeWindowMode) << "still a window of its own";
    const auto w = inspect (editorWindow());
    EXPECT_EQ (w.parent, hexId (window->getPeer()->getNativeHandle()));
    EXPECT_EQ (w.relative, juce::Point<int> (1, getFloatToolbarHeight()));
    EXPECT_TRUE (w.viewable);
    EXPECT_EQ (view.getNativeWindowState().registeredWindow, window->getPeer()->getNativeHandle());

    view.setEditorDetached (false);
    settle ([&] { return inspect (editorWindow()).parent == hexId (topWindow()); });
    EXPECT_EQ (inspect (editorWindow()).parent, hexId (topWindow())) << "docked in the view's window again";
    EXPECT_EQ (inspect (editorWindow()).relative, dockedPlace());
}

TEST_F (NativeDocking, AWheelTheViewGetsOverTheNativeEditorReachesTheEditorsWindow)
{
    struct WheelCounter : FixedEditor
    {
        using FixedEditor::FixedEditor;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override
        {
            turns.push_back (wheel.deltaY);
        }
        std::vector<float> turns;
    };

    auto owned = std::make_unique<WheelCounter> (360, 240);
    auto& editor = *owned;
    view.setPluginEditor (std::move (owned), "Test Synth");
    ASSERT_TRUE (view.getNativeWindowState().nativeWindowMode);
    settle ([&] { return inspect (editorWindow()).viewable; });

    const auto over = view.getEditorArea().getCentre().toFloat();
    const juce::MouseWheelDetails down { 0.0f, -2.0f * 50.0f / 256.0f, false, false, false };
    view.mouseWheelMove (testsupport::mouseEventAt (view, over), down);
    settle ([&] { return editor.turns.size() >= 2; });
    ASSERT_EQ (editor.turns.size(), 2u) << "two clicks of the wheel";
    EXPECT_LT (editor.turns[0], 0.0f);

    // Away from the editor the view keeps its wheel
    editor.turns.clear();
    view.mouseWheelMove (testsupport::mouseEventAt (view, { 2.0f, 2.0f }), down);
    settle();
    EXPECT_TRUE (editor.turns.empty());
}

namespace
{
/** The page window's child windows, as xwininfo lists them (the top of the stack first). */
juce::StringArray childWindowsOf (void* handle)
{
    juce::ChildProcess p;

    if (! p.start (juce::StringArray { "xwininfo", "-children", "-id", hexId (handle) }))
        return {};

    juce::StringArray ids;

    for (const auto& line : juce::StringArray::fromLines (p.readAllProcessOutput()))
        if (line.trim().startsWith ("0x"))
            ids.add (line.trim().upToFirstOccurrenceOf (" ", false, false));

    return ids;
}
} // namespace

TEST_F (NativeDocking, AnEmbeddedEditorWindowThatTakesTheFocusComesAboveItsNeighbours)
{
    // Children mode: the plug-in's own window sits at the editor component's place inside the page's window
    getAppSettings().setInt ("pluginHostingMode", 1);
    view.setPluginEditor (std::make_unique<FixedEditor> (300, 200), "Test Synth");
    auto& editor = *view.getPluginEditor();
    ASSERT_FALSE (view.getNativeWindowState().nativeWindowMode);

    const auto place = page.getLocalPoint (&editor, juce::Point<int>());
    FixedEditor embedded (300, 200), neighbour (300, 200);

    for (auto* w : { &embedded, &neighbour })
    {
        w->setWantsKeyboardFocus (true);
        w->addToDesktop (0, topWindow());
        w->setTopLeftPosition (place + juce::Point<int> (w == &neighbour ? 40 : 0, 0));
        w->setVisible (true);
    }

    settle ([&] { return inspect (neighbour.getPeer()->getNativeHandle()).viewable; });
    auto* own = embedded.getPeer()->getNativeHandle();
    EXPECT_EQ (velmora::ui::platform::findNativeChildWindow (editor), own) << "found by its place, not its neighbour";
    EXPECT_FALSE (velmora::ui::platform::hasNativeChildFocus (editor));

    const auto before = childWindowsOf (topWindow());
    ASSERT_LT (before.indexOf (hexId (neighbour.getPeer()->getNativeHandle())), before.indexOf (hexId (own)))
        << "the later window starts on top";

    // The X server hands the focus over in its own time, later on a busy machine: ask again while it has not.
    for (int attempt = 0; attempt < 5 && ! velmora::ui::platform::hasNativeChildFocus (editor); ++attempt)
    {
        embedded.grabKeyboardFocus();
        settle ([&] { return velmora::ui::platform::hasNativeChildFocus (editor); });
    }

    ASSERT_TRUE (velmora::ui::platform::hasNativeChildFocus (editor));

    view.placementTick();
    settle();
    const auto after = childWindowsOf (topWindow());
    EXPECT_LT (after.indexOf (hexId (own)), after.indexOf (hexId (neighbour.getPeer()->getNativeHandle())));

    view.clearPluginEditor();
    getAppSettings().setInt ("pluginHostingMode", 0);
}

TEST_F (NativeDocking, APressInAnEmbeddedEditorOrOnItsCardBringsItsWindowAboveItsNeighbours)
{
    // Children mode: the plug-in's own window sits at the editor component's place inside the page's window
    getAppSettings().setInt ("pluginHostingMode", 1);
    view.setPluginEditor (std::make_unique<FixedEditor> (300, 200), "Test Synth");
    auto& editor = *view.getPluginEditor();
    ASSERT_FALSE (view.getNativeWindowState().nativeWindowMode);
    testsupport::paintComponent (view);

    const auto place = page.getLocalPoint (&editor, juce::Point<int>());
    FixedEditor embedded (300, 200);
    embedded.addToDesktop (0, topWindow());
    embedded.setTopLeftPosition (place);
    embedded.setVisible (true);
    auto* own = embedded.getPeer()->getNativeHandle();
    ASSERT_EQ (velmora::ui::platform::findNativeChildWindow (editor), own);

    const struct
    {
        const char* name;
        std::function<void()> press;
    } presses[] = {
        { "inside the editor",
          [&] { view.mouseDown (testsupport::mouseEventAt (editor, editor.getLocalBounds().getCentre().toFloat())); } },
        { "on the card's frame",
          [&]
          {
              const auto card = view.getCardBounds();
              view.mouseDown (testsupport::mouseEventAt (view, { card.getX() + 2.0f, card.getCentreY() }));
              view.mouseUp (testsupport::mouseEventAt (view, { card.getX() + 2.0f, card.getCentreY() }));
          } },
    };

    for (const auto& p : presses)
    {
        SCOPED_TRACE (p.name);

        // A neighbour that comes later starts above it
        FixedEditor neighbour (300, 200);
        neighbour.addToDesktop (0, topWindow());
        neighbour.setTopLeftPosition (place + juce::Point<int> (40, 0));
        neighbour.setVisible (true);
        settle ([&] { return inspect (neighbour.getPeer()->getNativeHandle()).viewable; });
        const auto other = hexId (neighbour.getPeer()->getNativeHandle());
        const auto before = childWindowsOf (topWindow());
        ASSERT_LT (before.indexOf (other), before.indexOf (hexId (own)));

        p.press();
        settle (
            [&]
            {
                const auto now = childWindowsOf (topWindow());
                return now.indexOf (hexId (own)) < now.indexOf (other);
            });
        const auto after = childWindowsOf (topWindow());
        EXPECT_LT (after.indexOf (hexId (own)), after.indexOf (other));
    }

    view.clearPluginEditor();
    getAppSettings().setInt ("pluginHostingMode", 0);
}
