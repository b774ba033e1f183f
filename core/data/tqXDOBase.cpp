#include "tqXDOBase.h"

#include "PClsEnv.h"
#include "PThrow.h"

tqXDOBase::tqXDOBase() = default;

tqXDOBase::tqXDOBase(const tqXDOBase& other) : tqDataObjectBase(other) {}

tqXDOBase::~tqXDOBase() = default;

short tqXDOBase::protocol() const { return 2; }

// The value-side bodies name the operation first and the catalogue text
// after it ("open PAV0341A: ..."), unlike the persistent side.
void tqXDOBase::setValue(void*) {
    vloRaise<TQUsageError>(TQString("setValue ") + PClsEnv::gantryMsg(341), 341, "tqXDOBase::setValue");
}

void tqXDOBase::getValue(void*&) {
    vloRaise<TQUsageError>(TQString("getValue ") + PClsEnv::gantryMsg(341), 341, "tqXDOBase::getValue");
}

void tqXDOBase::setValueString(const char*, long) {
    vloRaise<TQUsageError>(TQString("setValueString ") + PClsEnv::gantryMsg(341), 341, "tqXDOBase::setValueString");
}

void tqXDOBase::getValueString(const char*&, long&) {
    vloRaise<TQUsageError>(TQString("getValueString ") + PClsEnv::gantryMsg(341), 341, "tqXDOBase::getValueString");
}

void tqXDOBase::deletingValue() {}

tqDataObjectBase& tqXDOBase::operator=(const tqDataObjectBase&) {
    vloRaise<TQUsageError>(TQString("operator= ") + PClsEnv::gantryMsg(341), 341, "tqXDOBase::operator`='");
}

int tqXDOBase::operator==(const tqDataObjectBase&) const {
    vloRaise<TQUsageError>(TQString("operator== ") + PClsEnv::gantryMsg(341), 341, "tqXDOBase::operator`=='");
}

int tqXDOBase::operator!=(const tqDataObjectBase&) const {
    vloRaise<TQUsageError>(TQString("operator!= ") + PClsEnv::gantryMsg(341), 341, "tqXDOBase::operator`!='");
}

void tqXDOBase::open(const char*) {
    vloRaise<TQUsageError>(TQString("open(fn) ") + PClsEnv::gantryMsg(341), 341, "tqXDOBase::open");
}

void tqXDOBase::open() { vloRaise<TQUsageError>(TQString("open ") + PClsEnv::gantryMsg(341), 341, "tqXDOBase::open"); }

void tqXDOBase::setInstanceOpenHandler(const char*, int) {}

void tqXDOBase::setClassOpenHandler(const char*, int) {}

TQString tqXDOBase::getOpenHandler() { return TQString(); }

int tqXDOBase::isOpenSynchronous() { return 1; }
