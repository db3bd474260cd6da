/*
 * Turns a text into Code 128 bars with zint and places them on the page in millimetres.
 * code128Bars encodes the text and scales zint's vector rectangles to the given area;
 * BarcodeElement::render supplies that area from its frame and the band's origin, then adds the
 * bars to the page.
 */
#include "printing/Barcode.h"

#include <zint.h>

#include <memory>
#include <stdexcept>

namespace polcaro::printing {

namespace {

// Lets unique_ptr release the symbol through zint's own function, on the throwing paths too.
struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

}  // namespace

std::vector<QRectF> code128Bars(const QString& code, const QRectF& area) {
    std::vector<QRectF> bars;
    if (code.isEmpty() || area.width() <= 0 || area.height() <= 0) return bars;
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) throw std::runtime_error("zint: out of memory");
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    const QByteArray data = code.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()),
        0);
    // Results below ZINT_ERROR are at most warnings, and the symbol is still drawn.
    if (result >= ZINT_ERROR) throw std::runtime_error(std::string("zint: ") + symbol->errtxt);
    const zint_vector* vector = symbol->vector;
    const int modules = symbol->width;
    if (!vector || modules <= 0 || vector->width <= 0) return bars;

    // zint's own units per module: the symbol's drawn width over its module count.
    const double unit = double(vector->width) / modules;
    // For 101 modules the width is shared by 121. A 50 mm area gives about 0.413 mm each; 100 mm
    // would give 0.826, so the 0.5 cap applies, the bars take 50.5 mm and 24.75 mm stays free on
    // either side.
    const double module =
        std::min(kMaxModuleMm, area.width() / double(modules + 2 * kQuietZoneModules));
    const double left = area.left() + (area.width() - modules * module) / 2;
    for (const zint_vector_rect* r = vector->rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7) continue;  // only foreground (black) bars
        bars.emplace_back(left + r->x / unit * module, area.top(), r->width / unit * module,
                          area.height());
    }
    return bars;
}

void BarcodeElement::render(const RenderContext& c, Page& page) const {
    const Frame& f = frame();
    // The 0.01 absorbs rounding: a frame ending at 25 prints with a visible height of 25 but not
    // with 24.9.
    if (code_.isEmpty() || f.y + f.height > c.visibleHeight + 0.01) return;
    const QRectF area(c.origin.x() + f.x, c.origin.y() + f.y, f.width, f.height);
    for (const QRectF& bar : code128Bars(code_, area)) page.bars.push_back({bar});
}

}  // namespace polcaro::printing
