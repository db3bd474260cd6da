/*
 * Turns the bytes of a CSV or XLSX file into a table of texts. readSheet picks the parser by the
 * first bytes of the file, and both parsers hand each finished row to addRow, so titles and empty
 * rows are treated alike. A workbook is opened as a zip archive in memory; its shared strings and
 * cell styles are collected before the sheet is walked, because cells refer to both by index. A
 * failure comes back as an empty optional, with the message in `error` if the caller passed one.
 */
#include "books/import/SheetReader.h"

#include "common/DateText.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>
#include <memory>

namespace polcaro::books {

namespace {

// The largest part of a workbook read (a guard against a packed file that unpacks to more
// than any catalogue needs).
constexpr zip_uint64_t kMaxPartSize = 256ull * 1024 * 1024;

QString decodeText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    // Stateless makes a character cut off at the end of the bytes count as an error too, instead
    // of being held back for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    QStringDecoder windows("windows-1250");
    if (windows.isValid()) return windows(bytes);
    // The last resort when the converter for the code page is not available. Latin-1 accepts any
    // byte, but some Hungarian letters change: byte F5 gives "õ" instead of "ő".
    return QString::fromLatin1(bytes);
}

// The separator the title row uses most (outside quotes).
QChar separatorOf(const QString& text) {
    int semicolons = 0, commas = 0, tabs = 0;
    bool quoted = false;
    for (const QChar c : text) {
        // A doubled quote flips the flag twice and so leaves it as it was, which means that quotes
        // inside a quoted title need no special case.
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (quoted) continue;
        if (c == QLatin1Char('\n')) break;
        if (c == QLatin1Char(';')) ++semicolons;
        if (c == QLatin1Char(',')) ++commas;
        if (c == QLatin1Char('\t')) ++tabs;
    }
    // A tab must beat both others, and a comma must beat the semicolon, so a tie or a row without
    // separators gives the semicolon. "Cím;Szerző, fordító;ISBN" counts two semicolons against one
    // comma and is split at the semicolons.
    if (tabs > semicolons && tabs > commas) return QLatin1Char('\t');
    if (commas > semicolons) return QLatin1Char(',');
    return QLatin1Char(';');
}

// The first row that is not wholly empty gives the titles.
void addRow(SheetTable& table, QStringList cells, int place, bool& titled) {
    bool empty = true;
    for (const QString& c : cells)
        if (!c.trimmed().isEmpty()) empty = false;
    if (!titled) {
        // Empty rows above the titles are passed over. The caller has counted them in `place` all
        // the same, so the numbers of later records still match the file.
        if (empty) return;
        table.titles = std::move(cells);
        titled = true;
        return;
    }
    if (!empty) table.rows.push_back({place, std::move(cells)});
}

// The 0-based column of a cell reference ("C12" → 2); -1 when none.
int columnOfReference(QStringView ref) {
    int column = 0;
    int letters = 0;
    for (const QChar c : ref) {
        if (c < QLatin1Char('A') || c > QLatin1Char('Z')) break;
        // Letters count in base 26 with A as 1, not 0. For "AB12", A gives 1, B gives 1 * 26 + 2 =
        // 28, and the return takes off one for column 27.
        column = column * 26 + (c.unicode() - 'A' + 1);
        ++letters;
    }
    return letters > 0 ? column - 1 : -1;
}

// Skips the letters and reads the rest: "C12" gives 12. A reference without digits gives 0, which
// the caller takes as no row number.
int rowOfReference(QStringView ref) {
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter()) ++i;
    return ref.mid(i).toInt();
}

// Holds a zip archive opened from memory for reading. The archive works directly on bytes_, so the
// member has to live as long as archive_ does; the destructor closes the archive before the bytes
// go.
class Workbook {
public:
    explicit Workbook(const QByteArray& bytes) : bytes_(bytes) {
        zip_error_t error;
        zip_error_init(&error);
        // The 0 tells libzip not to free the buffer; it stays the property of bytes_.
        zip_source_t* source = zip_source_buffer_create(bytes_.constData(),
                                                        zip_uint64_t(bytes_.size()), 0, &error);
        if (source) {
            archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
            // An opened archive takes over the source and frees it on closing. Only when opening
            // fails is the source still ours to free.
            if (!archive_) zip_source_free(source);
        }
        zip_error_fini(&error);
    }
    ~Workbook() {
        // Closes the archive without writing anything back.
        if (archive_) zip_discard(archive_);
    }
    bool isOpen() const { return archive_ != nullptr; }

    // The part's bytes; nothing when it is missing, too large or unreadable.
    std::optional<QByteArray> part(const QString& name) const {
        // Needs an open archive, so isOpen has to be asked first.
        const QByteArray n = name.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        // The unpacked size is checked before any memory is taken for it, and a part that does not
        // state its size is turned down as well.
        if (zip_stat(archive_, n.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            st.size > kMaxPartSize)
            return std::nullopt;
        zip_file_t* file = zip_fopen(archive_, n.constData(), 0);
        if (!file) return std::nullopt;
        QByteArray out(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t read = zip_fread(file, out.data(), st.size);
        zip_fclose(file);
        // Covers both a short read and the -1 of a failed one, so no half-filled buffer is
        // returned.
        if (read != zip_int64_t(st.size)) return std::nullopt;
        return out;
    }

private:
    QByteArray bytes_;
    zip_t* archive_ = nullptr;
};

// The text inside the current element: every <t> below it, phonetic runs left out.
QString innerText(QXmlStreamReader& xml) {
    // Expects the reader on a start element and leaves it on the matching end element. Text
    // formatted in pieces is put together: runs of "Egri " and "csillagok" give "Egri csillagok".
    QString out;
    const QString endName = xml.name().toString();
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"rPh") ++phonetic;
            if (xml.name() == u"t" && phonetic == 0) out += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"rPh") --phonetic;
            if (xml.name() == endName) break;
        }
    }
    return out;
}

QStringList sharedStrings(const Workbook& book) {
    QStringList out;
    const std::optional<QByteArray> part = book.part(QStringLiteral("xl/sharedStrings.xml"));
    if (!part) return out;
    QXmlStreamReader xml(*part);
    while (!xml.atEnd()) {
        xml.readNext();
        // An entry without text is added too, because cells refer to these strings by position and
        // a gap would shift all later ones.
        if (xml.isStartElement() && xml.name() == u"si") out << innerText(xml);
    }
    return out;
}

// Whether a number format shows a date: the built-in date formats, or a code with a day or a
// year in it (quoted texts and bracketed parts aside).
bool isDateFormat(int id, const QString& code) {
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
        (id >= 50 && id <= 58))
        return true;
    QString plain;
    bool quoted = false, bracket = false;
    // Only the bare code is searched, since quoted or bracketed words may hold the same letters:
    // "[Red]0.00" leaves "0.00" and is a number, although "Red" has a d.
    for (const QChar c : code) {
        if (c == QLatin1Char('"')) quoted = !quoted;
        else if (!quoted && c == QLatin1Char('[')) bracket = true;
        else if (!quoted && c == QLatin1Char(']')) bracket = false;
        else if (!quoted && !bracket) plain += c.toLower();
    }
    return plain.contains(QLatin1Char('y')) || plain.contains(QLatin1Char('d'));
}

// For each cell style (its index), whether it shows a date.
std::vector<bool> dateStyles(const Workbook& book) {
    std::vector<bool> out;
    const std::optional<QByteArray> part = book.part(QStringLiteral("xl/styles.xml"));
    if (!part) return out;
    // The format codes come before the cell styles in the part, so the hash is complete by the
    // time a style looks up its number.
    QHash<int, QString> codes;
    QXmlStreamReader xml(*part);
    // Elements named xf also occur in another list of the part. Counting those would shift the
    // indexes by which cells name their style.
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"numFmt")
                codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                             xml.attributes().value(QLatin1String("formatCode")).toString());
            else if (xml.name() == u"cellXfs")
                inCellXfs = true;
            else if (inCellXfs && xml.name() == u"xf") {
                const int id = xml.attributes().value(QLatin1String("numFmtId")).toInt();
                // Built-in formats have no entry in the hash; they give an empty code and are
                // judged by their number alone.
                out.push_back(isDateFormat(id, codes.value(id)));
            }
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    return out;
}

// The path of the first sheet: workbook.xml's first sheet, through the workbook's relations.
QString firstSheetPath(const Workbook& book) {
    const QString fallback = QStringLiteral("xl/worksheets/sheet1.xml");
    const std::optional<QByteArray> workbook = book.part(QStringLiteral("xl/workbook.xml"));
    const std::optional<QByteArray> rels = book.part(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!workbook || !rels) return fallback;
    QString id;
    QXmlStreamReader xml(*workbook);
    // Stops at the first sheet that has a relation id. The attribute is compared by its local
    // name, so the namespace prefix used in the file does not matter.
    while (!xml.atEnd() && id.isEmpty()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"sheet")
            for (const QXmlStreamAttribute& a : xml.attributes())
                if (a.name() == QLatin1String("id")) id = a.value().toString();
    }
    QXmlStreamReader relations(*rels);
    while (!relations.atEnd()) {
        relations.readNext();
        if (relations.isStartElement() && relations.name() == u"Relationship" &&
            relations.attributes().value(QLatin1String("Id")) == id) {
            QString target = relations.attributes().value(QLatin1String("Target")).toString();
            // A target with a leading slash counts from the root of the package, any other from
            // the xl folder. "/xl/worksheets/sheet2.xml" and "worksheets/sheet2.xml" both give
            // "xl/worksheets/sheet2.xml", the form the zip entries use.
            if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
            return QStringLiteral("xl/") + target;
        }
    }
    return fallback;
}

// Fifteen significant digits hide the rounding noise of a double, so 0.1 + 0.2 reads "0,3". They
// also keep a 13-digit ISBN typed as a number free of an exponent.
QString numberText(double value) {
    return QString::number(value, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// A date serial (days since 1899-12-30) as a date text, with the time when it has one.
QString dateSerialText(double serial) {
    // Rounded to whole seconds before the day is split off, so a value a hair below midnight
    // counts as the next day. 45292.5 leaves 43200 seconds after the days and gives 12:00 on
    // 2024.01.01.
    const qint64 seconds = qint64(std::llround(serial * 86400.0));
    const QDate date = QDate(1899, 12, 30).addDays(seconds / 86400);
    const int rest = int(seconds % 86400);
    if (rest == 0) return dateText(date);
    return dateTimeText(QDateTime(date, QTime(0, 0).addSecs(rest)));
}

}  // namespace

SheetTable parseCsv(const QByteArray& bytes) {
    const QString text = decodeText(bytes);
    const QChar separator = separatorOf(text);
    SheetTable table;
    QStringList cells;
    QString cell;
    bool quoted = false;
    bool titled = false;
    // Counts rows, not lines of text: a line break inside quotes does not raise it, while an empty
    // row does.
    int place = 1;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one quote character, and the second is
                // skipped; a single one ends the quoted part.
                if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"') && cell.isEmpty()) {
            // Quotes open only at the start of a field. In a field such as 15" the mark is
            // ordinary text.
            quoted = true;
        } else if (c == separator) {
            cells << cell;
            cell.clear();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // A carriage return with a line feed ends one row, not two; either of them alone ends
            // a row as well.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
            cells << cell;
            cell.clear();
            addRow(table, std::move(cells), place++, titled);
            // The list was moved from, so it is given a definite empty state before the next row.
            cells = {};
        } else {
            cell += c;
        }
    }
    // Picks up a last row without a line end. After a closing line end both are empty and no extra
    // row appears.
    if (!cell.isEmpty() || !cells.isEmpty()) {
        cells << cell;
        addRow(table, std::move(cells), place, titled);
    }
    return table;
}

std::optional<SheetTable> parseXlsx(const QByteArray& bytes, QString* error) {
    const QString damaged = QStringLiteral("A munkafüzet sérült vagy nem XLSX formátumú !");
    Workbook book(bytes);
    if (!book.isOpen()) {
        if (error) *error = damaged;
        return std::nullopt;
    }
    const std::optional<QByteArray> sheet = book.part(firstSheetPath(book));
    if (!sheet) {
        if (error) *error = damaged;
        return std::nullopt;
    }
    const QStringList strings = sharedStrings(book);
    const std::vector<bool> dates = dateStyles(book);

    SheetTable table;
    QXmlStreamReader xml(*sheet);
    QStringList cells;
    bool titled = false;
    int place = 0;
    int nextColumn = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"row") {
            const int r = xml.attributes().value(QLatin1String("r")).toInt();
            // The row number may be left out of the file; the row then follows the one before it.
            place = r > 0 ? r : place + 1;
            cells.clear();
            nextColumn = 0;
        } else if (xml.isEndElement() && xml.name() == u"row") {
            // The list reaches only to the last cell present in the row, so a record can have
            // fewer cells than there are titles.
            addRow(table, cells, place, titled);
        } else if (xml.isStartElement() && xml.name() == u"c") {
            const QXmlStreamAttributes a = xml.attributes();
            const QString type = a.value(QLatin1String("t")).toString();
            const int style = a.value(QLatin1String("s")).toInt();
            int column = columnOfReference(a.value(QLatin1String("r")));
            // A cell without a reference stands right after the previous one.
            if (column < 0) column = nextColumn;
            if (a.hasAttribute(QLatin1String("r")) && rowOfReference(a.value(QLatin1String("r"))) > 0)
                place = rowOfReference(a.value(QLatin1String("r")));
            QString value;
            QString inline_;
            // Reads on to the end of the cell and takes only its value and inline text, so a
            // formula beside the value is passed over.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == u"v") value = xml.readElementText();
                else if (xml.isStartElement() && xml.name() == u"is") inline_ = innerText(xml);
                else if (xml.isEndElement() && xml.name() == u"c") break;
            }
            QString text;
            if (type == u"s") {
                // An index beyond the list gives an empty text.
                text = strings.value(value.toInt());
            } else if (type == u"inlineStr") {
                text = inline_;
            } else if (type == u"str" || type == u"e" || type == u"b") {
                text = value;
            } else if (!value.isEmpty()) {
                bool ok = false;
                const double number = value.toDouble(&ok);
                // A cell without a style attribute has style 0. The bounds are tested because the
                // styles part may be missing, and then numbers stay plain numbers.
                const bool date = style >= 0 && style < int(dates.size()) && dates[size_t(style)];
                text = !ok ? value : date ? dateSerialText(number) : numberText(number);
            }
            if (column > 16383) continue;  // beyond the last column a sheet has
            while (cells.size() <= column) cells << QString();
            cells[column] = text;
            nextColumn = column + 1;
        }
    }
    // Malformed XML ends the loop early; the rows read up to there are thrown away instead of
    // passing for the whole sheet.
    if (xml.hasError()) {
        if (error) *error = damaged;
        return std::nullopt;
    }
    return table;
}

std::optional<SheetTable> readSheet(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // The content decides, not the file name. Whatever lacks the zip signature goes to parseCsv,
    // which has no failure result.
    if (bytes.startsWith("PK\x03\x04")) return parseXlsx(bytes, error);
    return parseCsv(bytes);
}

}  // namespace polcaro::books
