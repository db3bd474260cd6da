/*
 * Converts catalogue records between MARC and the program's own book form. Reading detects the
 * format and goes to fromUnimarc or fromMarc21, which use different tags but the same text
 * helpers; writing produces MARC 21 only. Place and series become labelled lines at the head of
 * the description on reading, and splitDescription takes them off again on writing. The two
 * directions rely on each other, so a change to how a text is joined, split or marked on one side
 * needs its counterpart on the other.
 */
#include "catalogue/BookMarc.h"

#include "catalogue/MarcReader.h"

#include <QRegularExpression>

namespace polcaro::catalogue {

namespace {

// These are the keys of CatalogueBook::texts, used by both directions.
const QString kTitle = QStringLiteral("CIM");
const QString kAuthor = QStringLiteral("SZERZO");
const QString kEdition = QStringLiteral("KIADAS");
const QString kPublisher = QStringLiteral("KIADO");
const QString kYear = QStringLiteral("KIADEV");
const QString kPages = QStringLiteral("OLDALSZ");
const QString kIsbn = QStringLiteral("ISBN");
const QString kLanguage = QStringLiteral("NYELV");
const QString kKeywords = QStringLiteral("KSZO");

// The longest ISO 2709 field data the writer gives the summary; longer summaries are split
// at line ends into several 520 fields.
constexpr qsizetype kSummaryChunkBytes = 9000;

// Searched from the top in both directions, so order matters where a name occurs twice: "hrv" and
// "scr" both read as "horvát", but writing "horvát" gives "hrv", the first of them.
const std::pair<const char*, const char*> kLanguages[] = {
    {"hun", "magyar"},   {"eng", "angol"},     {"ger", "német"},    {"fre", "francia"},
    {"ita", "olasz"},    {"spa", "spanyol"},   {"por", "portugál"}, {"rus", "orosz"},
    {"lat", "latin"},    {"grc", "ógörög"},    {"gre", "görög"},    {"slo", "szlovák"},
    {"cze", "cseh"},     {"pol", "lengyel"},   {"rum", "román"},    {"hrv", "horvát"},
    {"scr", "horvát"},   {"srp", "szerb"},     {"slv", "szlovén"},  {"ukr", "ukrán"},
    {"bul", "bolgár"},   {"dut", "holland"},   {"swe", "svéd"},     {"dan", "dán"},
    {"nor", "norvég"},   {"fin", "finn"},      {"est", "észt"},     {"heb", "héber"},
    {"jpn", "japán"},    {"chi", "kínai"},     {"ara", "arab"},     {"tur", "török"},
    {"epo", "eszperantó"}, {"yid", "jiddis"},  {"lit", "litván"},   {"lav", "lett"},
};

// A part of a field without the separators the cataloguing rules put at its end.
QString clean(const QString& part) {
    QString s = latin2Text(part).trimmed();
    // A slash, colon, semicolon or equals sign goes only with a space before it, a comma in any
    // case. The loop takes them one at a time: "Budapest : ," becomes "Budapest :" and then
    // "Budapest".
    static const QRegularExpression trailing(QStringLiteral("(\\s+[/:;=]|,)$"));
    while (true) {
        const QRegularExpressionMatch m = trailing.match(s);
        if (!m.hasMatch()) break;
        s = s.left(m.capturedStart()).trimmed();
    }
    return s;
}

QString firstClean(const MarcRecord& r, const QString& tag, QChar code) {
    return clean(r.value(tag, code));
}

// Parts joined by their separators, empty parts left out.
QString joined(const std::vector<std::pair<QString, QString>>& parts) {
    // A separator belongs to the part after it and is written only if something already stands
    // before it, so a missing first part leaves no stray " : " at the start.
    QString out;
    for (const auto& [separator, text] : parts) {
        if (text.isEmpty()) continue;
        out += out.isEmpty() ? text : separator + text;
    }
    return out;
}

QString isbnOf(const QString& text) {
    // Takes the number from the start of the text and leaves remarks behind it: "963 07 1234 5
    // (kötött)" gives "963 07 1234 5". The match has to end in a digit or X, so the space before
    // the bracket stays out. Text that does not begin like a number is kept whole, only cleaned.
    static const QRegularExpression number(QStringLiteral("^[0-9Xx][0-9Xx -]*[0-9Xx]|^[0-9Xx]"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    return m.hasMatch() ? m.captured().trimmed() : clean(text);
}

// The largest number in the text is taken as the page count: "XII, 345 p., 16 t." gives 345.
// Without a number, or with only zeros, the result is empty.
QString pagesOf(const QString& extent) {
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    qlonglong best = 0;
    for (auto it = digits.globalMatch(extent); it.hasNext();) {
        // Nine digits are enough for any page count and keep the conversion from overflowing on a
        // long run of digits.
        const qlonglong n = it.next().captured().left(9).toLongLong();
        best = std::max(best, n);
    }
    return best > 0 ? QString::number(best) : QString();
}

// Drops one full stop after a closing digit, "1998." to "1998"; brackets and other marks remain.
QString yearOf(const QString& text) {
    QString s = clean(text);
    static const QRegularExpression dotted(QStringLiteral("(\\d)\\.$"));
    const QRegularExpressionMatch m = dotted.match(s);
    if (m.hasMatch()) s.chop(1);
    return s;
}

// Tries the coded language field first, then, for MARC 21, the fixed field. A code missing from
// the table gives way to the language note, and without a note the code itself is the result.
QString languageFrom(const MarcRecord& r, MarcFormat format) {
    const QString tag = format == MarcFormat::Marc21 ? QStringLiteral("041") : QStringLiteral("101");
    QString code = r.value(tag, u'a').trimmed().toLower();
    if (code.isEmpty() && format == MarcFormat::Marc21) {
        const QString fixed = r.control(QStringLiteral("008"));
        // The language takes positions 35 to 37, so the field must have at least 38 characters.
        if (fixed.size() >= 38) code = fixed.mid(35, 3).trimmed().toLower();
    }
    // "und" (undetermined) and blanks name no language.
    if (code == QLatin1String("und")) code.clear();
    const QString name = languageName(code);
    if (!name.isEmpty()) return name;
    if (format == MarcFormat::Marc21) {
        const QString note = firstClean(r, QStringLiteral("546"), u'a');
        if (!note.isEmpty()) return note;
    }
    return clean(code);
}

// Subjects and keywords: $a of each field of the tags, without repeats, joined by ", ".
QString keywordsFrom(const MarcRecord& r, const QStringList& tags) {
    QStringList terms;
    // Goes by the order of the fields in the record, not by the order of the tags. Repeats are
    // compared after cleaning and with case, so terms differing only in capitals both stay.
    for (const MarcField& f : r.fields) {
        if (!tags.contains(f.tag)) continue;
        for (const QString& a : f.values(u'a')) {
            const QString t = clean(a);
            if (!t.isEmpty() && !terms.contains(t)) terms << t;
        }
    }
    return terms.join(QStringLiteral(", "));
}

// Joins the pieces that summaryPieces cut. The text is not passed through clean, as punctuation at
// the end of a summary line belongs to it.
QString linesOf(const MarcRecord& r, const QString& tag) {
    QStringList lines;
    for (const MarcField* f : r.all(tag))
        for (const QString& a : f->values(u'a')) lines << latin2Text(a);
    return lines.join(QLatin1Char('\n'));
}

// The form is fixed: place line, series line, an empty line, summary, each left out when empty.
// splitDescription depends on this order and on the empty line.
QString descriptionOf(const QString& place, const QString& series, const QString& summary) {
    QStringList head;
    if (!place.isEmpty()) head << kPlaceLine + place;
    if (!series.isEmpty()) head << kSeriesLine + series;
    if (head.isEmpty()) return summary;
    if (summary.isEmpty()) return head.join(QLatin1Char('\n'));
    return head.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + summary;
}

// "Surname, Forename" as the author list writes Hungarian names: "Surname Forename".
QString personName(const MarcField& f) {
    QString name = clean(f.subfield(u'a'));
    // First indicator 1 means that the surname leads. Only the first comma is replaced, so
    // "Kovács, Anna, ifj." becomes "Kovács Anna, ifj."; under other indicators the name stays as
    // written, which is how marcFromBook keeps author lists whole.
    if (f.indicators.startsWith(QLatin1Char('1'))) {
        const qsizetype comma = name.indexOf(QStringLiteral(", "));
        if (comma > 0) name = name.left(comma) + QLatin1Char(' ') + name.mid(comma + 2);
    }
    return name;
}

CatalogueBook fromMarc21(const MarcRecord& r) {
    CatalogueBook b;
    const MarcField* title = r.first(QStringLiteral("245"));
    if (title) {
        b.texts[kTitle] = joined({{{}, clean(title->subfield(u'a'))},
                                  {QStringLiteral(" : "), clean(title->subfield(u'b'))},
                                  {QStringLiteral(". "), clean(title->subfield(u'n'))},
                                  {QStringLiteral(", "), clean(title->subfield(u'p'))}});
    }
    // The sources run from the most exact to the least: personal main entry, corporate main entry,
    // the statement in the title field, and last the first added person. Each is tried only while
    // the author is still empty.
    QString author;
    if (const MarcField* f = r.first(QStringLiteral("100"))) author = personName(*f);
    if (author.isEmpty()) author = firstClean(r, QStringLiteral("110"), u'a');
    if (author.isEmpty() && title) author = clean(title->subfield(u'c'));
    if (author.isEmpty())
        if (const MarcField* f = r.first(QStringLiteral("700"))) author = personName(*f);
    b.texts[kAuthor] = author;
    b.texts[kEdition] = firstClean(r, QStringLiteral("250"), u'a');
    const MarcField* publication = nullptr;
    for (const MarcField* f : r.all(QStringLiteral("264")))
        if (f->indicators.size() == 2 && f->indicators.at(1) == QLatin1Char('1')) {
            publication = f;
            break;
        }
    if (!publication) publication = r.first(QStringLiteral("260"));
    QString place;
    if (publication) {
        place = clean(publication->subfield(u'a'));
        b.texts[kPublisher] = clean(publication->subfield(u'b'));
        b.texts[kYear] = yearOf(publication->subfield(u'c'));
    }
    b.texts[kPages] = pagesOf(r.value(QStringLiteral("300"), u'a'));
    b.texts[kIsbn] = isbnOf(latin2Text(r.value(QStringLiteral("020"), u'a')));
    b.texts[kLanguage] = languageFrom(r, MarcFormat::Marc21);
    QString series;
    // Tried in this order until one gives a text. Only the first field of each tag is looked at,
    // so a book in two series keeps one.
    for (const char* tag : {"490", "440", "830"}) {
        if (const MarcField* f = r.first(QLatin1String(tag))) {
            series = joined({{{}, clean(f->subfield(u'a'))},
                             {QStringLiteral(" ; "), clean(f->subfield(u'v'))}});
            if (!series.isEmpty()) break;
        }
    }
    b.texts[kKeywords] =
        keywordsFrom(r, {QStringLiteral("600"), QStringLiteral("610"), QStringLiteral("611"),
                         QStringLiteral("630"), QStringLiteral("650"), QStringLiteral("651"),
                         QStringLiteral("653"), QStringLiteral("655")});
    b.description = descriptionOf(place, series, linesOf(r, QStringLiteral("520")));
    return b;
}

// Surname and forename come in separate subfields here, so there is no comma to turn round as in
// personName.
QString unimarcName(const MarcField& f) {
    return joined({{{}, clean(f.subfield(u'a'))}, {QStringLiteral(" "), clean(f.subfield(u'b'))}});
}

// Follows the same steps as fromMarc21 and fills the same keys; what differs is the tags, the
// subfield letters and the order of the fallbacks.
CatalogueBook fromUnimarc(const MarcRecord& r) {
    CatalogueBook b;
    const MarcField* title = r.first(QStringLiteral("200"));
    if (title) {
        b.texts[kTitle] = joined({{{}, clean(title->subfield(u'a'))},
                                  {QStringLiteral(" : "), clean(title->subfield(u'e'))},
                                  {QStringLiteral(". "), clean(title->subfield(u'h'))},
                                  {QStringLiteral(", "), clean(title->subfield(u'i'))}});
    }
    QString author;
    // The first tag that yields a name wins; the statement in the title field is used only when
    // all three are empty.
    for (const char* tag : {"700", "710", "701"}) {
        if (const MarcField* f = r.first(QLatin1String(tag))) author = unimarcName(*f);
        if (!author.isEmpty()) break;
    }
    if (author.isEmpty() && title) author = clean(title->subfield(u'f'));
    b.texts[kAuthor] = author;
    b.texts[kEdition] = firstClean(r, QStringLiteral("205"), u'a');
    const MarcField* publication = r.first(QStringLiteral("210"));
    if (!publication) publication = r.first(QStringLiteral("214"));
    QString place;
    if (publication) {
        place = clean(publication->subfield(u'a'));
        b.texts[kPublisher] = clean(publication->subfield(u'c'));
        b.texts[kYear] = yearOf(publication->subfield(u'd'));
    }
    b.texts[kPages] = pagesOf(r.value(QStringLiteral("215"), u'a'));
    b.texts[kIsbn] = isbnOf(latin2Text(r.value(QStringLiteral("010"), u'a')));
    b.texts[kLanguage] = languageFrom(r, MarcFormat::Unimarc);
    QString series;
    if (const MarcField* f = r.first(QStringLiteral("225")))
        series = joined({{{}, clean(f->subfield(u'a'))},
                         {QStringLiteral(" ; "), clean(f->subfield(u'v'))}});
    // The linked series title serves only when the record has no series statement of its own.
    if (series.isEmpty()) series = firstClean(r, QStringLiteral("410"), u't');
    b.texts[kKeywords] =
        keywordsFrom(r, {QStringLiteral("600"), QStringLiteral("601"), QStringLiteral("606"),
                         QStringLiteral("607"), QStringLiteral("610")});
    b.description = descriptionOf(place, series, linesOf(r, QStringLiteral("330")));
    return b;
}

// Splits the description back into its place and series lines and the summary.
void splitDescription(const QString& description, QString* place, QString* series,
                      QString* summary) {
    QString rest = description;
    bool head = false;
    // Cuts one labelled line from the front of `rest` and notes in `head` that there was one.
    // Without the label nothing changes; without a line end the line is the whole remainder. The
    // place has to be asked for before the series, the order in which descriptionOf writes them.
    auto takeLine = [&](const QString& prefix, QString* into) {
        if (!rest.startsWith(prefix)) return;
        const qsizetype end = rest.indexOf(QLatin1Char('\n'));
        *into = rest.mid(prefix.size(), end < 0 ? -1 : end - prefix.size());
        rest = end < 0 ? QString() : rest.mid(end + 1);
        head = true;
    };
    takeLine(kPlaceLine, place);
    takeLine(kSeriesLine, series);
    // The empty line between the heading lines and the summary.
    if (head && rest.startsWith(QLatin1Char('\n'))) rest = rest.mid(1);
    else if (head && !rest.isEmpty()) {
        // No empty line: the lines do not have the form reading makes; keep the whole text.
        place->clear();
        series->clear();
        rest = description;
    }
    *summary = rest;
}

// The summary in pieces that fit an ISO 2709 field, cut at line ends where possible (reading
// joins the pieces with line ends again).
QStringList summaryPieces(const QString& summary) {
    QStringList pieces;
    QString rest = summary;
    // Measured in UTF-8 bytes, where an accented Hungarian letter counts as two.
    while (rest.toUtf8().size() > kSummaryChunkBytes) {
        qsizetype cut = kSummaryChunkBytes / 4;  // characters: at most 4 bytes each
        const qsizetype lineEnd = rest.lastIndexOf(QLatin1Char('\n'), kSummaryChunkBytes / 2);
        // A line end at position 0 is not used, as it would give an empty piece. The line end at
        // the cut is left out of both pieces because linesOf puts one back between them.
        if (lineEnd > 0) {
            pieces << rest.left(lineEnd);
            rest = rest.mid(lineEnd + 1);
            continue;
        }
        pieces << rest.left(cut);
        rest = rest.mid(cut);
    }
    if (!rest.isEmpty()) pieces << rest;
    return pieces;
}

}  // namespace

// Expects the code in lower case, as languageFrom prepares it; an unknown or empty one gives an
// empty name.
QString languageName(const QString& code) {
    for (const auto& [c, name] : kLanguages)
        if (code == QLatin1String(c)) return QString::fromUtf8(name);
    return {};
}

// The name must match exactly, capitals included. One that is not in the table gives an empty
// code, and marcFromBook then writes the name itself as a note.
QString languageCode(const QString& name) {
    for (const auto& [c, n] : kLanguages)
        if (name == QString::fromUtf8(n)) return QString::fromLatin1(c);
    return {};
}

// A record not detected as UNIMARC is read as MARC 21.
CatalogueBook bookFromMarc(const MarcRecord& record) {
    return detectFormat(record) == MarcFormat::Unimarc ? fromUnimarc(record) : fromMarc21(record);
}

// Builds a MARC 21 record that fromMarc21 can turn back into the same texts where possible; the
// choice of indicators and subfields below follows from that.
MarcRecord marcFromBook(const CatalogueBook& b) {
    MarcRecord r;
    r.leader = QStringLiteral("00000nam a2200000 i 4500");
    const QString language = b.text(kLanguage);
    const QString code = languageCode(language);
    static const QRegularExpression fourDigits(QStringLiteral("\\d{4}"));
    // The first four digits in a row, so "cop. 1998" gives 1998 for the fixed field, while field
    // 260 keeps the full text.
    const QString year = fourDigits.match(b.text(kYear)).captured();
    // 008: the date type and first date, and the language.
    QString fixed = QString(40, QLatin1Char(' '));
    // Each replacement is as long as what it replaces, so the field stays at 40 characters and
    // later positions do not move. A Hungarian book of 1998 gets "s" at 6, "1998" at 7 to 10 and
    // "hun" at 35 to 37.
    fixed.replace(6, 1, year.isEmpty() ? QStringLiteral("n") : QStringLiteral("s"));
    fixed.replace(7, 4, year.isEmpty() ? QStringLiteral("uuuu") : year);
    fixed.replace(35, 3, code.isEmpty() ? QStringLiteral("und") : code);
    fixed.replace(39, 1, QStringLiteral("d"));
    r.addControl(QStringLiteral("008"), fixed);
    r.addData(QStringLiteral("020"), QStringLiteral("  "), {{u'a', b.text(kIsbn)}});
    r.addData(QStringLiteral("041"), QStringLiteral("0 "), {{u'a', code}});
    const QString author = b.text(kAuthor);
    // Indicator 0 keeps personName from taking the first comma of an author list for the one
    // between surname and forename.
    r.addData(QStringLiteral("100"), QStringLiteral("0 "), {{u'a', author}});
    // The title whole in $a: reading joins $a and $b with " : ", so nothing is split here.
    r.addData(QStringLiteral("245"), author.isEmpty() ? QStringLiteral("00") : QStringLiteral("10"),
              {{u'a', b.title()}});
    r.addData(QStringLiteral("250"), QStringLiteral("  "), {{u'a', b.text(kEdition)}});
    QString place, series, summary;
    splitDescription(b.description, &place, &series, &summary);
    r.addData(QStringLiteral("260"), QStringLiteral("  "),
              {{u'a', place}, {u'b', b.text(kPublisher)}, {u'c', b.text(kYear)}});
    const QString pages = b.text(kPages);
    // The text after the number does no harm on reading, since pagesOf looks only for digits.
    r.addData(QStringLiteral("300"), QStringLiteral("  "),
              {{u'a', pages.isEmpty() ? QString() : pages + QStringLiteral(" p.")}});
    r.addData(QStringLiteral("490"), QStringLiteral("0 "), {{u'a', series}});
    for (const QString& piece : summaryPieces(summary))
        r.addData(QStringLiteral("520"), QStringLiteral("  "), {{u'a', piece}});
    // Saves a language that has no code: the fixed field then says "und", which languageFrom
    // clears, and it goes on to this note.
    if (code.isEmpty())
        r.addData(QStringLiteral("546"), QStringLiteral("  "), {{u'a', language}});
    // The keywords go out as one term, commas included, and keywordsFrom reads them back as one.
    r.addData(QStringLiteral("653"), QStringLiteral("  "), {{u'a', b.text(kKeywords)}});
    return r;
}

}  // namespace polcaro::catalogue
