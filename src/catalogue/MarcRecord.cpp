/*
 * Lookups here are linear scans in stored order, so repeated tags and codes keep their sequence,
 * and the add functions append at the end without sorting by tag.
 */
#include "catalogue/MarcRecord.h"

namespace polcaro::catalogue {

QString MarcField::subfield(QChar code) const {
    for (const MarcSubfield& s : subfields)
        if (s.code == code) return s.value;
    return {};
}

QStringList MarcField::values(QChar code) const {
    QStringList out;
    for (const MarcSubfield& s : subfields)
        if (s.code == code) out << s.value;
    return out;
}

std::vector<const MarcField*> MarcRecord::all(const QString& tag) const {
    std::vector<const MarcField*> out;
    for (const MarcField& f : fields)
        if (f.tag == tag) out.push_back(&f);
    return out;
}

// The pointer looks into `fields`: adding a field afterwards can leave it dangling, as with the
// pointers from all().
const MarcField* MarcRecord::first(const QString& tag) const {
    for (const MarcField& f : fields)
        if (f.tag == tag) return &f;
    return nullptr;
}

// A field of the tag without the code is passed over: if the first 700 has only b and the second
// has a, asking for 700 a gives the second's text. A matching subfield with an empty value still
// ends the search.
QString MarcRecord::value(const QString& tag, QChar code) const {
    for (const MarcField& f : fields) {
        if (f.tag != tag) continue;
        for (const MarcSubfield& s : f.subfields)
            if (s.code == code) return s.value;
    }
    return {};
}

QString MarcRecord::control(const QString& tag) const {
    const MarcField* f = first(tag);
    return f ? f->data : QString();
}

void MarcRecord::addControl(const QString& tag, const QString& data) {
    MarcField f;
    f.tag = tag;
    f.data = data;
    fields.push_back(f);
}

void MarcRecord::addData(const QString& tag, const QString& indicators,
                         const std::vector<std::pair<QChar, QString>>& subfields) {
    MarcField f;
    f.tag = tag;
    f.indicators = indicators;
    for (const auto& [code, value] : subfields)
        if (!value.isEmpty()) f.subfields.push_back({code, value});
    if (!f.subfields.empty()) fields.push_back(f);
}

}  // namespace polcaro::catalogue
