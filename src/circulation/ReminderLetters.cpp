/*
 * Lays out the reminder letters of a run and joins them into one page model. For each borrower
 * buildReminderLetters() picks the notice, constructs a ReminderLetter, lets it build its pages
 * and moves these to the end of the common model. The letter places all its bands in its
 * constructor: the company header, the address with title and notice text, a row for each book,
 * and the closing. The book rows come from BookRows, which only refers to the borrower's lendings,
 * so the borrower must outlive the letter.
 */
#include "circulation/ReminderLetters.h"

#include "common/DateText.h"
#include "printing/ReportDataSource.h"
#include "printing/ReportTemplate.h"
#include "printing/StandardPageFooter.h"

namespace polcaro::circulation {

using namespace printing;

namespace {

// The books of one letter as the sub-detail band's rows.
class BookRows : public ReportDataSource {
public:
    explicit BookRows(const std::vector<OverdueLending>& lendings) : lendings_(lendings) {}
    int rowCount() const override { return int(lendings_.size()); }
    QStringList columnNames() const override {
        return {QStringLiteral("CIM"), QStringLiteral("SZERZO"), QStringLiteral("ELVITEL"),
                QStringLiteral("LEJARAT"), QStringLiteral("KESES")};
    }
    // The column names here, in columnNames() and in the letter's addDataText() calls must agree;
    // an unknown name gives an empty value. The row is not range-checked, so it must lie below
    // rowCount().
    QVariant value(int row, const QString& column) const override {
        const OverdueLending& l = lendings_[size_t(row)];
        if (column == QLatin1String("CIM")) return l.title;
        if (column == QLatin1String("SZERZO")) return l.author;
        if (column == QLatin1String("ELVITEL")) return l.takeAwayTime;
        if (column == QLatin1String("LEJARAT")) return dateText(l.due);
        if (column == QLatin1String("KESES")) return QString::number(l.daysOverdue);
        return {};
    }

private:
    const std::vector<OverdueLending>& lendings_;
};

constexpr double kHeaderHeight = 32.0;
constexpr double kLine = 4.6;

// One borrower's letter.
class ReminderLetter : public ReportTemplate {
public:
    ReminderLetter(const OverdueBorrower& borrower, const LetterHead& head, int notice,
                   const QString& noticeText)
        : ReportTemplate(QStringLiteral("Felszólító levél")), rows_(borrower.lendings) {
        Band& header = pageHeader(kHeaderHeight);
        // One font size for each company line, so this needs as many entries as
        // LetterHead::company. The lines start at 0, 5.6, 10.4 and 15.2; the last ends at 20.8,
        // clear of the rule drawn at 30.
        const double sizes[] = {12, 10, 10, 10};
        double y = 0;
        for (size_t i = 0; i < head.company.size(); ++i) {
            TextStyle style = arial(sizes[i]);
            if (i == 0) style = style.bold();
            header.addLabel({0, y, 110, kLine + 1.0}, head.company[i], style);
            y += i == 0 ? 5.6 : 4.8;
        }
        header.addLabel({110, 0, header.width() - 110, kLine}, head.issued, arial(10).right());
        header.addShape({0, kHeaderHeight - 2.0, header.width(), 0}, ShapeKind::HorizontalLine);

        Band& d = detail(88.0);
        d.addLabel({100, 4.0, 90, kLine + 0.4}, borrower.name, arial(11).bold());
        d.addLabel({100, 9.6, 90, 14.0}, borrower.address, arial(10).wrap());
        if (!borrower.membershipNumber.trimmed().isEmpty())
            d.addLabel({100, 24.0, 90, kLine},
                       QStringLiteral("Tagsági szám: ") + borrower.membershipNumber, arial(9));
        d.addLabel({0, 34.0, d.width()}, noticeTitle(notice),
                   arial(14).bold().underline().centred());
        MemoElement& text = d.addMemo({0, 44.0, d.width(), 32.0}, arial(10));
        text.setLines(noticeText);
        // The headings stand at the bottom of the detail band (82 of 88), right above the first
        // book row. Their left edges 0, 80, 122, 158 and 176 repeat those of the book columns
        // below, so move both together.
        const TextStyle head10 = arial(9).bold();
        d.addLabel({0, 82.0}, QStringLiteral("Könyv címe"), head10);
        d.addLabel({80.0, 82.0}, QStringLiteral("Szerző"), head10);
        d.addLabel({122.0, 82.0}, QStringLiteral("Elvitel"), head10);
        d.addLabel({158.0, 82.0}, QStringLiteral("Lejárat"), head10);
        d.addLabel({176.0, 82.0, 14.0}, QStringLiteral("Késés"), head10.right());

        Band& books = addSubDetail(5.2);
        // The source is a member of the letter, not a local of the constructor, because the rows
        // are needed later, when buildPages() runs.
        books.bind(&rows_);
        const TextStyle cell = arial(9);
        books.addDataText({0, 0.3, 78.0, kLine}, QStringLiteral("CIM"), cell);
        books.addDataText({80.0, 0.3, 40.0, kLine}, QStringLiteral("SZERZO"), cell);
        books.addDataText({122.0, 0.3, 35.0, kLine}, QStringLiteral("ELVITEL"), cell);
        books.addDataText({158.0, 0.3, 18.0, kLine}, QStringLiteral("LEJARAT"), cell);
        books.addDataText({176.0, 0.3, 14.0, kLine}, QStringLiteral("KESES"), cell.right());

        Band& closing = addSubDetail(40.0);
        closing.addLabel({0, 8.0}, QStringLiteral("Köszönjük együttműködését."), arial(10));
        closing.addLabel({0, 16.0}, QStringLiteral("Tisztelettel:"), arial(10));
        closing.addLabel({110, 30.0, 70.0}, QString(50, QLatin1Char('.')), arial(9).centred());
        closing.addLabel({110, 34.0, 70.0}, head.company[0], arial(10).italic().centred());

        addStandardPageFooter(*this);
    }

private:
    BookRows rows_;
};

}  // namespace

// Numbers outside 1 to 3 are pulled to the nearer end: 0 gives "1. felszólítás", 5 gives "3.
// felszólítás".
QString noticeTitle(int number) {
    return QStringLiteral("%1. felszólítás").arg(std::clamp(number, 1, 3));
}

PageModel buildReminderLetters(const std::vector<OverdueBorrower>& borrowers,
                               const LetterHead& head, const std::array<QString, 3>& noticeTexts,
                               const QDateTime& now) {
    PageModel model;
    model.title = QStringLiteral("Felszólító levelek");
    for (const OverdueBorrower& b : borrowers) {
        const int notice = b.nextNotice();
        // The text index is not clamped as the title is, so it relies on nextNotice() staying
        // within 1 to 3. With one reminder as the most sent so far, the notice is 2 and the text
        // is noticeTexts[1].
        const ReminderLetter letter(b, head, notice, noticeTexts[size_t(notice - 1)]);
        PageModel pages = letter.buildPages(now);
        for (Page& page : pages.pages) {
            // Numbered before the page is added, so the count is still that of the pages in front:
            // after a two-page letter the next letter starts at 3.
            page.number = model.pageCount() + 1;
            model.pages.push_back(std::move(page));
        }
    }
    return model;
}

}  // namespace polcaro::circulation
