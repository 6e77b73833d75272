/*
 * Times probeVideoTiming on a generated MP4 whose track data lies beyond a 2 GiB gap. The helpers
 * build length-prefixed boxes from the inside out; the file builder writes the head, stretches the
 * file and then puts the track boxes at its end. The benchmark makes the file once before its
 * timed loop and deletes it afterwards.
 */
#include <benchmark/benchmark.h>

#include "model/media/VideoTimingProbe.h"

#include <filesystem>

using namespace velmora::model;

namespace
{
void videoBenchWriteBox (juce::OutputStream& out, const char* type, const juce::MemoryBlock& content)
{
    // The size field counts its own 8 header bytes: two words of content give 16.
    out.writeIntBigEndian ((int) content.getSize() + 8);
    out.write (type, 4);
    out.write (content.getData(), content.getSize());
}

juce::MemoryBlock videoBenchBox (const char* type, const juce::MemoryBlock& content)
{
    juce::MemoryOutputStream out;
    videoBenchWriteBox (out, type, content);
    return out.getMemoryBlock();
}

juce::MemoryBlock videoBenchWords (std::initializer_list<juce::uint32> words)
{
    juce::MemoryOutputStream out;

    for (auto word : words)
        out.writeIntBigEndian ((int) word);

    return out.getMemoryBlock();
}

/** A 2 GB sparse file: ftyp, a 64-bit mdat over the whole middle, and the moov with one video track at the end. */
juce::File videoBenchSparseFile()
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("velmora-bench-sparse", ".mp4", false);
    // The cast comes before the shift, as 2 << 30 overflows a 32-bit int.
    constexpr juce::int64 mdatSize = (juce::int64) 2 << 30;

    {
        juce::FileOutputStream out (file);
        videoBenchWriteBox (out, "ftyp", videoBenchWords ({ 0x69736f6du, 0x200u }));
        // A size of 1 means that the real size follows the type as 64 bits.
        out.writeIntBigEndian (1);
        out.write ("mdat", 4);
        out.writeInt64BigEndian (mdatSize);
    }

    // The stream has closed by now, so its 32 bytes are in the file. mdatSize includes the mdat's
    // own 16-byte header, so moov starts at 32 - 16 + mdatSize, exactly where the mdat ends.
    const auto moovAt = file.getSize() - 16 + mdatSize;
    std::filesystem::resize_file (file.getFullPathName().toStdString(), (std::uintmax_t) moovAt);

    juce::MemoryOutputStream hdlr;
    hdlr.write (videoBenchWords ({ 0, 0 }).getData(), 8);
    hdlr.write ("vide", 4);
    hdlr.write (videoBenchWords ({ 0, 0, 0 }).getData(), 12);
    juce::MemoryBlock mdia;
    // Six words and the header make the 32 bytes appended. 30000 ticks a second, at 1001 ticks per
    // sample in stts, give about 29.97 fps.
    mdia.append (videoBenchBox ("mdhd", videoBenchWords ({ 0, 0, 0, 30000, 0, 0 })).getData(), 32);
    const auto hdlrBox = videoBenchBox ("hdlr", hdlr.getMemoryBlock());
    mdia.append (hdlrBox.getData(), hdlrBox.getSize());
    const auto minf =
        videoBenchBox ("minf", videoBenchBox ("stbl", videoBenchBox ("stts", videoBenchWords ({ 0, 1, 9, 1001 }))));
    mdia.append (minf.getData(), minf.getSize());
    const auto moov = videoBenchBox ("moov", videoBenchBox ("trak", videoBenchBox ("mdia", mdia)));

    juce::FileOutputStream tail (file);
    // An existing file is opened without being truncated, so the head written earlier stays.
    tail.setPosition (moovAt);
    tail.write (moov.getData(), moov.getSize());
    return file;
}
} // namespace

// The probe runs on the message thread inside the video window's open: on a 2 GB file it must stay a few small
// reads (goal: at most 5 ms).
static void BM_VideoTimingProbeSparse2GB (benchmark::State& state)
{
    const auto file = videoBenchSparseFile();
    const auto path = file.getFullPathName();
    double fps = 0.0;

    for (auto _ : state)
    {
        double offset = 0.0;
        fps = probeVideoTiming (path, &offset);
        benchmark::DoNotOptimize (fps);
    }

    // Reports the last pass's rate, which shows whether the probe reached the track at the end.
    state.counters["fps"] = fps;
    file.deleteFile();
}
BENCHMARK (BM_VideoTimingProbeSparse2GB)->Unit (benchmark::kMillisecond);
