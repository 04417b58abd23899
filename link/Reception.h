#pragma once

#include "link/Link.h"
#include "link/Roles.h"
#include "seams/Notifier.h"

#include <string>

namespace kvx::link {

// Collects the asynchronous answers to poll queries, decides by their length
// whether they are complete, cut short or glued to the next one, hands the
// complete ones to whoever measures and chooses what follows: the next poll
// of the cycle, or the end of the cycle. Subscribes to the port's received
// characters for as long as it lives.
class Reception {
  public:
    Reception(Link& link, seams::Port& port, const ReadingRouter& router);

    // Characters kept for an answer that has not ended: a few times the
    // longest answer (67). More is no answer, and counts as a garbled one.
    static constexpr std::size_t kLongestKept = 4 * 67;

    // The port's notification: `count` characters are waiting.
    void onCharactersReceived(int count);

    // Complete length, line feed included, of an answer to "FETC?" or
    // "FETC:IMP?" outside DCR mode, by the comparator and aux state.
    static std::size_t comparatorLength(measure::PollQuery query,
                                        const measure::MeasurementContext& measuring);

  private:
    bool isComplete(measure::PollQuery query, std::size_t n,
                    const measure::MeasurementContext& measuring) const;
    // Hands `text` on when it ends a line, otherwise drops the answer.
    void parseOrDiscard(ReadingSink& sink, const std::string& text, measure::PollQuery query);
    void parse(ReadingSink& sink, const std::string& text, measure::PollQuery query);
    void discard();
    void decideCycle(ReadingSink& sink, measure::PollQuery query,
                     const measure::MeasurementContext& measuring);

    Link& link_;
    seams::Port& port_;
    const ReadingRouter& router_;
    seams::Subscription received_;
};

}  // namespace kvx::link
