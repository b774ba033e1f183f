#include "tqResultSetCursor.h"

tqResultSetCursor::tqResultSetCursor() = default;

tqResultSetCursor::~tqResultSetCursor() = default;

int tqResultSetCursor::isScrollable() const { return 1; }

int tqResultSetCursor::isUpdatable() const { return 1; }

int tqResultSetCursor::isValid() const { return 1; }

int tqResultSetCursor::isOpen() const { return 1; }

int tqResultSetCursor::isBegin() const { return 1; }

int tqResultSetCursor::isEnd() const { return 1; }

int tqResultSetCursor::isInBetween() const { return 1; }

long tqResultSetCursor::getPosition() const { return 0; }

void tqResultSetCursor::setPosition(long, const TQAny&) {}

void tqResultSetCursor::setToNext() {}

TQDDO* tqResultSetCursor::fetchObject() { return nullptr; }

TQDDO* tqResultSetCursor::fetchNext() { return nullptr; }

int tqResultSetCursor::fetchNextN(long, tqCollection&) { return 0; }

TQAny tqResultSetCursor::fetchObjectByName(const char*) { return TQAny(); }

TQAny tqResultSetCursor::fetchNextByName(const char*) { return TQAny(); }

int tqResultSetCursor::fetchNextNByName(const char*, long, TQAny*, long) { return 0; }

TQDDO* tqResultSetCursor::findObject(long, const char*) { return nullptr; }

void tqResultSetCursor::deleteObject() {}

void tqResultSetCursor::updateObject(TQDDO*) {}

TQDDO* tqResultSetCursor::newObject() { return nullptr; }

void tqResultSetCursor::addObject(TQDDO*) {}

void tqResultSetCursor::open(const TQNVPair*) {}

void tqResultSetCursor::open() {}

void tqResultSetCursor::close() {}

void tqResultSetCursor::destroy() {}

TQString tqResultSetCursor::datastoreName() const { return TQString(); }

TQString tqResultSetCursor::datastoreType() const { return TQString(); }

TQHandle* tqResultSetCursor::handle(const char*) { return nullptr; }

TQHandle* tqResultSetCursor::handle(long) { return nullptr; }

unsigned long tqResultSetCursor::cardinality() { return 0; }

TQString tqResultSetCursor::objectType() { return TQString("tqResultSetCursor"); }
