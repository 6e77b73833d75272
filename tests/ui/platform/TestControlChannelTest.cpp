// The test control channel: which socket paths it refuses, what it answers to lines it cannot read, and a press and
// a typed text on a small window reaching its button's onClick and its text editor through the window's peer.

#include "ui/platform/TestControlChannel.h"

#include <gtest/gtest.h>

#include <future>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using velmora::ui::platform::TestControlChannel;

namespace
{
void pumpChannel (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

/** A private folder of its own, removed at the end. */
struct PrivateSocketFolder
{
    PrivateSocketFolder()
    {
        char name[] = "/tmp/velmora-control-XXXXXX";
        folder = juce::File (juce::String (::mkdtemp (name)));
    }

    ~PrivateSocketFolder() { folder.deleteRecursively(); }

    juce::File folder;
};

/** A client connection to a socket path that writes lines and reads answer lines. */
struct ChannelClient
{
    explicit ChannelClient (const juce::String& path)
    {
        fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy (address.sun_path, path.toRawUTF8(), sizeof (address.sun_path) - 1);
        connected = ::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
    }

    ~ChannelClient() { ::close (fd); }

    /** Sends the raw text and waits (pumping the message loop) for one answer line, parsed. */
    juce::var ask (const std::string& raw)
    {
        auto answer = std::async (std::launch::async,
                                  [this, raw]
                                  {
                                      size_t sent = 0;

                                      while (sent < raw.size())
                                      {
                                          const auto n = ::send (fd, raw.data() + sent, raw.size() - sent, 0);

                                          if (n <= 0)
                                              return std::string();

                                          sent += (size_t) n;
                                      }

                                      return readLine();
                                  });

        for (int waited = 0;
             answer.wait_for (std::chrono::milliseconds (0)) != std::future_status::ready && waited < 15000;
             waited += 10)
            pumpChannel (10);

        if (answer.wait_for (std::chrono::milliseconds (0)) != std::future_status::ready)
            return {};

        const auto line = answer.get();
        return juce::JSON::parse (juce::String (line));
    }

    juce::var request (const juce::String& json) { return ask (json.toStdString() + "\n"); }

    std::string readLine()
    {
        while (true)
        {
            if (const auto end = buffer.find ('\n'); end != std::string::npos)
            {
                auto line = buffer.substr (0, end);
                buffer.erase (0, end + 1);
                return line;
            }

            char chunk[4096];
            const auto n = ::read (fd, chunk, sizeof (chunk));

            if (n <= 0)
                return {};

            buffer.append (chunk, (size_t) n);
        }
    }

    int fd = -1;
    bool connected = false;
    std::string buffer;
};

/** A pad that counts the wheel's notches and the pointer's moves over it. */
struct WheelPad final : juce::Component
{
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        notches += wheel.deltaY > 0.0f ? 1 : -1;
        shiftHeld = e.mods.isShiftDown();
    }

    void mouseMove (const juce::MouseEvent&) override { ++moves; }
    void mouseDown (const juce::MouseEvent& e) override { downAt = e.position; }
    void mouseDrag (const juce::MouseEvent& e) override
    {
        ++drags;
        dragShift = e.mods.isShiftDown() && e.mods.isMiddleButtonDown();
    }
    void mouseUp (const juce::MouseEvent& e) override { upAt = e.position; }

    juce::Point<float> downAt { -1.0f, -1.0f }, upAt { -1.0f, -1.0f };
    int notches = 0, moves = 0, drags = 0;
    bool shiftHeld = false, dragShift = false;
};

/** A window with a button that counts its clicks, a text editor, a wheel pad and a hidden button. */
struct ControlledWindow final : juce::Component
{
    ControlledWindow()
    {
        pad.setComponentID ("dialog.pad");
        addAndMakeVisible (pad);
        pad.setBounds (200, 20, 80, 40);
        ok.setComponentID ("dialog.ok");
        ok.onClick = [this] { ++clicks; };
        name.setComponentID ("dialog.name");
        hidden.setComponentID ("dialog.hidden");
        addAndMakeVisible (ok);
        addAndMakeVisible (name);
        addChildComponent (hidden);
        setSize (300, 200);
        ok.setBounds (20, 20, 100, 30);
        name.setBounds (20, 70, 200, 30);
        hidden.setBounds (20, 120, 100, 30);
        setOpaque (true);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }

    ~ControlledWindow() override { removeFromDesktop(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

    juce::TextButton ok { "OK" }, hidden { "Hidden" };
    juce::TextEditor name;
    WheelPad pad;
    int clicks = 0;
};

class TestControlChannelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        socketPath = folder.folder.getChildFile ("control.sock").getFullPathName();
        hooks.state = [] { return juce::String ("<STATE a=\"1\"/>"); };
        hooks.report = [] { return juce::String ("== report ==\nstatus_line ready"); };
    }

    PrivateSocketFolder folder;
    juce::String socketPath;
    velmora::ui::platform::TestControlRequests::Hooks hooks;
};
} // namespace

TEST_F (TestControlChannelTest, NothingOpensWithoutTheEnvironmentVariable)
{
    ::unsetenv (TestControlChannel::environmentVariable);
    EXPECT_EQ (TestControlChannel::openFromEnvironment (hooks), nullptr);
}

TEST_F (TestControlChannelTest, RefusesAFolderOthersCanWriteTo)
{
    ::chmod (folder.folder.getFullPathName().toRawUTF8(), 0777);
    juce::String error;
    EXPECT_EQ (TestControlChannel::open (socketPath, hooks, error), nullptr);
    EXPECT_TRUE (error.contains ("writable by other users")) << error;
    EXPECT_FALSE (juce::File (socketPath).exists());

    ::chmod (folder.folder.getFullPathName().toRawUTF8(), 0720);
    EXPECT_EQ (TestControlChannel::open (socketPath, hooks, error), nullptr);
    EXPECT_TRUE (error.contains ("writable by other users")) << error;
}

TEST_F (TestControlChannelTest, RefusesAMissingFolderAPathThatIsNotASocketAndARelativePath)
{
    juce::String error;
    EXPECT_EQ (
        TestControlChannel::open (folder.folder.getChildFile ("none/control.sock").getFullPathName(), hooks, error),
        nullptr);
    EXPECT_TRUE (error.contains ("does not exist")) << error;

    ASSERT_TRUE (juce::File (socketPath).replaceWithText ("a file of the user's"));
    EXPECT_EQ (TestControlChannel::open (socketPath, hooks, error), nullptr);
    EXPECT_TRUE (error.contains ("is not a socket")) << error;
    EXPECT_EQ (juce::File (socketPath).loadFileAsString(), "a file of the user's");

    EXPECT_EQ (TestControlChannel::open ("control.sock", hooks, error), nullptr);
    EXPECT_TRUE (error.contains ("not absolute")) << error;
}

TEST_F (TestControlChannelTest, MakesAPrivateSocketAndRemovesItAtTheEnd)
{
    juce::String error;
    {
        auto channel = TestControlChannel::open (socketPath, hooks, error);
        ASSERT_NE (channel, nullptr) << error;
        struct stat info
        {
        };
        ASSERT_EQ (::lstat (socketPath.toRawUTF8(), &info), 0);
        EXPECT_TRUE (S_ISSOCK (info.st_mode));
        EXPECT_EQ (info.st_mode & 0777, 0600u);
        EXPECT_EQ (info.st_uid, ::getuid());
    }
    EXPECT_FALSE (juce::File (socketPath).exists());
}

TEST_F (TestControlChannelTest, MalformedAndOverlongLinesAnswerErrorsAndTheChannelGoesOn)
{
    juce::String error;
    auto channel = TestControlChannel::open (socketPath, hooks, error);
    ASSERT_NE (channel, nullptr) << error;
    ChannelClient client (socketPath);
    ASSERT_TRUE (client.connected);

    for (const auto* bad : { "{\"op\": \"find\", \"id\": ", "not json", "[1, 2]", "{\"op\": \"fly\"}", "{}",
                             "{\"op\": \"key\", \"key\": \"hyper+q\"}", "{\"op\": \"press\"}",
                             "[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]" })
    {
        const auto answer = client.request (bad);
        EXPECT_FALSE ((bool) answer["ok"]) << bad;
        EXPECT_TRUE (answer["error"].toString().isNotEmpty()) << bad;
    }

    const auto overlong = client.ask ("{\"op\": \"find\", \"id\": \"" + std::string (200000, 'x') + "\"}\n");
    EXPECT_FALSE ((bool) overlong["ok"]);
    EXPECT_TRUE (overlong["error"].toString().contains ("longer than")) << overlong["error"].toString();

    // The rest of the long line is dropped, and the next line is answered as usual
    const auto after = client.request ("{\"op\": \"find\", \"id\": \"nothing.here\"}");
    EXPECT_TRUE ((bool) after["ok"]);
    EXPECT_FALSE ((bool) after["found"]);

    const auto state = client.request ("{\"op\": \"state\"}");
    EXPECT_EQ (state["text"].toString(), "<STATE a=\"1\"/>");
    EXPECT_EQ (client.request ("{\"op\": \"report\"}")["text"].toString(), "== report ==\nstatus_line ready");
}

TEST_F (TestControlChannelTest, FindsPressesAndTypesThroughTheWindowsPeer)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";

    ControlledWindow window;
    pumpChannel (200);

    juce::String error;
    auto channel = TestControlChannel::open (socketPath, hooks, error);
    ASSERT_NE (channel, nullptr) << error;
    ChannelClient client (socketPath);
    ASSERT_TRUE (client.connected);

    const auto found = client.request ("{\"op\": \"find\", \"id\": \"dialog.ok\"}");
    ASSERT_TRUE ((bool) found["found"]);
    EXPECT_TRUE ((bool) found["showing"]);
    EXPECT_TRUE ((bool) found["enabled"]);
    EXPECT_EQ (found["text"].toString(), "OK");
    const auto screen = window.ok.getScreenBounds();
    ASSERT_EQ (found["bounds"].size(), 4);
    EXPECT_EQ ((int) found["bounds"][0], screen.getX());
    EXPECT_EQ ((int) found["bounds"][2], 100);
    EXPECT_EQ ((int) found["in_window"][0], 20);

    // By its text when it has no id; a hidden one is found but does not show
    EXPECT_EQ (client.request ("{\"op\": \"find\", \"text\": \"OK\"}")["id"].toString(), "dialog.ok");
    const auto hidden = client.request ("{\"op\": \"find\", \"id\": \"dialog.hidden\"}");
    EXPECT_TRUE ((bool) hidden["found"]);
    EXPECT_FALSE ((bool) hidden["showing"]);

    const auto pressed = client.request ("{\"op\": \"press\", \"id\": \"dialog.ok\"}");
    EXPECT_TRUE ((bool) pressed["pressed"]);
    EXPECT_EQ (pressed["hit"].toString(), "dialog.ok");
    EXPECT_EQ (window.clicks, 1);

    // A press outside the button (its own coordinates) and one held down reach it as a user's would
    client.request ("{\"op\": \"press\", \"id\": \"dialog.ok\", \"x\": 150, \"y\": 15}");
    EXPECT_EQ (window.clicks, 1);
    client.request ("{\"op\": \"press\", \"id\": \"dialog.ok\", \"hold_ms\": 150}");
    EXPECT_EQ (window.clicks, 2);

    // A hidden button takes no press, and a missing one answers found:false
    EXPECT_FALSE ((bool) client.request ("{\"op\": \"press\", \"id\": \"dialog.hidden\"}")["pressed"]);
    const auto missing = client.request ("{\"op\": \"press\", \"id\": \"dialog.none\"}");
    EXPECT_TRUE ((bool) missing["ok"]);
    EXPECT_FALSE ((bool) missing["found"]);

    // The wheel turns over the pad with shift held; a hover moves the pointer onto it and presses nothing
    const auto wheeled =
        client.request ("{\"op\": \"wheel\", \"id\": \"dialog.pad\", \"steps\": -3, \"modifiers\": \"shift\"}");
    EXPECT_TRUE ((bool) wheeled["wheeled"]);
    EXPECT_EQ (window.pad.notches, -3);
    EXPECT_TRUE (window.pad.shiftHeld);
    const auto movesBefore = window.pad.moves;
    EXPECT_TRUE (
        (bool) client.request ("{\"op\": \"hover\", \"id\": \"dialog.pad\", \"x\": 10, \"y\": 10}")["hovered"]);
    EXPECT_GT (window.pad.moves, movesBefore);
    EXPECT_EQ (window.clicks, 2);

    // A press at a rectangle the pad keeps in its state lands in its middle, as the pad has it when the press is made;
    // a rectangle it does not keep is an error
    auto* spot = new juce::DynamicObject();
    spot->setProperty ("spot", juce::Array<juce::var> { 30, 10, 20, 10 });
    window.pad.getProperties().set ("state", juce::var (spot));
    EXPECT_TRUE ((bool) client.request ("{\"op\": \"press\", \"id\": \"dialog.pad\", \"at\": \"spot\"}")["pressed"]);
    EXPECT_EQ (window.pad.downAt, juce::Point<float> (40.0f, 15.0f));
    EXPECT_FALSE ((bool) client.request ("{\"op\": \"press\", \"id\": \"dialog.pad\", \"at\": \"elsewhere\"}")["ok"]);
    EXPECT_EQ (window.clicks, 2);

    // A drag goes down at the press, moves in its steps with the button and the modifiers held, and comes up at its end
    EXPECT_TRUE ((bool) client.request (
        "{\"op\": \"press\", \"id\": \"dialog.pad\", \"x\": 10, \"y\": 10, \"to_x\": 60, "
        "\"to_y\": 30, \"steps\": 5, \"button\": \"middle\", \"modifiers\": \"shift\"}")["pressed"]);
    EXPECT_EQ (window.pad.downAt, juce::Point<float> (10.0f, 10.0f));
    EXPECT_EQ (window.pad.drags, 5);
    EXPECT_TRUE (window.pad.dragShift);
    EXPECT_EQ (window.pad.upAt, juce::Point<float> (60.0f, 30.0f));
    EXPECT_EQ (window.clicks, 2);

    // A press left down is answered with its button down; "release" brings it up where it went down, once
    EXPECT_TRUE ((bool) client.request (
        "{\"op\": \"press\", \"id\": \"dialog.pad\", \"x\": 20, \"y\": 12, \"button\": \"right\", "
        "\"release\": false}")["pressed"]);
    EXPECT_EQ (window.pad.downAt, juce::Point<float> (20.0f, 12.0f));
    EXPECT_EQ (window.pad.upAt, juce::Point<float> (60.0f, 30.0f));
    EXPECT_TRUE (juce::ModifierKeys::currentModifiers.isRightButtonDown());
    EXPECT_TRUE ((bool) client.request ("{\"op\": \"release\"}")["released"]);
    EXPECT_EQ (window.pad.upAt, juce::Point<float> (20.0f, 12.0f));
    EXPECT_FALSE (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown());
    EXPECT_FALSE ((bool) client.request ("{\"op\": \"release\"}")["released"]);

    const auto typed = client.request ("{\"op\": \"type\", \"id\": \"dialog.name\", \"text\": \"Hello\"}");
    EXPECT_EQ ((int) typed["typed"], 5);
    EXPECT_EQ (window.name.getText(), "Hello");
    EXPECT_TRUE ((bool) client.request ("{\"op\": \"key\", \"key\": \"BackSpace\"}")["ok"]);
    EXPECT_EQ (window.name.getText(), "Hell");
    client.request ("{\"op\": \"key\", \"key\": \"ctrl+a\"}");
    EXPECT_EQ ((int) client.request ("{\"op\": \"type\", \"text\": \"Bye\"}")["typed"], 3);
    EXPECT_EQ (client.request ("{\"op\": \"find\", \"id\": \"dialog.name\"}")["text"].toString(), "Bye");

    const auto listed = client.request ("{\"op\": \"list\"}");
    juce::StringArray ids;

    for (const auto& entry : *listed["components"].getArray())
        ids.add (entry["id"].toString());

    EXPECT_TRUE (ids.contains ("dialog.ok"));
    EXPECT_TRUE (ids.contains ("dialog.name"));
    EXPECT_FALSE (ids.contains ("dialog.hidden"));

    // A modal component in front takes the click
    {
        juce::Component blocker;
        blocker.setBounds (0, 0, 10, 10);
        blocker.addToDesktop (0);
        blocker.setVisible (true);
        blocker.enterModalState (false);
        client.request ("{\"op\": \"press\", \"id\": \"dialog.ok\"}");
        EXPECT_EQ (window.clicks, 2);
        blocker.exitModalState (0);
    }
}

TEST_F (TestControlChannelTest, APressLeftDownMovesWithItsButtonHeldAndComesUpWhereThePointerIs)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";

    ControlledWindow window;
    pumpChannel (200);

    juce::String error;
    auto channel = TestControlChannel::open (socketPath, hooks, error);
    ASSERT_NE (channel, nullptr) << error;
    ChannelClient client (socketPath);
    ASSERT_TRUE (client.connected);

    const auto moveTo = [&client] (int x, int y, const juce::String& rest = {})
    {
        return (bool) client.request ("{\"op\": \"move_held\", \"id\": \"dialog.pad\", \"x\": " + juce::String (x)
                                      + ", \"y\": " + juce::String (y) + rest + "}")["moved"];
    };

    // Without a button held nothing moves with it
    EXPECT_FALSE (moveTo (30, 20));
    EXPECT_EQ (window.pad.drags, 0);

    // The press stays down once answered; each move is a drag with the button held, the last one lets it go there
    EXPECT_TRUE ((bool) client.request (
        "{\"op\": \"press\", \"id\": \"dialog.pad\", \"x\": 10, \"y\": 10, \"release\": false}")["pressed"]);
    EXPECT_EQ (window.pad.downAt, juce::Point<float> (10.0f, 10.0f));
    EXPECT_EQ (window.pad.upAt, juce::Point<float> (-1.0f, -1.0f));
    EXPECT_TRUE (moveTo (30, 20));
    EXPECT_EQ (window.pad.drags, 1);
    EXPECT_TRUE (moveTo (45, 25, ", \"modifiers\": \"shift\""));
    EXPECT_EQ (window.pad.drags, 2);
    EXPECT_EQ (window.pad.upAt, juce::Point<float> (-1.0f, -1.0f));
    EXPECT_TRUE (moveTo (60, 30, ", \"up\": true"));
    EXPECT_EQ (window.pad.upAt, juce::Point<float> (60.0f, 30.0f));

    // Once it is up nothing is held
    EXPECT_FALSE (moveTo (20, 20));
    EXPECT_EQ (window.clicks, 0);
    client.request ("{\"op\": \"release\"}");
}

TEST_F (TestControlChannelTest, FindsABoxByItsLabelAndTellsWhetherAWindowIsActive)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display";

    ControlledWindow window;
    juce::Label nameLabel ({}, "Name:");
    window.addAndMakeVisible (nameLabel);
    nameLabel.attachToComponent (&window.name, false);

    juce::DocumentWindow document ("Settings Window", juce::Colours::black, 0);
    document.setBounds (400, 100, 200, 120);
    document.setVisible (true);
    pumpChannel (200);

    juce::String error;
    auto channel = TestControlChannel::open (socketPath, hooks, error);
    ASSERT_NE (channel, nullptr) << error;
    ChannelClient client (socketPath);
    ASSERT_TRUE (client.connected);

    // A label names the box it is attached to; a label nobody shows names nothing
    const struct
    {
        const char* request;
        bool found;
        const char* id;
    } finds[] = {
        { "{\"op\": \"find\", \"label\": \"Name:\"}", true, "dialog.name" },
        { "{\"op\": \"find\", \"label\": \"Name\"}", false, "" },
        { "{\"op\": \"find\", \"label\": \"Name:\", \"within\": \"dialog.pad\"}", false, "" },
    };

    for (const auto& find : finds)
    {
        const auto answer = client.request (find.request);
        EXPECT_TRUE ((bool) answer["ok"]) << find.request;
        EXPECT_EQ ((bool) answer["found"], find.found) << find.request;
        EXPECT_EQ (answer["id"].toString(), find.id) << find.request;
    }

    // A press named by the label goes to its box, which then types what it is given
    const auto pressed = client.request ("{\"op\": \"press\", \"label\": \"Name:\"}");
    EXPECT_TRUE ((bool) pressed["pressed"]);
    EXPECT_EQ (pressed["hit"].toString(), "dialog.name");

    // A window tells whether it is the active one, as the window system has it; a plain component tells nothing
    const auto documentAnswer = client.request ("{\"op\": \"find\", \"text\": \"Settings Window\"}");
    ASSERT_TRUE ((bool) documentAnswer["found"]);
    ASSERT_TRUE (documentAnswer.hasProperty ("active"));
    EXPECT_EQ ((bool) documentAnswer["active"], document.isActiveWindow());
    EXPECT_FALSE (client.request ("{\"op\": \"find\", \"id\": \"dialog.ok\"}").hasProperty ("active"));
}
