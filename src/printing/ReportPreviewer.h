#pragma once
// "Preview": how a report reaches the user. The program installs the Qt previewer (a modal
// window zoomed to fit the page, from which the user prints or saves, PDF preselected); tests
// install one that keeps the page model instead of opening a window.

#include "printing/PageModel.h"

namespace polcaro::printing {

class ReportPreviewer {
public:
    virtual ~ReportPreviewer() = default;
    // Shows the pages under the caption `title`; returns when the user closes the preview.
    virtual void preview(const PageModel& pages, const QString& title) = 0;
};

}  // namespace polcaro::printing
