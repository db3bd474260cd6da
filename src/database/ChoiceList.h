#pragma once
// A drop-down list of a window as the data module sees it, and the rule by which a newly stored
// name reaches it. Windows wrap their combo boxes in this; tests use plain stand-ins.

#include <QString>

namespace polcaro::db {

class ChoiceList {
public:
    virtual ~ChoiceList() = default;
    virtual bool windowShowing() const = 0;
    virtual int count() const = 0;
    // Index of the entry equal to `text` ignoring letter case, or -1.
    virtual int indexOfIgnoringCase(const QString& text) const = 0;
    // Selects an entry; -1 leaves the selection empty.
    virtual void select(int index) = 0;
    virtual void append(const QString& text) = 0;
};

// What a store offers to an empty list.
enum class EmptyList {
    LeftAlone,  // the list stays empty (it is filled as a whole at the next start)
    Extended,   // the value is appended: a list whose stored values must be choosable at once
};

// After a store: a list of a window that is not showing and already has entries selects the
// entry equal to `value` ignoring letter case; when there is none, its selection is emptied and
// `value` is appended at the end. Windows that are showing are left alone, and so are empty
// lists unless `empty` is Extended.
inline void offerStoredValue(ChoiceList& list, const QString& value,
                             EmptyList empty = EmptyList::LeftAlone) {
    if (list.windowShowing() || (list.count() == 0 && empty == EmptyList::LeftAlone)) return;
    const int i = list.indexOfIgnoringCase(value);
    if (i >= 0) {
        list.select(i);
        return;
    }
    list.select(-1);
    list.append(value);
}

}  // namespace polcaro::db
