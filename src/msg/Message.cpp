#include "msg/Message.h"

#include <iomanip>
#include <istream>
#include <ostream>

std::ostream& operator<<(std::ostream& out, const Message& m) {
    // The base flags are left in place on purpose: a log line that prints several
    // messages in a row reads them all in the same upper-case hex.
    out << std::showbase << std::uppercase << std::hex;
    out << std::setw(8) << m.type << '(';
    out << std::dec << m.param << ',';
    out << std::hex << m.subject << ')';
    return out;
}

std::istream& operator>>(std::istream& in, Message& m) {
    in >> m.type >> m.param;
    return in;
}
