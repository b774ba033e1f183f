#pragma once

class TQAny;

// The quicksort every sorter shares. The pivot is the entry in the middle
// of the range, taken by value before anything is swapped; entries equal
// to it may cross it, so the sort is not stable. The scans stop at the
// range's ends even for a comparison that contradicts itself. `compare` answers
// negative, 0 or positive. With `partner` set, every swap is done in both
// arrays, so elements follow their keys.
namespace pquicksort {

template <class Compare>
void sort(TQAny** entries, TQAny** partner, int first, int last, int order, const Compare& compare) {
    if (last <= first) return;
    TQAny* pivot = entries[(first + last) / 2];
    int i = first;
    int j = last;
    while (i <= j) {
        if (order) {
            while (i <= last && compare(entries[i], pivot) < 0) ++i;
            while (j >= first && compare(entries[j], pivot) > 0) --j;
        } else {
            while (i <= last && compare(entries[i], pivot) > 0) ++i;
            while (j >= first && compare(entries[j], pivot) < 0) --j;
        }
        if (i <= j) {
            TQAny* swap = entries[i];
            entries[i] = entries[j];
            entries[j] = swap;
            if (partner) {
                swap = partner[i];
                partner[i] = partner[j];
                partner[j] = swap;
            }
            ++i;
            --j;
        }
    }
    if (first < j) sort(entries, partner, first, j, order, compare);
    if (i < last) sort(entries, partner, i, last, order, compare);
}

}  // namespace pquicksort
