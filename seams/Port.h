#pragma once

#include "seams/Notifier.h"

#include <string>
#include <string_view>

namespace kvx::seams {

// The serial line to the instrument, addressed by COM number (1 to 20).
// Line settings are fixed: 8 data bits, no parity, 1 stop bit, no flow
// control, DTR and RTS on. Notifications arrive on the program's one thread,
// never while a caller is inside a sleep.
class Port {
  public:
    static constexpr int kFirstNumber = 1;
    static constexpr int kLastNumber = 20;

    virtual ~Port() = default;

    // Opens the port; on failure returns false and sets errorText to a message
    // fit for the user.
    virtual bool open(int number, std::string& errorText) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The number last opened (or asked for), 0 before the first open.
    virtual int number() const = 0;
    // Applies at once, also to an open port.
    virtual void setBaudRate(int baud) = 0;
    virtual int baudRate() const = 0;

    // Hands the text to the line; returns when it has been handed over.
    virtual void write(std::string_view text) = 0;
    // Everything received so far that nobody has read; possibly empty.
    virtual std::string readAll() = 0;
    virtual int waitingCount() = 0;

    // What COM number `number` stands for on this machine, for the user
    // ("/dev/ttyUSB0", "simulated KVX-4100"); empty when nothing is known.
    virtual std::string deviceName(int number) const = 0;

    // True while the instrument's side of an open port is gone: a read or a
    // write failed, or DSR dropped. Asks the line now, so a sequence under
    // way learns it before its next line; lineChanged follows as ever.
    virtual bool lineLost() = 0;

    // Characters arrived; the argument is how many are waiting.
    seams::Notifier<int> charactersReceived;
    // The instrument's side of the line changed or went away.
    seams::Notifier<> lineChanged;
};

}  // namespace kvx::seams
