/*
 * Sorts a QStringList in place and searches it, always comparing without regard to case.
 * findString only finds names in a list that sortStrings, or the same comparison, has ordered.
 */
#include "app/mSort.h"

namespace mSort {
namespace {

int Compare(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive);
}

} // namespace

void swapStrings(QStringList& list, int a, int b) {
    list.swapItemsAt(a, b);
}

void sortStrings(QStringList& list, int low, int high) {
    // Bounds out of range, or a span of fewer than two items, leave the list as it is.
    if (low < 0 || high >= list.size() || low >= high) {
        return;
    }
    // The middle item is the pivot. Both scans stop on items equal to it, which keeps i and j
    // inside the span.
    const QString pivot = list[(low + high) / 2];
    int i = low;
    int j = high;
    do {
        while (Compare(list[i], pivot) < 0) {
            ++i;
        }
        while (Compare(list[j], pivot) > 0) {
            --j;
        }
        if (i <= j) {
            swapStrings(list, i, j);
            ++i;
            --j;
        }
    } while (j >= i);
    if (i < high) {
        sortStrings(list, i, high);
    }
    if (low < j) {
        sortStrings(list, low, j);
    }
}

int findString(const QStringList& list, const QString& name) {
    int lo = 0;
    int hi = int(list.size()) - 1;
    while (hi >= lo) {
        const int mid = (lo + hi) / 2;
        const int c = Compare(list[mid], name);
        if (c < 0) {
            lo = mid + 1;
        } else if (c == 0) {
            return mid;
        } else {
            hi = mid - 1;
        }
    }
    // -1 means not found, which is also the result for an empty list, where hi starts at -1.
    return -1;
}

} // namespace mSort
