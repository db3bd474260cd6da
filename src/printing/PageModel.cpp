/*
 * Finds printed texts on a laid-out page by exact, case-sensitive comparison and derives the sheet
 * size from the orientation.
 */
#include "printing/PageModel.h"

namespace polcaro::printing {

QStringList Page::textList() const {
    QStringList out;
    for (const PageText& t : texts) out << t.text;
    return out;
}

// The pointer refers into `texts`, so adding or removing items can invalidate it; findTexts()
// returns the same kind of pointers.
const PageText* Page::findText(const QString& text) const {
    for (const PageText& t : texts) {
        if (t.text == text) return &t;
    }
    return nullptr;
}

std::vector<const PageText*> Page::findTexts(const QString& text) const {
    std::vector<const PageText*> out;
    for (const PageText& t : texts) {
        if (t.text == text) out.push_back(&t);
    }
    return out;
}

QSizeF a4SizeMm(PageOrientation orientation) {
    return orientation == PageOrientation::Portrait ? QSizeF(kA4ShortMm, kA4LongMm)
                                                    : QSizeF(kA4LongMm, kA4ShortMm);
}

QSizeF PageModel::pageSizeMm() const {
    return a4SizeMm(orientation);
}

}  // namespace polcaro::printing
