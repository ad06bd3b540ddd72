#pragma once
// Parsing XML that comes from outside (preset files) without trusting its size or shape.

#include "documents/PosixNames.h"
#include <cstddef>
#include <memory>

#include <juce_core/juce_core.h>

#include "runtime/XTypes.h"

namespace qx {
/** Largest preset file accepted; a full preset is well under 100 KB. */
constexpr size_t kMaxPresetFileBytes = 4u * 1024u * 1024u;

/** Deepest element nesting accepted; a preset file nests three levels. */
constexpr int kMaxXmlDepth = 32;

/**
 * Parses text into an element tree, or returns null. Refused before the XML library sees them:
 * text that is not UTF-8, contains NUL bytes or other characters XML 1.0 forbids (raw or as
 * character references such as "&#x1b;"), declares a document type or entities (the library
 * would expand them without bound), has processing instructions after the prolog or '<' in an
 * attribute value (the library can loop forever on those), or nests deeper than kMaxXmlDepth (the
 * library recurses per level).
 */
std::unique_ptr<juce::XmlElement> ParseXmlSafely(const char* data, size_t size);

/** Reads and parses a file; null when it is missing, larger than maxBytes, or refused above. */
std::unique_ptr<juce::XmlElement> ParseXmlFileSafely(const XString& path, size_t maxBytes = kMaxPresetFileBytes);
} // namespace qx
