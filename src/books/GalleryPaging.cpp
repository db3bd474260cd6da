/*
 * Moves a range of photo numbers over the catalogue; buttons() is worked out from that range and
 * the photo count alone.
 */
#include "books/GalleryPaging.h"

#include <algorithm>

namespace polcaro::books {

void GalleryPaging::reset(int photos) {
    photos_ = std::max(0, photos);
    firstPage();
}

void GalleryPaging::firstPage() {
    first_ = photos_ == 0 ? 0 : 1;
    last_ = std::min(kGalleryPageSize, photos_);
}

void GalleryPaging::previousPage() {
    if (first_ > kGalleryPageSize) {
        first_ -= kGalleryPageSize;
        last_ = first_ + kGalleryPageSize - 1;
    } else {
        // A page starting at 2 to 15 would step below photo 1, so it becomes the first page.
        firstPage();
    }
}

void GalleryPaging::nextPage() {
    // With 40 photos the limit is 24: from last 15 the next page is 16-30, from last 30 it is
    // 26-40, overlapping to stay full.
    if (photos_ - (kGalleryPageSize + 1) < last_) {
        showFromEnd();
    } else {
        first_ = last_ + 1;
        last_ += kGalleryPageSize;
    }
}

void GalleryPaging::lastPage() {
    showFromEnd();
}

void GalleryPaging::showFromEnd() {
    // The walk back from the last row stops at the first row when there are fewer photos
    // than a page.
    if (photos_ == 0) {
        first_ = last_ = 0;
        return;
    }
    first_ = std::max(1, photos_ - kGalleryPageSize + 1);
    last_ = photos_;
}

GalleryButtons GalleryPaging::buttons() const {
    GalleryButtons b;
    b.nextPage = b.lastPage = last_ != photos_;
    if (photos_ <= kGalleryPageSize) b.firstPage = b.previousPage = b.nextPage = b.lastPage = false;
    b.firstPage = b.previousPage = first_ != 1;
    return b;
}

}  // namespace polcaro::books
