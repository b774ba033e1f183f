#include "TQPrivilegeGroupFed.h"

#include <memory>
#include <vector>

#include "PClsEnvFed.h"
#include "PThrow.h"
#include "TQACLMgmtFed.h"
#include "TQAny.h"
#include "TQException.h"
#include "TQPrivilegeFed.h"
#include "TQSequentialCollection.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

constexpr const char* FILE_NAME = __FILE__;

TQPrivilegeFed* at(TQAny* element) { return static_cast<TQPrivilegeFed*>(static_cast<void*>(*element)); }

}  // namespace

TQPrivilegeGroupFed::TQPrivilegeGroupFed() : _privileges(new TQSequentialCollection()) {
    setName("");
    setDescription("");
}

TQPrivilegeGroupFed::TQPrivilegeGroupFed(tqDatastore* datastore) : TQPrivilegeGroupFed() { setDatastore(datastore); }

TQPrivilegeGroupFed::TQPrivilegeGroupFed(const TQPrivilegeGroupFed& other) : TQPrivilegeGroupFed() {
    auto& source = const_cast<TQPrivilegeGroupFed&>(other);
    setDatastore(source.getDatastore());
    setName(source.getName());
    setDescription(source.getDescription());
    _id = other._id;
    _retrieved = other._retrieved;
    std::unique_ptr<tqIterator> it(other._privileges->createIterator());
    while (it->more() != 0) {
        TQAny element(static_cast<void*>(new TQPrivilegeFed(*at(it->next()))));
        _privileges->addElement(element);
    }
}

TQPrivilegeGroupFed::~TQPrivilegeGroupFed() {
    _freePrivileges();
    delete _privileges;
}

void TQPrivilegeGroupFed::_freePrivileges() {
    std::unique_ptr<tqIterator> it(_privileges->createIterator());
    while (it->more() != 0) delete at(it->next());
    _privileges->removeAllElements();
}

tqCollection* TQPrivilegeGroupFed::listPrivileges() {
    static constexpr const char* FUNCTION = "TQPrivilegeGroupFed::listPrivileges";
    TQAny option;
    getDatastore()->getOption(71, option);
    const long caching = static_cast<long>(option);
    if (caching != 0 && caching != 1) throwUsageError(313, FUNCTION, FILE_NAME, __LINE__, "");
    if (_aclMgmt == nullptr) _aclMgmt = TQACLMgmtFed::of(getDatastore());
    if (caching == 0) return _aclMgmt->listPrivInGroup(getName());
    if (_retrieved == 0) {
        std::unique_ptr<tqCollection> listed(_aclMgmt->listPrivInGroup(getName()));
        std::unique_ptr<TQSequentialCollection> result;
        if (listed != nullptr && listed->cardinality() > 0) {
            result = std::make_unique<TQSequentialCollection>();
            std::unique_ptr<tqIterator> it(listed->createIterator());
            while (it->more() != 0) {
                TQPrivilegeFed* privilege = at(it->next());
                if (privilege == nullptr) continue;
                TQAny held(static_cast<void*>(privilege));
                _privileges->addElement(held);
                TQAny copy(static_cast<void*>(new TQPrivilegeFed(*privilege)));
                result->addElement(copy);
            }
        }
        _retrieved = 1;
        return result.release();
    }
    if (_privileges->cardinality() == 0) return nullptr;
    auto result = std::make_unique<TQSequentialCollection>();
    std::unique_ptr<tqIterator> it(_privileges->createIterator());
    while (it->more() != 0) {
        TQAny copy(static_cast<void*>(new TQPrivilegeFed(*at(it->next()))));
        result->addElement(copy);
    }
    return result.release();
}

TQString* TQPrivilegeGroupFed::listPrivilegeNames(long& count) {
    count = 0;
    std::unique_ptr<tqCollection> listed(listPrivileges());
    if (listed == nullptr || listed->cardinality() == 0) return nullptr;
    std::vector<TQString> names;
    std::unique_ptr<tqIterator> it(listed->createIterator());
    while (it->more() != 0) {
        std::unique_ptr<TQPrivilegeFed> privilege(at(it->next()));
        names.push_back(privilege->getName());
    }
    auto* out = new TQString[names.size()];
    for (size_t i = 0; i < names.size(); ++i) out[i] = names[i];
    count = static_cast<long>(names.size());
    return out;
}

void TQPrivilegeGroupFed::addPrivilege(tqPrivilege* privilege) {
    if (privilege == nullptr) return;
    auto* added = static_cast<TQPrivilegeFed*>(privilege);
    const TQString name = added->getName();
    const long code = added->getID();
    std::unique_ptr<tqIterator> it(_privileges->createIterator());
    while (it->more() != 0) {
        TQPrivilegeFed* held = at(it->next());
        const bool same = code != -1 ? held->getID() == code : (name.length() != 0 && held->getName() == name);
        if (same)
            vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2566) + name, 2566,
                                   PThrowSite{FILE_NAME, "TQPrivilegeGroupFed::addPrivilege", __LINE__});
    }
    TQAny element(static_cast<void*>(added));
    _privileges->addElement(element);
}

void TQPrivilegeGroupFed::removePrivilege(const char* name) {
    const TQString wanted = name != nullptr ? name : "";
    std::unique_ptr<tqIterator> it(_privileges->createIterator());
    while (it->more() != 0) {
        TQPrivilegeFed* held = at(it->next());
        if (held->getName() != wanted) continue;
        _privileges->removeElementAt(*it);
        delete held;
        return;
    }
    vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2567) + wanted, 2567,
                           PThrowSite{FILE_NAME, "TQPrivilegeGroupFed::removePrivilege", __LINE__});
}

void TQPrivilegeGroupFed::removePrivilege(long code) {
    std::unique_ptr<tqIterator> it(_privileges->createIterator());
    while (it->more() != 0) {
        TQPrivilegeFed* held = at(it->next());
        if (held->getID() != code) continue;
        _privileges->removeElementAt(*it);
        delete held;
        return;
    }
    vloRaise<TQUsageError>(PClsEnvFed::gantryMsg(2567) + TQString(code), 2567,
                           PThrowSite{FILE_NAME, "TQPrivilegeGroupFed::removePrivilege", __LINE__});
}

void TQPrivilegeGroupFed::clearCache() {
    _freePrivileges();
    _retrieved = 0;
}

long TQPrivilegeGroupFed::getID() { return _id; }
void TQPrivilegeGroupFed::setID(long id) { _id = static_cast<int32_t>(id); }
void TQPrivilegeGroupFed::setRetrieved(int retrieved) { _retrieved = retrieved; }
tqCollection* TQPrivilegeGroupFed::getPrivileges() { return _privileges; }

void TQPrivilegeGroupFed::setPrivileges(tqCollection* privileges) {
    _freePrivileges();
    if (privileges == nullptr) return;
    std::unique_ptr<tqIterator> it(privileges->createIterator());
    while (it->more() != 0) {
        TQPrivilegeFed* privilege = at(it->next());
        if (privilege != nullptr) addPrivilege(privilege);
    }
}
