#include "SafeXml.h"

#include <algorithm>
#include <cstring>

bool isXmlTextSafeToParse (const juce::String& text, int maxDepth, bool allowDocumentType)
{
    auto* p = text.toRawUTF8();
    int depth = 0;
    bool seenElement = false;

    auto skipPast = [&p] (const char* terminator)
    {
        auto* found = std::strstr (p, terminator);
        p = found != nullptr ? found + std::strlen (terminator) : p + std::strlen (p);
    };

    while (*p != 0)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }

        if (p[1] == '/')
        {
            --depth;
            skipPast (">");
        }
        else if (p[1] == '?')
        {
            // the framework's parser loops for ever on a processing instruction inside an element
            // that text follows; our documents have one only before the root, the XML declaration
            if (seenElement)
                return false;

            skipPast ("?>");
        }
        else if (std::strncmp (p, "<!--", 4) == 0)
        {
            skipPast ("-->");
        }
        else if (std::strncmp (p, "<![CDATA[", 9) == 0)
        {
            skipPast ("]]>");
        }
        else if (p[1] == '!')
        {
            // a document type declaration: only a plain one, never one that defines entities
            if (! allowDocumentType || seenElement || std::strncmp (p, "<!DOCTYPE", 9) != 0)
                return false;

            auto* end = std::strchr (p, '>');

            if (end == nullptr || std::memchr (p, '[', (size_t) (end - p)) != nullptr)
                return false;

            p = end + 1;
        }
        else
        {
            seenElement = true;

            if (++depth > maxDepth)
                return false;

            // to the end of the start tag, stepping over quoted attribute values
            ++p;
            char quote = 0;
            char last = 0;

            while (*p != 0)
            {
                // well-formed XML never has a raw '<' inside a tag, and the framework's parser can lose its
                // place on one and never return
                if (*p == '<')
                    return false;

                if (quote != 0)
                {
                    if (*p == quote)
                        quote = 0;
                }
                else if (*p == '"' || *p == '\'')
                {
                    quote = *p;
                }
                else if (*p == '>')
                {
                    break;
                }

                last = *p++;
            }

            if (*p == '>')
                ++p;

            if (last == '/')
                --depth;
        }
    }

    return true;
}

std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text, int maxDepth, bool allowDocumentType)
{
    if (! isXmlTextSafeToParse (text, maxDepth, allowDocumentType))
        return nullptr;

    return juce::parseXML (text);
}

std::unique_ptr<juce::XmlElement> xmlFromBinaryStateSafely (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356; // "VC2!"

    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != magic)
        return nullptr;

    const auto declared = juce::ByteOrder::littleEndianInt (bytes + 4);

    if ((declared & 0x80000000u) != 0 || declared == 0)
        return nullptr;

    // The text runs for the declared length or to the end of the block, and stops at a zero byte.
    auto length = std::min ((size_t) declared, (size_t) sizeInBytes - 8);

    if (const auto* zero = static_cast<const char*> (std::memchr (bytes + 8, 0, length)))
        length = (size_t) (zero - (bytes + 8));

    return parseXmlSafely (juce::String::fromUTF8 (bytes + 8, (int) length));
}
