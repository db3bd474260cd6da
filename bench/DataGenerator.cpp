/*
 * Fills the bench database with made-up library data: lookup lists, authors, publishers, books,
 * persons and lendings. All randomness comes from one seeded generator that is handed to every
 * helper, so the order of the draws is part of the result. Parent data is made first and kept in
 * lists, because later tables copy its text: books take author and publisher names, and lendings
 * take person names, membership numbers and titles. Rows go in through one batching helper, and a
 * last statement marks the books that are out on loan. Nothing is deleted beforehand, so existing
 * rows stay.
 */
#include "DataGenerator.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <functional>

namespace polcaro::bench {
namespace {

const QStringList kSurnames = {
    "Nagy",   "Kovács",  "Tóth",   "Szabó",  "Horváth",  "Varga",   "Kiss",    "Molnár",
    "Németh", "Farkas",  "Balogh", "Papp",   "Takács",   "Juhász",  "Lakatos", "Mészáros",
    "Oláh",   "Simon",   "Rácz",   "Fekete", "Szilágyi", "Török",   "Fehér",   "Balázs",
    "Gál",    "Kis",     "Szűcs",  "Kocsis", "Orsós",    "Pintér",  "Fodor",   "Szalai",
    "Sipos",  "Magyar",  "Lukács", "Gulyás", "Biró",     "Király",  "Katona",  "László",
    "Jakab",  "Bogdán",  "Balog",  "Sándor", "Boros",    "Fazekas", "Kelemen", "Antal",
    "Orbán",  "Somogyi", "Vörös",  "Fülöp",  "Veres",    "Budai",   "Vincze",  "Hegedűs",
    "Deák",   "Pap",     "Bálint", "Illés",  "Pál",      "Vass",    "Szőke",   "Fábián",
    "Vida",   "Bíró",    "Ördög",  "Győri",  "Csonka",   "Ürögi",   "Ódor",    "Élő"};
const QStringList kGiven = {
    "László", "István",   "József",  "János", "Zoltán",    "Sándor", "Gábor",     "Ferenc",
    "Attila", "Péter",    "Tamás",   "Zsolt", "Tibor",     "András", "Csaba",     "Imre",
    "Mária",  "Erzsébet", "Katalin", "Éva",   "Ilona",     "Anna",   "Zsuzsanna", "Margit",
    "Judit",  "Ágnes",    "Andrea",  "Erika", "Krisztina", "Ildikó", "Enikő",     "Orsolya",
    "Győző",  "Ödön",     "Ünige",   "Örs",   "Íren",      "Álmos",  "Előd",      "Gyöngyi"};
const QStringList kWords = {
    "alma",    "bárány",   "csillag", "dal",       "erdő",     "felhő",    "gyöngy",   "hajnal",
    "ír",      "jég",      "kő",      "láng",      "mező",     "nap",      "ösvény",   "part",
    "rét",     "szél",     "tó",      "út",        "vár",      "zápor",    "égbolt",   "öböl",
    "tükör",   "fűzfa",    "őszi",    "szürkület", "hegy",     "völgy",    "folyó",    "város",
    "ház",     "kert",     "ablak",   "kapu",      "híd",      "torony",   "király",   "királynő",
    "hős",     "álom",     "emlék",   "titok",     "levél",    "történet", "napló",    "krónika",
    "utazás",  "vándor",   "tenger",  "sziget",    "hajó",     "vihar",    "csend",    "zene",
    "fény",    "árnyék",   "éjszaka", "reggel",    "nyár",     "tél",      "tavasz",   "ősz",
    "gyermek", "anya",     "apa",     "testvér",   "barát",    "szerelem", "bátorság", "hűség",
    "ünnep",   "vasárnap", "piac",    "iskola",    "könyvtár", "múzeum",   "kávéház",  "szőlő"};
const QStringList kCities = {"Budapest", "Debrecen",    "Szeged",    "Miskolc",        "Pécs",
                             "Győr",     "Nyíregyháza", "Kecskemét", "Székesfehérvár", "Érd"};
const QStringList kStreets = {
    "Petőfi Sándor utca", "Kossuth Lajos utca",   "Rákóczi út", "Dózsa György út",
    "Széchenyi tér",      "Árpád fejedelem útja", "Öreg utca",  "Fő utca"};

// The list must not be empty, since an element is always taken. Each position is equally likely,
// so a value listed twice would come up twice as often.
QString pick(QRandomGenerator& r, const QStringList& list) {
    return list[int(r.bounded(quint32(list.size())))];
}

QString words(QRandomGenerator& r, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i) out << pick(r, kWords);
    return out.join(QLatin1Char(' '));
}

QString personName(QRandomGenerator& r) {
    return pick(r, kSurnames) + QLatin1Char(' ') + pick(r, kGiven);
}

QString capitalised(QString s) {
    if (!s.isEmpty()) s[0] = s[0].toUpper();
    return s;
}

// A 292 × 292 24-bit BMP cover with a few shapes, a little different per book.
QByteArray cover(QRandomGenerator& r) {
    QImage img(292, 292, QImage::Format_RGB888);
    img.fill(QColor(int(r.bounded(256u)), int(r.bounded(256u)), int(r.bounded(256u))));
    QPainter p(&img);
    p.fillRect(20, 20, 252, 60, QColor(240, 230, 210));
    p.fillRect(40, 120, 212, 140, QColor(int(r.bounded(256u)), 90, 60));
    // The painter has to finish before the image is saved.
    p.end();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return bytes;
}

// Reads a one-column CSV file. The first line is taken as the heading and skipped, blank lines are
// dropped, and a quoted value loses its outer quotes while doubled inner ones become single: "a
// ""b"" c" gives a "b" c. A file that cannot be opened gives an empty list, which the caller has
// to deal with.
QStringList seedList(const QString& folder, const QString& file) {
    QFile f(folder + QLatin1Char('/') + file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList values;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        QString v = QString::fromUtf8(lines[i]).trimmed();
        if (v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')) && v.size() >= 2)
            v = v.mid(1, v.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        if (!v.isEmpty()) values << v;
    }
    return values;
}

// Inserts `count` rows in batches with one multi-row statement each; a batch is cut earlier
// when its bound values pass `maxBytes` (the covers), so no statement nears the packet limit.
void insertRows(db::Connection& c, const QString& table, const QStringList& columns, int count,
                int batch, const std::function<QVariantList(int)>& row) {
    // One group of marks per row: three columns give (?,?,?).
    const QString marks = QLatin1Char('(') +
                          QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                          QLatin1Char(')');
    const qsizetype maxBytes = 8 * 1024 * 1024;
    int i = 0;
    while (i < count) {
        QVariantList params;
        QStringList groups;
        qsizetype bytes = 0;
        // The size is tested before a row is added, so a batch holds at least one row and may pass
        // the limit by the last one. A cover is about 256 kB (292 × 292 × 3 bytes), so if each row
        // had one, a batch would end after 33 rows.
        while (i < count && groups.size() < batch && bytes < maxBytes) {
            // The callback runs once per row in rising order. Callbacks that draw random numbers
            // rely on this: changing the batch size then leaves the data as it is.
            const QVariantList values = row(i++);
            for (const QVariant& v : values)
                if (v.typeId() == QMetaType::QByteArray) bytes += v.toByteArray().size();
            params << values;
            groups << marks;
        }
        // The values stand in params in the same order as the groups of marks. MySQL allows 65,535
        // marks in one prepared statement; the largest batches here stay well below, with 1000
        // lendings of 11 columns making 11,000.
        c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                   .arg(table, columns.join(QLatin1Char(',')), groups.join(QLatin1Char(','))),
               params);
    }
}

// Dates are stored as text. Year first and padded with zeros, they sort as text in the order of
// time: 2019.02.03 comes before 2019.11.01.
QString dateText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy.MM.dd"));
}

QString dateTimeText(const QDateTime& t) {
    return t.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
}

}  // namespace

// Scales the default volume, rounding to the nearest whole number and never going below 1: 25 at
// 0.1 gives 3, and 7 at 0.01 gives 1. The floor matters because generate() divides by openLendings
// and draws from the books and persons.
Volume Volume::scaled(double scale) {
    Volume v;
    auto s = [scale](int n) { return std::max(1, int(n * scale + 0.5)); };
    v.books = s(v.books);
    v.photos = s(v.photos);
    v.persons = s(v.persons);
    v.lendings = s(v.lendings);
    // Needs the lendings already scaled. More open lendings than lendings would make the number of
    // closed ones in generate() negative.
    v.openLendings = std::min(v.lendings, s(v.openLendings));
    v.authors = s(v.authors);
    v.publishers = s(v.publishers);
    return v;
}

// This word must stay out of kWords, or random titles and descriptions would contain it too and it
// would no longer be rare.
QString rareWord() {
    return QStringLiteral("Zsákbamacska");
}

// This word is also in kWords, so it can turn up in titles and in descriptions that did not get it
// added on purpose.
QString commonWord() {
    return QStringLiteral("történet");
}

void generate(db::Connection& c, const Volume& v, quint32 seed, const QString& seedFolder) {
    // The only source of randomness: a draw added, removed or moved changes all data made after
    // it, even with the same seed.
    QRandomGenerator r(seed);
    const struct {
        const char* table;
        const char* column;
        const char* file;
    } lists[] = {{"TIP", "TIP", "TIP.csv"},
                 {"KAT", "KAT", "KAT.csv"},
                 {"K_Nyelv", "NYELV", "K_Nyelv.csv"},
                 {"K_Formatum", "FORMATUM", "K_Formatum.csv"},
                 {"K_Kotes", "KOTES", "K_Kotes.csv"},
                 {"K_Beszmodja", "BESZMODJA", "K_Beszmodja.csv"},
                 {"PENZNEM", "PENZNEM", "PENZNEM.csv"}};
    QHash<QString, QStringList> values;
    for (const auto& l : lists) {
        QStringList list = seedList(seedFolder, QString::fromLatin1(l.file));
        // A missing or empty seed file still leaves one value, so that the picks for the books
        // below never meet an empty list.
        if (list.isEmpty()) list << QStringLiteral("egyéb");
        // Kept under the table name, which is the key the book rows use to pick their values.
        values.insert(QString::fromLatin1(l.table), list);
        insertRows(c, QString::fromLatin1(l.table), {QString::fromLatin1(l.column)},
                   int(list.size()), 500, [&](int i) { return QVariantList{list[i]}; });
    }
    const QStringList covers = {"puha", "kemény", "védőborítós"};
    insertRows(c, "K_Borito", {"BORITO"}, int(covers.size()), 10,
               [&](int i) { return QVariantList{covers[i]}; });

    // The running number keeps apart two authors who were given the same name. The names are drawn
    // before the insert because the books refer to authors by this text.
    QStringList authors;
    for (int i = 0; i < v.authors; ++i)
        authors << personName(r) + QStringLiteral(" (%1)").arg(i + 1);
    insertRows(c, "Szerzo", {"NEV", "SZUL_HELY", "SZUL_EV", "NEMZETISEG", "LEIRAS"}, v.authors, 500,
               [&](int i) {
                   return QVariantList{authors[i], pick(r, kCities),
                                       QString::number(1800 + r.bounded(200)), "magyar",
                                       QString(capitalised(words(r, 30)) + QLatin1Char('.'))};
               });
    QStringList publishers;
    for (int i = 0; i < v.publishers; ++i)
        publishers << capitalised(words(r, 2)) + QStringLiteral(" Könyvkiadó %1").arg(i + 1);
    insertRows(c, "Kiado", {"NEV", "CIM", "TEL", "EMAIL"}, v.publishers, 500, [&](int i) {
        // The number after the area code always has seven digits, from 1000000 to 9999998.
        return QVariantList{publishers[i],
                            QStringLiteral("%1, %2 %3.")
                                .arg(pick(r, kCities), pick(r, kStreets))
                                .arg(1 + r.bounded(120)),
                            QStringLiteral("+36 1 %1").arg(1000000 + r.bounded(8999999)),
                            QStringLiteral("info%1@kiado.hu").arg(i + 1)};
    });

    // Books: a numbered title per copy so titles are unique; the rare word in a handful of
    // titles, the common word in most descriptions.
    const int photoEvery = std::max(1, v.books / std::max(1, v.photos));
    QStringList titles;
    titles.reserve(v.books);
    for (int i = 0; i < v.books; ++i) {
        QString t = capitalised(words(r, 2 + int(r.bounded(4u))));
        // Spreads the rare word evenly: 10,000 books give a step of 500, so the books at 7, 507,
        // 1007 and so on get it, 20 in all. A remainder of 7 needs a step of at least 8, that is
        // 160 books or more.
        if (i % std::max(1, v.books / 20) == 7) t += QLatin1Char(' ') + rareWord();
        // The number at the end makes the title a key: lendings store only the title, and the
        // closing UPDATE finds the book by it.
        titles << t + QStringLiteral(" %1.").arg(i + 1);
    }
    insertRows(c, "Konyv",
               {"CIM",     "TIP",     "KAT",      "KSZO",        "SZERZO", "KIADAS",  "KIADEV",
                "ISBN",    "NYELV",   "FORMATUM", "OLDALSZ",     "KOTES",  "BORITO",  "BESZMODJA",
                "BESZDAT", "PENZNEM", "BAR",      "BARYOURCURR", "ERTEK",  "ALLAPOT", "KIADO",
                "TARDAT",  "LEIRAS",  "FOTO",     "SVE",         "KVE"},
               v.books, 400, [&](int i) {
                   // Spreads the covers and stops at the wanted number. With 100 books and 30
                   // photos the step is 3; books 0, 3, 6 up to 87 get one, and the second test
                   // turns away 90, 93, 96 and 99.
                   const bool hasPhoto = i % photoEvery == 0 && i / photoEvery < v.photos;
                   // A whole number from 990 to 9989, stored in both BAR and BARYOURCURR; every
                   // book has HUF as its PENZNEM.
                   const double price = 990 + r.bounded(9000);
                   QString description = capitalised(words(r, 20 + int(r.bounded(60u))));
                   // The draw runs from 0 to 99, so nine descriptions in ten get the word added.
                   if (r.bounded(100u) < 90) description += QLatin1Char(' ') + commonWord();
                   // The values are evaluated in the order written, which fixes the order of the
                   // draws. A cover takes four draws of its own, so another number of photos
                   // changes the books that follow. The ISBN is built from the index and needs no
                   // draw: 12345 gives 978-963-012-345. A book without a cover gets a typed null,
                   // stored as NULL and not as empty bytes.
                   return QVariantList{
                       titles[i],
                       pick(r, values["TIP"]),
                       pick(r, values["KAT"]),
                       words(r, 3),
                       pick(r, authors),
                       QStringLiteral("%1. kiadás").arg(1 + r.bounded(5)),
                       QString::number(1950 + r.bounded(76)),
                       QStringLiteral("978-963-%1-%2")
                           .arg(i / 1000, 3, 10, QLatin1Char('0'))
                           .arg(i % 1000, 3, 10, QLatin1Char('0')),
                       r.bounded(10u) < 8 ? QStringLiteral("magyar") : pick(r, values["K_Nyelv"]),
                       pick(r, values["K_Formatum"]),
                       80 + int(r.bounded(900u)),
                       pick(r, values["K_Kotes"]),
                       pick(r, covers),
                       pick(r, values["K_Beszmodja"]),
                       dateText(QDate(2000, 1, 1).addDays(r.bounded(9000))),
                       QStringLiteral("HUF"),
                       price,
                       price,
                       double(r.bounded(100) * 50),
                       QStringLiteral("jó"),
                       pick(r, publishers),
                       dateText(QDate(2000, 1, 1).addDays(r.bounded(9000))),
                       QString(description + QLatin1Char('.')),
                       hasPhoto ? QVariant(cover(r)) : QVariant(QMetaType(QMetaType::QByteArray)),
                       0,
                       0};
               });

    // The two lists run in step: the same index gives a person's name and number. Names may
    // repeat, while the numbers, T-000001 onwards, do not.
    QStringList persons;
    QStringList numbers;
    for (int i = 0; i < v.persons; ++i) {
        persons << personName(r);
        numbers << QStringLiteral("T-%1").arg(i + 1, 6, 10, QLatin1Char('0'));
    }
    insertRows(
        c, "KOSZ", {"NEV", "CIM", "TELEFON", "EMAIL", "SZIG", "TAGS_SZAM", "TAGS_ERV", "TAGS_NY"},
        v.persons, 1000, [&](int i) {
            // The date falls between 2026.01.01 and 2028.06.18, the start plus 0 to 899 days.
            return QVariantList{persons[i],
                                QStringLiteral("%1 %2, %3 %4.")
                                    .arg(1000 + r.bounded(9000))
                                    .arg(pick(r, kCities), pick(r, kStreets))
                                    .arg(1 + r.bounded(150)),
                                QStringLiteral("+36 30 %1").arg(1000000 + r.bounded(8999999)),
                                QStringLiteral("olvaso%1@pelda.hu").arg(i + 1),
                                QStringLiteral("%1AB").arg(100000 + r.bounded(899999)),
                                numbers[i],
                                dateText(QDate(2026, 1, 1).addDays(r.bounded(900))),
                                1};
        });

    // Lendings: the last `openLendings` are open, each on its own book (so KVE can follow);
    // the others were returned after 1 to 60 days.
    const int closed = v.lendings - v.openLendings;
    insertRows(
        c, "Kolcsonzes",
        {"KINEK_NEV", "KINEK_TAGS_SZAM", "KONYV_CIM", "KONYV_SZERZO", "KONYV_ISBN",
         "ELVITEL_DATIDOP", "ELVITEL_ALLAPOT", "VISSZAH_DATIDOP", "VISSZAH_ALLAPOT", "SELEJTEZVE",
         "STORNVA"},
        v.lendings, 1000, [&](int i) {
            const int p = int(r.bounded(quint32(v.persons)));
            // With 1000 lendings, 50 of them open, rows 950 to 999 are the open ones.
            const bool open = i >= closed;
            // Open lendings step evenly through the books: with 10,000 books and 500 open the step
            // is 20, giving books 0, 20, 40 up to 9980, none twice. With more open lendings than
            // books the step is 1 and the remainder starts again at the first book, so titles then
            // repeat. Closed lendings draw a book at random and may share one.
            const int book = open ? (i - closed) * std::max(1, v.books / v.openLendings) % v.books
                                  : int(r.bounded(quint32(v.books)));
            // Drawn in whole minutes, 2,500,000 of them being about 1736 days, so the dates run
            // from January 2019 into October 2023. In seconds the largest value is just under 150
            // million, which fits an int.
            const QDateTime out =
                QDateTime(QDate(2019, 1, 1), QTime(9, 0)).addSecs(r.bounded(2500000) * 60);
            // Drawn for open lendings as well, though they don't store it, so both kinds use the
            // same number of draws from here on.
            const QDateTime back = out.addDays(1 + r.bounded(60));
            // An open lending has NULL as its return date and return state. The UPDATE at the end
            // recognises it by that NULL date, so it has to run after these rows are in.
            return QVariantList{
                persons[p],
                numbers[p],
                titles[book],
                QString(),
                QString(),
                dateTimeText(out),
                QStringLiteral("jó"),
                open ? QVariant(QMetaType(QMetaType::QString)) : QVariant(dateTimeText(back)),
                open ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QStringLiteral("jó")),
                0,
                0};
        });
    // The open lendings' books are lent: driven from the open lendings to the books by the
    // title index, so only the lent books' rows are visited (a scan of the book table would
    // read every cover at ten times the default library).
    c.exec(
        QStringLiteral("UPDATE Konyv k JOIN (SELECT DISTINCT KONYV_CIM FROM Kolcsonzes WHERE "
                       "VISSZAH_DATIDOP IS NULL) l ON k.CIM = l.KONYV_CIM SET k.KVE = 1"));
}

}  // namespace polcaro::bench
