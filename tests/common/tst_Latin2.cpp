/*
 * Checks which UTF-16 units count as storable in ISO-8859-2, and what is reported as the first
 * unstorable piece of a text. A short table names the telling cases, then a sweep over all 65536
 * units compares the answers with iconv, so a slip in the table can't hide. The text tests come
 * last and follow a stricter rule than the single characters, since they also report NUL.
 */
#include "common/Latin2.h"

#include <iconv.h>
#include <QTest>

using namespace polcaro;

Q_DECLARE_METATYPE(std::optional<QChar>)

namespace {

// glibc's own ISO-8859-2 converter, an independent authority for the whole table.
class Latin2Encoder {
public:
    // iconv_open takes the target first and the source second. Naming the byte order in UTF-32LE
    // fixes how encodes() must lay out its input.
    Latin2Encoder() : cd_(iconv_open("ISO-8859-2", "UTF-32LE")) {}
    ~Latin2Encoder() {
        // A failed iconv_open returns -1 cast to the handle type, which must not be passed to
        // iconv_close.
        if (valid()) iconv_close(cd_);
    }
    bool valid() const { return cd_ != iconv_t(-1); }
    bool encodes(char32_t code) {
        // Lowest byte first: U+0151 becomes 51 01 00 00. The fourth byte can be a constant 0
        // because no code point goes beyond 0x10FFFF.
        char in[4] = {char(code & 0xFF), char((code >> 8) & 0xFF), char((code >> 16) & 0xFF), 0};
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        size_t inLeft = sizeof in, outLeft = sizeof out;
        // Puts the converter back into its initial state, so that an earlier refused character
        // can't influence this one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // True only if the call succeeds and writes exactly one byte, leaving 7 of the 8. The &&
        // makes sure outLeft is read after iconv has changed it.
        return iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1) && outLeft == 7;
    }

private:
    // Owned by this object and closed in the destructor, so a copy of the encoder would close it
    // twice.
    iconv_t cd_;
};

}  // namespace

class TestLatin2 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void characters_data() {
        QTest::addColumn<QChar>("c");
        QTest::addColumn<bool>("representable");
        const auto row = [](const char* name, char16_t code, bool ok) {
            QTest::newRow(name) << QChar(code) << ok;
        };
        row("NUL", 0x0000, true);
        row("A", u'A', true);
        row("DEL", 0x007F, true);
        row("C1 control", 0x0085, true);
        row("no-break space", 0x00A0, true);
        row("soft hyphen", 0x00AD, true);
        row("o double acute", u'ő', true);
        row("u double acute", u'ű', true);
        row("O double acute", u'Ő', true);
        row("U double acute", u'Ű', true);
        row("a acute", u'á', true);
        row("o diaeresis", u'ö', true);
        row("sharp s", u'ß', true);
        row("section", u'§', true);
        row("degree", u'°', true);
        row("multiplication", u'×', true);
        row("L stroke", u'Ł', true);
        row("breve", 0x02D8, true);
        row("dot above", 0x02D9, true);
        row("double acute accent", 0x02DD, true);
        row("euro", 0x20AC, false);
        // In Latin-1 õ and û have the byte values 0xF5 and 0xFB, which in ISO-8859-2 belong to ő
        // and ű. These rows catch a mix-up of the two tables.
        row("o tilde (Latin-1 only)", u'õ', false);
        row("u circumflex (Latin-1 only)", u'û', false);
        row("copyright (Latin-1 only)", u'©', false);
        row("pound (Latin-1 only)", u'£', false);
        row("en dash", 0x2013, false);
        row("left double quote", 0x201E, false);
        row("Cyrillic A", 0x0410, false);
        row("high surrogate", 0xD83D, false);
        row("replacement character", 0xFFFD, false);
    }
    void characters() {
        QFETCH(QChar, c);
        QFETCH(bool, representable);
        QCOMPARE(latin2Representable(c), representable);
    }

    void agreesWithIconvOnEveryCharacter() {
        Latin2Encoder encoder;
        QVERIFY2(encoder.valid(), "iconv has no ISO-8859-2 converter");
        int count = 0;
        // The counter is wider than 16 bits on purpose: a char16_t would wrap from 0xFFFF to 0 and
        // the loop would never end.
        for (char32_t code = 0; code <= 0xFFFF; ++code) {
            const bool ours = latin2Representable(QChar(char16_t(code)));
            count += ours;
            // Surrogates are halves of a pair and no characters, so they are not put to iconv; our
            // answer simply has to be no.
            if (code >= 0xD800 && code <= 0xDFFF) {
                QVERIFY2(!ours, qPrintable(QString::number(uint(code), 16)));
                continue;
            }
            QVERIFY2(ours == encoder.encodes(code),
                     qPrintable(QStringLiteral("U+%1").arg(uint(code), 4, 16, QChar(u'0'))));
        }
        // One character for each of the 256 byte values. Any other total would mean a missing or
        // an extra entry.
        QCOMPARE(count, 256);
    }

    void firstUnstorable_data() {
        QTest::addColumn<QString>("text");
        // An empty optional means that the whole text can be stored.
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("Hungarian text")
            << QStringLiteral("Árvíztűrő tükörfúrógép ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP")
            << std::optional<QString>();
        QTest::newRow("empty") << QString() << std::optional<QString>();
        QTest::newRow("euro") << QStringLiteral("Ár: 12 €") << std::optional<QString>("€");
        QTest::newRow("first of two") << QStringLiteral("a–b€") << std::optional<QString>("–");
        // The emoji takes two QChars, and both must come back together, since one half alone could
        // not be shown to the user.
        QTest::newRow("emoji is given whole")
            << QStringLiteral("ok \U0001F600 x") << std::optional<QString>("\U0001F600");
        QTest::newRow("emoji before a euro sign")
            << QStringLiteral("\U0001F4DA€") << std::optional<QString>("\U0001F4DA");
        // NUL is representable as a character, see the table above, yet in a text it is reported
        // as unstorable.
        QTest::newRow("NUL") << QStringLiteral("Kiss") + QChar(0) + QStringLiteral("Anna")
                             << std::optional<QString>(QString(QChar(0)));
        QTest::newRow("a lone half is itself")
            << QString(QChar(0xD83D)) + "x" << std::optional<QString>(QString(QChar(0xD83D)));
    }
    void firstUnstorable() {
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(polcaro::firstUnstorable(text), expected);
    }
};

int runLatin2Tests(int argc, char** argv) {
    TestLatin2 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Latin2.moc"
