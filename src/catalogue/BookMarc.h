#pragma once
// The mapping between MARC records and the book fields, both ways.
//
// Reading takes MARC21 and UNIMARC (told apart by detectFormat): title and remainder
// (245 $a $b $n $p / 200 $a $e $h $i), author (100/110, else 245 $c, else 700 / 700 $a $b,
// 710, 701, else 200 $f), edition (250 / 205), place, publisher and year (264 or 260
// $a $b $c / 210 or 214 $a $c $d), pages (300 $a / 215 $a: the largest number), ISBN
// (020 / 010 $a: the number without its qualifier), language (041 $a or 008, a code named in
// Hungarian, else 546 $a / 101 $a), series (490, 440, 830 / 225, 410), subjects and keywords
// (600–655 $a / 600–610 $a, joined by ", ") and the summary (520 / 330 $a). Separators of
// the cataloguing rules (" /", " :", " ;", " =", a closing ",") are taken off the ends of a
// part. Every text is made to fit latin2 (latin2Text); lengths are left as they are.
//
// Writing gives a MARC21 record of the same fields, so that reading it back gives the same
// book.

#include "catalogue/CatalogueBook.h"
#include "catalogue/MarcRecord.h"

namespace polcaro::catalogue {

CatalogueBook bookFromMarc(const MarcRecord& record);
MarcRecord marcFromBook(const CatalogueBook& book);

// The Hungarian name of a MARC language code ("hun" → "magyar"); empty when unknown.
QString languageName(const QString& code);
// The code of a language's Hungarian name, exactly as written; empty when unknown.
QString languageCode(const QString& name);

}  // namespace polcaro::catalogue
