#pragma once
// A report previewer for tests: keeps every page model it is asked to show, opens nothing.

#include "printing/ReportPreviewer.h"

#include <vector>

namespace polcaro::test {

class CapturingPreviewer : public printing::ReportPreviewer {
public:
    struct Preview {
        printing::PageModel pages;
        QString title;
    };

    void preview(const printing::PageModel& pages, const QString& title) override {
        previews_.push_back({pages, title});
    }

    const std::vector<Preview>& previews() const { return previews_; }
    int count() const { return int(previews_.size()); }
    // The pages of the latest preview; an empty model when nothing was previewed.
    const printing::PageModel& lastPages() const {
        static const printing::PageModel none;
        return previews_.empty() ? none : previews_.back().pages;
    }
    void clear() { previews_.clear(); }

private:
    std::vector<Preview> previews_;
};

}  // namespace polcaro::test
