#pragma once
// What the parts of the access-control worker (PACLMgmtImpKYT*.cpp) share:
// the field sizes of its procedures and the small conversions between the
// procedures' buffers and the definition objects.
#include <initializer_list>
#include <utility>

#include "TQAny.h"
#include "TQString.h"

class TQAdminDomainDefKYT;
class TQNLSKeywordDefKYT;
class tqDatastore;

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

}  // namespace paclimp
