/*
 * Gives names to the three id strings kept by the base class TQPidXDO: each getter and setter
 * reads or writes one slot by its index. The primary id and the data predicate are the same slot,
 * so setting one changes the other. Setters go through _setPart.
 */
#include "TQPidXDOTabra.h"

namespace {
const long PREDICATE = 0;
const long TABLE = 1;
const long COLUMN = 2;
}  // namespace

// The three slots must exist before a setter stores into them by index.
TQPidXDOTabra::TQPidXDOTabra() { setIdStringCount(3); }

TQPidXDOTabra::TQPidXDOTabra(const char* pidString) : TQPidXDO(pidString) {}

TQPidXDOTabra::TQPidXDOTabra(const TQPidXDOTabra& other) : TQPidXDO(other) {}

TQPidXDOTabra& TQPidXDOTabra::operator=(TQPidXDOTabra& other) {
    if (this != &other) TQPidXDO::operator=(other);
    return *this;
}

TQPidXDOTabra::~TQPidXDOTabra() = default;

TQString TQPidXDOTabra::getPrimaryId() { return getIdString(PREDICATE); }

void TQPidXDOTabra::setPrimaryId(const char* id) { _setPart(PREDICATE, id); }

// The base class test alone is not enough, since a statement needs all three parts to find the
// value.
int TQPidXDOTabra::isSet() const {
    // The id strings are read through the non-const interface; reading
    // changes nothing.
    TQPidXDOTabra& self = const_cast<TQPidXDOTabra&>(*this);
    TQString predicate = self.getIdString(PREDICATE);
    TQString table = self.getIdString(TABLE);
    TQString column = self.getIdString(COLUMN);
    if (!TQPidXDO::isSet()) return 0;
    return predicate.length() && table.length() && column.length() ? 1 : 0;
}

TQPid* TQPidXDOTabra::clone() { return new TQPidXDOTabra(*this); }

TQString TQPidXDOTabra::pidType() const { return TQString("TQPidXDOTabra"); }

TQString TQPidXDOTabra::getTable() { return getIdString(TABLE); }

TQString TQPidXDOTabra::getColumn() { return getIdString(COLUMN); }

TQString TQPidXDOTabra::getDataPredicate() { return getIdString(PREDICATE); }

void TQPidXDOTabra::setTable(const char* table) { _setPart(TABLE, table); }

void TQPidXDOTabra::setColumn(const char* column) { _setPart(COLUMN, column); }

void TQPidXDOTabra::setDataPredicate(const char* predicate) { _setPart(PREDICATE, predicate); }

// Null is ignored just as an empty text is, so a part once set can be replaced but not cleared.
void TQPidXDOTabra::_setPart(long index, const char* text) {
    if (text && *text) setIdString(index, text);
}
