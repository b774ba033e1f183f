#pragma once
// What the parts of the access-control worker (PACLMgmtImpKYT*.cpp) share:
// the field sizes of its procedures and the small conversions between the
// procedures' buffers and the definition objects.
#include <initializer_list>
#include <utility>

#include <cstdint>

#include "KYTResultSet.h"
#include "KYTStatement.h"
#include "PACLMgmtImpKYT.h"
#include "TQACLData.h"
#include "TQAccessControlListKYT.h"
#include "TQAny.h"
#include "TQPrivilegeSetKYT.h"
#include "TQString.h"

class TQAdminDomainDefKYT;
class TQNLSKeywordDefKYT;
class tqDatastore;

// What tells a privilege set's definition from a privilege group's: the
// procedure, the kind its name is looked up by, the messages, and how the
// name, description and count parameters are bound.
struct PACLMgmtImpKYT::_PrivilegeList {
    const char* method;
    const char* enterTrace;
    const char* leaveTrace;
    const char* procedure;
    short idKind;
    const char* nameField;
    int notFound;            // also the refusal to delete a system entry, with `systemEntry`
    int systemEntry;         // and the return code 7051
    int inUse;               // return code 7052
    int exists;              // return code 7010
    bool existsNamesEntry;   // the 7010 message carries the name
    int duplicate;           // return code 7027
    int addFailed, updateFailed, deleteFailed;
    bool copyLanguage;       // binds a copy of the session's language code, not the session's own
    bool fixedText;          // name and description as fixed character parameters
    KYT::ParamType countDirection;
};


namespace paclimp {

constexpr unsigned kName = 33;
constexpr unsigned kDescription = 255;
constexpr unsigned kDomainName = 129;
constexpr unsigned kLanguage = 4;

TQString trimmed(const char* text);
TQString upper(const TQString& text);
const char* orEmpty(const char* text);
void* asPointer(long value);
void clearBuffers(std::initializer_list<std::pair<char*, unsigned>> buffers);
TQAdminDomainDefKYT* newDomain(tqDatastore* ds, long code, const TQString& name, const char* description);
TQNLSKeywordDefKYT* newKeyword(tqDatastore* ds, long code, const TQString& name, const char* description);
// What a listing built before a later step of its call failed: freed by
// the kind (P privileges, G groups, S sets, A ACLs) and the request.
void dropResult(TQAny& result, char kind, short request);

// An Oracle library server keeps no empty description: the name stands in.
template <class T>
void oracleDescription(PACLMgmtImpKYT* imp, T* object) {
    if (imp->isOracle() != 0 && object->getDescription().length() == 0) object->setDescription(object->getName());
}

// One row of KYTLISTACL in either layout.
struct AclRow {
    int32_t code = 0;
    char name[kName] = {};
    char description[kDescription] = {};
    int32_t setCode = 0;
    char setName[kName] = {};
    char setDescription[kDescription] = {};
    short patronType = 0;
    char userGroup[kName] = {};
    char unused129[kDomainName] = {};
    int32_t domainCode = -1;
    char domainName[kDomainName] = {};
    char domainDescription[kDescription] = {};
    char unused5[5] = {};
    short aclType = 0;

    // Binds the row to `rows` and answers the reader of the next row: every
    // field cleared first, false after the last.
    auto boundTo(KYT::ResultSet& rows, bool longLayout, bool withType) {
        bind(rows, longLayout, withType);
        return [this, &rows] {
            clear();
            return rows.next();
        };
    }

    void bind(KYT::ResultSet& rows, bool longLayout, bool withType) {
        rows.bind(1, code);
        rows.bind(2, name, kName - 1);
        rows.bind(3, description, kDescription - 1);
        if (longLayout) {
            rows.bind(4, setCode);
            rows.bind(5, setName, kName - 1);
            rows.bind(6, setDescription, kDescription - 1);
            rows.bind(7, patronType);
            rows.bind(8, userGroup, kName - 1);
            rows.bind(9, unused129, kDomainName - 1);
            rows.bind(10, domainCode);
            rows.bind(11, domainName, kDomainName - 1);
            rows.bind(12, domainDescription, kDescription - 1);
            rows.bind(13, unused5, 4);
            if (withType) rows.bind(14, aclType);
        } else {
            rows.bind(4, unused5, 4);
            rows.bind(5, domainCode);
            rows.bind(6, domainName, kDomainName - 1);
            rows.bind(7, domainDescription, kDescription - 1);
            if (withType) rows.bind(8, aclType);
        }
    }
    void clear() {
        code = setCode = 0;
        patronType = 0;
        domainCode = -1;
        aclType = 0;
        clearBuffers({{name, kName},
                      {description, kDescription},
                      {setName, kName},
                      {setDescription, kDescription},
                      {userGroup, kName},
                      {domainName, kDomainName},
                      {domainDescription, kDescription}});
    }
    TQACLData* rule(tqDatastore* ds) const {
        auto* set = new TQPrivilegeSetKYT(ds);
        set->setID(setCode);
        set->setName(setName);
        set->setDescription(setDescription);
        return new TQACLData(set, userGroup, patronType);
    }
    TQAccessControlListKYT* acl(tqDatastore* ds, const TQString& aclName) const {
        auto* made = new TQAccessControlListKYT(ds);
        made->setName(aclName);
        made->setDescription(description);
        made->setID(code);
        made->setACLType(aclType);
        return made;
    }
};

}  // namespace paclimp
