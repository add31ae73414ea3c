#include "ByteRanges.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ByteRanges {

bool ServeAsAsked(const httplib::Ranges& ranges, size_t length) {
    if (ranges.empty()) {
        return true;
    }
    if (ranges.size() > kMaxRanges) {
        return false;
    }
    // Half-open [begin, end) spans within the file.
    std::vector<std::pair<size_t, size_t>> spans;
    for (const auto& [first, last] : ranges) {
        size_t begin = 0;
        size_t end = length;
        if (first < 0) {
            // "-N": the last N bytes.
            begin = last < 0 ? 0 : length - std::min(size_t(last), length);
        } else {
            begin = size_t(first);
            if (last >= 0) {
                end = std::min(size_t(last) + 1, length);
            }
        }
        if (begin >= end) {
            return false;
        }
        spans.emplace_back(begin, end);
    }
    // One range is served as asked once it lies in the file.
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i) {
        if (spans[i].first <= spans[i - 1].second) {
            return false;
        }
    }
    return true;
}

} // namespace ByteRanges
