/*
 * Keeps a message number, 0 unless one is given, for errorMessageId to return.
 */
#include "tqLogException.h"

tqLogException::tqLogException() : _messageId(0) {}

tqLogException::tqLogException(long messageId) : _messageId(messageId) {}

tqLogException::~tqLogException() = default;

long tqLogException::errorMessageId() const { return _messageId; }
