#include "PUtilCRUDKYT.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "PClsEnvKYT.h"
#include "PConnectHandleKYT.h"
#include "PExactCast.h"
#include "PParseSeparatedString.h"
#include "PPidTextsKYT.h"
#include "PRaiseKYT.h"
#include "PThrow.h"
#include "TQAny.h"
#include "TQDDO.h"
#include "TQHandle.h"
#include "TQPidKYT.h"
#include "tqCollection.h"
#include "tqDataObject.h"
#include "tqDatastore.h"
#include "tqIterator.h"

namespace {

// A name the separated-string scan would read as one part at most, without
// fault: no separator, line break, quote or parenthesis, and no byte that a
// double-byte code page could read as a lead byte. Object types are checked
// for every DDO a query builds, and nearly all are such plain view names.
// The bytes are looked up in a table: one test a byte instead of eight.
constexpr std::array<bool, 256> kNotInOnePart = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {';', '\n', '\r', '"', '\'', '(', ')'}) table[c] = true;
    for (std::size_t c = 0x80; c < table.size(); ++c) table[c] = true;
    return table;
}();

bool isOnePartName(const char* text) {
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != '\0'; ++c)
        if (kNotInOnePart[*c]) return false;
    return true;
}

// Whether `text` would strip to nothing: every byte of it white space.
bool isBlank(const TQString& text) {
    const char* bytes = text.GetString();
    for (unsigned long i = 0, n = text.length(); i < n; ++i) {
        const char c = bytes[i];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r') return false;
    }
    return true;
}

}  // namespace

TQString PUtilCRUDKYT::getObjectType(TQPidKYT* pid, int mode) {
    if (pid == nullptr) vloRaiseKYT<TQException>(3974, "PUtilCRUDKYT::getObjectType");
    if (mode == 1 && isPidComplete(pid) == 0)
        vloRaiseKYT<TQException>(3974, "PUtilCRUDKYT::getObjectType");
    // A plain view name, as nearly every object type is, is handed back in
    // one copy.
    if (const TQString* type = plainObjectTypeKYT(*pid)) return *type;
    return entityNameOf(pid->getObjectType());
}

const TQString* plainObjectTypeKYT(const TQPid& pid) {
    if (!PPidTextsKYT::readable(pid)) return nullptr;
    const TQString& type = PPidTextsKYT::objectType(pid);
    return isOnePartName(type.GetString()) ? &type : nullptr;
}

TQString PUtilCRUDKYT::entityNameOf(TQString type) {
    if (isOnePartName(type)) return type;
    PParseSeparatedString parts(type, ';', 1);
    unsigned long count = parts.numberOfStrings();
    if (count <= 1) return type;
    return count >= 3 ? parts.string(3) : TQString();
}

int PUtilCRUDKYT::isPidComplete(TQPidKYT* pid) {
    if (pid == nullptr) return 0;
    if (PPidTextsKYT::readable(*pid)) {
        if (PPidTextsKYT::count(*pid) < 3) return 0;
        for (long i = 0; i < 3; ++i)
            if (isBlank(PPidTextsKYT::idString(*pid, i))) return 0;
        return isBlank(PPidTextsKYT::objectType(*pid)) ? 0 : 1;
    }
    if (pid->getIdStringCount() < 3) return 0;
    TQString texts[] = {pid->getItemId(), pid->getComponentId(), pid->getVersionNumber(), pid->getObjectType()};
    for (TQString& text : texts) {
        text.strip();
        if (text.length() == 0) return 0;
    }
    return 1;
}

TQString PUtilCRUDKYT::getEntityNameFromDDO(TQDDO* ddo) {
    TQPidKYT* pid = PUtilCRUDKYT::pidOf(ddo);
    TQString name = pid != nullptr ? getObjectType(pid, 0) : TQString();
    if (name.length() == 0) vloRaiseCore<TQDatastoreError>(389, "PUtilCRUDKYT::getEntityNameFromDDO", "");
    return name;
}

TQString PUtilCRUDKYT::getEntityNameFromObjectType(TQString objectType) {
    const char* text = objectType;
    const char* last = std::strrchr(text, ';');
    return last != nullptr ? TQString(last + 1) : objectType;
}

int PUtilCRUDKYT::isFedEntityName(TQString name) {
    if (isOnePartName(name)) return 0;
    PParseSeparatedString parts(name, ';', 1);
    return parts.numberOfStrings() >= 2 ? 1 : 0;
}

int PUtilCRUDKYT::isFedDDO(tqDataObject* ddo) { return isFedEntityName(ddo->getPidObject()->getObjectType()); }

int PUtilCRUDKYT::isFedDDO(tqCollection* ddos) {
    if (ddos == nullptr || ddos->cardinality() == 0) return 0;
    std::unique_ptr<tqIterator> it(ddos->createIterator());
    TQAny* first = it->next();
    auto* base = first != nullptr ? static_cast<tqDataObjectBase*>(first->value()) : nullptr;
    auto* ddo = dynamic_cast<tqDataObject*>(base);
    if (ddo == nullptr) vloRaiseKYT<TQUsageError>(5240, "PUtilCRUDKYT::isFedDDO");
    return isFedDDO(ddo);
}

int PUtilCRUDKYT::isLSVersionAbove(tqDataObject* ddo, int w, int x, int y, int z) {
    try {
        auto* held = vloExactCast<TQDDO>(ddo);
        tqDatastore* ds = held != nullptr ? held->getDatastore() : nullptr;
        TQHandle* handle = ds != nullptr ? ds->handle("DSKYT") : nullptr;
        auto* connection = handle != nullptr ? static_cast<PConnectHandleKYT*>(handle->handle()) : nullptr;
        if (connection == nullptr) return 0;
        return isLSVersionAbove(connection->getLSVersion(), w, x, y, z);
    } catch (TQUsageError& e) {
        e.addLocation(vloLocation("PUtilCRUDKYT::isLSVersionAbove"));
        throw;
    }
}

// Each of the four dotted parts is read as atoi reads it; the text is read
// in place, as the version is asked for several times a document.
int PUtilCRUDKYT::isLSVersionAbove(const TQString& version, int w, int x, int y, int z) {
    const char* text = const_cast<TQString&>(version);
    if (text == nullptr || *text == '\0') return 0;
    const char* begins[4];
    const char* ends[4];
    const char* at = text;
    for (int i = 0; i < 3; ++i) {
        const char* dot = std::strchr(at, '.');
        if (dot == nullptr) return 0;
        begins[i] = at;
        ends[i] = dot;
        at = dot + 1;
    }
    begins[3] = at;
    ends[3] = at + std::strlen(at);
    const int wanted[4] = {w, x, y, z};
    for (int i = 0; i < 4; ++i) {
        // A part of one to nine digits, as every version has, is its number
        // as atoi reads it; anything else is read by atoi itself.
        const size_t length = static_cast<size_t>(ends[i] - begins[i]);
        int have = 0;
        bool digits = length >= 1 && length <= 9;
        for (size_t k = 0; digits && k < length; ++k) {
            const char c = begins[i][k];
            digits = c >= '0' && c <= '9';
            have = have * 10 + (c - '0');
        }
        if (!digits) {
            char part[32];
            const size_t n = std::min(length, sizeof part - 1);
            std::memcpy(part, begins[i], n);
            part[n] = '\0';
            have = std::atoi(part);
        }
        if (have != wanted[i]) return have > wanted[i] ? 1 : 0;
    }
    return 0;
}

int PUtilCRUDKYT::ddoHasLinks(TQDDO* ddo) {
    try {
        unsigned short id = ddo->propertyId("islinked");
        if (id == 0) return 0;
        return static_cast<int>(ddo->getProperty(id));
    } catch (const TQException&) {
        return 0;
    }
}

void PUtilCRUDKYT::checkParseRC(long rc, short elementId) {
    if (rc == 0) return;
    TQString text = PClsEnvKYT::gantryMsg(3854) + ";  an error occurred during parsing\n Return Code: " + TQString(rc) +
                    " Element ID: " + TQString(static_cast<long>(elementId)) + "\n";
    vloRaise<TQException>(text, 3854, PThrowSite{"PUtilCRUDKYT::checkParseRC"},
                          PCoreStatics::emptyInserts(), rc);
}

short PUtilCRUDKYT::countTokens(TQString text, const char* delimiters) {
    std::string copy(static_cast<const char*>(text));
    short count = 0;
    bool inToken = false;
    for (char c : copy) {
        bool isDelimiter = delimiters != nullptr && std::strchr(delimiters, c) != nullptr;
        if (!isDelimiter && !inToken) ++count;
        inToken = !isDelimiter;
    }
    return count;
}

TQString PUtilCRUDKYT::emptyText() { return TQString(); }

TQPidKYT* PUtilCRUDKYT::pidOf(tqDataObject* ddo) {
    return ddo != nullptr ? vloExactCast<TQPidKYT>(const_cast<TQPid*>(ddo->getPidObject())) : nullptr;
}
