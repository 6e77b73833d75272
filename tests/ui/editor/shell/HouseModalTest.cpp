/*
 * Checks a modal that centres a card around content it is given and reports dismissal through a
 * callback. The shared fixture builds a 1000 by 700 modal around a 360 by 62 body that counts its
 * own presses, while the fixture counts dismissals. The tests call the mouse, key and paint
 * handlers directly and then read the two counters, the bounds or the painted pixels.
 */
#include "ui/editor/header/HeaderTestSupport.h"

#include "ui/editor/shell/HouseModal.h"

using namespace velmora::ui;

using namespace headertest;

namespace
{
struct Body : juce::Component
{
    int presses = 0;
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
};

struct Shown
{
    // Declared before the modal because members initialise in this order: the modal's initialiser
    // wraps this pointer in the unique_ptr that takes ownership, so nothing here deletes it.
    Body* body = new Body();
    HouseModal modal { "Exporting Audio", std::unique_ptr<juce::Component> (body), "Cancel" };
    int dismissals = 0;

    Shown()
    {
        body->setSize (360, 62);
        modal.setBounds (0, 0, 1000, 700);
        modal.onDismiss = [this] { ++dismissals; };
    }

    void press (juce::Point<float> p) { modal.mouseDown (mouseAt (modal, p)); }
};
} // namespace

TEST (HouseModal, TheCardCentresItsContentWithTheBandsAround)
{
    Shown s;
    const auto card = s.modal.getCardBounds();
    // Centred: (1000 - 396) / 2 = 302 and (700 - 158) / 2 = 271. The card adds 18 on each side of
    // the content, 44 above it and 52 below.
    EXPECT_EQ (card, juce::Rectangle<float> (302.0f, 271.0f, 396.0f, 158.0f));
    EXPECT_EQ (s.body->getBounds(), juce::Rectangle<int> (320, 315, 360, 62));
    EXPECT_EQ (s.modal.getDismissBounds(), juce::Rectangle<float> (600.0f, 385.0f, 80.0f, 30.0f));
}

TEST (HouseModal, TheLabelEscapeAndAnOutsidePressDismissOnceAndContentPressesNever)
{
    Shown s;
    s.press ({ 500.0f, 340.0f }); // on the content's component itself: not the card's press
    s.modal.getContent()->mouseDown (mouseAt (*s.modal.getContent(), { 10.0f, 10.0f }));
    s.press ({ 310.0f, 280.0f }); // the title band
    EXPECT_EQ (s.dismissals, 0);
    EXPECT_EQ (s.body->presses, 1);

    s.press ({ 640.0f, 400.0f });
    EXPECT_EQ (s.dismissals, 1);
    // The same modal gets three more dismissing inputs, and the count has to stay at 1.
    s.press ({ 640.0f, 400.0f });
    EXPECT_TRUE (s.modal.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    s.press ({ 5.0f, 5.0f });
    EXPECT_EQ (s.dismissals, 1);
}

TEST (HouseModal, WithoutOutsideDismissOnlyTheLabelAndEscapeDismiss)
{
    for (const bool escape : { false, true })
    {
        // A fresh modal for each pass, since one modal reports only a single dismissal.
        Shown s;
        s.modal.dismissOnOutsideClick = false;
        s.press ({ 5.0f, 5.0f });
        EXPECT_EQ (s.dismissals, 0);

        if (escape)
        {
            EXPECT_FALSE (
                s.modal.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0))
                == false);
            EXPECT_EQ (s.dismissals, 0); // Shift+Escape is consumed but does not dismiss
            s.modal.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        }
        else
            s.press ({ 640.0f, 400.0f });

        EXPECT_EQ (s.dismissals, 1);
    }
}

TEST (HouseModal, EveryKeyIsConsumed)
{
    Shown s;
    EXPECT_TRUE (s.modal.keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (s.modal.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (s.dismissals, 0);
}

TEST (HouseModal, ItDimsTheWindowAndHighlightsTheHoveredLabel)
{
    Shown s;
    const auto plain = paintInto (s.modal);
    const auto dim = plain.getPixelAt (5, 5);
    // 0xb8 is 184 of 255, about 72 percent opaque, read well outside the card.
    EXPECT_EQ (dim.getAlpha(), 0xb8);
    EXPECT_LT (dim.getBrightness(), 0.1f);

    s.modal.mouseMove (mouseAt (s.modal, { 640.0f, 400.0f }));
    const auto hovered = paintInto (s.modal);
    int brighter = 0;

    // Covers the 80 by 30 label area pixel by pixel against the image painted before the hover.
    for (int y = 385; y < 415; ++y)
        for (int x = 600; x < 680; ++x)
            brighter +=
                hovered.getPixelAt (x, y).getBrightness() > plain.getPixelAt (x, y).getBrightness() + 0.2f ? 1 : 0;

    EXPECT_GT (brighter, 20);
}
