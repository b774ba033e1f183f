#include "tqXDOBase.h"

#include "PClsEnv.h"
#include "PThrow.h"

namespace {

// The value-side bodies name the operation first and the catalogue text
// after it ("open PAV0341A: ..."), unlike the persistent side.
[[noreturn]] void _notAvailable(const char* operation, const char* function, unsigned long line) {
    TQString text = TQString(operation) + PClsEnv::gantryMsg(341);
    vloRaise<TQUsageError>(text, 341, PThrowSite{function, line});
}

}  // namespace

tqXDOBase::tqXDOBase() = default;

tqXDOBase::tqXDOBase(const tqXDOBase& other) : tqDataObjectBase(other) {}

tqXDOBase::~tqXDOBase() = default;

short tqXDOBase::protocol() const { return 2; }

void tqXDOBase::setValue(void*) { _notAvailable("setValue ", "tqXDOBase::setValue", __LINE__); }

void tqXDOBase::getValue(void*&) { _notAvailable("getValue ", "tqXDOBase::getValue", __LINE__); }

void tqXDOBase::setValueString(const char*, long) {
    _notAvailable("setValueString ", "tqXDOBase::setValueString", __LINE__);
}

void tqXDOBase::getValueString(const char*&, long&) {
    _notAvailable("getValueString ", "tqXDOBase::getValueString", __LINE__);
}

void tqXDOBase::deletingValue() {}

tqDataObjectBase& tqXDOBase::operator=(const tqDataObjectBase&) {
    _notAvailable("operator= ", "tqXDOBase::operator`='", __LINE__);
}

int tqXDOBase::operator==(const tqDataObjectBase&) const {
    _notAvailable("operator== ", "tqXDOBase::operator`=='", __LINE__);
}

int tqXDOBase::operator!=(const tqDataObjectBase&) const {
    _notAvailable("operator!= ", "tqXDOBase::operator`!='", __LINE__);
}

void tqXDOBase::open(const char*) { _notAvailable("open(fn) ", "tqXDOBase::open", __LINE__); }

void tqXDOBase::open() { _notAvailable("open ", "tqXDOBase::open", __LINE__); }

void tqXDOBase::setInstanceOpenHandler(const char*, int) {}

void tqXDOBase::setClassOpenHandler(const char*, int) {}

TQString tqXDOBase::getOpenHandler() { return TQString(); }

int tqXDOBase::isOpenSynchronous() { return 1; }
