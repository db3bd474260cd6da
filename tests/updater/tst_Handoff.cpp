// The hand-off file between Polcaro and Update: the uuencode line coder, the twelve lines read
// and written by position, and Polcaro's update command that writes them and starts Update.

#include "common/Settings.h"
#include "updater/handoff/HandoffFile.h"
#include "updater/handoff/StartUpdate.h"
#include "updater/handoff/UuLine.h"

#include "test_config.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace polcaro;

namespace {

// A file that cannot be opened gives a text with its path instead of empty bytes, so a comparison
// shows which file was missing, and two missing files with different paths do not pass as equal.
QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll()
                                          : QByteArray("<missing: ") + path.toUtf8() + '>';
}

// A failing QVERIFY returns from this helper alone; the test is marked as failed, but its caller
// goes on.
void writeBytes(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// `end` follows the last line as well. Tests pass "\n" or "\r\n", so the reader is tried with both
// endings.
void writeLines(const QString& path, const QList<QByteArray>& lines, const QByteArray& end = "\n") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const QByteArray& line : lines) file.write(line + end);
}

// Encoded hand-off lines from clear ones.
QList<QByteArray> encoded(const QStringList& clearLines) {
    // Each clear line may hold at most kUuMaxLineBytes bytes in ISO 8859-1, label included,
    // because the encoder gives no value for a longer one.
    QList<QByteArray> out;
    for (const QString& clear : clearLines) out << uuEncodeLine(clear.toLatin1()).value();
    return out;
}

QStringList releaseLines(const QString& line7 = QStringLiteral("0")) {
    return {QStringLiteral("PROGRAM NAME    : Polcaro - SQL"),
            QStringLiteral("PROGRAM VERSION : 3.0.1.0"),
            QStringLiteral("PROGRAM TYPE    : FULL"),
            QStringLiteral("SERVER DIR      : anon_ftp/updatesb"),
            QStringLiteral("SERVER INF FILE : 659swv-tzoaokwjxx.jkh"),
            QStringLiteral("AFTER RUN       : Polcaro"),
            QStringLiteral("PROXY USING     : ") + line7};
}

}  // namespace

class TestHandoff : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Reference encodings from an independent uuencoder (Python's binascii, backquote fill).
    void encode_data() {
        QTest::addColumn<QByteArray>("clear");
        QTest::addColumn<QByteArray>("expected");
        // The first character is the byte count plus 32: 22 gives 54, which is "6". Eight groups
        // of four characters follow, 33 characters in all.
        QTest::newRow("22 bytes: seven groups and one byte")
            << QByteArray("PROGRAM TYPE    : FULL")
            << QByteArray("64%)/1U)!32!465!%(\"`@(#H@1E5,3```");
        QTest::newRow("31 bytes: last group of one byte")
            << QByteArray("PROGRAM NAME    : Polcaro - SQL")
            << QByteArray("?4%)/1U)!32!.04U%(\"`@(#H@4&]L8V%R;R`M(%-13```");
        QTest::newRow("25 bytes") << QByteArray("AFTER RUN       : Polcaro")
                                  << QByteArray("9049415(@4E5.(\"`@(\"`@(#H@4&]L8V%R;P``");
        // A worked group: the count 3 gives "#" (35). The 24 bits of "abc" split into 24, 22, 9
        // and 35, and adding 32 to each gives "8", "6", ")" and "C".
        QTest::newRow("one full group") << QByteArray("abc") << QByteArray("#86)C");
        // Two bytes fill three characters: 24, 22 and 8 become "8", "6" and "(". The fourth
        // character is fill.
        QTest::newRow("two bytes: one fill character") << QByteArray("ab") << QByteArray("\"86(`");
        // An empty line still has its count character. Zero is written as a backquote, not as the
        // blank that adding 32 would give.
        QTest::newRow("empty") << QByteArray() << QByteArray("`");
        // Bytes above 127 must be split as unsigned values: the top six bits of 0xE1 are 56, which
        // gives "X". In the literal, the letter after a hex escape must not be a hex digit, or it
        // would be read as part of the escape.
        QTest::newRow("ISO 8859-1 bytes")
            << QByteArray("\xe1rv\xedzt\xfbr\xf5") << QByteArray(")X7)V[7IT^W+U");
    }
    void encode() {
        QFETCH(QByteArray, clear);
        QFETCH(QByteArray, expected);
        QCOMPARE(uuEncodeLine(clear).value(), expected);
        // The same row also checks the way back, so a reference line has to decode to exactly the
        // clear bytes.
        QCOMPARE(uuDecodeLine(expected).value(), clear);
    }

    void roundTripEveryLength() {
        for (int n = 0; n <= kUuMaxLineBytes; ++n) {
            QByteArray clear(n, '\0');
            // Random bytes cover zeros and values above 127, which the readable samples hold few
            // of or none.
            for (char& c : clear) c = char(QRandomGenerator::global()->bounded(256));
            const QByteArray line = uuEncodeLine(clear).value();
            // One count character plus four for each started group of three bytes: 0 bytes give 1
            // character, 4 bytes give 9 and 63 bytes give 85.
            QCOMPARE(line.size(), 1 + (n + 2) / 3 * 4);
            QCOMPARE(uuDecodeLine(line).value(), clear);
        }
    }

    void longerLineCannotBeEncoded() {
        // The count has to fit in six bits, so 63 is the largest one and a line of 64 bytes has to
        // be refused.
        QVERIFY(!uuEncodeLine(QByteArray(kUuMaxLineBytes + 1, 'x')));
    }

    // Decoding: blanks stand for 0 like backquotes; fill characters are never looked at, so
    // they may be anything or missing; only the count decides the length.
    void decode_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("blanks for backquotes") << QByteArray("64%)/1U)!32!465!%(\" @(#H@1E5,3   ")
                                               << QByteArray("PROGRAM TYPE    : FULL");
        // 22 bytes need seven full groups and two characters of the last one. With the count that
        // makes 31 characters, exactly the length of this line.
        QTest::newRow("fill characters missing") << QByteArray("64%)/1U)!32!465!%(\"`@(#H@1E5,3`")
                                                 << QByteArray("PROGRAM TYPE    : FULL");
        QTest::newRow("fill characters not of the alphabet")
            << QByteArray("64%)/1U)!32!465!%(\"`@(#H@1E5,3`zz")
            << QByteArray("PROGRAM TYPE    : FULL");
        // The count 3 covers one group, so the text behind it is not looked at, even though it has
        // characters outside the alphabet.
        QTest::newRow("text after the last full group")
            << QByteArray("#86)Cxyz~") << QByteArray("abc");
        QTest::newRow("count 0") << QByteArray("`abc") << QByteArray();
        QTest::newRow("count 0 as blank") << QByteArray(" ") << QByteArray();
    }
    void decode() {
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, expected);
        QCOMPARE(uuDecodeLine(line).value(), expected);
    }

    void undecodable_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("empty line") << QByteArray();
        // This line has 29 characters where a count of 22 needs 31, so data is missing here and
        // not just fill.
        QTest::newRow("too short for its count") << QByteArray("64%)/1U)!32!465!%(\"`@(#H@1E5,");
        // The alphabet ends at the backquote, code 96. The "c" here is 99 and stands in a data
        // position, unlike the fill characters accepted above.
        QTest::newRow("character outside the alphabet") << QByteArray("#86)c");
        QTest::newRow("count outside the alphabet") << QByteArray("a86)C");
    }
    void undecodable() {
        QFETCH(QByteArray, line);
        QVERIFY(!uuDecodeLine(line));
    }

    // The whole file, byte for byte, against reference files made from the hand-off table by
    // an independent encoder: every line ends in CR LF on every platform.
    void writtenFileByteForByte_data() {
        // The two references differ in the after-run program, so either platform's file is checked
        // on whatever system runs the test.
        QTest::addColumn<QString>("afterRun");
        QTest::addColumn<QString>("reference");
        QTest::newRow("after-run Polcaro.exe") << "Polcaro.exe"
                                               << "update-windows.nfo";
        QTest::newRow("after-run Polcaro") << "Polcaro"
                                           << "update-linux.nfo";
    }
    void writtenFileByteForByte() {
        QFETCH(QString, afterRun);
        QFETCH(QString, reference);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("update.nfo"));
        HandoffInfo info = releaseHandoff(QStringLiteral("anon_ftp/updatesb"));
        info.afterRun = afterRun;
        QString error;
        QVERIFY2(writeHandoffFile(path, info, &error), qPrintable(error));
        QCOMPARE(readBytes(path),
                 readBytes(QDir(QStringLiteral(POLCARO_HANDOFF_REFERENCES)).filePath(reference)));

        const HandoffReadResult read = readHandoffFile(path);
        QCOMPARE(read.status, HandoffReadResult::Status::Ok);
        info.proxyHost = info.proxyUser = info.proxyPassword = info.proxyPort = info.proxyType =
            QString();  // not read when no proxy is used
        // Compares the whole structure, so a value written to one line and read from another would
        // show up.
        QCOMPARE(read.values, info);
    }

    // A copy's hand-off: the installed version from polcaro.version, the server directory, the
    // information file and the after-run program from the settings, with their defaults.
    void installedCopyHandoff_data() {
        QTest::addColumn<QByteArray>("versionFile");  // empty: no file
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("expected");  // version, directory, info file, after-run
        // The last default depends on the platform, so it comes from polcaroExecutableName() and
        // is not spelled out.
        const QStringList defaults = {"3.0.1.0", "anon_ftp/updatesb", "659swv-tzoaokwjxx.jkh",
                                      polcaroExecutableName()};
        QTest::newRow("defaults") << QByteArray() << QByteArray() << defaults;
        QTest::newRow("version file")
            << QByteArray("  3.0.2.0 \r\nrest\n") << QByteArray()
            << QStringList{"3.0.2.0", defaults[1], defaults[2], defaults[3]};
        // A file with a blank first line is treated like a missing one: the version falls back to
        // 3.0.1.0.
        QTest::newRow("empty version file") << QByteArray("\n") << QByteArray() << defaults;
        QTest::newRow("settings")
            << QByteArray("3.1.0.0\n")
            << QByteArray(
                   "[updater]\nftp_directory=pub/polcaro\ninfo_file=info.txt\n"
                   "after_run=restart.sh\n")
            << QStringList{"3.1.0.0", "pub/polcaro", "info.txt", "restart.sh"};
    }
    void installedCopyHandoff() {
        QFETCH(QByteArray, versionFile);
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        if (!versionFile.isEmpty()) writeBytes(dir.filePath(kVersionFileName), versionFile);
        if (!ini.isEmpty()) writeBytes(dir.filePath(Settings::fileName()), ini);
        const HandoffInfo info = installedHandoff(dir.path(), Settings::load(dir.path()));
        // The extra parentheses keep the macro from taking the commas inside the braces as
        // separators of its own arguments.
        QCOMPARE((QStringList{info.programVersion, info.serverDirectory, info.infoFileName,
                              info.afterRun}),
                 expected);
        QCOMPARE(installedVersion(dir.path()), expected[0]);
        QCOMPARE(info.programName, QStringLiteral("Polcaro - SQL"));
        QCOMPARE(info.programType, QStringLiteral("FULL"));
        QCOMPARE(info.proxyUsing, QStringLiteral("0"));
    }

    void valuesTakenByPositionNotByLabel() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("update.nfo"));
        writeLines(path,
                   encoded({QStringLiteral("NAME OF PROGRAM:::Polcaro - SQL"),
                            QStringLiteral("xxxxxxxxxxxxxxxxxx3.0.1.0"),
                            QStringLiteral("                  FULL"),
                            QStringLiteral("SERVER DIRECTORY->anon_ftp/updatesb"),
                            QStringLiteral("123456789012345678659swv-tzoaokwjxx.jkh"),
                            QStringLiteral("AFTER RUN       : Polcaro"),
                            QStringLiteral("PROXY           = 0")}),
                   "\r\n");
        const HandoffReadResult read = readHandoffFile(path);
        QCOMPARE(read.status, HandoffReadResult::Status::Ok);
        QCOMPARE(read.values.programName, QStringLiteral("Polcaro - SQL"));
        QCOMPARE(read.values.programVersion, QStringLiteral("3.0.1.0"));
        QCOMPARE(read.values.programType, QStringLiteral("FULL"));
        QCOMPARE(read.values.serverDirectory, QStringLiteral("anon_ftp/updatesb"));
        QCOMPARE(read.values.infoFileName, QStringLiteral("659swv-tzoaokwjxx.jkh"));
        QCOMPARE(read.values.afterRun, QStringLiteral("Polcaro"));
    }

    // Which lines are read, and what counts as an empty value.
    void readStatus_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("afterRun");  // what the reader got of line 6
        const QString polcaro = QStringLiteral("Polcaro");
        QStringList proxyLines = releaseLines(QStringLiteral("1"));
        proxyLines << QStringLiteral("PROXY HOST      : proxy")
                   << QStringLiteral("PROXY USER      : u") << QStringLiteral("PROXY PASSWORD  : ")
                   << QStringLiteral("PROXY PORT      : 8080")
                   << QStringLiteral("PROXY TYPE      : HTTP");
        QStringList fullProxy = proxyLines;
        fullProxy[9] = QStringLiteral("PROXY PASSWORD  : p");

        QTest::newRow("line 7 \"0\" and no lines 8-12") << releaseLines() << true << polcaro;
        QTest::newRow("line 7 \"1\" with every proxy line") << fullProxy << true << polcaro;
        QTest::newRow("line 7 \"1\" and line 10 empty") << proxyLines << false << polcaro;
        QTest::newRow("line 7 \"1\" and no lines 8-12")
            << releaseLines(QStringLiteral("1")) << false << polcaro;
        QStringList noType = releaseLines();
        // The label is complete, with nothing behind its 18 characters, so the value is empty.
        // Reading ends there, which is why no after-run program is expected.
        noType[2] = QStringLiteral("PROGRAM TYPE    : ");
        QTest::newRow("line 3 empty: line 6 not read") << noType << false << QString();
        QStringList shortLabel = releaseLines();
        // These 15 characters do not even fill the label, so there is no value, although a version
        // can be seen in the text.
        shortLabel[1] = QStringLiteral("VERSION 3.0.1.0");
        QTest::newRow("line shorter than the label") << shortLabel << false << QString();
        QTest::newRow("only six lines") << releaseLines().mid(0, 6) << false << polcaro;
    }
    void readStatus() {
        QFETCH(QStringList, lines);
        QFETCH(bool, ok);
        QFETCH(QString, afterRun);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("update.nfo"));
        writeLines(path, encoded(lines));
        const HandoffReadResult read = readHandoffFile(path);
        QCOMPARE(read.status,
                 ok ? HandoffReadResult::Status::Ok : HandoffReadResult::Status::Invalid);
        QCOMPARE(read.values.afterRun, afterRun);
    }

    void undecodableLineIsEmpty() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("update.nfo"));
        QList<QByteArray> lines = encoded(releaseLines());
        lines[3] = "PROGRAM TYPE    : FULL";  // clear text where an encoded line belongs
        writeLines(path, lines);
        QCOMPARE(readHandoffFile(path).status, HandoffReadResult::Status::Invalid);
    }

    // A file that cannot be read has a status of its own, apart from Invalid, and the reason is
    // given in ioError.
    void missingFileIsAnIoError() {
        QTemporaryDir dir;
        const HandoffReadResult read = readHandoffFile(dir.filePath(QStringLiteral("none.nfo")));
        QCOMPARE(read.status, HandoffReadResult::Status::IoError);
        QVERIFY(!read.ioError.isEmpty());
    }

    void valueThatCannotBeWritten_data() {
        QTest::addColumn<QString>("serverDirectory");
        // With the 18 characters of the label this makes 64 bytes, one more than a line can hold.
        QTest::newRow("line longer than 63 bytes") << QString(46, QLatin1Char('d'));
        // The "ő" has no code in ISO 8859-1, while the "í" has one, so it is the "ő" that makes
        // the value unwritable.
        QTest::newRow("character outside ISO 8859-1") << QStringLiteral("frissítő/ő");
    }
    void valueThatCannotBeWritten() {
        QFETCH(QString, serverDirectory);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("update.nfo"));
        writeLines(path, {"old"});
        QString error;
        QVERIFY(!writeHandoffFile(path, releaseHandoff(serverDirectory), &error));
        QVERIFY(error.contains(QStringLiteral("4.")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old\n"));  // the old file stays whole
        // 45 characters still fit: 18 of label and 45 of value are 63 bytes.
        QVERIFY(writeHandoffFile(path, releaseHandoff(QString(45, QLatin1Char('d'))), &error));
    }

#ifndef Q_OS_WIN
    // Polcaro's update command writes the file into the program folder and starts Update there
    // with the one argument "update.nfo". A stand-in Update records what it was given.
    void startUpdateWritesAndStarts() {
        QTemporaryDir dir;
        const QString folder = dir.path();
        QFile ini(QDir(folder).filePath(Settings::fileName()));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[updater]\nftp_directory=releases/polcaro\n");
        ini.close();
        QFile update(QDir(folder).filePath(updateExecutableName()));
        QVERIFY(update.open(QIODevice::WriteOnly));
        // Records the working folder, the number of arguments and the first argument. The output
        // name is relative, so the file appears in the program folder only if Update was started
        // there.
        update.write("#!/bin/sh\nprintf '%s|%s|%s' \"$PWD\" \"$#\" \"$1\" > started.txt\n");
        // Closed before the start, because Linux refuses to execute a file that is still open for
        // writing.
        update.close();
        update.setPermissions(update.permissions() | QFile::ExeOwner);

        QString error;
        QVERIFY2(startUpdate(folder, &error), qPrintable(error));
        // The return value alone is not enough: startUpdate also returns true when Update could
        // not be started, and then only the error text tells.
        QVERIFY2(error.isEmpty(), qPrintable(error));

        const HandoffReadResult read = readHandoffFile(QDir(folder).filePath(kHandoffFileName));
        QCOMPARE(read.status, HandoffReadResult::Status::Ok);
        QCOMPARE(read.values.serverDirectory, QStringLiteral("releases/polcaro"));
        QCOMPARE(read.values.afterRun, QStringLiteral("Polcaro"));
        // The folder has no version file, so the release version is used.
        QCOMPARE(read.values.programVersion, kReleaseVersion);

        QFile started(QDir(folder).filePath(QStringLiteral("started.txt")));
        // Update runs as a process of its own, so its output is waited for. The size is checked
        // too, because the shell creates the file before printf fills it.
        QTRY_VERIFY_WITH_TIMEOUT(started.exists() && started.size() > 0, 10000);
        QVERIFY(started.open(QIODevice::ReadOnly));
        // The shell may report the folder with symbolic links resolved, hence the canonical path.
        // The "1" is the argument count.
        QCOMPARE(QString::fromLocal8Bit(started.readAll()),
                 QDir(folder).canonicalPath() + QStringLiteral("|1|update.nfo"));
    }
#endif

    // The hand-off file cannot be written into a folder that does not exist. That makes the
    // command return false, with the file named in the error.
    void startUpdateWithoutWritableFolder() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("missing"));
        QString error;
        QVERIFY(!startUpdate(folder, &error));
        QVERIFY(error.contains(QStringLiteral("update.nfo")));
    }

    // Once the hand-off file is written the command returns true, even if Update does not start; a
    // non-empty error is the sign of that.
    void updateNotStartableStillEnds() {
        QTemporaryDir dir;  // no Update in it
        QString error;
        QVERIFY(startUpdate(dir.path(), &error));
        QVERIFY(QFile::exists(dir.filePath(kHandoffFileName)));
        QVERIFY(!error.isEmpty());
    }
};

// The hand-off code needs no windows, so the test runs on a plain QCoreApplication and without a
// display.
QTEST_GUILESS_MAIN(TestHandoff)
#include "tst_Handoff.moc"
