#pragma once
// Comparing a test's text output (a page model dump) with a committed reference file.
//
// A missing or different reference fails with the difference, unless the environment variable
// POLCARO_UPDATE_REFERENCES is set to 1: then the reference is written from the actual text
// (review and commit it) and the comparison passes with a warning.

#include <QString>
#include <QTest>

namespace polcaro::test {

// Empty when `actual` equals the reference file's content (or the file was written on
// request); otherwise a message with a line diff (reference "-", actual "+").
QString compareWithReference(const QString& actual, const QString& referencePath);

// A line diff of two texts, "-" for lines only in `expected`, "+" for lines only in `actual`,
// each with its line number, at most `maxLines` lines.
QString lineDiff(const QString& expected, const QString& actual, int maxLines = 80);

}  // namespace polcaro::test

#define POLCARO_COMPARE_REFERENCE(actual, referencePath)                      \
    do {                                                                      \
        const QString polcaroMismatch_ =                                      \
            ::polcaro::test::compareWithReference((actual), (referencePath)); \
        QVERIFY2(polcaroMismatch_.isEmpty(), qPrintable(polcaroMismatch_));   \
    } while (false)
