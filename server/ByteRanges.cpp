/*
 * Turns parsed Range pairs into byte spans and decides whether a reply may honour them. Spans
 * clips each pair to the file length, and ServeAsAsked sorts those spans and accepts them only
 * when each is non-empty and none overlaps or touches the one before it.
 */
#include "ByteRanges.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace ByteRanges {

std::vector<std::pair<size_t, size_t>> Spans(const httplib::Ranges& ranges, size_t length) {
    std::vector<std::pair<size_t, size_t>> spans;
    for (const auto& [first, last] : ranges) {
        size_t begin = 0;
        size_t end = length;
        // A suffix range counts back from the end: with length 100, "-30" gives [70, 100) and
        // "-500" gives [0, 100).
        if (first < 0) {
            // "-N": the last N bytes.
            begin = last < 0 ? 0 : length - std::min(size_t(last), length);
        } else {
            begin = size_t(first);
            if (last >= 0) {
                // "10-19" becomes [10, 20), and a last byte past the end is cut to the length.
                end = std::min(size_t(last) + 1, length);
            }
        }
        // A start past the end, such as 200 in a 100-byte file, gives [200, 200): empty, never
        // reversed.
        spans.emplace_back(begin, std::max(begin, end));
    }
    return spans;
}

bool ServeAsAsked(const httplib::Ranges& ranges, size_t length) {
    if (ranges.empty()) {
        return true;
    }
    if (ranges.size() > kMaxRanges) {
        return false;
    }
    std::vector<std::pair<size_t, size_t>> spans = Spans(ranges, length);
    // One range is served as asked once it lies in the file.
    std::sort(spans.begin(), spans.end());
    for (size_t i = 0; i < spans.size(); ++i) {
        // Spans [0,10) and [10,20) touch (10 <= 10), so they are refused, and so is any empty
        // span.
        if (spans[i].first >= spans[i].second || (i > 0 && spans[i].first <= spans[i - 1].second)) {
            return false;
        }
    }
    return true;
}

} // namespace ByteRanges
