// The code page of the text files written for Windows: every byte of the upper half that
// Hungarian and Central European text uses, and "?" for what the code page cannot hold.
#include "common/Windows1250.h"

#include <QtTest>

class TestWindows1250 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void encode_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("Cím: 12,5\r\n") << QByteArray("C\xEDm: 12,5\r\n");
        QTest::newRow("hungarian") << QStringLiteral("őŐűŰáÁéÉíÍóÓöÖúÚüÜ")
                                   << QByteArray(
                                          "\xF5\xD5\xFB\xDB\xE1\xC1\xE9\xC9\xED\xCD\xF3\xD3"
                                          "\xF6\xD6\xFA\xDA\xFC\xDC");
        QTest::newRow("central european")
            << QStringLiteral("ŠšŽžĄąŁł") << QByteArray("\x8A\x9A\x8E\x9E\xA5\xB9\xA3\xB3");
        QTest::newRow("euro and dash") << QStringLiteral("€–") << QByteArray("\x80\x96");
        QTest::newRow("not in the code page") << QStringLiteral("a日ŷ") << QByteArray("a??");
    }
    void encode() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(polcaro::toWindows1250(text), bytes);
    }
};

int runWindows1250Tests(int argc, char** argv) {
    TestWindows1250 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_Windows1250.moc"
