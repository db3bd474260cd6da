#pragma once
// One bibliographic record as MARC holds it: the 24-character leader, control fields (tag
// below 010, plain data) and data fields (two indicators and subfields with a one-character
// code). Texts are Unicode; the readers convert from the record's character set and the
// writers to UTF-8.

#include <QString>
#include <QStringList>
#include <vector>

namespace polcaro::catalogue {

struct MarcSubfield {
    QChar code;
    QString value;
};

struct MarcField {
    QString tag;         // three characters
    QString indicators;  // two characters for a data field; empty for a control field
    QString data;        // a control field's data
    std::vector<MarcSubfield> subfields;

    bool isControl() const { return tag < QLatin1String("010"); }
    // The first subfield of `code`, empty when there is none.
    QString subfield(QChar code) const;
    QStringList values(QChar code) const;
};

struct MarcRecord {
    QString leader;
    std::vector<MarcField> fields;

    // The fields of a tag, in record order.
    std::vector<const MarcField*> all(const QString& tag) const;
    const MarcField* first(const QString& tag) const;
    // The first subfield `code` of the first field of `tag` that has one; empty when none.
    QString value(const QString& tag, QChar code) const;
    // A control field's data; empty when absent.
    QString control(const QString& tag) const;

    void addControl(const QString& tag, const QString& data);
    // A data field with these subfields (code, value); empty values are left out and a field
    // left with no subfield is not added.
    void addData(const QString& tag, const QString& indicators,
                 const std::vector<std::pair<QChar, QString>>& subfields);
};

// The two record formats the program reads; a record's format is told by its fields.
enum class MarcFormat { Marc21, Unimarc };

}  // namespace polcaro::catalogue
