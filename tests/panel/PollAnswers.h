#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kvx::test {

// Poll answers as the instrument sends them: value texts of 13 characters
// for "FETC?", 12 for the other queries, then the comparator field, joined by
// commas and ended by a line feed.
inline std::string PollAnswer(const std::vector<std::string>& fields) {
    std::string answer;
    for (const std::string& field : fields) answer += (answer.empty() ? "" : ",") + field;
    return answer + "\n";
}

// A well-formed answer of `length` characters (line feed included) to
// `query`: one of the lengths the instrument gives, with plain values and a
// bin verdict where the length carries a comparator field.
inline std::string PollAnswerOfLength(const std::string& query, std::size_t length) {
    const bool fetch = query == "FETC?";
    const std::string value = fetch ? "+1.000000e+03" : "+1.00000e+03";
    const std::size_t values = query == "FETC:MON1?" || query == "FETC:MON2?" ? 1
                               : length == (fetch ? 22u : 21u)                ? 1
                               : fetch                                        ? 2
                                                                              : 4;
    std::vector<std::string> fields(values, value);
    const std::size_t rest = length - 1 - values * value.size() - (values - 1);
    if (rest == 8) fields.push_back("BIN 1  ");
    if (rest == 15) fields.push_back("BIN 1  2ND IN ");
    return PollAnswer(fields);
}

}  // namespace kvx::test
