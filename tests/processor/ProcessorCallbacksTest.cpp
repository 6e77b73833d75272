#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

TEST (ProcessorCallbacks, TheStateParameterShowsAndReadsItsNamedState)
{
    const struct
    {
        float value;
        const char* text;
    } shown[] = {
        { 0.0f, "Off" },  { 0.0624f, "Off" }, { 0.0625f, "1" }, { 0.125f, "1" },
        { 0.3125f, "3" }, { 0.99f, "8" },     { 1.0f, "8" },    { -0.5f, "Off" },
    };

    for (const auto& c : shown)
        EXPECT_EQ (VelmoraAudioProcessor::stateValueToText (c.value), c.text) << c.value;

    const struct
    {
        const char* text;
        float value;
    } read[] = {
        { "  OFF ", 0.0f }, { "3", 0.375f }, { "12", 1.0f }, { "-4", 0.0f }, { "none", 0.0f }, { "5 of 8", 0.625f },
    };

    for (const auto& c : read)
        EXPECT_FLOAT_EQ (VelmoraAudioProcessor::stateTextToValue (c.text), c.value) << c.text;
}
