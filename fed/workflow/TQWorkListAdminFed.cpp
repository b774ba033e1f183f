#include "TQWorkListAdminFed.h"

#include "PClsEnvFed.h"
#include "PThrow.h"
#include "PWFMgmtImpFed.h"
#include "PWFRethrow.h"
#include "TQException.h"


TQWorkListAdminFed::TQWorkListAdminFed() = default;

TQWorkListAdminFed::TQWorkListAdminFed(tqDatastore* datastore) : _datastore(datastore) {}

TQWorkListAdminFed::TQWorkListAdminFed(tqDatastore* datastore, const char* name, const char* aclName)
    : _name(name), _aclName(aclName), _datastore(datastore) {}

TQWorkListAdminFed::~TQWorkListAdminFed() { delete _impl; }

PWFMgmtImpFed* TQWorkListAdminFed::_procedures(const char* method) {
    if (_datastore == nullptr) vloRaiseCore<TQException>(458, method, "");
    if (_name.length() == 0) vloRaise<TQException>(PClsEnvFed::gantryMsg(2517), 2517, PThrowSite{method});
    if (_impl == nullptr) _impl = new PWFMgmtImpFed(_datastore);
    return _impl;
}

void TQWorkListAdminFed::add() {
    static const char* const METHOD = "TQWorkListAdminFed::add";
    PWFMgmtImpFed* impl = _procedures(METHOD);
    try {
        _id = impl->addWorkList(this);
    } catch (const TQException& e) {
        vloRethrowAs<TQException>(e, METHOD);
    }
}

void TQWorkListAdminFed::update() {
    static const char* const METHOD = "TQWorkListAdminFed::update";
    PWFMgmtImpFed* impl = _procedures(METHOD);
    try {
        impl->updateWorkList(this);
    } catch (const TQException& e) {
        vloRethrowAs<TQException>(e, METHOD);
    }
}

void TQWorkListAdminFed::del() {
    static const char* const METHOD = "TQWorkListAdminFed::del";
    PWFMgmtImpFed* impl = _procedures(METHOD);
    try {
        impl->delWorkList(static_cast<const char*>(_name));
    } catch (const TQException& e) {
        vloRethrowAs<TQException>(e, METHOD);
    }
    _itemId = "";
    _compId = "";
}

void TQWorkListAdminFed::retrieve() {
    static const char* const METHOD = "TQWorkListAdminFed::retrieve";
    PWFMgmtImpFed* impl = _procedures(METHOD);
    TQWorkListAdminFed* found = nullptr;
    try {
        found = impl->retrieveWorkList(static_cast<const char*>(_name));
    } catch (const TQNotExistException& e) {
        vloRethrowAs<TQNotExistException>(e, METHOD);
    } catch (const TQException& e) {
        vloRethrowAs<TQException>(e, METHOD);
    }
    _name = found->getName();
    _aclName = found->getACLName();
    _itemId = found->getItemId();
    _compId = found->getCompId();
    delete found;
}

void TQWorkListAdminFed::checkin() { vloRaiseCore<TQException>(341, "TQWorkListAdminFed::checkin"); }
void TQWorkListAdminFed::checkout() { vloRaiseCore<TQException>(341, "TQWorkListAdminFed::checkout"); }
void TQWorkListAdminFed::unlockCheckedOut() {
    vloRaiseCore<TQException>(341, "TQWorkListAdminFed::unlockCheckedOut");
}
TQString TQWorkListAdminFed::getCheckedOutUserid() {
    vloRaiseCore<TQException>(341, "TQWorkListAdminFed::getCheckedOutUserid");
}

long TQWorkListAdminFed::getACLCode() { return _aclCode; }
void TQWorkListAdminFed::setACLCode(long code) { _aclCode = code; }
TQString TQWorkListAdminFed::getACLName() { return _aclName; }
void TQWorkListAdminFed::setACLName(const char* aclName) { _aclName = aclName; }
TQString TQWorkListAdminFed::getCompId() { return _compId; }
void TQWorkListAdminFed::setCompId(const char* compId) { _compId = compId; }
TQString TQWorkListAdminFed::getItemId() { return _itemId; }
void TQWorkListAdminFed::setItemId(const char* itemId) { _itemId = itemId; }
TQString TQWorkListAdminFed::getName() { return _name; }
void TQWorkListAdminFed::setName(const char* name) { _name = name; }
tqDatastore* TQWorkListAdminFed::getDatastore() { return _datastore; }
void TQWorkListAdminFed::setDatastore(tqDatastore* datastore) { _datastore = datastore; }
