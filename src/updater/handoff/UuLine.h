#pragma once
// The per-line uuencode coder of the hand-off file. One clear line of at most 63 bytes becomes
// one encoded line: the alphabet character of the byte count, then four characters for every
// group of three bytes. The alphabet maps 0 to the backquote "`" and 1..63 to the characters
// "!".."_" (code 32 + value); a last group of one or two bytes is computed with zero bytes in
// place of the missing ones and its characters that carry no data byte are backquotes.

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace polcaro {

// The longest clear line one encoded line can carry.
inline constexpr int kUuMaxLineBytes = 63;

// Encodes `clear` (bytes, one per character). nullopt when it is longer than 63 bytes.
std::optional<QByteArray> uuEncodeLine(QByteArrayView clear);

// Decodes one encoded line (without its line end). The backquote and the blank both stand for
// 0, "!".."_" for their code minus 32. The first character gives the byte count n, and exactly
// n bytes are returned: characters after the ones that carry those n bytes (fill characters)
// are never looked at. nullopt for an empty line, a character outside the alphabet among the
// interpreted ones, or a line too short to carry n bytes.
std::optional<QByteArray> uuDecodeLine(QByteArrayView encoded);

}  // namespace polcaro
