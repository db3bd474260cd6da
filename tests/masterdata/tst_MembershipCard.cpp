// The membership card's page: landscape, one page, the card's boxes and texts where the card
// layout puts them, long texts kept inside their boxes, and the PDF.
#include "CapturingPreviewer.h"
#include "masterdata/MembershipCard.h"
#include "printing/PageOutput.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace polcaro;
using namespace polcaro::masterdata;
using printing::PageText;

namespace {

MembershipCardData sampleCard() {
    MembershipCardData d;
    d.company = {QStringLiteral("Városi Könyvtár"), QStringLiteral("7621 Pécs"),
                 QStringLiteral("Széchenyi tér 1."), QStringLiteral("Tel.: 72/123-456")};
    d.membershipNumber = QStringLiteral("K0000000042");
    d.validity = QStringLiteral("2025.05.17");
    d.name = QStringLiteral("Kovács Éva");
    d.address = QStringLiteral("Budapest, Árvíztűrő tükörfúrógép utca 12.");
    d.issued = QStringLiteral("Pécs, 2024.05.17");
    return d;
}

constexpr double kMargin = 10.0;
constexpr double kRight = kMargin + kCardWidthMm;
constexpr double kMm = 0.05;

}  // namespace

class MembershipCardTest : public QObject {
    Q_OBJECT

    static const PageText& text(const printing::Page& page, const QString& t) {
        const PageText* found = page.findText(t);
        if (!found) qFatal("missing text on the card: %s", qPrintable(t));
        return *found;
    }

private Q_SLOTS:
    // One landscape page; four boxes 65.9 mm wide at the card's heights; every text inside the
    // card in its box, with its alignment and font.
    void layout() {
        test::CapturingPreviewer previewer;
        TForm21 holder(previewer);
        holder.fillAndPreview(sampleCard());
        QCOMPARE(previewer.count(), 1);
        const printing::PageModel& model = previewer.lastPages();
        QCOMPARE(previewer.previews().back().title, QStringLiteral("Tagsági Igazolvány"));
        QCOMPARE(model.orientation, printing::PageOrientation::Landscape);
        QCOMPARE(model.pageSizeMm(), QSizeF(297, 210));
        QCOMPARE(model.pageCount(), 1);
        const printing::Page& page = model.pages[0];

        QCOMPARE(int(page.rects.size()), 4);
        const double tops[] = {7.9, 33.6, 52.9, 78.3};
        const double heights[] = {26.7, 19.6, 25.7, 25.7};
        for (int i = 0; i < 4; ++i) {
            const QRectF& r = page.rects[size_t(i)].rect;
            QVERIFY(qAbs(r.left() - kMargin) < kMm);
            QVERIFY(qAbs(r.top() - (kMargin + tops[i])) < kMm);
            QVERIFY(qAbs(r.width() - kCardWidthMm) < kMm);
            QVERIFY(qAbs(r.height() - heights[i]) < kMm);
        }
        // Texts stand within the card, each in its box (the title above them).
        const auto inBox = [&](const QString& t, int box) {
            const QRectF r = text(page, t).rect;
            const QRectF frame = page.rects[size_t(box)].rect;
            return r.left() >= frame.left() && r.right() <= frame.right() &&
                   r.top() >= frame.top() && r.bottom() <= frame.bottom();
        };
        const QString dots(74, QLatin1Char('.'));
        for (const char* t :
             {"Városi Könyvtár", "7621 Pécs", "Széchenyi tér 1.", "Tel.: 72/123-456"})
            QVERIFY2(inBox(t, 0), t);
        for (const char* t : {"K0000000042", "Érvényes:", "2025.05.17"}) QVERIFY2(inBox(t, 1), t);
        for (const char* t : {"Név:", "Kovács Éva", "Cím:"}) QVERIFY2(inBox(t, 2), t);
        for (const QString& t :
             {QStringLiteral("Kiállítás helye, dátuma:"), QStringLiteral("Pécs, 2024.05.17"), dots})
            QVERIFY2(inBox(t, 3), qPrintable(t));
        QVERIFY(text(page, "Tagsági Igazolvány").rect.bottom() <= kMargin + 7.9 + kMm);

        // Centred over the card: the title, company lines, number, issue line and dots.
        const double middle = kMargin + kCardWidthMm / 2;
        for (const QString& t :
             {QStringLiteral("Tagsági Igazolvány"), QStringLiteral("Városi Könyvtár"),
              QStringLiteral("Tel.: 72/123-456"), QStringLiteral("K0000000042"),
              QStringLiteral("Pécs, 2024.05.17"), dots})
            QVERIFY2(qAbs(text(page, t).rect.center().x() - middle) < 0.3, qPrintable(t));
        // The values after their captions end at the same right edge.
        const double right = text(page, "2025.05.17").rect.right();
        QVERIFY(right > kRight - 2.0 && right < kRight);
        QVERIFY(qAbs(text(page, "Kovács Éva").rect.right() - right) < kMm);
        QVERIFY(text(page, "Érvényes:").rect.left() < kMargin + 2.0);

        const auto font = [&](const QString& t) { return text(page, t).font.describe(); };
        QCOMPARE(font("Tagsági Igazolvány"), QStringLiteral("Bookman Old Style 16 bold"));
        QCOMPARE(font("Városi Könyvtár"), QStringLiteral("Bookman Old Style 10 bold"));
        QCOMPARE(font("7621 Pécs"), QStringLiteral("Bookman Old Style 10 bold"));
        QCOMPARE(font("Széchenyi tér 1."), QStringLiteral("Bookman Old Style 9 bold"));
        QCOMPARE(font("Tel.: 72/123-456"), QStringLiteral("Bookman Old Style 9 bold"));
        QCOMPARE(font("K0000000042"), QStringLiteral("Bookman Old Style 12 bold"));
        QCOMPARE(font("Érvényes:"), QStringLiteral("Bookman Old Style 10"));
        QCOMPARE(font("2025.05.17"), QStringLiteral("Bookman Old Style 11 bold"));
        QCOMPARE(font("Név:"), QStringLiteral("Baskerville Old Face 10 bold"));
        QCOMPARE(font("Kovács Éva"), QStringLiteral("Arial 9 bold italic"));
        QCOMPARE(font("Kiállítás helye, dátuma:"), QStringLiteral("Baskerville Old Face 10 bold"));
        QCOMPARE(font("Pécs, 2024.05.17"), QStringLiteral("Arial 8"));
        QVERIFY(page.lines.empty());  // no page footer: the card stands alone on its page
    }

    // A long address wraps, right-aligned, and is cut within its 12 mm; a long name is cut at
    // the box; nothing leaves the card.
    void longTextsStayInTheirBoxes() {
        test::CapturingPreviewer previewer;
        TForm21 holder(previewer);
        MembershipCardData d = sampleCard();
        d.address = QStringLiteral("Nagyon hosszú utcanév ") +
                    QStringLiteral("és még több szó ").repeated(12);
        d.name = QStringLiteral("Kiss-Nagy-Szabó-Kovács-Horváth Boldizsár Ödön Ferenc Zsigmond");
        holder.fillAndPreview(d);
        const printing::Page& page = previewer.lastPages().pages.at(0);
        const double cimTop = text(page, "Cím:").rect.top();
        const QRectF box = page.rects[2].rect;
        std::vector<const PageText*> addressLines;
        for (const PageText& t : page.texts) {
            QVERIFY2(t.rect.right() <= kRight + kMm, qPrintable(t.text));
            if (t.font.describe() == QLatin1String("Arial 8") && t.rect.top() >= cimTop - 1.0 &&
                t.rect.bottom() <= box.bottom())
                addressLines.push_back(&t);
        }
        QVERIFY2(addressLines.size() >= 2 && addressLines.size() <= 4,
                 qPrintable(QString::number(addressLines.size())));
        for (const PageText* line : addressLines) {
            QVERIFY(line->rect.bottom() <= addressLines.front()->rect.top() + 12.0 + kMm);
            QVERIFY(qAbs(line->rect.right() - text(page, "2025.05.17").rect.right()) < 0.5);
        }
        QVERIFY(!page.findText(d.name));  // cut at the box, so not printed whole
    }

    // The labels keep their values until the next fill, which sets all of them.
    void labelsKeepTheirValues() {
        test::CapturingPreviewer previewer;
        TForm21 holder(previewer);
        holder.fillAndPreview(sampleCard());
        holder.report().preview(previewer);
        QCOMPARE(previewer.previews()[1].pages.pages[0].textList(),
                 previewer.previews()[0].pages.pages[0].textList());
        holder.fillAndPreview(MembershipCardData{});
        QCOMPARE(previewer.lastPages().pages[0].textList(),
                 (QStringList{"Tagsági Igazolvány", "Érvényes:", "Név:", "Cím:",
                              "Kiállítás helye, dátuma:", QString(74, '.')}));
    }

    // The card as PDF: one landscape page with the card's fonts embedded. With
    // POLCARO_PRINTING_OUTPUT_DIR set, the file is kept there to be looked at.
    void pdf() {
        test::CapturingPreviewer previewer;
        TForm21 holder(previewer);
        holder.fillAndPreview(sampleCard());
        QTemporaryDir temp;
        const QString kept = qEnvironmentVariable("POLCARO_PRINTING_OUTPUT_DIR");
        const QString path =
            (kept.isEmpty() ? temp.path() : kept) + QStringLiteral("/membership_card.pdf");
        QString error;
        QVERIFY2(printing::writePdf(previewer.lastPages(), path, &error), qPrintable(error));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF-"));
        const QString text = QString::fromLatin1(pdf);
        QCOMPARE(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))), 1);
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("/MediaBox\\s*\\[0 0 84[12]"))));
        QVERIFY(pdf.contains("URWBookman-Demi"));
        QVERIFY(pdf.contains("P052-Bold"));
        QVERIFY(pdf.contains("LiberationSans-BoldItalic"));
    }
};

QTEST_MAIN(MembershipCardTest)
#include "tst_MembershipCard.moc"
