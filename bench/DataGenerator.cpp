#include "DataGenerator.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

namespace polcaro::bench {
namespace {

const QStringList kWords = {"alma",   "bárány", "csillag", "dal",   "erdő",   "felhő",
                            "gyöngy", "hajnal", "ír",      "jég",   "kő",     "láng",
                            "mező",   "nap",    "ösvény",  "part",  "rét",    "szél",
                            "tó",     "út",     "vár",     "zápor", "Égbolt", "Öböl"};

QString words(QRandomGenerator& r, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i) out << kWords[r.bounded(int(kWords.size()))];
    return out.join(QLatin1Char(' '));
}

QByteArray photo() {
    QImage img(292, 195, QImage::Format_RGB888);
    img.fill(QColor(120, 80, 40));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    return bytes;
}

// Inserts rows in batches of `batch` with one multi-row statement each.
void insertRows(db::Connection& c, const QString& table, const QStringList& columns, int count,
                int batch, const std::function<QVariantList(int)>& row) {
    const QString marks = QLatin1Char('(') +
                          QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                          QLatin1Char(')');
    for (int start = 0; start < count; start += batch) {
        const int n = std::min(batch, count - start);
        QVariantList params;
        QStringList groups;
        for (int i = 0; i < n; ++i) {
            params << row(start + i);
            groups << marks;
        }
        c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                   .arg(table, columns.join(QLatin1Char(',')), groups.join(QLatin1Char(','))),
               params);
    }
}

}  // namespace

void generate(db::Connection& c, const Volume& v) {
    QRandomGenerator r(20261217);
    const QByteArray cover = photo();
    insertRows(c, "Konyv",
               {"CIM", "TIP", "KAT", "SZERZO", "KIADO", "ISBN", "NYELV", "OLDALSZ", "BAR", "ERTEK",
                "LEIRAS", "SVE", "KVE", "FOTO"},
               v.books, 500, [&](int i) {
                   return QVariantList{QStringLiteral("%1 %2").arg(words(r, 3)).arg(i),
                                       "regény",
                                       "szépirodalom",
                                       words(r, 2),
                                       QString("Kiadó " + words(r, 1)),
                                       QStringLiteral("978-963-%1").arg(i, 6, 10, QLatin1Char('0')),
                                       "magyar",
                                       100 + r.bounded(600),
                                       1000.0 + r.bounded(9000),
                                       500.0 + r.bounded(5000),
                                       words(r, 40),
                                       0,
                                       0,
                                       i % std::max(1, v.books / std::max(1, v.photos)) == 0
                                           ? QVariant(cover)
                                           : QVariant(QMetaType(QMetaType::QByteArray))};
               });
    insertRows(c, "KOSZ", {"NEV", "CIM", "TAGS_SZAM", "TAGS_ERV", "TAGS_NY"}, v.persons, 1000,
               [&](int i) {
                   return QVariantList{QStringLiteral("%1 %2").arg(words(r, 2)).arg(i),
                                       QString("Budapest, " + words(r, 2)),
                                       QStringLiteral("T-%1").arg(i), "2027.12.31", 1};
               });
    insertRows(c, "Kolcsonzes",
               {"KINEK_NEV", "KINEK_TAGS_SZAM", "KONYV_CIM", "ELVITEL_DATIDOP", "VISSZAH_DATIDOP",
                "SELEJTEZVE", "STORNVA"},
               v.lendings, 1000, [&](int i) {
                   return QVariantList{words(r, 2),
                                       QStringLiteral("T-%1").arg(i % v.persons),
                                       words(r, 3),
                                       "2024.03.01 10:00:00",
                                       "2024.03.20 12:00:00",
                                       0,
                                       0};
               });
}

}  // namespace polcaro::bench
