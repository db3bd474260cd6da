#pragma once
// Code 128 symbols, encoded by libzint and placed as vector bars (filled rectangles) in the page
// model, so the preview, the printer and PDF all draw the same sharp bars.

#include "printing/ReportElements.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace polcaro::printing {

// The quiet zone a reader needs on either side of the bars, in modules.
inline constexpr int kQuietZoneModules = 10;
// The widest module drawn: a short code in a wide frame is not blown up beyond reading.
inline constexpr double kMaxModuleMm = 0.5;

// The bars of `code` as Code 128, centred in `area` (millimetres on the page): as many modules
// as the symbol has plus a quiet zone on either side share the area's width (at most
// kMaxModuleMm each); each bar is as high as the area. Empty for an empty code; throws
// std::runtime_error with zint's text when the code cannot be encoded.
std::vector<QRectF> code128Bars(const QString& code, const QRectF& area);

// A Code 128 symbol of a text the caller sets (like a label's caption), bars only; the clear
// text is a label of its own. An empty code prints nothing. The frame needs a positive width and
// height; a symbol cut by the band's visible part is not printed at all.
class BarcodeElement : public ReportElement {
public:
    explicit BarcodeElement(const Frame& frame) : ReportElement(frame) {}

    void setCode(const QString& code) { code_ = code; }
    const QString& code() const { return code_; }
    void render(const RenderContext& context, Page& page) const override;

private:
    QString code_;
};

}  // namespace polcaro::printing
