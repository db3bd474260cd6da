#pragma once
// Rounding to whole numbers with halves going to the even neighbour (2.5 -> 2, 3.5 -> 4), the
// one rounding rule of the program, and the photo size that follows from it.

#include <QSize>
#include <QtGlobal>

namespace polcaro {

// Nearest whole number; an exact half goes to the even neighbour (128.5 -> 128, 129.5 -> 130,
// -2.5 -> -2). A value a hair above a half (0.5 + 1e-16 as a double) is above it and rounds
// up. NaN gives 0; values beyond the qint64 range give its nearest end.
qint64 roundHalfEven(double value);

// numerator / denominator rounded half to even, computed exactly in integers.
// denominator must be positive.
qint64 roundHalfEvenRatio(qint64 numerator, qint64 denominator);

// The size of a picture shown or stored at most `longest` pixels on either side.
// When either side exceeds `longest`: the longer side becomes `longest`, the other side becomes
// other × longest ÷ longer, rounded half to even (never less than 1 pixel); a square becomes
// longest × longest. Otherwise, and for an empty size, the size is returned unchanged.
// Examples: 1000×500 @257 -> 257×128; 300×300 @257 -> 257×257; 200×150 @257 -> 200×150;
// 600×400 @292 -> 292×195.
QSize scaledToLongerSide(const QSize& original, int longest);

}  // namespace polcaro
