#pragma once

#include "link/Link.h"
#include "link/ReadingRouter.h"
#include "seams/Notifier.h"

#include <string>

namespace kvx {

// Collects the asynchronous answers to poll queries, decides by their length
// whether they are complete, cut short or glued to the next one, hands the
// complete ones to the router and chooses what follows: the next poll of the
// cycle, the end of a front-panel cycle, or the next list step or sweep point.
// Subscribes to the port's received characters for as long as it lives.
class Reception {
  public:
    Reception(Link& link, ReadingRouter& router);

    // The port's notification: `count` characters are waiting.
    void onCharactersReceived(int count);

    // Complete length, line feed included, of an answer to "FETC?" or
    // "FETC:IMP?" outside DCR mode, by the comparator and aux state.
    std::size_t comparatorLength(const std::string& query) const;
    // Poll answers are laid out for DCR when the function in use is DCR.
    bool dcrMode() const;

    // The instrument's own choice of function (AUTO LCZ) and of range (AUTO
    // ranging), read back at the end of a front-panel cycle.
    void readBackFunction();
    void readBackRange();

  private:
    bool isComplete(const std::string& query, std::size_t n) const;
    // Hands `text` on when it ends a line, otherwise drops the answer.
    void parseOrDiscard(const std::string& text, const std::string& query);
    void parse(const std::string& text, const std::string& query);
    void discard();
    void decideCycle(const std::string& query);
    void endOfCycle();
    bool monitorOn(int which) const;
    bool functionIsDcr() const;
    void runAdvance();

    Link& link_;
    ReadingRouter& router_;
    seams::Subscription received_;
};

}  // namespace kvx
