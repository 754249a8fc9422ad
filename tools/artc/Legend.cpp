/*
 * Keeps symbol values in a map; adding a symbol again replaces its value.
 */
#include "artc/Legend.h"

namespace artc {

void Legend::add(char symbol, int index) { values[symbol] = index; }

int Legend::valueOf(char symbol) const { return values.at(symbol); }

}  // namespace artc
