#pragma once
// A stable text form of a page model for comparison with reference files: one line per item,
// millimetres with one decimal, items in painting order (images, rectangles, lines, texts), each
// kind in the order the bands printed them.
//
//   report "Minta lista" A4 portrait, 2 pages
//   page 1
//     rect  x=10.0 y=20.0 w=65.9 h=26.7 pen=0.2
//     line  10.0,276.4 -> 200.0,276.4 pen=0.2
//     image x=12.0 y=30.0 w=40.0 h=30.0 picture=64x48
//     text  x=10.0 y=277.4 w=29.9 h=4.0 [Arial Narrow 10 bold italic] "2024.05.17 10:30:00"

#include "printing/PageModel.h"

namespace polcaro::printing {

QString dumpPageModel(const PageModel& model);

}  // namespace polcaro::printing
