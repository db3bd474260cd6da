#pragma once
// The paging of the photo gallery, as numbers: P photos, numbered 1 to P in the order of the
// book table, shown fifteen to a page. Pages other than the first are always full and the last
// page ends at photo P:
//
//   first page    1 .. min(15, P)                      (0 .. 0 without photos)
//   previous      first - 15 .. first - 1 when first > 15, else the first page
//   next          P - 14 .. P when at most 15 photos follow the page, else last + 1 .. last + 15
//   last page     P - 14 .. P
//
// So with 31 photos: 1-15, next 16-30, next 17-31, previous 2-16, previous 1-15.
//
// The buttons after every page change, by three rules in this order: "Hátra" and "Végére"
// are disabled when the page ends at P; all four when P <= 15; "Elejére" and "Előre" are
// disabled when the page starts at photo 1 (with no photo at all they stay enabled).

namespace polcaro::books {

inline constexpr int kGalleryPageSize = 15;

struct GalleryButtons {
    bool firstPage = true;     // "Elejére"
    bool previousPage = true;  // "Előre"
    bool nextPage = true;      // "Hátra"
    bool lastPage = true;      // "Végére"
    bool operator==(const GalleryButtons&) const = default;
};

class GalleryPaging {
public:
    // Starts on the first page of `photos` photos.
    explicit GalleryPaging(int photos = 0) { reset(photos); }
    void reset(int photos);

    void firstPage();
    void previousPage();
    void nextPage();
    void lastPage();

    int photos() const { return photos_; }
    int first() const { return first_; }
    int last() const { return last_; }
    // The photos on the page (0 without photos).
    int count() const { return first_ == 0 ? 0 : last_ - first_ + 1; }
    GalleryButtons buttons() const;

private:
    void showFromEnd();

    int photos_ = 0;
    int first_ = 0;
    int last_ = 0;
};

}  // namespace polcaro::books
