#pragma once
// Comparison of program version texts such as "3.0.10.0".

#include <QString>

namespace polcaro {

// Compares two versions part by part, the parts separated by dots. Two parts made of digits
// only are compared as numbers (so 3.0.10.0 is newer than 3.0.9.0); any other pair as texts,
// character by character by character code. A missing part counts as "0", so 3.0 equals
// 3.0.0. Returns a negative number when `a` is older, 0 when equal, positive when newer.
int compareVersions(const QString& a, const QString& b);

}  // namespace polcaro
