#pragma once
// The parts of a schema mapping name ("entity;server;native"), the
// federated entity a back-end query generator starts from, and the lists a
// query object's copy takes over. Errors name the generator that asked, and
// its file.
#include <memory>
#include <string>

#include "PThrow.h"
#include "TQDatastoreDefFed.h"
#include "TQEntityDefFed.h"
#include "TQException.h"
#include "TQNVPair.h"

namespace fedquery {

struct MappingName {
    TQString entity, server, native;
};

inline std::string stripped(const TQString& text) {
    std::string s = static_cast<const char*>(text);
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

inline MappingName readMappingName(const std::string& name, const PThrowSite& site) {
    const size_t first = name.find(';');
    const size_t second = first == std::string::npos ? first : name.find(';', first + 1);
    if (second == std::string::npos) vloRaiseCore<TQException>(467, site, name.c_str());
    MappingName m{name.substr(0, first).c_str(), name.substr(first + 1, second - first - 1).c_str(),
                  name.substr(second + 1).c_str()};
    if (m.entity.length() == 0 || m.server.length() == 0 || m.native.length() == 0)
        vloRaiseCore<TQUsageError>(467, site, name.c_str());
    return m;
}

inline std::unique_ptr<TQEntityDefFed> knownEntity(TQDatastoreDefFed* definition, const TQString& name,
                                                   const PThrowSite& site) {
    std::unique_ptr<TQEntityDefFed> entity(static_cast<TQEntityDefFed*>(definition->getEntity(name)));
    if (entity == nullptr || entity->getId() == 0) vloRaiseCore<TQUsageError>(470, site, name);
    return entity;
}

// Copies the option and parameter lists of one query object onto another
// (lists that are absent or empty stay unset).
template <class From, class To>
void copyLists(From* from, To* to) {
    long count = 0;
    std::unique_ptr<TQNVPair[]> options(from->getOptionList(count));
    if (options != nullptr && count > 0) to->setOptionList(options.get(), count);
    std::unique_ptr<TQNVPair[]> params(from->getParameterList(count));
    if (params != nullptr && count > 0) to->setParameterList(params.get(), count);
}

}  // namespace fedquery
