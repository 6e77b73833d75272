#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

#include "processor/ProcessorNamespace.h"

/** The packed form of the plug-in state that a host keeps: the text of the framework's binary XML block ("VC2!"),
    as the Scrivet's writer gives it, packed behind a header of its own. A host spends most of a large state's load
    and save on its own copies of the chunk (its base64 text, its XML), so the chunk it keeps is the packed one;
    unpacked, the block is byte for byte the one written, and every reader takes both forms.

    A state's text is mostly numbers, whose digits a general packer leaves large. So the text is cut into pieces
    (each packed and unpacked on a thread of its own), and each piece into its skeleton, the text with every run of
    digits (with the minus sign before it) as one byte 0x01, and digit streams, one for each attribute name (by a
    hash of the name before the last "="): the runs' lengths and signs, the digits of short runs one to a byte, those
    of long runs 19 to a 64-bit word. The skeleton of a song's notes repeats and packs to almost nothing; what is
    left is close to the digits' own information. docs/formats.md gives the bytes.

    A block smaller than packFromBytes, larger than maxUnpackedBytes, or whose text holds the byte 0x01, is kept
    plain.
*/
namespace velmora::processor::scrivetchunk
{
/** The first four bytes of a packed chunk. */
constexpr juce::uint32 packedMagic = 0x215A4356; // "VCZ!"

/** The largest unpacked block a chunk may announce: the decompression-bomb cap. */
constexpr size_t maxUnpackedBytes = (size_t) 512 * 1024 * 1024;

/** Blocks from this size on are packed: a smaller state costs a host little, and stays readable by builds that
    know only the plain block.
*/
constexpr size_t packFromBytes = (size_t) 1024 * 1024;

/** True when the bytes start as a packed chunk does (its magic number). */
bool isPacked (const void* data, size_t size);

/** Replaces a plain block by its packed chunk; a block under fromBytes or over the cap, one that is not a plain
    block, or one the packer fails on, is left as it is.
*/
void pack (juce::MemoryBlock& block, size_t fromBytes = packFromBytes);

/** Unpacks a packed chunk into plain, the plain block it holds. False with a short message, plain left empty,
    when the chunk is cut short, announces more than cap bytes (or none), holds anything but one whole zstd frame
    of the announced size, or does not unpack to a block with the plain magic number. Nothing larger than the
    announced size is ever allocated.
*/
bool unpack (const void* data, size_t size, juce::MemoryBlock& plain, juce::String& error,
             size_t cap = maxUnpackedBytes);

/** The plain block of a state as a host keeps it: a packed chunk unpacked, anything else copied as it is. False
    with the message of unpack() when a packed chunk does not unpack.
*/
bool toPlainBlock (const void* data, size_t size, juce::MemoryBlock& plain, juce::String& error);
} // namespace velmora::processor::scrivetchunk
