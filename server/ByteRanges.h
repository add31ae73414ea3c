#pragma once

#include <httplib.h>

#include <cstddef>
#include <utility>
#include <vector>

// Which Range requests a file reply honours. One range, or a few that neither overlap nor touch, are
// served as asked; anything else (overlapping ranges, more than kMaxRanges, a range that starts past
// the end) gets the whole file once, which a client must accept. So a reply is never larger than the
// file plus the part headers of at most kMaxRanges parts.
namespace ByteRanges {

inline constexpr size_t kMaxRanges = 8;

// `ranges` as parsed from the request (-1 marks an open end); `length` is the file's size in bytes.
bool ServeAsAsked(const httplib::Ranges& ranges, size_t length);

// The half-open [begin, end) byte spans of `ranges` in the request's order, cut to the file; an empty
// span where a range lies outside it.
std::vector<std::pair<size_t, size_t>> Spans(const httplib::Ranges& ranges, size_t length);

} // namespace ByteRanges
