// The windows' Escape and Return answer only the plain key: with Shift, Ctrl or Alt the key passes on.

#include "ui/widgets/DialogKeys.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

TEST (DialogKeys, OnlyThePlainKeyCounts)
{
    using K = juce::KeyPress;
    using M = juce::ModifierKeys;

    const struct
    {
        K key;
        int asked;
        bool plain;
    } cases[] = {
        { K (K::escapeKey), K::escapeKey, true },
        { K (K::returnKey), K::returnKey, true },
        { K (K::escapeKey), K::returnKey, false },
        { K (K::escapeKey, M::shiftModifier, 0), K::escapeKey, false },
        { K (K::escapeKey, M::ctrlModifier, 0), K::escapeKey, false },
        { K (K::returnKey, M::altModifier, 0), K::returnKey, false },
        { K (K::returnKey, M::commandModifier, 0), K::returnKey, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isPlainKey (c.key, c.asked), c.plain) << c.key.getTextDescription();
}
