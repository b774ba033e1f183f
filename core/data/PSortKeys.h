#pragma once
#include <memory>
#include <vector>

#include "TQAny.h"

class TQDDOBase;

namespace psortkeys {

// The data object of an element when it is a dynamic data object
// (protocol 5 or 1), else null.
TQDDOBase* dataObjectOf(const TQAny* element);

// Builds one key copy per element, in element order, with `getKey`; the
// copies are freed with the holder, also when a key fails midway.
template <class GetKey>
std::vector<std::unique_ptr<TQAny>> build(TQAny** elements, int count, const GetKey& getKey) {
    std::vector<std::unique_ptr<TQAny>> keys;
    keys.reserve(count > 0 ? static_cast<size_t>(count) : 0);
    for (int k = 0; k < count; ++k) keys.push_back(std::make_unique<TQAny>(getKey(elements[k])));
    return keys;
}

inline std::vector<TQAny*> pointers(const std::vector<std::unique_ptr<TQAny>>& keys) {
    std::vector<TQAny*> out;
    out.reserve(keys.size());
    for (const auto& key : keys) out.push_back(key.get());
    return out;
}

}  // namespace psortkeys
