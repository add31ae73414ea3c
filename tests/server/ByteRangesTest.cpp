/*
 * Table tests for ByteRanges::ServeAsAsked, which decides whether a request's byte ranges against
 * a file of a given size are served as asked. Every row uses a 100-byte file. By these rows,
 * ranges pass when there are at most kMaxRanges of them and they neither overlap, touch nor start
 * at or past the end of the file.
 */
#include "ByteRanges.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace {

// asAsked is the value ServeAsAsked is expected to return for ranges against the 100-byte file.
struct RangesCase {
    const char* name;
    httplib::Ranges ranges;
    bool asAsked;
};
TEMBRISK_NAMED_CASE(RangesCase)

class ByteRangesServe : public ::testing::TestWithParam<RangesCase> {};

// Every case asks of a file of 100 bytes.
TEST_P(ByteRangesServe, ServesOnlyFewSeparateRangesAsAsked) {
    EXPECT_EQ(ByteRanges::ServeAsAsked(GetParam().ranges, 100), GetParam().asAsked);
}

// Builds count copies of one range, for example 200 copies of the whole file.
httplib::Ranges Repeated(httplib::Range range, size_t count) {
    return httplib::Ranges(count, range);
}

// Builds count ranges of 5 bytes each, with 5-byte gaps between them: 0-4, 10-14, 20-24 and so on.
// This way the number of ranges is the feature under test.
httplib::Ranges Separate(size_t count) {
    httplib::Ranges ranges;
    for (size_t i = 0; i < count; ++i) {
        ranges.emplace_back(ssize_t(i * 10), ssize_t(i * 10 + 4));
    }
    return ranges;
}

// In httplib ranges, -1 as the end means "to the end of the file", and -1 as the start means a
// suffix of that many bytes. So {-1, 10} is bytes 90 to 99, which lies inside {50, -1} and is
// rejected. Ranges that merely touch, like 0-9 and 10-19, are rejected too.
INSTANTIATE_TEST_SUITE_P(
    Rows, ByteRangesServe,
    ::testing::Values(RangesCase{"none", {}, true}, RangesCase{"one", {{0, 9}}, true},
                      RangesCase{"one_open", {{50, -1}}, true},
                      RangesCase{"two_separate", {{0, 9}, {20, 29}}, true},
                      RangesCase{"head_and_tail", {{0, 9}, {-1, 10}}, true},
                      RangesCase{"most_allowed", Separate(ByteRanges::kMaxRanges), true},
                      RangesCase{"one_too_many", Separate(ByteRanges::kMaxRanges + 1), false},
                      RangesCase{"overlapping", {{0, 9}, {5, 14}}, false},
                      RangesCase{"touching", {{0, 9}, {10, 19}}, false},
                      RangesCase{"whole_file_twice", Repeated({0, -1}, 2), false},
                      RangesCase{"whole_file_200_times", Repeated({0, -1}, 200), false},
                      RangesCase{"tail_inside_open", {{50, -1}, {-1, 10}}, false},
                      RangesCase{"out_of_order_overlap", {{40, 49}, {0, 9}, {45, 60}}, false},
                      RangesCase{"past_the_end", {{0, 9}, {100, 109}}, false},
                      RangesCase{"only_past_the_end", {{100, 109}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
