#pragma once
// Painting the page model on any paint device: the preview, a printer, a PDF writer, an image.

#include "printing/PageModel.h"

class QPainter;

namespace polcaro::printing {

// Paints one page. The painter's device must have the paper's top-left corner at its origin
// (a full-page printer, a PDF writer without margins, an image of the whole page);
// `dotsPerMm` is the device's resolution. Paints images, rectangles, lines and texts in this
// order, in black on whatever is already there.
void paintPage(QPainter& painter, const Page& page, double dotsPerMm);

}  // namespace polcaro::printing
