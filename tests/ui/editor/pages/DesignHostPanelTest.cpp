/*
 * Checks the floating panel that shows a modal belonging to another canvas, using a scripted modal
 * in place of the real one. The panel takes its size from the modal's area on a timer tick and its
 * origin when it paints, then adds that origin to mouse positions before passing them to the
 * canvas. The scripted modal records what arrives there, so the tests can compare positions in the
 * panel with positions in the canvas. Ticks and paints are triggered by hand, and the mouse tests
 * must paint first to have an origin.
 */
#include "ui/editor/header/HeaderTestSupport.h"

#include "ui/editor/pages/DesignHostPanel.h"

using namespace velmora::ui;

namespace
{
/** A Design modal at a place of a canvas, that records what reaches the canvas. */
struct ScriptedModal final : DesignHostPanel::ModalSource
{
    struct Canvas final : juce::Component
    {
        ScriptedModal* modal = nullptr;
        void mouseDown (const juce::MouseEvent& e) override { modal->pressed (e); }
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&) override
        {
            modal->wheeled.push_back (e.position);
        }
    };

    // Connects the canvas to its owner before an event can arrive, since the handlers use the
    // pointer without checking it.
    ScriptedModal() { canvas.modal = this; }

    bool isDesignModalOpen() override { return open; }
    void openDesignModal() override { open = true; }
    juce::Rectangle<float> getDesignModalArea() override { return area; }
    juce::Rectangle<float> getDesignTitleControlArea() override { return titleControl; }
    // Filling exactly the modal's area lets the paint test tell from the corner pixels whether the
    // drawing was shifted into the panel.
    void drawDesignModal (juce::Graphics& g) override
    {
        g.setColour (juce::Colours::red);
        g.fillRect (area);
    }
    void setDesignHost (juce::Component* h) override { host = h; }
    juce::Component* getDesignHost() override { return host; }
    void setDesignHostOrigin (juce::Point<int> o) override { origin = o; }
    void setEventFromDesignHost (bool f) override { fromHost = f; }
    juce::Component& getDesignCanvas() override { return canvas; }

    void pressed (const juce::MouseEvent& e)
    {
        presses.push_back (e.position);
        // The flag is stored at the moment of the press because the panel raises it just for the
        // forwarded event; reading it afterwards would give false.
        pressesFromHost.push_back (fromHost);
        pressComponents.push_back (e.eventComponent);
    }

    bool open = false, fromHost = false;
    // In canvas coordinates: the top-left (100, 50) is the shift expected between panel and
    // canvas, and 300 by 200 is the size the panel takes on.
    juce::Rectangle<float> area { 100.0f, 50.0f, 300.0f, 200.0f };
    juce::Rectangle<float> titleControl { 360.0f, 55.0f, 30.0f, 30.0f };
    juce::Component* host = nullptr;
    juce::Point<int> origin;
    Canvas canvas;
    std::vector<juce::Point<float>> presses, wheeled;
    std::vector<bool> pressesFromHost;
    std::vector<juce::Component*> pressComponents;
};

struct DesignPanel : ::testing::Test
{
    // The order of these members matters: the panel refers to the modal and is a child of the
    // window, so it is declared after both and destroyed before them.
    ScriptedModal modal;
    juce::Component window;
    DesignHostPanel panel { modal };
    int closes = 0;

    void SetUp() override
    {
        window.setSize (1400, 850);
        // Added without being made visible, so that it is show() that has to bring the panel up.
        window.addChildComponent (panel);
        panel.onClose = [this] { ++closes; };
        panel.prepareModal();
        panel.show (window.getLocalBounds());
    }
};
} // namespace

TEST_F (DesignPanel, TheFirstOpeningCentresASquareThatThenTakesTheModalsSize)
{
    EXPECT_TRUE (modal.open);
    EXPECT_EQ (modal.host, &panel);
    EXPECT_TRUE (panel.isVisible());
    // A 560 square centred in 1400 by 850: (1400 - 560) / 2 = 420 and (850 - 560) / 2 = 145.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (420, 145, 560, 560));

    panel.runTimerTick();
    // The tick changes the size and keeps the top-left corner, so the panel is no longer centred.
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (420, 145, 300, 200));

    // The modal paints into the panel with its top-left at the panel's
    const auto image = headertest::paintInto (panel);
    EXPECT_EQ (panel.getModalOrigin(), juce::Point<int> (100, 50));
    EXPECT_EQ (modal.origin, juce::Point<int> (100, 50));
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (299, 199), juce::Colours::red);

    // A second opening keeps the place the panel has
    panel.setTopLeftPosition (200, 100);
    panel.show (window.getLocalBounds());
    EXPECT_EQ (panel.getPosition(), juce::Point<int> (200, 100));
}

TEST_F (DesignPanel, ThePressOnTheTitleStripDragsAndElsewhereReachesTheRollShifted)
{
    headertest::paintInto (panel); // takes the modal's origin

    const struct
    {
        juce::Point<float> at;
        bool drags;
    } rows[] = {
        { { 10.0f, 10.0f }, true }, // the title strip
        { { 265.0f, 15.0f }, false }, // the title strip's control (365, 65 in the roll)
        { { 150.0f, 120.0f }, false }, // the body
    };

    for (const auto& r : rows)
    {
        const auto before = modal.presses.size();
        panel.mouseDown (headertest::mouseAt (panel, r.at));
        EXPECT_EQ (panel.isDragging(), r.drags) << r.at.toString();

        if (r.drags)
        {
            EXPECT_EQ (modal.presses.size(), before);
            panel.mouseUp (headertest::mouseAt (panel, r.at));
            EXPECT_FALSE (panel.isDragging());
            EXPECT_EQ (modal.presses.size(), before); // the release ends the drag only
        }
        else
        {
            ASSERT_EQ (modal.presses.size(), before + 1);
            EXPECT_EQ (modal.presses.back(), r.at + juce::Point<float> (100.0f, 50.0f));
            EXPECT_TRUE (modal.pressesFromHost.back());
            EXPECT_EQ (modal.pressComponents.back(), &modal.canvas);
            // The flag has to be lowered again once the press is delivered, or later events on the
            // canvas itself would pass for the panel's.
            EXPECT_FALSE (modal.fromHost);
        }
    }

    panel.mouseWheelMove (headertest::mouseAt (panel, { 5.0f, 60.0f }), headertest::wheel (1.0f));
    ASSERT_EQ (modal.wheeled.size(), 1u);
    EXPECT_EQ (modal.wheeled[0], juce::Point<float> (105.0f, 110.0f));
}

TEST_F (DesignPanel, ThePanelStaysReachableInsideItsParent)
{
    // Sets the size directly, as no tick has replaced the opening square yet. The limits follow
    // from it and the 1400 by 850 parent: 1400 - 80 = 1320 at the right, 80 - 300 = -220 at the
    // left and 850 - 60 = 790 at the bottom.
    panel.setSize (300, 200);
    const struct
    {
        juce::Point<int> placed, kept;
    } rows[] = {
        { { 1390, 100 }, { 1320, 100 } }, // 80 px stay visible at the right
        { { -500, 100 }, { -220, 100 } }, // and at the left
        { { 100, -30 }, { 100, 0 } }, // the top never leaves the parent
        { { 100, 840 }, { 100, 790 } }, // nor the bottom's last 60 px
        { { 300, 300 }, { 300, 300 } },
    };

    for (const auto& r : rows)
    {
        panel.setTopLeftPosition (r.placed);
        panel.keepInsideParent();
        EXPECT_EQ (panel.getPosition(), r.kept) << r.placed.toString();
    }
}

TEST_F (DesignPanel, ClosingTheModalHidesThePanelOnTheNextTick)
{
    panel.runTimerTick();
    EXPECT_EQ (closes, 0);

    // The modal closes without telling the panel, which finds out on its next tick. It then hides,
    // reports the close once and gives up its place as host.
    modal.open = false;
    panel.runTimerTick();
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (modal.host, nullptr);
}
