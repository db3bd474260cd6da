// The reason a failed save gives the user: each place a file cannot go names its own cause, and
// a place that should take the file gives the system's text.
#include "common/WriteFailure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestWriteFailure : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reason_data() {
        QTest::addColumn<QString>("path");  // inside a folder holding "mappa/" and "fajl"
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder's name") << "mappa"
                                         << "A megadott név egy mappa neve.";
        QTest::newRow("missing folder") << "nincs/lista.pdf"
                                        << "A megadott mappa nem létezik.";
        QTest::newRow("missing folders") << "nincs/ilyen/lista.pdf"
                                         << "A megadott mappa nem létezik.";
        QTest::newRow("a file as the folder") << "fajl/lista.pdf"
                                              << "A megadott mappa nem mappa.";
        QTest::newRow("a place that takes files") << "lista.pdf"
                                                  << "A fájl nem írható (Betelt).";
    }
    void reason() {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        QTemporaryDir temp;
        QVERIFY(QDir(temp.path()).mkdir(QStringLiteral("mappa")));
        QFile file(temp.filePath(QStringLiteral("fajl")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(polcaro::writeFailureReason(temp.filePath(path), QStringLiteral("Betelt")),
                 reason);
    }
};

int runWriteFailureTests(int argc, char** argv) {
    TestWriteFailure test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WriteFailure.moc"
