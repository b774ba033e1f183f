#include "TQWorkListAdminFed.h"

#include "PThrow.h"
#include "PWFMgmtImpFed.h"
#include "PWFRethrow.h"
#include "TQException.h"


TQWorkListAdminFed::TQWorkListAdminFed() = default;

TQWorkListAdminFed::TQWorkListAdminFed(tqDatastore* datastore) : _datastore(datastore) {}

TQWorkListAdminFed::TQWorkListAdminFed(tqDatastore* datastore, const char* name, const char* aclName)
    : _name(name), _aclName(aclName), _datastore(datastore) {}

TQWorkListAdminFed::~TQWorkListAdminFed() { delete _impl; }

template <class Work>
decltype(auto) TQWorkListAdminFed::_call(const char* method, Work&& work) {
    return PWFMgmtImpFed::call(_impl, _datastore, _name, 2517, method, work);
}

void TQWorkListAdminFed::add() {
    _id = _call("TQWorkListAdminFed::add", [this](PWFMgmtImpFed& impl) { return impl.addWorkList(this); });
}

void TQWorkListAdminFed::update() {
    _call("TQWorkListAdminFed::update", [this](PWFMgmtImpFed& impl) { impl.updateWorkList(this); });
}

void TQWorkListAdminFed::del() {
    _call("TQWorkListAdminFed::del", [this](PWFMgmtImpFed& impl) { impl.delWorkList(_name); });
    _itemId = "";
    _compId = "";
}

void TQWorkListAdminFed::retrieve() {
    static const char* const METHOD = "TQWorkListAdminFed::retrieve";
    // A missing work list stays a TQNotExistException for the caller.
    PWFMgmtImpFed* impl = PWFMgmtImpFed::of(_impl, _datastore, _name, 2517, METHOD);
    TQWorkListAdminFed* found = nullptr;
    try {
        found = impl->retrieveWorkList(static_cast<const char*>(_name));
    } catch (const TQNotExistException& e) {
        throw vloLocatedCopy<TQNotExistException>(e, METHOD);
    } catch (const TQException& e) {
        throw vloLocatedCopy<TQException>(e, METHOD);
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
