#include "tqCallback.h"

#include "TQException.h"

tqCallback::tqCallback() = default;

tqCallback::~tqCallback() = default;

void tqCallback::setThreshold(long) {}

long tqCallback::getThreshold() { return 0; }

void tqCallback::cancelQuery() {}

// Answering 1 ends the delivery after the first block: a callback that does
// not override this receives at most one block.
int tqCallback::dataCallback(tqCollection*, int) { return 1; }

void tqCallback::reportException(TQException* exception) { delete exception; }
