/*
 * Checks UTF-16 text against a sorted table of upper-half characters and words the refusal when
 * one fails. firstUnstorable tests unit by unit through latin2Representable and returns the
 * offender as a string; unstorableCharacterMessage passes such a string through shownCharacter.
 * The table is constant, so calls need no order.
 */
#include "common/Latin2.h"

#include <algorithm>
#include <array>

namespace polcaro {

namespace {

// Unicode code points of ISO 8859-2 bytes 0xA1-0xFF (0xA0 is U+00A0 and below it the code
// points equal the bytes), sorted for a binary search.
constexpr auto kUpperHalf = [] {
    std::array<char16_t, 95> table = {
        0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8,  // A1-A8
        0x0160, 0x015E, 0x0164, 0x0179, 0x00AD, 0x017D, 0x017B, 0x00B0,  // A9-B0
        0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E, 0x015B, 0x02C7, 0x00B8,  // B1-B8
        0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C, 0x0154,  // B9-C0
        0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C,  // C1-C8
        0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110,  // C9-D0
        0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158,  // D1-D8
        0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, 0x0155,  // D9-E0
        0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D,  // E1-E8
        0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111,  // E9-F0
        0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159,  // F1-F8
        0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,          // F9-FF
    };
    // The rows follow byte order, where 0x02D8 precedes 0x0141; binary_search needs ascending code
    // points.
    std::sort(table.begin(), table.end());
    return table;
}();

}  // namespace

bool latin2Representable(QChar c) {
    const char16_t code = c.unicode();
    // The table starts above this range, so without this line plain ASCII would count as
    // unstorable.
    if (code <= 0xA0) return true;
    return std::binary_search(kUpperHalf.begin(), kUpperHalf.end(), code);
}

std::optional<QString> firstUnstorable(const QString& text) {
    const auto it = std::find_if(text.cbegin(), text.cend(),
                                 [](QChar c) { return c.isNull() || !latin2Representable(c); });
    if (it == text.cend()) return std::nullopt;
    const qsizetype at = it - text.cbegin();
    // U+1F600 is D83D DE00: the search stops at D83D, and both units are returned. The bounds
    // check comes first because a lone high half may end the text.
    const bool pair =
        it->isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
    return text.mid(at, pair ? 2 : 1);
}

QString unstorableCharacterMessage(const QString& field, const QString& character) {
    // The two-argument arg fills both places in one pass, so a "%2" inside the field name stays as
    // it is.
    return QStringLiteral(
               "A(z) %1 mező olyan karaktert tartalmaz (%2), amelyet az adatbázis nem tud "
               "tárolni !")
        .arg(field, shownCharacter(character));
}

QString shownCharacter(const QString& character) {
    // A line feed becomes "U+000A"; a surrogate pair has size 2 and passes through unchanged.
    if (character.size() == 1 && character[0].category() == QChar::Other_Control)
        return QStringLiteral("U+%1")
            .arg(character[0].unicode(), 4, 16, QLatin1Char('0'))
            .toUpper();
    return character;
}

}  // namespace polcaro
