// Typing into the masked fields after a mouse click, wherever in the field the click lands.
#include "ui/MaskedEdit.h"

#include <QtTest>

using polcaro::ui::MaskedEdit;

// Each data row puts a text into a new field, clicks at a fraction of its width, types on and
// compares the whole text.
class TestMaskedEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void clickThenType_data();
    void clickThenType();
};

void TestMaskedEdit::clickThenType_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("before");
    QTest::addColumn<double>("clickAt");  // fraction of the field's width
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty, click in the middle") << "0000000000"
                                                << "" << 0.5 << "2"
                                                << "2";
    // Two digits are typed because a cursor left at the last of the ten positions would have room
    // for just one of them.
    QTest::newRow("empty, click at the right end") << "0000000000"
                                                   << "" << 0.95 << "12"
                                                   << "12";
    QTest::newRow("typed, click behind it") << "0000000"
                                            << "35" << 0.9 << "0"
                                            << "350";
    // The field overwrites, as masked fields do.
    QTest::newRow("typed, click at its start") << "0000"
                                               << "365" << 0.0 << "1"
                                               << "165";
    // The typed digits carry no dots: "2024" and then "0101" must come out as "2024.01.01", with
    // the separators supplied by the field.
    QTest::newRow("date, click behind the year") << "0000.00.00"
                                                 << "2024" << 0.9 << "0101"
                                                 << "2024.01.01";
}

void TestMaskedEdit::clickThenType() {
    QFETCH(QString, mask);
    QFETCH(QString, before);
    QFETCH(double, clickAt);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    MaskedEdit edit(mask);
    edit.resize(200, edit.sizeHint().height());
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    if (!before.isEmpty()) {
        // The earlier text is typed from the first mask position, so it stands at the start of the
        // field before the click.
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, before);
    }
    // Keeps the click inside the field's edges. At a width of 200, 0.95 gives 190, while 0.0 gives
    // 0 and is raised to 2.
    const int x = qBound(2, int(edit.width() * clickAt), edit.width() - 3);
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(x, edit.height() / 2));
    QTest::keyClicks(&edit, typed);
    // Spaces are dropped first, so blanks at unfilled positions do not count in the comparison.
    QCOMPARE(edit.text().remove(QLatin1Char(' ')), expected);
}

QTEST_MAIN(TestMaskedEdit)
#include "tst_MaskedEdit.moc"
