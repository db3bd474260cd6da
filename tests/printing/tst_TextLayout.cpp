// Fonts, measuring and line breaking.
#include "printing/FontSpec.h"
#include "printing/TextLayout.h"

#include <QFontInfo>
#include <QTest>

using namespace polcaro::printing;

class TextLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fontMapping_data();
    void fontMapping();
    void measuresInMillimetres();
    void breakLines_data();
    void breakLines();
    void cutKeepsLongestFittingStart_data();
    void cutKeepsLongestFittingStart();
};

void TextLayoutTest::fontMapping_data() {
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("installed");
    QTest::newRow("Arial") << "Arial" << false << "Liberation Sans";
    QTest::newRow("Arial bold") << "Arial" << true << "Liberation Sans";
    QTest::newRow("letter case") << "arial narrow" << false << "Liberation Sans Narrow";
    QTest::newRow("Arial Narrow bold") << "Arial Narrow" << true << "Liberation Sans Narrow";
    QTest::newRow("Bookman bold") << "Bookman Old Style" << true << "URW Bookman";
    QTest::newRow("Baskerville bold") << "Baskerville Old Face" << true << "P052";
}

void TextLayoutTest::fontMapping() {
    QFETCH(QString, family);
    QFETCH(bool, bold);
    QFETCH(QString, installed);
    QCOMPARE(printFamily(family), installed);
    FontSpec spec;
    spec.family = family;
    spec.bold = bold;
    spec.italic = true;
    // The font the painter gets is the installed one, in the asked style: a missing font
    // package would show here as a fallback family.
    const QFontInfo info(makeFont(spec));
    // Fontconfig may name the foundry too ("URW Bookman [urw]").
    QCOMPARE(info.family().section(QStringLiteral(" ["), 0, 0), installed);
    QCOMPARE(info.bold(), bold);
    QVERIFY(info.italic());
}

void TextLayoutTest::measuresInMillimetres() {
    // Liberation Sans has Arial's metrics: "M" advances 0.833 em; at 10 pt an em is 3.528 mm.
    const FontSpec ten{QStringLiteral("Arial"), 10};
    const FontSpec twenty{QStringLiteral("Arial"), 20};
    const QString m10(10, QLatin1Char('M'));
    QVERIFY2(qAbs(textWidthMm(ten, m10) - 29.39) < 0.1,
             qPrintable(QString::number(textWidthMm(ten, m10))));
    // Advances are whole dots at 1200 dpi (0.02 mm), as the printer and PDF set them.
    QVERIFY(qAbs(textWidthMm(twenty, m10) - 2 * textWidthMm(ten, m10)) < 10 * 0.03);
    // Arial's ascent + descent is 1.117 em, its line spacing 1.15 em.
    QVERIFY(qAbs(lineHeightMm(ten) - 3.94) < 0.05);
    QVERIFY(lineSpacingMm(ten) >= lineHeightMm(ten));
    QVERIFY(ascentMm(ten) > 0 && ascentMm(ten) < lineHeightMm(ten));
}

void TextLayoutTest::breakLines_data() {
    // The frame's width is that of `fits` (plus a hair), so the cases do not depend on the
    // exact metrics of the installed font.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fits");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QStringList>("lines");
    const QString fruit = QStringLiteral("alma körte szilva");
    QTest::newRow("fits on one line") << fruit << fruit << true << QStringList{fruit};
    QTest::newRow("wraps at the last blank that fits")
        << fruit << "alma körte" << true << QStringList{"alma körte", "szilva"};
    QTest::newRow("blanks at the break dropped") << "alma   körte"
                                                 << "körte" << true << QStringList{"alma", "körte"};
    QTest::newRow("leading blanks kept") << "  alma körte"
                                         << "  alma" << true << QStringList{"  alma", "körte"};
    QTest::newRow("long word cut, rest dropped")
        << "ab Szentendre cd"
        << "Szent" << true << QStringList{"ab", "Szent", "cd"};
    QTest::newRow("without wrap cut at the edge")
        << fruit << "alma kö" << false << QStringList{"alma kö"};
    QTest::newRow("line breaks and empty lines")
        << "első\n\nharmadik sor"
        << "harmadik" << true << QStringList{"első", "", "harmadik", "sor"};
    QTest::newRow("CR LF") << "a\r\nb"
                           << "a" << false << QStringList{"a", "b"};
    QTest::newRow("unlimited width") << "első\nmásodik sor"
                                     << "" << false << QStringList{"első", "második sor"};
}

void TextLayoutTest::breakLines() {
    QFETCH(QString, text);
    QFETCH(QString, fits);
    QFETCH(bool, wrap);
    QFETCH(QStringList, lines);
    const FontSpec font{QStringLiteral("Arial"), 10};
    const double width = fits.isEmpty() ? 0.0 : textWidthMm(font, fits) + 0.01;
    QCOMPARE(polcaro::printing::breakLines(text, font, width, wrap), lines);
}

void TextLayoutTest::cutKeepsLongestFittingStart_data() {
    QTest::addColumn<double>("width");
    QTest::newRow("nothing fits") << 0.5;
    QTest::newRow("5 mm") << 5.0;
    QTest::newRow("17.3 mm") << 17.3;
    QTest::newRow("40 mm") << 40.0;
    QTest::newRow("everything") << 200.0;
}

void TextLayoutTest::cutKeepsLongestFittingStart() {
    QFETCH(double, width);
    const FontSpec font{QStringLiteral("Arial"), 10, true};
    const QString text = QStringLiteral("Árvíztűrő tükörfúrógép");
    const QString cut = cutToWidth(text, font, width);
    QVERIFY(text.startsWith(cut));
    QVERIFY(textWidthMm(font, cut) <= width);
    if (cut.size() < text.size()) QVERIFY(textWidthMm(font, text.left(cut.size() + 1)) > width);
}

int runTextLayoutTests(int argc, char** argv) {
    TextLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TextLayout.moc"
