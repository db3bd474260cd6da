#pragma once
// Numbers as the user types and reads them: the comma is the decimal separator, there is no
// thousands grouping, and the minus sign is the only sign.

#include <QString>
#include <optional>

namespace polcaro {

// General form with up to 15 significant digits, as number fields show a stored value:
// 12.5 -> "12,5", 3925.0 -> "3925", 0.1 + 0.2 -> "0,3". Very large or very small magnitudes
// (from 1e15, below 1e-4) use an exponent: "1e+15". NaN and infinities give an empty string.
QString decimalText(double value);

// Fixed form with exactly `decimals` digits after the comma (0..20; none and no comma for 0):
// decimalText(3.14159, 2) -> "3,14". An exact half at the last digit goes to the even
// neighbour (2.5 @0 -> "2", 0.125 @2 -> "0,12"). A result that rounds to zero has no sign.
// NaN and infinities give an empty string.
QString decimalText(double value, int decimals);

// Reads a decimal text after trimming: an optional "-", digits and at most one comma, with at
// least one digit ("12,5", "12", "-3,25", ",5", "12,"). Refused: the full stop ("12.5"), a
// second comma, inner blanks, exponents, a "+" sign, an empty text, and values too large for a
// double.
std::optional<double> readDecimalText(const QString& text);

// Reads a whole number after trimming: an optional "-" and digits only, within the 32-bit
// range of an INTEGER column. Anything else gives nullopt.
std::optional<int> readWholeNumberText(const QString& text);

// The character checks of number fields: true when every character is a digit 0-9 (and, for
// the money form, a comma). They look at the text as given (the caller trims it) and hold for
// an empty text, since they only test the characters that are there.
bool hasOnlyDigits(const QString& text);
bool hasOnlyDigitsAndComma(const QString& text);

// True for a complete money amount as a money field may hold it: digits with at most one comma,
// at least one digit, nothing else (no sign, no blanks). Every such text reads with
// readDecimalText.
bool isMoneyText(const QString& text);

}  // namespace polcaro
