#pragma once
// Which characters the database can hold. The database stores text in latin2 (ISO 8859-2);
// the connection talks UTF-8 and the server refuses a character latin2 has no code for. The
// data layer checks texts with these functions before writing, so the user learns which field
// cannot be stored instead of seeing a failed write.

#include <QChar>
#include <QString>
#include <optional>

namespace polcaro {

// True for exactly the characters ISO 8859-2 encodes: U+0000-U+00A0 (ASCII, the C1 controls,
// the no-break space) and the 95 further characters of its upper half (Hungarian ő, ű, Ő, Ű,
// the Central European letters, ¤ § ¨ ° ´ ¸ × ÷ ˘ ˇ ˙ ˛ ˝ and the soft hyphen). The euro sign,
// typographic quotes and dashes, and any surrogate half are not representable.
bool latin2Representable(QChar c);

// The first character of `text` that is not stored: one latin2 cannot hold, or NUL (latin2 has
// it, but it ends a text for C code, the server's messages and every program reading the data
// back, and no one types it on purpose); nullopt when every character can be stored. A
// character outside the Basic Multilingual Plane (an emoji) is given whole, both halves of its
// surrogate pair, so a message can name it.
std::optional<QString> firstUnstorable(const QString& text);

// A character as a message shows it: itself, or "U+0000" for a control character, which would
// show as nothing.
QString shownCharacter(const QString& character);

// The refusal of a text with such a character, naming the field as the window shows it:
// "A(z) <field> mező olyan karaktert tartalmaz (<character>), amelyet az adatbázis nem tud
// tárolni !".
QString unstorableCharacterMessage(const QString& field, const QString& character);

}  // namespace polcaro
