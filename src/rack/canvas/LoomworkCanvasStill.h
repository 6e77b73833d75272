#pragma once

#include "LoomworkCanvas.h"
#include "RackStyle.h"

/** The canvas's still picture (background, wires, cards) kept in an image between paints, with what it was
    painted from; areas of it are painted again where cards changed, all of it when anything else did.
*/
struct LoomworkCanvas::StillPicture
{
    /** Everything besides the cards' contents that the still picture shows. */
    struct Key
    {
        int width = 0, height = 0;
        float scale = 0.0f, zoom = 0.0f;
        juce::Point<float> pan;
        int hoveredLink = -1, hoveredSocketPort = -1;
        juce::String hoveredSocketCard;
        bool hoveredSocketOutput = false, flowOn = false, flatFill = false;
        int backgroundStyle = 0;
        float brightness = 0.0f;
        std::set<juce::String> selected;
        std::vector<juce::Rectangle<float>> cardBounds;
        RackStyle style;
        juce::uint32 generation = 0;

        bool operator== (const Key&) const;
        bool operator!= (const Key& other) const { return ! operator== (other); }
    };

    bool enabled = true;
    juce::Image image;
    Key key;
    juce::uint32 generation = 1; ///< moves on whenever the cards were replaced
    juce::RectangleList<int> dirty;
};
