#pragma once
// The ten templates of the entity browse windows, by name (layouts in EntityBrowseReports.h):
//
//   TQuickReport35  "Szerző Adatok"             TQuickReport36  "Szerző Adatok Listája"
//   TQuickReport38  "Kiadó Adatok"              TQuickReport39  "Kiadó Adatok Listája"
//   TQuickReport41  "Nyomda Adatok"             TQuickReport42  "Nyomda Adatok Listája"
//   TQuickReport44  "Szállító Adatok"           TQuickReport45  "Szállító Adatok Listája"
//   TQuickReport47  "Személy Adatok"            TQuickReport48  "Személy Adatok Listája"
//
// The list templates run over the query they are given.

#include "masterdata/EntityBrowseReports.h"

namespace polcaro::masterdata {

// Authors: two pairs per row, the photo and the description.
class TQuickReport35 : public EntityRecordReport {
public:
    TQuickReport35();
    // The window's current row, the picture it shows and the description.
    void fillAuthor(const db::Dataset& query, const QImage& picture, const QString& description);

    printing::ImageElement* photo = nullptr;
    printing::MemoElement* description = nullptr;
};

class TQuickReport38 : public FieldSheetReport {
public:
    TQuickReport38();
};
class TQuickReport41 : public FieldSheetReport {
public:
    TQuickReport41();
};
class TQuickReport44 : public FieldSheetReport {
public:
    TQuickReport44();
};
class TQuickReport47 : public FieldSheetReport {
public:
    TQuickReport47();
};

class TQuickReport36 : public EntityListReport {
public:
    explicit TQuickReport36(const db::Dataset& query);
};
class TQuickReport39 : public EntityListReport {
public:
    explicit TQuickReport39(const db::Dataset& query);
};
class TQuickReport42 : public EntityListReport {
public:
    explicit TQuickReport42(const db::Dataset& query);
};
class TQuickReport45 : public EntityListReport {
public:
    explicit TQuickReport45(const db::Dataset& query);
};
class TQuickReport48 : public EntityListReport {
public:
    explicit TQuickReport48(const db::Dataset& query);
};

}  // namespace polcaro::masterdata
