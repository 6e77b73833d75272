#include "processor/hosting/HostedMidiProfile.h"

#include <gtest/gtest.h>

using namespace velmora::processor;

TEST (HostedMidiProfile, WhatTheNoteAndTheFormatSayDecidesWhetherAnInstrumentGetsMpe)
{
    const auto zyn = midiProfileFor (
        "LV2", "No MPE -- hears MIDI channel 1 only, pitch bend range 2 semitones. Velmora plays it on channel 1",
        nullptr);
    EXPECT_FALSE (zyn.takesMpe);
    EXPECT_EQ (zyn.channel, 1);
    EXPECT_DOUBLE_EQ (zyn.bendRange, 2.0);

    // An LV2 instrument the notes know nothing of gets one channel at MIDI's usual range; a VST3 one keeps MPE.
    const auto unknown = juce::String ("X may or may not be MPE compatible.\nPlease refer to X's documentation.");
    EXPECT_FALSE (midiProfileFor ("LV2", unknown, nullptr).takesMpe);
    EXPECT_DOUBLE_EQ (midiProfileFor ("LV2", unknown, nullptr).bendRange, 2.0);
    EXPECT_TRUE (midiProfileFor ("VST3", unknown, nullptr).takesMpe);

    // A note that says it works keeps MPE in either format; one that says basic MIDI gets one channel.
    EXPECT_TRUE (midiProfileFor ("LV2", "MPE ready out of the box", nullptr).takesMpe);
    EXPECT_FALSE (midiProfileFor ("VST3", "No MPE support -- basic MIDI only", nullptr).takesMpe);
}

TEST (HostedMidiProfile, TheBendRangeANoteNamesIsRead)
{
    EXPECT_DOUBLE_EQ (bendRangeInNote ("pitch bend range 2 semitones"), 2.0);
    EXPECT_DOUBLE_EQ (bendRangeInNote ("Settings > MPE: On, MPE Bend Range: 48"), 48.0);
    EXPECT_DOUBLE_EQ (bendRangeInNote ("set Bend Range Up and Down to match"), 0.0);
    EXPECT_DOUBLE_EQ (bendRangeInNote ("No MPE support -- basic MIDI only"), 0.0);
    EXPECT_DOUBLE_EQ (midiProfileFor ("VST3", "No MPE -- pitch bend range 12 semitones", nullptr).bendRange, 12.0);
}

TEST (HostedMidiProfile, TheUserIsToldHowAnInstrumentWithoutMpeIsPlayed)
{
    EXPECT_EQ (describeMidiProfile ("ZynAddSubFX", { false, 1, 2.0 }),
               "ZynAddSubFX takes no MPE: Velmora plays it on channel 1, with bends at its own 2-semitone range.");
    EXPECT_TRUE (describeMidiProfile ("Vital", {}).isEmpty());
}
